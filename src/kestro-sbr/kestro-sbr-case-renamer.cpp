/*
 * Converts the text of a name to the case chosen in its "mode" property. The panel's combo box is
 * bound to that property by name, and process reads the stored mode on every call, so the setter
 * is the one place where the mode changes.
 */
#include "kestro-sbr/kestro-sbr-case-renamer.h"

#include "kestro-sbr/kestro-sbr-panel.h"
#include "kestro-sbr/kestro-sbr-rules.h"

struct KestroSbrCaseRenamer {
  KestroxRenamer parent;
  struct State {
    KestroSbrCaseRenamerMode mode = KESTRO_SBR_CASE_RENAMER_MODE_LOWER;
  } state;
};
GLUE_DEFINE_TYPE(KestroSbrCaseRenamer, kestro_sbr_case_renamer, KESTROX_TYPE_RENAMER)

namespace {

char* process(KestroxRenamer* renamer, KestroxFileInfo* /*file*/, const char* text, guint /*index*/) {
  // The converted string is a temporary, so the caller gets a copy of its own, allocated by GLib.
  return g_strdup(kestro_sbr_convert_case(text, KESTRO_SBR_CASE_RENAMER(renamer)->state.mode).c_str());
}

}  // namespace

static void kestro_sbr_case_renamer_class_init(KestroSbrCaseRenamerClass* klass) {
  // Valid because a GObject class structure begins with that of its parent.
  auto* renamer_class = reinterpret_cast<KestroxRenamerClass*>(klass);
  renamer_class->process = process;
  glue::install_properties<KestroSbrCaseRenamer>(
      klass, {{kestro_sbr_choice_spec("mode", KESTRO_SBR_TYPE_CASE_RENAMER_MODE),
               kestro_sbr_case_renamer_get_mode, kestro_sbr_case_renamer_set_mode}});
}

static void kestro_sbr_case_renamer_init(KestroSbrCaseRenamer* self) {
  // Looks the property up by name, so "mode" must match the one installed in class init.
  GtkWidget* mode = kestro_sbr_panel_combo(self, "mode");
  GtkWidget* row = kestro_sbr_panel_row({kestro_sbr_panel_label(_("Con_vert to:"), mode), mode});
  gtk_box_pack_start(GTK_BOX(self), row, FALSE, FALSE, 0);
}

GtkWidget* kestro_sbr_case_renamer_new() {
  return glue::create<GtkWidget>(KESTRO_SBR_TYPE_CASE_RENAMER, "name", _("Uppercase / Lowercase"));
}

KestroSbrCaseRenamerMode kestro_sbr_case_renamer_get_mode(KestroSbrCaseRenamer* self) {
  return self->state.mode;
}

void kestro_sbr_case_renamer_set_mode(KestroSbrCaseRenamer* self, KestroSbrCaseRenamerMode mode) {
  kestro_sbr_update_setting(self, "mode", self->state.mode, mode);
}

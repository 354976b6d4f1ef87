/*
 * Rewrites a name by putting a fixed text into it at a chosen position, or over the characters
 * there. The controls of the panel are bound to the properties of the object, whose setters write
 * into one State through kestro_sbr_update_setting. A value that differs is stored, notified and
 * reported with kestrox_renamer_changed. The process function reads the same State and leaves the
 * work on the string to kestro_sbr_insert.
 */
#include "kestro-sbr/kestro-sbr-insert-renamer.h"

#include "kestro-sbr/kestro-sbr-panel.h"
#include "kestro-sbr/kestro-sbr-rules.h"
#include "qel/qel-layout.h"

// GObject casts between an instance and its parent, so `parent` has to stay the first member.
struct KestroSbrInsertRenamer {
  KestroxRenamer parent;
  struct State {
    KestroSbrInsertMode mode = KESTRO_SBR_INSERT_MODE_INSERT;
    // Holds two properties at once, "offset" and "offset-mode".
    KestroSbrPosition position;
    std::string text;
  } state;
};
GLUE_DEFINE_TYPE(KestroSbrInsertRenamer, kestro_sbr_insert_renamer, KESTROX_TYPE_RENAMER)

namespace {

// Neither the file nor the index plays a part, so equal names give equal results. The copy is made
// while the temporary string still exists, and it is memory for g_free.
char* process(KestroxRenamer* renamer, KestroxFileInfo* /*file*/, const char* text, guint /*index*/) {
  const auto& s = KESTRO_SBR_INSERT_RENAMER(renamer)->state;
  return g_strdup(kestro_sbr_insert(text, s.text, s.position, s.mode).c_str());
}

}  // namespace

static void kestro_sbr_insert_renamer_class_init(KestroSbrInsertRenamerClass* klass) {
  auto* renamer_class = reinterpret_cast<KestroxRenamerClass*>(klass);
  renamer_class->process = process;
  // The initial values declared here have to agree with those in State: "mode" starts at 0, which
  // is KESTRO_SBR_INSERT_MODE_INSERT.
  glue::install_properties<KestroSbrInsertRenamer>(
      klass, {{kestro_sbr_choice_spec("mode", KESTRO_SBR_TYPE_INSERT_MODE),
               kestro_sbr_insert_renamer_get_mode, kestro_sbr_insert_renamer_set_mode},
              {kestro_sbr_offset_spec("offset"), kestro_sbr_insert_renamer_get_offset,
               kestro_sbr_insert_renamer_set_offset},
              {kestro_sbr_choice_spec("offset-mode", KESTRO_SBR_TYPE_OFFSET_MODE),
               kestro_sbr_insert_renamer_get_offset_mode, kestro_sbr_insert_renamer_set_offset_mode},
              {kestro_sbr_text_spec("text"), kestro_sbr_insert_renamer_get_text,
               kestro_sbr_insert_renamer_set_text}});
}

static void kestro_sbr_insert_renamer_init(KestroSbrInsertRenamer* self) {
  GtkWidget* table = qel_layout_table(12, 6, 0);
  gtk_box_pack_start(GTK_BOX(self), table, TRUE, TRUE, 0);

  // Made before its label, because the label needs the control that its mnemonic leads to.
  GtkWidget* text = kestro_sbr_panel_entry(self, "text", true);
  kestro_sbr_panel_attach(table, 0, 0, kestro_sbr_panel_combo(self, "mode"));
  kestro_sbr_panel_attach(table, 0, 1, kestro_sbr_panel_label(_("_Text:"), text));
  kestro_sbr_panel_attach(table, 0, 2, text, true);

  GtkWidget* offset = kestro_sbr_panel_spin(self, "offset");
  // Spans columns 0 and 1, so that the spin button begins in column 2, below the text entry.
  kestro_sbr_panel_attach(table, 1, 0, kestro_sbr_panel_label(_("_At position:"), offset, 1), false, 2);
  kestro_sbr_panel_attach(table, 1, 2,
                          kestro_sbr_panel_row({offset, kestro_sbr_panel_combo(self, "offset-mode")}));
}

GtkWidget* kestro_sbr_insert_renamer_new() {
  return glue::create<GtkWidget>(KESTRO_SBR_TYPE_INSERT_RENAMER, "name", _("Insert / Overwrite"));
}

KestroSbrInsertMode kestro_sbr_insert_renamer_get_mode(KestroSbrInsertRenamer* self) {
  return self->state.mode;
}

void kestro_sbr_insert_renamer_set_mode(KestroSbrInsertRenamer* self, KestroSbrInsertMode mode) {
  kestro_sbr_update_setting(self, "mode", self->state.mode, mode);
}

guint kestro_sbr_insert_renamer_get_offset(KestroSbrInsertRenamer* self) {
  return self->state.position.offset;
}

void kestro_sbr_insert_renamer_set_offset(KestroSbrInsertRenamer* self, guint offset) {
  kestro_sbr_update_setting(self, "offset", self->state.position.offset, offset);
}

KestroSbrOffsetMode kestro_sbr_insert_renamer_get_offset_mode(KestroSbrInsertRenamer* self) {
  return self->state.position.mode;
}

void kestro_sbr_insert_renamer_set_offset_mode(KestroSbrInsertRenamer* self,
                                               KestroSbrOffsetMode offset_mode) {
  kestro_sbr_update_setting(self, "offset-mode", self->state.position.mode, offset_mode);
}

// The pointer leads into the stored string and holds only until the text changes or the renamer
// goes.
const char* kestro_sbr_insert_renamer_get_text(KestroSbrInsertRenamer* self) {
  return self->state.text.c_str();
}

void kestro_sbr_insert_renamer_set_text(KestroSbrInsertRenamer* self, const char* text) {
  // Text that is not UTF-8 is refused with a logged critical message, and the old text stays.
  g_return_if_fail(g_utf8_validate(glue::or_empty(text), -1, nullptr));
  kestro_sbr_update_setting(self, "text", self->state.text, glue::or_empty(text));
}

/*
 * Builds a name from a running number, a text and the old name, in an order that the user picks.
 * The four properties are stored in one KestroSbrNumbering, which process hands to
 * kestro_sbr_number together with the index of the file. The setters store a start that makes no
 * valid numbering as well; the handler for changes then checks the numbering as a whole and
 * colours the start entry.
 */
#include "kestro-sbr/kestro-sbr-number-renamer.h"

#include "kestro-sbr/kestro-sbr-panel.h"
#include "kestro-sbr/kestro-sbr-rules.h"

struct KestroSbrNumberRenamer {
  KestroxRenamer parent;
  struct State {
    KestroSbrNumbering numbering;
    // The entry belongs to the panel's widgets, not to this struct. The weak pointer gives null
    // once the entry is gone, which kestro_sbr_panel_mark accepts.
    glue::Weak<GtkWidget> start_entry;
  } state;
};
GLUE_DEFINE_TYPE(KestroSbrNumberRenamer, kestro_sbr_number_renamer, KESTROX_TYPE_RENAMER)

namespace {

// The index goes into the number, so the same name gives another result at another place in the
// list.
char* process(KestroxRenamer* renamer, KestroxFileInfo* /*file*/, const char* text, guint index) {
  return g_strdup(
      kestro_sbr_number(text, KESTRO_SBR_NUMBER_RENAMER(renamer)->state.numbering, index).c_str());
}

// Looks at the complete numbering and not at the start alone, so a change of mode also brings the
// colour up to date.
void check_settings(KestroSbrNumberRenamer* self) {
  kestro_sbr_panel_mark(self->state.start_entry.get(), kestro_sbr_numbering_is_valid(self->state.numbering));
}

// A labelled combo box at the start and a labelled entry at the end.
GtkWidget* build_row(const char* combo_label, GtkWidget* combo, const char* entry_label, GtkWidget* entry) {
  // Naming the entry as the wide widget gives it the spare width; its label is aligned to the
  // right, next to it.
  return kestro_sbr_panel_row({kestro_sbr_panel_label(combo_label, combo), combo,
                               kestro_sbr_panel_label(entry_label, entry, 1), entry},
                              entry);
}

}  // namespace

static void kestro_sbr_number_renamer_class_init(KestroSbrNumberRenamerClass* klass) {
  auto* renamer_class = reinterpret_cast<KestroxRenamerClass*>(klass);
  renamer_class->process = process;
  // The lambda captures nothing, which is what lets it convert to the plain function pointer in
  // the class structure.
  renamer_class->changed = [](KestroxRenamer* renamer) {
    check_settings(KESTRO_SBR_NUMBER_RENAMER(renamer));
  };
  // The defaults "1", ". " and KESTRO_SBR_TEXT_MODE_NTO have to match the initial values of
  // KestroSbrNumbering, where the settings live.
  glue::install_properties<KestroSbrNumberRenamer>(
      klass, {{kestro_sbr_choice_spec("mode", KESTRO_SBR_TYPE_NUMBER_MODE),
               kestro_sbr_number_renamer_get_mode, kestro_sbr_number_renamer_set_mode},
              {kestro_sbr_text_spec("start", "1"), kestro_sbr_number_renamer_get_start,
               kestro_sbr_number_renamer_set_start},
              {kestro_sbr_text_spec("text", ". "), kestro_sbr_number_renamer_get_text,
               kestro_sbr_number_renamer_set_text},
              {kestro_sbr_choice_spec("text-mode", KESTRO_SBR_TYPE_TEXT_MODE, KESTRO_SBR_TEXT_MODE_NTO),
               kestro_sbr_number_renamer_get_text_mode, kestro_sbr_number_renamer_set_text_mode}});
}

static void kestro_sbr_number_renamer_init(KestroSbrNumberRenamer* self) {
  GtkWidget* start = kestro_sbr_panel_entry(self, "start", true);
  // The limit of four characters lies in the entry; the setter itself checks only for UTF-8. The
  // alignment is written 1.0 because a variable argument list passes a float property as a double.
  g_object_set(start, "max-length", 4, "width-chars", 3, "xalign", 1.0, nullptr);
  self->state.start_entry.reset(start);
  GtkWidget* number_row =
      build_row(_("_Number Format:"), kestro_sbr_panel_combo(self, "mode"), _("_Start With:"), start);
  // This row is packed from the start of the box and the text row from its end, so spare room
  // falls between them.
  gtk_box_pack_start(GTK_BOX(self), number_row, FALSE, FALSE, 0);

  GtkWidget* text = kestro_sbr_panel_entry(self, "text", true);
  gtk_entry_set_width_chars(GTK_ENTRY(text), 4);
  GtkWidget* text_row =
      build_row(_("Text _Format:"), kestro_sbr_panel_combo(self, "text-mode"), _("_Text:"), text);
  gtk_box_pack_end(GTK_BOX(self), text_row, FALSE, FALSE, 0);
}

GtkWidget* kestro_sbr_number_renamer_new() {
  return glue::create<GtkWidget>(KESTRO_SBR_TYPE_NUMBER_RENAMER, "name", _("Numbering"));
}

KestroSbrNumberMode kestro_sbr_number_renamer_get_mode(KestroSbrNumberRenamer* self) {
  return self->state.numbering.mode;
}

void kestro_sbr_number_renamer_set_mode(KestroSbrNumberRenamer* self, KestroSbrNumberMode mode) {
  kestro_sbr_update_setting(self, "mode", self->state.numbering.mode, mode);
}

const char* kestro_sbr_number_renamer_get_start(KestroSbrNumberRenamer* self) {
  return self->state.numbering.start.c_str();
}

// Says nothing about whether the start fits the mode: the value is stored either way, and
// check_settings shows the outcome.
void kestro_sbr_number_renamer_set_start(KestroSbrNumberRenamer* self, const char* start) {
  g_return_if_fail(g_utf8_validate(glue::or_empty(start), -1, nullptr));
  kestro_sbr_update_setting(self, "start", self->state.numbering.start, glue::or_empty(start));
}

const char* kestro_sbr_number_renamer_get_text(KestroSbrNumberRenamer* self) {
  return self->state.numbering.text.c_str();
}

void kestro_sbr_number_renamer_set_text(KestroSbrNumberRenamer* self, const char* text) {
  g_return_if_fail(g_utf8_validate(glue::or_empty(text), -1, nullptr));
  kestro_sbr_update_setting(self, "text", self->state.numbering.text, glue::or_empty(text));
}

KestroSbrTextMode kestro_sbr_number_renamer_get_text_mode(KestroSbrNumberRenamer* self) {
  return self->state.numbering.text_mode;
}

void kestro_sbr_number_renamer_set_text_mode(KestroSbrNumberRenamer* self, KestroSbrTextMode text_mode) {
  kestro_sbr_update_setting(self, "text-mode", self->state.numbering.text_mode, text_mode);
}

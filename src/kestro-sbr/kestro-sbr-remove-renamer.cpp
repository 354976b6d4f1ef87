/*
 * Cuts a range of characters out of a name, given by a start and an end position that can each
 * count from the left or the right. Four properties, bound to two spin buttons and two combo
 * boxes, make up the two positions in State. The process function passes them to
 * kestro_sbr_remove. After a change, the handler tests the two positions as a pair and colours
 * both spin buttons to match.
 */
#include "kestro-sbr/kestro-sbr-remove-renamer.h"

#include "kestro-sbr/kestro-sbr-panel.h"
#include "kestro-sbr/kestro-sbr-rules.h"
#include "qel/qel-layout.h"

struct KestroSbrRemoveRenamer {
  KestroxRenamer parent;
  struct State {
    KestroSbrPosition start;
    // The 1 is the offset and has to agree with the default of "end-offset" in class_init.
    // Together with a start of 0, both from the left, the initial range runs from position 0 to
    // position 1.
    KestroSbrPosition end{1};
    // Weak, as the spin buttons can be destroyed before the renamer stops reporting changes.
    glue::Weak<GtkWidget> start_spin;
    glue::Weak<GtkWidget> end_spin;
  } state;
};
GLUE_DEFINE_TYPE(KestroSbrRemoveRenamer, kestro_sbr_remove_renamer, KESTROX_TYPE_RENAMER)

namespace {

// The result depends on the name and the two positions alone; file and index are ignored. The
// caller gets its own copy, to be released with g_free.
char* process(KestroxRenamer* renamer, KestroxFileInfo* /*file*/, const char* text, guint /*index*/) {
  const auto& s = KESTRO_SBR_REMOVE_RENAMER(renamer)->state;
  return g_strdup(kestro_sbr_remove(text, s.start, s.end).c_str());
}

void check_settings(KestroSbrRemoveRenamer* self) {
  const auto& s = self->state;
  // Validity belongs to the pair, so neither end can be singled out and both get the same colour.
  // A spin button that is not there yet, or no longer, gives null and is skipped by
  // kestro_sbr_panel_mark.
  for (GtkWidget* spin : {s.start_spin.get(), s.end_spin.get()})
    kestro_sbr_panel_mark(spin, kestro_sbr_range_is_valid(s.start, s.end));
}

}  // namespace

static void kestro_sbr_remove_renamer_class_init(KestroSbrRemoveRenamerClass* klass) {
  auto* renamer_class = reinterpret_cast<KestroxRenamerClass*>(klass);
  renamer_class->process = process;
  renamer_class->changed = [](KestroxRenamer* renamer) {
    check_settings(KESTRO_SBR_REMOVE_RENAMER(renamer));
  };
  // Only "end-offset" names an initial value; the others rely on the default of 0, which for the
  // modes is KESTRO_SBR_OFFSET_MODE_LEFT.
  glue::install_properties<KestroSbrRemoveRenamer>(
      klass,
      {{kestro_sbr_offset_spec("end-offset", 1), kestro_sbr_remove_renamer_get_end_offset,
        kestro_sbr_remove_renamer_set_end_offset},
       {kestro_sbr_choice_spec("end-offset-mode", KESTRO_SBR_TYPE_OFFSET_MODE),
        kestro_sbr_remove_renamer_get_end_offset_mode, kestro_sbr_remove_renamer_set_end_offset_mode},
       {kestro_sbr_offset_spec("start-offset"), kestro_sbr_remove_renamer_get_start_offset,
        kestro_sbr_remove_renamer_set_start_offset},
       {kestro_sbr_choice_spec("start-offset-mode", KESTRO_SBR_TYPE_OFFSET_MODE),
        kestro_sbr_remove_renamer_get_start_offset_mode, kestro_sbr_remove_renamer_set_start_offset_mode}});
}

static void kestro_sbr_remove_renamer_init(KestroSbrRemoveRenamer* self) {
  GtkWidget* table = qel_layout_table(12, 6, 0);
  gtk_box_pack_start(GTK_BOX(self), table, TRUE, TRUE, 0);

  // Fills one table row with label, spin button and combo box in columns 0 to 2. It returns the
  // spin button, the one control that is needed again later, for colouring.
  const auto add_row = [&](guint row, const char* label, const char* offset, const char* mode) {
    GtkWidget* spin = kestro_sbr_panel_spin(self, offset);
    kestro_sbr_panel_attach(table, row, 0, kestro_sbr_panel_label(label, spin, 1));
    kestro_sbr_panel_attach(table, row, 1, spin);
    kestro_sbr_panel_attach(table, row, 2, kestro_sbr_panel_combo(self, mode));
    return spin;
  };
  // The mnemonics F and T have to differ, since both labels are in the same panel.
  self->state.start_spin.reset(add_row(0, _("Remove _From Position:"), "start-offset", "start-offset-mode"));
  self->state.end_spin.reset(add_row(1, _("_To Position:"), "end-offset", "end-offset-mode"));
}

GtkWidget* kestro_sbr_remove_renamer_new() {
  return glue::create<GtkWidget>(KESTRO_SBR_TYPE_REMOVE_RENAMER, "name", _("Remove Characters"));
}

guint kestro_sbr_remove_renamer_get_end_offset(KestroSbrRemoveRenamer* self) {
  return self->state.end.offset;
}

// Stores any offset, even one that makes the range invalid with the present start; the colour of
// the spin buttons reports that.
void kestro_sbr_remove_renamer_set_end_offset(KestroSbrRemoveRenamer* self, guint end_offset) {
  kestro_sbr_update_setting(self, "end-offset", self->state.end.offset, end_offset);
}

KestroSbrOffsetMode kestro_sbr_remove_renamer_get_end_offset_mode(KestroSbrRemoveRenamer* self) {
  return self->state.end.mode;
}

// Offset and mode are set one after the other, so a caller that changes both passes through a
// mixed position, which is reported as a change too.
void kestro_sbr_remove_renamer_set_end_offset_mode(KestroSbrRemoveRenamer* self,
                                                   KestroSbrOffsetMode end_offset_mode) {
  kestro_sbr_update_setting(self, "end-offset-mode", self->state.end.mode, end_offset_mode);
}

guint kestro_sbr_remove_renamer_get_start_offset(KestroSbrRemoveRenamer* self) {
  return self->state.start.offset;
}

void kestro_sbr_remove_renamer_set_start_offset(KestroSbrRemoveRenamer* self, guint start_offset) {
  kestro_sbr_update_setting(self, "start-offset", self->state.start.offset, start_offset);
}

KestroSbrOffsetMode kestro_sbr_remove_renamer_get_start_offset_mode(KestroSbrRemoveRenamer* self) {
  return self->state.start.mode;
}

// The same offset means another place once the mode changes, so this also leads to a new check of
// the range.
void kestro_sbr_remove_renamer_set_start_offset_mode(KestroSbrRemoveRenamer* self,
                                                     KestroSbrOffsetMode start_offset_mode) {
  kestro_sbr_update_setting(self, "start-offset-mode", self->state.start.mode, start_offset_mode);
}

/*
 * Inserts a formatted date into a name at a chosen position. process asks date_of for a time
 * according to the mode, and date_of turns to date_taken for the moment a picture was taken. Zero
 * means "no date" all along this path and leaves the name as it is. The panel's widgets work on
 * the four properties by name, and the setters store them in the state that process reads.
 */
#include "kestro-sbr/kestro-sbr-date-renamer.h"

#include "kestro-sbr/kestro-sbr-panel.h"
#include "kestro-sbr/kestro-sbr-rules.h"
#include "kestro-vfs/core/kestro-vfs-info.h"

struct KestroSbrDateRenamer {
  KestroxRenamer parent;
  struct State {
    KestroSbrDateMode mode = KESTRO_SBR_DATE_MODE_NOW;
    // The same default stands in the property's spec in class init, and the two should stay equal.
    std::string format = "%Y%m%d";
    KestroSbrPosition position;
  } state;
};
GLUE_DEFINE_TYPE(KestroSbrDateRenamer, kestro_sbr_date_renamer, KESTROX_TYPE_RENAMER)

namespace {

// Hangs on the file, so that a picture is read once and not for every keystroke.
struct KnownDate {
  // Modification time, change time and size. If one of them differs, the remembered date no longer
  // counts.
  std::tuple<time_t, time_t, gint64> version;
  // Zero is remembered too, so a picture without a date is not read again either.
  time_t taken;
};
constexpr const char* kKnownDateKey = "kestro-sbr-date-taken";

time_t date_taken(KestroxFileInfo* file, const KestroVfsInfo& info) {
  const std::tuple version{info.mtime, info.ctime, info.size};
  const auto* known = glue::get_data<KnownDate>(file, kKnownDateKey);
  if (known && known->version == version) return known->taken;

  // A URI that has no local path gives a null filename and so the date 0, without reading
  // anything.
  const auto uri = glue::own(kestrox_file_info_get_uri(file));
  const auto filename = glue::own(g_filename_from_uri(uri.get(), nullptr, nullptr));
  const time_t taken = filename ? kestro_sbr_read_date_taken(filename.get()) : 0;
  // Replaces what an older version of the file left under this key.
  return glue::set_data(file, kKnownDateKey, KnownDate{version, taken}).taken;
}

// 0 when there is none.
time_t date_of(KestroxFileInfo* file, KestroSbrDateMode mode) {
  // Comes first because the current time needs nothing from the file. It is taken anew for each
  // name, so a long list may span more than one second.
  if (mode == KESTRO_SBR_DATE_MODE_NOW) return time(nullptr);
  const auto info = glue::adopt(kestrox_file_info_get_vfs_info(file));
  // Incomplete information may lack real times, so it counts as no date.
  if (!info || (info->flags & KESTRO_VFS_FILE_FLAGS_INCOMPLETE)) return 0;
  if (mode == KESTRO_SBR_DATE_MODE_TAKEN) return date_taken(file, *info);
  // Every mode not handled so far falls back to the modification time.
  return mode == KESTRO_SBR_DATE_MODE_ATIME ? info->atime : info->mtime;
}

char* process(KestroxRenamer* renamer, KestroxFileInfo* file, const char* text, guint /*index*/) {
  const auto& s = KESTRO_SBR_DATE_RENAMER(renamer)->state;
  // An empty format has nothing to insert, so the file is not looked at, which spares reading a
  // picture.
  const time_t date = s.format.empty() ? 0 : date_of(file, s.mode);
  // A time of exactly 0, the start of 1970, cannot be told apart from no date and also leaves the
  // text unchanged. The copy is needed because the caller owns the result.
  if (date == 0) return g_strdup(text);
  return g_strdup(
      kestro_sbr_insert(text, kestro_sbr_format_date(date, s.format.c_str()), s.position).c_str());
}

}  // namespace

static void kestro_sbr_date_renamer_class_init(KestroSbrDateRenamerClass* klass) {
  auto* renamer_class = reinterpret_cast<KestroxRenamerClass*>(klass);
  renamer_class->process = process;
  // The names here are the ones that the panel in init and the setters use, so a renamed property
  // has to change in all three places.
  glue::install_properties<KestroSbrDateRenamer>(
      klass, {{kestro_sbr_choice_spec("mode", KESTRO_SBR_TYPE_DATE_MODE), kestro_sbr_date_renamer_get_mode,
               kestro_sbr_date_renamer_set_mode},
              {kestro_sbr_text_spec("format", "%Y%m%d"), kestro_sbr_date_renamer_get_format,
               kestro_sbr_date_renamer_set_format},
              {kestro_sbr_offset_spec("offset"), kestro_sbr_date_renamer_get_offset,
               kestro_sbr_date_renamer_set_offset},
              {kestro_sbr_choice_spec("offset-mode", KESTRO_SBR_TYPE_OFFSET_MODE),
               kestro_sbr_date_renamer_get_offset_mode, kestro_sbr_date_renamer_set_offset_mode}});
}

static void kestro_sbr_date_renamer_init(KestroSbrDateRenamer* self) {
  // The combo, entry and spin button are each tied to a property by name, so init itself connects
  // no handlers.
  GtkWidget* mode = kestro_sbr_panel_combo(self, "mode");
  GtkWidget* format = kestro_sbr_panel_entry(self, "format", false);
  // xgettext:no-c-format
  gtk_widget_set_tooltip_text(
      format, _("The format describes the date and time parts to insert into the file name. For example, %Y "
                "will be substituted with the year, %m with the month and %d with the day. See the "
                "documentation of the date utility for additional information."));
  GtkWidget* offset = kestro_sbr_panel_spin(self, "offset");

  for (GtkWidget* row : {kestro_sbr_panel_row({kestro_sbr_panel_label(_("Insert _time:"), mode), mode,
                                               kestro_sbr_panel_label(_("_Format:"), format), format},
                                              format),
                         kestro_sbr_panel_row({kestro_sbr_panel_label(_("_At position:"), offset), offset,
                                               kestro_sbr_panel_combo(self, "offset-mode")})})
    gtk_box_pack_start(GTK_BOX(self), row, FALSE, FALSE, 0);
}

GtkWidget* kestro_sbr_date_renamer_new() {
  return glue::create<GtkWidget>(KESTRO_SBR_TYPE_DATE_RENAMER, "name", _("Insert Date / Time"));
}

KestroSbrDateMode kestro_sbr_date_renamer_get_mode(KestroSbrDateRenamer* self) {
  return self->state.mode;
}

void kestro_sbr_date_renamer_set_mode(KestroSbrDateRenamer* self, KestroSbrDateMode mode) {
  kestro_sbr_update_setting(self, "mode", self->state.mode, mode);
}

// The pointer refers to the renamer's own string and holds only until the format is next set.
const char* kestro_sbr_date_renamer_get_format(KestroSbrDateRenamer* self) {
  return self->state.format.c_str();
}

void kestro_sbr_date_renamer_set_format(KestroSbrDateRenamer* self, const char* format) {
  // Null is taken as an empty format, which turns the insertion off. Text that is not valid UTF-8
  // is refused with a warning, and the old format stays.
  g_return_if_fail(g_utf8_validate(glue::or_empty(format), -1, nullptr));
  kestro_sbr_update_setting(self, "format", self->state.format, glue::or_empty(format));
}

guint kestro_sbr_date_renamer_get_offset(KestroSbrDateRenamer* self) {
  return self->state.position.offset;
}

// Offset and offset mode share one KestroSbrPosition but are separate properties, so each setter
// passes on only its own member and name.
void kestro_sbr_date_renamer_set_offset(KestroSbrDateRenamer* self, guint offset) {
  kestro_sbr_update_setting(self, "offset", self->state.position.offset, offset);
}

KestroSbrOffsetMode kestro_sbr_date_renamer_get_offset_mode(KestroSbrDateRenamer* self) {
  return self->state.position.mode;
}

void kestro_sbr_date_renamer_set_offset_mode(KestroSbrDateRenamer* self, KestroSbrOffsetMode offset_mode) {
  kestro_sbr_update_setting(self, "offset-mode", self->state.position.mode, offset_mode);
}

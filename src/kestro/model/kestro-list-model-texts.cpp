// The texts of the columns and of the status bar.
#include "kestro-vfs/core/kestro-vfs-util.h"
#include "kestro-vfs/system/kestro-vfs-user.h"
#include "kestro/model/kestro-list-model-private.h"

namespace {

// Up to this many rows are added up on the spot. More wait for a pause, so that a stream of new files does
// not cost a pass over the folder each.
constexpr int kRowsToSumAtOnce = 500;
constexpr guint kRecountDelay = 100;  // milliseconds

// A selection this small is measured on the spot.
constexpr size_t kFilesToMeasureAtOnce = 16;

bool is_broken_link(KestroFile* file) {
  return g_str_equal(kestro_vfs_mime_info_get_name(kestro_file_get_mime_info(file)), "inode/symlink");
}

const char* type_comment(KestroFile* file) {
  return kestro_vfs_mime_info_get_comment(kestro_file_get_mime_info(file));
}

std::string type_text(KestroFile* file) {
  if (is_broken_link(file)) return _("broken link");
  return kestro_file_is_symlink(file) ? glue::format(_("link to %s"), type_comment(file))
                                      : type_comment(file);
}

std::string owner_text(KestroFile* file) {
  const auto user = kestro_file_get_user(file);
  if (!user) return _("Unknown");
  const char* login = kestro_vfs_user_get_name(user.get());
  const char* real_name = kestro_vfs_user_get_real_name(user.get());
  return real_name ? glue::format("%s (%s)", real_name, login) : login;
}

std::string group_text(KestroFile* file) {
  const auto group = kestro_file_get_group(file);
  return group ? kestro_vfs_group_get_name(group.get()) : _("Unknown");
}

void schedule_recount(KestroListModel* self, guint delay);

// Adds the rows up if all are measured, and otherwise has the rest measured and comes back.
bool recount(KestroListModel* self) {
  auto& total = self->state.total;
  gint64 bytes = 0;
  KestroFileList unmeasured;
  self->state.rows.for_each([&](KestroFile* file) {
    if (kestro_file_is_measured(file))
      bytes += kestro_file_peek_info(file)->size;
    else
      unmeasured.push_back(glue::retain(file));
  });
  if (!unmeasured.empty()) {
    total.measuring.emplace(std::move(unmeasured), [self] {
      self->state.total.measuring.reset();
      schedule_recount(self, 0);
    });
    return false;
  }
  total.bytes = bytes;
  total.outdated = false;
  return true;
}

void schedule_recount(KestroListModel* self, guint delay) {
  auto& total = self->state.total;
  if (total.recount || total.measuring) return;
  total.recount = glue::timeout(G_PRIORITY_LOW, delay, [self] {
    auto& counted = self->state.total;
    const std::optional<gint64> shown = counted.bytes;
    if (recount(self) && (counted.bytes != shown || std::exchange(counted.selection_waits, false)))
      g_signal_emit_by_name(self, "statusbar-changed");
  });
}

std::optional<gint64> total_size(KestroListModel* self) {
  auto& total = self->state.total;
  if (total.outdated && !total.measuring && !total.recount) {
    if (self->state.rows.size() <= kRowsToSumAtOnce)
      recount(self);
    else
      schedule_recount(self, kRecountDelay);
  }
  return total.bytes;
}

std::optional<gint64> selection_size(KestroListModel* self, const KestroFileList& selected) {
  if (selected.size() <= kFilesToMeasureAtOnce) kestro_file_list_measure(selected);
  gint64 bytes = 0;
  for (const auto& file : selected) {
    if (!kestro_file_is_measured(file.get()) && self->state.rows.contains(file.get())) {
      // Counting the folder measures every row.
      self->state.total.selection_waits = true;
      schedule_recount(self, 0);
      return std::nullopt;
    }
    kestro_file_measure(file.get());
    bytes += kestro_file_peek_info(file.get())->size;
  }
  return bytes;
}

std::string describe_folder(KestroListModel* self) {
  const int count = self->state.rows.size();
  KestroFolder* folder = self->state.folder.get();
  guint64 free_bytes = 0;
  if (!folder || !kestro_vfs_info_get_free_space(
                     kestro_file_peek_info(kestro_folder_get_corresponding_file(folder)), &free_bytes))
    return glue::format(ngettext("%d item", "%d items", count), count);

  const std::string free_space = kestro_vfs_humanize_size(static_cast<gint64>(free_bytes));
  const std::optional<gint64> bytes = count > 0 ? total_size(self) : std::nullopt;
  if (!bytes)
    return glue::format(ngettext("%d item, Free space: %s", "%d items, Free space: %s", count), count,
                        free_space.c_str());
  return glue::format(ngettext("%d item (%s), Free space: %s", "%d items (%s), Free space: %s", count), count,
                      kestro_vfs_humanize_size(*bytes).c_str(), free_space.c_str());
}

std::string describe_file(KestroFile* file) {
  const bool broken = is_broken_link(file);  // completes the record, and with it the name
  const std::string name = kestro_file_get_display_name(file);
  if (broken) return glue::format(_("\"%s\" broken link"), name.c_str());
  const std::string size = kestro_file_get_size_string(file);
  return glue::format(kestro_file_is_symlink(file) ? _("\"%s\" (%s) link to %s") : _("\"%s\" (%s) %s"),
                      name.c_str(), size.c_str(), type_comment(file));
}

std::string describe_single(KestroFile* file) {
  std::string text = describe_file(file);
  if (kestro_file_is_trashed(file)) {
    if (const auto original = kestro_file_get_original_path(file)) {
      const std::string shown = glue::take_string(g_filename_display_name(original->c_str()));
      return glue::format("%s, %s %s", text.c_str(), _("Original Path:"), shown.c_str());
    }
  } else if (kestro_file_is_regular(file)) {
    int width = 0;
    int height = 0;
    if (gdk_pixbuf_get_file_info(kestro_vfs_path_dup_string(kestro_file_get_path(file)).c_str(), &width,
                                 &height))
      return glue::format("%s, %s %dx%d", text.c_str(), _("Image Size:"), width, height);
  }
  return text;
}

std::string describe_selection(KestroListModel* self, const KestroFileList& selected) {
  const int count = static_cast<int>(selected.size());
  const gint64 bytes = selection_size(self, selected).value_or(0);
  if (bytes <= 0) return glue::format(ngettext("%d item selected", "%d items selected", count), count);
  return glue::format(ngettext("%d item selected (%s)", "%d items selected (%s)", count), count,
                      kestro_vfs_humanize_size(bytes).c_str());
}

}  // namespace

std::string kestro_list_model_get_text(KestroListModel* self, KestroFile* file, KestroColumn column) {
  const KestroDateStyle style = self->state.date_style;
  switch (column) {
    case KESTRO_COLUMN_DATE_ACCESSED:
      return kestro_file_get_date_string(file, KESTRO_FILE_DATE_ACCESSED, style);
    case KESTRO_COLUMN_DATE_MODIFIED:
      return kestro_file_get_date_string(file, KESTRO_FILE_DATE_MODIFIED, style);
    case KESTRO_COLUMN_GROUP: return group_text(file);
    case KESTRO_COLUMN_MIME_TYPE: return kestro_vfs_mime_info_get_name(kestro_file_get_mime_info(file));
    case KESTRO_COLUMN_NAME: return kestro_file_get_display_name(file);
    case KESTRO_COLUMN_OWNER: return owner_text(file);
    case KESTRO_COLUMN_PERMISSIONS: return kestro_file_get_mode_string(file);
    case KESTRO_COLUMN_SIZE: return kestro_file_get_size_string(file);
    case KESTRO_COLUMN_TYPE: return type_text(file);
    case KESTRO_COLUMN_METAINFO:
      kestro_file_refresh_info(file);
      return kestro_file_get_size_and_dimensions_string(file);
    default: return kestro_vfs_path_dup_display_name(kestro_file_get_path(file));
  }
}

void kestro_list_model_forget_total(KestroListModel* self) {
  self->state.total.bytes.reset();
  self->state.total.outdated = true;
}

void kestro_list_model_recheck_total(KestroListModel* self) {
  self->state.total.outdated = true;
  if (self->state.total.bytes) schedule_recount(self, kRecountDelay);
}

std::string kestro_list_model_get_statusbar_text(KestroListModel* model, const KestroFileList& selected) {
  if (selected.empty()) return describe_folder(model);
  return selected.size() == 1 ? describe_single(selected.front().get()) : describe_selection(model, selected);
}

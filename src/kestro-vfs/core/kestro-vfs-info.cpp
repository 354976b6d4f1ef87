/*
 * Builds, copies, compares and edits the record of one file, and picks the local or the trash
 * backend by the record's path. The display name starts out as a pointer into the path node that
 * the record holds. A string with no such home goes into the record's own texts, allocated on
 * first need, and the two store functions keep pointer and backing string in step. Copying and
 * matching share one list of plain fields, while the strings are handled apart.
 */
#include "kestro-vfs/core/kestro-vfs-info.h"

#include <cstring>
#include <tuple>

#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-errors.h"
#include "kestro-vfs/core/kestro-vfs-util.h"
#include "kestro-vfs/io/kestro-vfs-io-local.h"
#include "kestro-vfs/io/kestro-vfs-io-trash.h"
#include "kestro-vfs/kestro-vfs-private.h"

namespace {

// The fields that are copied and compared as they are.
template <typename Info>
auto plain_fields(Info* info) {
  // The tuple holds references, so kestro_vfs_info_copy can assign through it and
  // kestro_vfs_info_matches can compare it. A field added here takes part in both. The two strings
  // stay out, since copying their pointers would tie one record to storage that another owns.
  return std::tie(info->type, info->mode, info->flags, info->uid, info->gid, info->size, info->atime,
                  info->mtime, info->ctime, info->device, info->mime_info);
}

KestroVfsInfo::Texts& texts_of(KestroVfsInfo* info) {
  if (!info->texts) info->texts = std::make_unique<KestroVfsInfo::Texts>();
  return *info->texts;
}

}  // namespace

GType kestro_vfs_info_get_type() {
  static const GType type = glue::register_refcounted<KestroVfsInfo>("KestroVfsInfo");
  return type;
}

void kestro_vfs_info_unref(KestroVfsInfo* info) {
  // The release half publishes this thread's writes, and the acquire half lets the thread that
  // drops the last reference see them before it deletes.
  if (info->ref_count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete info;
}

glue::Ref<KestroVfsInfo> _kestro_vfs_info_new(glue::Ref<KestroVfsPath> path) {
  auto info = glue::adopt(new KestroVfsInfo);
  // Borrows the string inside the path node, so it is read before the path is moved away. It stays
  // valid because the record then holds that node.
  info->display_name = kestro_vfs_path_get_name(path.get());
  info->path = std::move(path);
  return info;
}

void _kestro_vfs_info_store_display_name(KestroVfsInfo* info, std::string display_name) {
  // The pointer is taken after the move, from the stored string: a short string keeps its
  // characters inside the object, so a pointer into the argument would dangle.
  info->display_name = (texts_of(info).display_name = std::move(display_name)).c_str();
}

void _kestro_vfs_info_store_custom_icon(KestroVfsInfo* info, std::string custom_icon) {
  info->custom_icon = glue::or_null(texts_of(info).custom_icon = std::move(custom_icon));
}

bool _kestro_vfs_info_is_launcher(const KestroVfsInfo* info) {
  return info->mime_info == _kestro_vfs_shared().application_x_desktop &&
         kestro_vfs_path_get_name_view(info->path.get()) != ".directory";
}

glue::Ref<KestroVfsInfo> _kestro_vfs_info_new_for_path_any(KestroVfsPath* path, GError** error, bool lazy) {
  g_return_val_if_fail(path != nullptr, nullptr);
  g_return_val_if_fail(error == nullptr || *error == nullptr, nullptr);
  if (kestro_vfs_path_is_trash(path)) return kestro_vfs_io_trash_info_for_path(path, error, lazy);
  // The temporary file name lives only until this call returns.
  return kestro_vfs_io_local_info_for_path(path, kestro_vfs_path_dup_string(path).c_str(), error, lazy);
}

glue::Ref<KestroVfsInfo> kestro_vfs_info_new_for_path(KestroVfsPath* path, GError** error) {
  return _kestro_vfs_info_new_for_path_any(path, error, false);
}

glue::Ref<KestroVfsInfo> kestro_vfs_info_new_for_path_lazy(KestroVfsPath* path, GError** error) {
  return _kestro_vfs_info_new_for_path_any(path, error, true);
}

glue::Ref<KestroVfsInfo> kestro_vfs_info_copy(const KestroVfsInfo* info) {
  g_return_val_if_fail(info != nullptr, nullptr);
  auto copy = _kestro_vfs_info_new(info->path);
  plain_fields(copy.get()) = plain_fields(info);
  // Compares addresses, not text. Both records hold the same path node, so an equal address means
  // a name borrowed from it. Any other string is duplicated, because the source may be freed
  // first.
  if (info->display_name != copy->display_name)
    _kestro_vfs_info_store_display_name(copy.get(), info->display_name);
  if (info->custom_icon) _kestro_vfs_info_store_custom_icon(copy.get(), info->custom_icon);
  return copy;
}

bool kestro_vfs_info_matches(const KestroVfsInfo* a, const KestroVfsInfo* b) {
  g_return_val_if_fail(a != nullptr && b != nullptr, false);
  if (!kestro_vfs_path_equal(a->path.get(), b->path.get())) return false;
  if ((a->flags | b->flags) & KESTRO_VFS_FILE_FLAGS_INCOMPLETE) return true;
  // Names are compared by content, since equal paths can be separate nodes with separate strings.
  // The access time is a plain field, so a change in it alone counts as a difference.
  return plain_fields(a) == plain_fields(b) && strcmp(a->display_name, b->display_name) == 0;
}

bool kestro_vfs_info_get_free_space(const KestroVfsInfo* info, guint64* free_space) {
  g_return_val_if_fail(info != nullptr, false);
  // An item in the trash is measured through the local file behind it. No error is passed, so a
  // failed translation shows only as false.
  const auto local = _kestro_vfs_path_translate(info->path.get(), KESTRO_VFS_PATH_SCHEME_FILE, nullptr);
  return local && kestro_vfs_io_local_query_free_space(local.get(), free_space);
}

std::optional<std::string> kestro_vfs_info_get_metadata(const KestroVfsInfo* info, KestroVfsInfoMetadata kind,
                                                        GError** error) {
  g_return_val_if_fail(info != nullptr, std::nullopt);
  KestroVfsPath* path = info->path.get();
  return kestro_vfs_path_is_trash(path) ? kestro_vfs_io_trash_read_metadata(path, kind, error)
                                        : kestro_vfs_io_local_read_link(path, kind, error);
}

bool kestro_vfs_info_set_custom_icon(KestroVfsInfo* info, const char* custom_icon, GError** error) {
  g_return_val_if_fail(info != nullptr, false);
  g_return_val_if_fail(custom_icon != nullptr, false);
  const auto filename =
      _kestro_vfs_path_translate_dup_string(info->path.get(), KESTRO_VFS_PATH_SCHEME_FILE, error);
  // The file is written first, so a failure leaves the record with its old icon.
  if (!filename || !_kestro_vfs_desktop_file_set_value(*filename, "Icon", custom_icon, error)) return false;
  _kestro_vfs_info_store_custom_icon(info, custom_icon);
  return true;
}

bool kestro_vfs_info_rename(KestroVfsInfo* info, const char* name, GError** error) {
  g_return_val_if_fail(info != nullptr, false);
  g_return_val_if_fail(name != nullptr && g_utf8_validate(name, -1, nullptr), false);
  // A slash would turn the name into a path, while a rename stays within the folder.
  if (*name == '\0' || strchr(name, '/')) {
    _kestro_vfs_set_g_error_invalid(error, _("Invalid file name"));
    return false;
  }
  if (kestro_vfs_path_is_trash(info->path.get())) {
    _kestro_vfs_set_g_error_invalid(error, _("Only local files may be renamed"));
    return false;
  }
  return kestro_vfs_io_local_rename_info(info, name, error);
}

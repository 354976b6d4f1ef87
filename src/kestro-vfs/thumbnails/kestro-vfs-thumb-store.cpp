#include "kestro-vfs/thumbnails/kestro-vfs-thumb-store.h"

#include <fcntl.h>

#include <array>

#include "glue/fd.h"
#include "glue/glue.h"
#include "kestro-vfs/thumbnails/kestro-vfs-thumb-jpeg.h"
#include "libmivo4util/mivo-atomic-file.h"
#include "qel/image/qel-gdk-pixbuf.h"
#include "qel/qel-md5.h"

namespace {

constexpr int kNormalEdge = 128;
constexpr size_t kManyPaths = 1000;
constexpr std::array kClassFolders{"normal", "large", "larger"};
constexpr const char* kUriKey = "tEXt::Thumb::URI";
constexpr const char* kMTimeKey = "tEXt::Thumb::MTime";

std::string thumbnail_folder(std::string_view name) {
  return std::string(g_get_home_dir()).append("/.thumbnails/").append(name).append("/");
}

std::string base_name(const std::string& uri) {
  return qel_str_get_md5_str(uri.c_str()) + (kestro_vfs_thumb_is_jpeg_uri(uri) ? ".jpeg" : ".png");
}

glue::StringSet stored_names() {
  glue::StringSet names;
  for (const char* size : kClassFolders) {
    const auto folder = glue::own(g_dir_open(thumbnail_folder(size).c_str(), 0, nullptr));
    while (const char* name = folder ? g_dir_read_name(folder.get()) : nullptr) names.emplace(name);
  }
  return names;
}

bool save_png(GdkPixbuf* pixbuf, const std::string& file_name, const KestroVfsThumbKeys& keys,
              GError** error) {
  char* data = nullptr;
  gsize length = 0;
  if (!gdk_pixbuf_save_to_buffer(pixbuf, &data, &length, "png", error, kUriKey, keys.uri.c_str(),
                                 "tEXt::Thumb::Size", keys.size.c_str(), kMTimeKey, keys.mtime.c_str(),
                                 "tEXt::Thumb::Mimetype",
                                 kestro_vfs_mime_info_get_name(keys.info->mime_info.get()), "tEXt::Software",
                                 "Kestro-VFS Thumbnail Factory", nullptr))
    return false;
  return mivo_replace_file(file_name, {glue::own(data).get(), length}, error, MivoAtomicFile::Kind::kCache);
}

}  // namespace

KestroVfsThumbKeys::KestroVfsThumbKeys(const KestroVfsInfo* file)
    : info(file),
      uri(kestro_vfs_path_dup_uri(file->path.get())),
      size(std::to_string(file->size)),
      mtime(std::to_string(static_cast<guint64>(file->mtime))) {}

int kestro_vfs_thumb_size_class(int width, int height) {
  for (int size_class = 0; size_class < std::ssize(kClassFolders); ++size_class) {
    if (std::max(width, height) <= (kNormalEdge << size_class) * 3 / 2) return size_class;
  }
  return -1;
}

bool kestro_vfs_thumb_is_jpeg_uri(std::string_view uri) {
  const std::string_view ending = uri.substr(std::min(uri.rfind('.'), uri.size()));
  const auto is = [&](std::string_view wanted) {
    return ending.size() == wanted.size() &&
           g_ascii_strncasecmp(ending.data(), wanted.data(), wanted.size()) == 0;
  };
  return is(".jpg") || is(".jpeg");
}

std::string kestro_vfs_thumb_file_name(int width, int height, bool failure, const std::string& uri) {
  const int size_class = kestro_vfs_thumb_size_class(width, height);
  if (failure) return thumbnail_folder("fail/kestro-vfs") + base_name(uri);
  return thumbnail_folder(size_class < 0 ? glue::format("%dx%d", width, height) : kClassFolders[size_class]) +
         base_name(uri);
}

bool kestro_vfs_thumb_is_stored_as_jpeg(std::string_view file_name, std::string_view uri) {
  return file_name.ends_with(".jpeg") || (!file_name.ends_with(".png") && kestro_vfs_thumb_is_jpeg_uri(uri));
}

glue::Ref<GdkPixbuf> kestro_vfs_thumb_load_valid(const std::string& file_name, const KestroVfsInfo* info) {
  auto pixbuf = qel_gdk_pixbuf_new_from_file(file_name.c_str(), nullptr);
  if (!pixbuf) return nullptr;

  // A lazy record may know neither the size nor the time.
  glue::Ref<KestroVfsInfo> complete;
  if (info->flags & KESTRO_VFS_FILE_FLAGS_INCOMPLETE) {
    complete = kestro_vfs_info_new_for_path(info->path.get(), nullptr);
    if (!complete) return nullptr;
    info = complete.get();
  }
  const KestroVfsThumbKeys keys(info);
  const char* uri = gdk_pixbuf_get_option(pixbuf.get(), kUriKey);
  const char* mtime = gdk_pixbuf_get_option(pixbuf.get(), kMTimeKey);
  if (uri && uri != keys.uri) return nullptr;
  if (mtime && static_cast<time_t>(g_ascii_strtoull(mtime, nullptr, 0)) != info->mtime) return nullptr;
  if (file_name.ends_with(".jpeg") && !kestro_vfs_thumb_jpeg_check_keys(file_name, keys)) return nullptr;
  return pixbuf;
}

std::optional<std::string> kestro_vfs_get_thumb_path(int width, int height, bool failure, bool temporary,
                                                     const KestroVfsInfo* info, GError** error) {
  g_return_val_if_fail(info != NULL, std::nullopt);
  std::string name =
      kestro_vfs_thumb_file_name(width, height, failure, kestro_vfs_path_dup_uri(info->path.get()));
  if (g_mkdir_with_parents(name.substr(0, name.rfind('/')).c_str(), 0700) != 0) {
    glue::set_errno_error(error, errno);
    return std::nullopt;
  }
  if (!temporary) return name;

  name += ".XXXXXX";
  if (glue::Fd(g_mkstemp_full(name.data(), O_RDWR | O_CLOEXEC, 0600))) return name;
  glue::set_errno_error(error, errno);
  g_printerr("[failed to open tmp_fd %s]\n", name.c_str());
  return std::nullopt;
}

bool kestro_vfs_thumb_factory_store_thumbnail_at(int width, int height, GdkPixbuf* pixbuf,
                                                 const KestroVfsInfo* info, const char* destination,
                                                 GError** error) {
  g_return_val_if_fail(pixbuf == NULL || GDK_IS_PIXBUF(pixbuf), false);
  g_return_val_if_fail(info != NULL, false);
  g_return_val_if_fail(error == NULL || *error == NULL, false);

  const auto name =
      destination ? destination : kestro_vfs_get_thumb_path(width, height, !pixbuf, false, info, error);
  if (!name) return false;
  const auto image =
      pixbuf ? glue::retain(pixbuf) : glue::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 1, 1));
  if (!pixbuf) gdk_pixbuf_fill(image.get(), 0);

  const KestroVfsThumbKeys keys(info);
  return kestro_vfs_thumb_is_stored_as_jpeg(*name, keys.uri)
             ? kestro_vfs_thumb_jpeg_save(image.get(), *name, keys, error)
             : save_png(image.get(), *name, keys, error);
}

void kestro_vfs_thumbnail_remove_for_path(const KestroVfsPath* path) {
  const std::string name = base_name(kestro_vfs_path_dup_uri(path));
  for (const char* folder : kClassFolders) unlink((thumbnail_folder(folder) + name).c_str());
}

void kestro_vfs_thumbnail_remove_for_paths(const KestroVfsPathList& paths) {
  // Most files have no thumbnail. For many paths, one reading of the folders costs less than trying each.
  const bool many = paths.size() >= kManyPaths;
  const glue::StringSet stored = many ? stored_names() : glue::StringSet();
  if (many && stored.empty()) return;
  for (const auto& path : paths) {
    if (!many || stored.contains(base_name(kestro_vfs_path_dup_uri(path.get()))))
      kestro_vfs_thumbnail_remove_for_path(path.get());
  }
}

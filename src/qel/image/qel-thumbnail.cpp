#include "qel/image/qel-thumbnail.h"

#include <optional>

#include "glue/glue.h"
#include "libmivo4util/mivo-atomic-file.h"
#include "libmivo4util/mivo-utils.h"
#include "qel/image/qel-gdk-pixbuf.h"
#include "qel/qel-md5.h"

namespace {

constexpr const char* kUriKey = "tEXt::Thumb::URI";
constexpr const char* kTimeKey = "tEXt::Thumb::MTime";

std::string cache_folder(int size) {
  return glue::format("%s/.thumbnails/%s", mivo_get_homedir(),
                      size == QEL_THUMBNAIL_SIZE_NORMAL ? "normal" : "large");
}

std::string cache_file(const char* uri, int size) {
  return cache_folder(size) + '/' + qel_str_get_md5_str(uri) + ".png";
}

glue::Ref<GdkPixbuf> load_checked(const char* uri, int size, std::optional<gulong> mtime, GError** error) {
  auto thumbnail = qel_gdk_pixbuf_new_from_file(cache_file(uri, size).c_str(), error);
  if (!thumbnail) return nullptr;
  const char* stored_uri = gdk_pixbuf_get_option(thumbnail.get(), kUriKey);
  const char* stored_time = gdk_pixbuf_get_option(thumbnail.get(), kTimeKey);
  if (g_strcmp0(stored_uri, uri) == 0 && stored_time &&
      (!mtime || mtime == strtoul(stored_time, nullptr, 10)))
    return thumbnail;
  glue::set_errno_error(error, ENOENT);
  return nullptr;
}

bool store(GdkPixbuf* thumbnail, const char* uri, int size, gulong mtime, GError** error) {
  MivoAtomicFile file(cache_file(uri, size), MivoAtomicFile::Kind::kCache);
  return mivo_mkdirhier(cache_folder(size).c_str(), 0700, error) && file.open(error) &&
         gdk_pixbuf_save(thumbnail, file.temporary_name().c_str(), "png", error, kUriKey, uri, kTimeKey,
                         std::to_string(mtime).c_str(), "tEXt::Software", "Ostranel " OSTRANEL_VERSION,
                         nullptr) &&
         file.commit(error);
}

}  // namespace

glue::Ref<GdkPixbuf> qel_thumbnail_load_for_uri(const char* uri, int size, GError** error) {
  g_return_val_if_fail(uri != NULL, nullptr);
  return load_checked(uri, size, std::nullopt, error);
}

glue::Ref<GdkPixbuf> qel_thumbnail_load_or_create_for_path(const char* filename, int size, GError** error) {
  g_return_val_if_fail(filename != NULL, nullptr);
  struct stat status;
  if (stat(filename, &status) != 0) {
    glue::set_errno_error(error, errno);
    return nullptr;
  }
  const auto uri = glue::own(g_filename_to_uri(filename, nullptr, error));
  if (!uri) return nullptr;
  const auto mtime = static_cast<gulong>(status.st_mtime);
  if (auto cached = load_checked(uri.get(), size, mtime, nullptr)) return cached;

  auto thumbnail = qel_gdk_pixbuf_new_from_file_at_max_size(filename, size, size, true, error);
  if (glue::Error failure; thumbnail && !store(thumbnail.get(), uri.get(), size, mtime, failure.out())) {
    g_warning("Failed to save generated thumbnail for \"%s\" to \"%s\": %s", filename,
              cache_file(uri.get(), size).c_str(), failure.message());
  }
  return thumbnail;
}

// Choosing, framing and ordering the thumbnails of files.
#include "kestro/model/kestro-builtin-images.h"
#include "kestro/model/kestro-icon-factory-private.h"
#include "qel/image/qel-gdk-pixbuf.h"

namespace {

constexpr size_t kLargestClass = kThumbnailClasses.size() - 1;

// Up to this size, the thumbnail embedded in a JPEG file is quicker to get than any other.
constexpr int kEmbeddedThumbnailSize = 180;

// An empty pixbuf means nothing was found; size_class then stays 0, which is also a real class, so
// test pixbuf before reading it.
struct Found {
  glue::Ref<GdkPixbuf> pixbuf;
  size_t size_class = 0;
};

// Hands out a reference into the file's own extras, so what load_class and request write there is
// still known at the next drawing.
KestroFileThumbnail& thumbnail_of(KestroFile* file, size_t size_class) {
  return kestro_file_extras(file).content.thumbnails[size_class];
}

// Goes to the disk only the first time, and after the cache has let the thumbnail go.
glue::Ref<GdkPixbuf> load_class(KestroIconFactory* self, KestroFile* file, size_t size_class) {
  KestroFileThumbnail& thumbnail = thumbnail_of(file, size_class);
  // Once a lookup has failed, later calls give up here without touching the disk, until a pixbuf
  // turns up in delivered.
  if (thumbnail.absent && !thumbnail.delivered) return nullptr;

  KestroVfsThumbFactory* store = kestro_icon_factory_get_thumb_factory(self, size_class);
  const KestroVfsInfo* info = kestro_file_peek_info(file);
  // With no thumbnail path to be had, the file's URI takes its place, so the cache key still tells
  // one file from another.
  if (thumbnail.path.empty())
    thumbnail.path =
        kestro_vfs_thumb_factory_lookup_thumbnail_path(store, info).value_or(kestro_file_dup_uri(file));
  const KestroThumbnailClass& size = kThumbnailClasses[size_class];
  // The time and size of the file are part of the key, so a file that has changed no longer
  // matches the picture cached for its old content.
  KestroPixbufCache::Key key{thumbnail.path, size.width, size.height, {info->mtime, info->size}};

  // A delivered pixbuf goes ahead of the cache, which could otherwise answer with what it already
  // holds under the same key.
  glue::Ref<GdkPixbuf> pixbuf = std::move(thumbnail.delivered);
  if (!pixbuf) {
    if (const auto* cached = self->state.cache.find(key)) return *cached;
    if (!kestro_vfs_thumb_factory_lookup_thumbnail_pixbuf(store, info, &pixbuf)) pixbuf = nullptr;
  }
  thumbnail.absent = !pixbuf;
  // Framing happens before the insertion, so a later cache hit returns the framed picture without
  // doing that work again.
  return pixbuf ? self->state.cache.insert(std::move(key), kestro_thumbnail_frame(std::move(pixbuf)))
                : nullptr;
}

// The wanted class, the next larger one, then the smaller ones.
Found search(KestroIconFactory* self, KestroFile* file, size_t wanted) {
  // The subtraction may wrap round, as size_t is unsigned: for wanted 0 the candidates are 0, 1
  // and two huge numbers, which the test below skips along with a class past the last.
  for (const size_t size_class : {wanted, wanted + 1, wanted - 1, wanted - 2}) {
    if (size_class > kLargestClass) continue;  // beyond either end
    if (auto pixbuf = load_class(self, file, size_class)) return {std::move(pixbuf), size_class};
  }
  return {};
}

void request(KestroIconFactory* self, KestroFile* file, size_t size_class, std::optional<size_t> larger_class,
             int queue_limit) {
  KestroFileThumbState& state = file->state.thumb_state;
  KestroVfsThumbFactory* store = kestro_icon_factory_get_thumb_factory(self, size_class);
  bool& failed = thumbnail_of(file, size_class).failed;
  // Whether a thumbnail can be made at all is asked only while the state is unknown; after that
  // the failed flag of the class decides.
  if (!failed && state == KESTRO_FILE_THUMB_STATE_UNKNOWN)
    failed = !kestro_vfs_thumb_factory_can_thumbnail(store, kestro_file_peek_info(file));
  // NONE keeps request_better from coming here again for this file. LOADING does not, so a further
  // drawing without the wanted class enqueues the file once more.
  state = failed ? KESTRO_FILE_THUMB_STATE_NONE : KESTRO_FILE_THUMB_STATE_LOADING;
  if (failed) return;

  auto& generator = self->state.generators[size_class];
  if (!generator) generator = kestro_thumbnail_generator_new(store);
  KestroVfsThumbFactory* larger =
      larger_class ? kestro_icon_factory_get_thumb_factory(self, *larger_class) : nullptr;
  kestro_thumbnail_generator_enqueue_thumbnail(generator.get(), file, size_class, larger, queue_limit);
}

void request_better(KestroIconFactory* self, KestroFile* file, const Found& found, int width, int height,
                    int queue_limit) {
  const size_t wanted = kestro_thumbnail_class_for_size(width, height);
  if (file->state.thumb_state == KESTRO_FILE_THUMB_STATE_NONE || (found.pixbuf && found.size_class == wanted))
    return;

  const bool jpeg = g_str_equal(kestro_vfs_mime_info_get_name(kestro_file_get_mime_info(file)), "image/jpeg");
  std::optional<size_t> larger;
  // The search looks only one class up. If it found that one, it is the larger class handed on; if
  // it found nothing, the largest class is named, provided the search did not already cover it.
  if (found.pixbuf && found.size_class > wanted) larger = found.size_class;
  if (!found.pixbuf && wanted + 1 < kLargestClass) larger = kLargestClass;  // too big for the search to load
  if (jpeg && width <= kEmbeddedThumbnailSize && height <= kEmbeddedThumbnailSize) larger.reset();

  // A JPEG file gets its quick small thumbnail first, and the wanted one when that has arrived.
  request(self, file, jpeg && !found.pixbuf ? 0 : wanted, larger, queue_limit);
}

}  // namespace

// Both sides must fit, so a tall, narrow request is decided by its height. The result is a valid
// index for any input, since the loop stops at the last class.
size_t kestro_thumbnail_class_for_size(int width, int height) {
  size_t size_class = 0;
  while (size_class < kLargestClass &&
         (kThumbnailClasses[size_class].width < width || kThumbnailClasses[size_class].height < height))
    ++size_class;
  return size_class;
}

// The pointer is borrowed from the factory object and must not outlive it. The index is not
// checked.
KestroVfsThumbFactory* kestro_icon_factory_get_thumb_factory(KestroIconFactory* self, size_t size_class) {
  auto& factory = self->state.thumb_factories[size_class];
  const KestroThumbnailClass& size = kThumbnailClasses[size_class];
  if (!factory) factory = kestro_vfs_thumb_factory_new_for_isize(size.width, size.height, false);
  return factory.get();
}

glue::Ref<GdkPixbuf> kestro_thumbnail_frame(glue::Ref<GdkPixbuf> thumbnail) {
  // Loaded once and kept for the life of the process. If loading gives null, thumbnails stay
  // unframed.
  static GdkPixbuf* frame = kestro_builtin_image_load(KESTRO_BUILTIN_IMAGE_THUMBNAIL_FRAME).release();
  // Both sides must be below 128 to count as small: 200 x 50 is not small, 100 x 100 is.
  const bool small =
      gdk_pixbuf_get_width(thumbnail.get()) < 128 && gdk_pixbuf_get_height(thumbnail.get()) < 128;
  if (!frame || small || !qel_gdk_pixbuf_has_opaque_edges(thumbnail.get())) return thumbnail;
  return qel_gdk_pixbuf_frame(thumbnail.get(), frame, 3, 3, 6, 6);
}

glue::Ref<GdkPixbuf> kestro_icon_factory_load_thumbnail(KestroIconFactory* self, KestroFile* file, int width,
                                                        int height, int queue_limit) {
  Found found = search(self, file, kestro_thumbnail_class_for_size(width, height));
  request_better(self, file, found, width, height, queue_limit);
  // Only a picture well below the request on both sides is enlarged. For 128 x 128 the limit is
  // 85: 80 x 60 is scaled up, while 100 x 60 stays as it is.
  if (found.pixbuf && gdk_pixbuf_get_width(found.pixbuf.get()) < width * 2 / 3 &&
      gdk_pixbuf_get_height(found.pixbuf.get()) < height * 2 / 3)
    return kestro_gdk_pixbuf_scale_ratio(found.pixbuf.get(), width, height);
  // A member of a local variable is not moved by a plain return, so the move is spelled out to
  // save a reference.
  return std::move(found.pixbuf);
}

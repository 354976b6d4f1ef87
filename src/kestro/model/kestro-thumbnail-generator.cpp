#include "kestro/model/kestro-thumbnail-generator.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>

#include "glue/glue.h"
#include "kestro/model/kestro-file-monitor.h"
#include "kestro/model/kestro-file-private.h"
#include "qel/image/qel-gdk-pixbuf.h"

namespace {

// Made and freed on the main thread. The worker sees nothing of the file but its reference count.
struct Request {
  glue::Ref<KestroFile> file;
  guint32 revision = 0;
  glue::Ref<KestroVfsInfo> info;
  KestroFilePendingInfo pending;
  std::optional<size_t> size_class;  // when a thumbnail is wanted
  glue::Ref<KestroVfsThumbFactory> larger;

  KestroVfsImageMetaData dimensions;
  glue::Ref<GdkPixbuf> thumbnail;
  bool skipped = false;
};

using Requests = std::list<Request>;

}  // namespace

struct KestroThumbnailGenerator {
  GObject parent;
  struct State {
    ~State();

    glue::Ref<KestroVfsThumbFactory> factory;
    GThread* thread = nullptr;

    std::mutex mutex;  // guards all below, but not the content of the request in work
    std::condition_variable wake;
    Requests waiting;  // newest first
    Requests in_work;  // at most one
    Requests replies;
    glue::Source reply_idle;
    bool shutdown = false;
  } state;
};
GLUE_DEFINE_TYPE(KestroThumbnailGenerator, kestro_thumbnail_generator, G_TYPE_OBJECT)

KestroThumbnailGenerator::State::~State() {
  {
    const std::lock_guard lock(mutex);
    shutdown = true;
  }
  wake.notify_one();
  if (thread) g_thread_join(thread);
}

namespace {

glue::Ref<GdkPixbuf> shrink_larger_thumbnail(KestroVfsThumbFactory* factory, const Request& request,
                                             const KestroVfsInfo* info) {
  glue::Ref<GdkPixbuf> source;
  if (!request.larger ||
      !kestro_vfs_thumb_factory_lookup_thumbnail_pixbuf(request.larger.get(), info, &source))
    return nullptr;
  const KestroThumbnailClass& size = kThumbnailClasses[*request.size_class];
  auto thumbnail = qel_gdk_pixbuf_scale_down(source.get(), true, size.width, size.height);
  // If it cannot be stored, it can still be shown.
  (void)kestro_vfs_thumb_factory_store_thumbnail(factory, thumbnail.get(), info, nullptr);
  return thumbnail;
}

void read_dimensions(const KestroVfsInfo* info, KestroVfsImageMetaData& dimensions) {
  const auto known = [&] { return dimensions.width > 0 && dimensions.height > 0; };
  if (!known() && g_str_has_prefix(kestro_vfs_mime_info_get_name(info->mime_info.get()), "image")) {
    dimensions = {};
    if (const auto name =
            _kestro_vfs_path_translate_dup_string(info->path.get(), KESTRO_VFS_PATH_SCHEME_FILE, nullptr))
      gdk_pixbuf_get_file_info(name->c_str(), &dimensions.width, &dimensions.height);
  }
  dimensions.valid = known();
  if (!dimensions.valid) dimensions = {};
}

void work_on(KestroVfsThumbFactory* factory, Request& request) {
  request.skipped = g_atomic_int_get(&reinterpret_cast<GObject*>(request.file.get())->ref_count) == 1;
  if (request.skipped) return;

  kestro_file_load_pending_info(request.pending);
  const KestroVfsInfo* info = request.pending.info ? request.pending.info.get() : request.info.get();
  if (info->type != KESTRO_VFS_FILE_TYPE_REGULAR) return;
  if (request.size_class && factory) {
    request.thumbnail = shrink_larger_thumbnail(factory, request, info);
    if (!request.thumbnail)
      request.thumbnail =
          kestro_vfs_thumb_factory_generate_thumbnail_wmeta_at(factory, info, nullptr, &request.dimensions);
  }
  read_dimensions(info, request.dimensions);
}

void deliver(Request& reply) {
  KestroFile* file = reply.file.get();
  if (file->state.revision != reply.revision || file->state.destroyed) return;
  if (!reply.skipped) {
    KestroFileContent& content = kestro_file_extras(file).content;
    content.dimensions = reply.dimensions;
    if (reply.size_class) {
      KestroFileThumbnail& thumbnail = content.thumbnails[*reply.size_class];
      thumbnail.failed = !reply.thumbnail;
      thumbnail.delivered = std::move(reply.thumbnail);
    }
    kestro_file_apply_pending_info(reply.pending, file);
  }
  kestro_file_emit_changed(file);
}

void deliver_replies(KestroThumbnailGenerator* self) {
  Requests replies;
  {
    const std::lock_guard lock(self->state.mutex);
    replies.swap(self->state.replies);
  }
  const auto relay = kestro_file_monitor_get_default();
  kestro_file_monitor_set_blocked(true);
  for (Request& reply : replies) deliver(reply);
  kestro_file_monitor_set_blocked(false);
}

gpointer serve(gpointer generator) {
  auto* self = static_cast<KestroThumbnailGenerator*>(generator);
  auto& s = self->state;
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.wake.wait(lock, [&s] { return s.shutdown || !s.waiting.empty(); });
    if (s.shutdown) return nullptr;
    s.in_work.splice(s.in_work.end(), s.waiting, s.waiting.begin());
    Request& request = s.in_work.front();
    lock.unlock();
    work_on(s.factory.get(), request);
    lock.lock();
    s.replies.splice(s.replies.end(), s.in_work);
    if (!s.reply_idle) s.reply_idle = glue::idle(G_PRIORITY_LOW, [self] { deliver_replies(self); });
  }
}

// Returns the requests that were dropped, for freeing outside the lock.
Requests put_first(KestroThumbnailGenerator::State& s, Request& request, int limit) {
  const auto same_file = [&](const Request& other) { return other.file == request.file; };
  const auto will_answer = [&](const Request& other) {
    return same_file(other) && other.revision == request.revision &&
           (other.size_class || !request.size_class);
  };
  Requests dropped;
  const std::lock_guard lock(s.mutex);
  if (std::any_of(s.in_work.begin(), s.in_work.end(), will_answer) ||
      std::any_of(s.replies.begin(), s.replies.end(), will_answer))
    return dropped;

  if (const auto old = std::find_if(s.waiting.begin(), s.waiting.end(), same_file); old != s.waiting.end())
    s.waiting.erase(old);
  s.waiting.push_front(std::move(request));
  while (limit > 0 && std::ssize(s.waiting) > limit)
    dropped.splice(dropped.end(), s.waiting, std::prev(s.waiting.end()));
  return dropped;
}

void enqueue(KestroThumbnailGenerator* self, KestroFile* file, Request request, int limit) {
  auto& s = self->state;
  request.file = glue::retain(file);
  request.revision = file->state.revision;
  request.info = file->state.info;
  kestro_file_prepare_reload(request.pending, file);
  for (const Request& dropped : put_first(s, request, limit))
    dropped.file->state.thumb_state = KESTRO_FILE_THUMB_STATE_UNKNOWN;

  if (!s.thread) {
    glue::Error error;
    s.thread = g_thread_try_new("kestro-thumbs", serve, self, error.out());
    if (!s.thread) g_warning("Failed to launch thumbnail generator thread: %s", error.message());
  }
  s.wake.notify_one();
}

}  // namespace

static void kestro_thumbnail_generator_class_init(KestroThumbnailGeneratorClass* /*klass*/) {}

static void kestro_thumbnail_generator_init(KestroThumbnailGenerator* /*self*/) {}

glue::Ref<KestroThumbnailGenerator> kestro_thumbnail_generator_new(KestroVfsThumbFactory* factory) {
  auto generator = glue::adopt(glue::create<KestroThumbnailGenerator>(KESTRO_TYPE_THUMBNAIL_GENERATOR));
  generator->state.factory = glue::retain(factory);
  return generator;
}

void kestro_thumbnail_generator_enqueue_meta(KestroThumbnailGenerator* generator, KestroFile* file,
                                             int limit) {
  enqueue(generator, file, {}, limit);
}

void kestro_thumbnail_generator_enqueue_thumbnail(KestroThumbnailGenerator* generator, KestroFile* file,
                                                  size_t size_class, KestroVfsThumbFactory* larger,
                                                  int limit) {
  enqueue(generator, file, {.size_class = size_class, .larger = glue::retain(larger)}, limit);
}

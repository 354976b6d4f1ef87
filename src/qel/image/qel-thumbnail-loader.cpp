#include "qel/image/qel-thumbnail-loader.h"

#include <mutex>
#include <optional>
#include <thread>

#include "glue/glue.h"
#include "qel/image/qel-thumbnail.h"

namespace {

struct Request {
  std::string uri;
  std::string file_name;
  int size = 0;
  unsigned number = 0;
};

glue::Ref<GdkPixbuf> make(const Request& request) {
  auto thumbnail = qel_thumbnail_load_for_uri(request.uri.c_str(), request.size, nullptr);
  if (!thumbnail && !request.file_name.empty())
    thumbnail = qel_thumbnail_load_or_create_for_path(request.file_name.c_str(), request.size, nullptr);
  return thumbnail;
}

}  // namespace

struct QelThumbnailLoader::Shared {
  std::mutex lock;
  std::optional<Request> waiting;  // guarded by the lock
  bool working = false;            // likewise: the worker runs

  // The main thread's.
  unsigned latest = 0;
  Done done;
};

QelThumbnailLoader::QelThumbnailLoader() : shared_(std::make_shared<Shared>()) {}

QelThumbnailLoader::~QelThumbnailLoader() {
  cancel();
}

void QelThumbnailLoader::load(std::string uri, std::string file_name, int size, Done done) {
  Shared& shared = *shared_;
  shared.done = std::move(done);
  Request request{std::move(uri), std::move(file_name), size, ++shared.latest};
  bool start = false;
  {
    const std::lock_guard guard(shared.lock);
    shared.waiting = std::move(request);
    start = !std::exchange(shared.working, true);
  }
  // The worker ends when nothing waits, and a dialog that closes during a huge image need not wait for it.
  if (start) std::thread(serve, shared_).detach();
}

void QelThumbnailLoader::cancel() {
  Shared& shared = *shared_;
  ++shared.latest;
  shared.done = nullptr;
  const std::lock_guard guard(shared.lock);
  shared.waiting.reset();
}

void QelThumbnailLoader::serve(const std::shared_ptr<Shared>& shared) {
  for (;;) {
    Request request;
    {
      const std::lock_guard guard(shared->lock);
      if (!shared->waiting) {
        shared->working = false;
        return;
      }
      request = std::move(*shared->waiting);
      shared->waiting.reset();
    }
    glue::idle(G_PRIORITY_DEFAULT, [shared, number = request.number, thumbnail = make(request)] {
      if (number == shared->latest && shared->done) std::exchange(shared->done, nullptr)(thumbnail);
    }).detach();
  }
}

// Completing records on worker threads, for answers that must not wait for the disk.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "glue/glue.h"
#include "kestro-vfs/kestro-vfs.h"
#include "kestro/model/kestro-file-private.h"

namespace {

constexpr int kThreads = 4;

gint64 quick_wait = -1;  // while no scope lives; main thread only

// Made on the main thread, which alone touches the file, and freed there.
struct Completion {
  glue::Ref<KestroFile> file;
  KestroFilePendingInfo pending;
  bool done = false;     // under the completer's lock
  bool overdue = false;  // its asker stopped waiting
};

using CompletionRef = std::shared_ptr<Completion>;

class Completer {
 public:
  static Completer& instance() {
    static auto& completer = *new Completer;  // never destroyed: its workers may outlive any owner
    return completer;
  }

  void complete(KestroFile* file, gint64 wait);

 private:
  Completer() : pool_(g_thread_pool_new(work, this, kThreads, false, nullptr)) {}

  static void work(gpointer data, gpointer self);
  void take_finished();

  GThreadPool* pool_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<CompletionRef> finished_;  // under the lock
  bool taking_ = false;                  // under the lock: an idle will take the finished ones
  int overdue_ = 0;                      // main thread only
};

void Completer::complete(KestroFile* file, gint64 wait) {
  auto completion = std::make_shared<Completion>();
  completion->file = glue::retain(file);
  kestro_file_prepare_reload(completion->pending, file);
  if (!completion->pending.path) return;
  file->state.completing = true;
  // The worker hands its share over to the finished ones, so the last share goes on the main thread.
  kestro_vfs_hold();
  g_thread_pool_push(pool_, new CompletionRef(completion), nullptr);

  // While a record is overdue, the disk is slow: others are not waited for either.
  if (wait > 0 && overdue_ == 0) {
    std::unique_lock lock(mutex_);
    if (done_.wait_for(lock, std::chrono::microseconds(wait), [&] { return completion->done; })) {
      lock.unlock();
      file->state.completing = false;
      kestro_file_apply_pending_info(completion->pending, file);
      return;
    }
  }
  completion->overdue = true;
  ++overdue_;
}

void Completer::work(gpointer data, gpointer self) {
  auto& completer = *static_cast<Completer*>(self);
  CompletionRef completion = std::move(*std::unique_ptr<CompletionRef>(static_cast<CompletionRef*>(data)));
  kestro_file_load_pending_info(completion->pending);
  bool schedule = false;
  {
    const std::lock_guard lock(completer.mutex_);
    completion->done = true;
    completer.finished_.push_back(std::move(completion));
    schedule = !std::exchange(completer.taking_, true);
  }
  completer.done_.notify_all();
  kestro_vfs_let_go();
  if (schedule) glue::idle(G_PRIORITY_DEFAULT, [&completer] { completer.take_finished(); }).detach();
}

void Completer::take_finished() {
  std::vector<CompletionRef> finished;
  {
    const std::lock_guard lock(mutex_);
    finished.swap(finished_);
    taking_ = false;
  }
  for (const CompletionRef& completion : finished) {
    // One that was waited for has been taken already.
    if (!completion->overdue) continue;
    --overdue_;
    KestroFile* file = completion->file.get();
    file->state.completing = false;
    if (kestro_file_apply_pending_info(completion->pending, file) && !kestro_file_is_destroyed(file))
      kestro_file_emit_changed(file);
  }
}

}  // namespace

KestroFileQuickAnswers::KestroFileQuickAnswers(gint64 wait) : outer_wait_(quick_wait) {
  quick_wait = outer_wait_ < 0 ? wait : std::min(outer_wait_, wait);
}

KestroFileQuickAnswers::~KestroFileQuickAnswers() {
  quick_wait = outer_wait_;
}

bool kestro_file_answers_quickly() {
  return quick_wait >= 0;
}

void kestro_file_complete_quickly(KestroFile* file) {
  // Its record is on its way.
  if (file->state.completing) return;
  Completer::instance().complete(file, quick_wait);
}

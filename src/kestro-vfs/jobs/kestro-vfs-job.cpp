/*
 * Runs the body of a job on one of a few worker threads and brings what it reports to the main
 * loop. Launching attaches a source to the default main context and queues the job; that source
 * watches the job's state, emits its signals and, once the body has returned, emits "finished" and
 * lets the job go. Progress is left behind in the state while the worker goes on, whereas
 * questions and results block the worker until their handlers have run. One mutex guards the
 * shared part of every job's state, and neither handlers nor bodies run under it.
 */
#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "glue/glue.h"
#include "kestro-vfs/io/kestro-vfs-io-ops.h"
#include "kestro-vfs/jobs/kestro-vfs-job-private.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"

GLUE_DEFINE_TYPE(KestroVfsJob, kestro_vfs_job, G_TYPE_OBJECT)

namespace {

constexpr size_t kMaxThreads = 8;
// Both the longest sleep of the main loop while a job lives and the pause between deliveries of
// progress, unless a question brings the next one forward.
constexpr int kProgressIntervalMs = 100;
constexpr size_t kPathsPerPercent = 8;

constexpr auto kYes = KESTRO_VFS_JOB_RESPONSE_YES;
constexpr auto kYesAll = KESTRO_VFS_JOB_RESPONSE_YES_ALL;
constexpr auto kNo = KESTRO_VFS_JOB_RESPONSE_NO;
constexpr auto kNoAll = KESTRO_VFS_JOB_RESPONSE_NO_ALL;
constexpr auto kCancel = KESTRO_VFS_JOB_RESPONSE_CANCEL;
constexpr auto kRetry = KESTRO_VFS_JOB_RESPONSE_RETRY;
constexpr auto kOverwriteChoices = kYes | kYesAll | kNo | kCancel | kNoAll;
constexpr auto kSkipChoices = kYes | kYesAll | kCancel | kRetry;
constexpr auto kSkipOnlyChoices = kYes | kYesAll | kCancel;

struct {
  guint ask, ask_replace, error, finished, info_message, infos_ready, new_files, percent;
} signals;

void run_job(KestroVfsJob* job);

// Up to kMaxThreads workers, started as jobs come and then kept asleep for the next ones. (GLib's pool wakes
// each of its threads half a second after its last task.)
class Workers {
 public:
  void push(KestroVfsJob* job) {
    const std::lock_guard guard(lock_);
    queue_.push_back(job);
    // A woken thread counts as idle until it has fetched its job, so the whole queue is compared.
    // With one sleeper and two jobs pushed in a row, the first finds 1 >= 1 and wakes it; the
    // second finds 1 < 2 and starts a thread. At kMaxThreads the job waits for a thread to come
    // free.
    if (idle_ >= queue_.size())
      wake_.notify_one();
    else if (threads_.size() < kMaxThreads)
      threads_.emplace_back([this] { serve(); });
  }

  // Waits for the queued jobs and ends the threads.
  void stop() {
    {
      const std::lock_guard guard(lock_);
      // Set under the lock, so that no worker can test the condition and then fall asleep after
      // the wake-up has passed.
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

 private:
  void serve() {
    std::unique_lock guard(lock_);
    for (;;) {
      ++idle_;
      wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
      --idle_;
      // Jobs still queued when stopping begins are run first; a thread leaves once it finds the
      // queue empty.
      if (queue_.empty()) return;
      KestroVfsJob* job = queue_.front();
      queue_.pop_front();
      // The launch takes lock_ while it holds job_mutex, and run_job takes job_mutex, so keeping
      // lock_ here could deadlock. It would also keep the other threads from their jobs.
      guard.unlock();
      run_job(job);
      guard.lock();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<KestroVfsJob*> queue_;
  size_t idle_ = 0;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

std::mutex job_mutex;
Workers* workers = nullptr;  // not destroyed at exit, where a worker may still wait for an answer
unsigned launched_jobs = 0;  // main thread only

// Never destroyed: that would block the exit of a process that leaves a worker waiting for an answer.
std::condition_variable& emission_done = *new std::condition_variable;

// Carries a job's signals to the main thread.
struct JobSource {
  // Must come first, as GLib sees a plain GSource and the functions below cast it back.
  GSource parent;
  KestroVfsJob* job;     // one reference
  gint64 next_progress;  // monotonic time
};

// A busy worker always has progress to report. Unpaced, this source would starve drawing and input.
gboolean source_check(GSource* source) {
  const auto* self = reinterpret_cast<JobSource*>(source);
  const auto& s = self->job->state;
  const std::lock_guard lock(job_mutex);
  // An ended job and a blocked worker are served at once; progress alone waits until it is due.
  return !s.running || s.emission ||
         (!s.notifications.empty() && g_source_get_time(source) >= self->next_progress);
}

// Limits the sleep of the loop, because notify leaves its value without waking the main context.
gboolean source_prepare(GSource* source, gint* timeout) {
  *timeout = kProgressIntervalMs;
  return source_check(source);
}

void deliver(KestroVfsJob* job, KestroVfsJob::Notification& notification) {
  glue::Value instance(KESTRO_VFS_TYPE_JOB, job);
  // Plain copies of the two GValues, whose contents still belong to the instance and the
  // notification.
  const std::array values{*instance.get(), *notification.parameter.get()};
  g_signal_emitv(values.data(), notification.signal, 0, nullptr);
}

gboolean source_dispatch(GSource* source, GSourceFunc, gpointer) {
  auto* self = reinterpret_cast<JobSource*>(source);
  auto& s = self->job->state;

  std::unique_lock lock(job_mutex);
  // The values and the running flag are taken under one lock, and the handlers run without it: one
  // that launches another job locks job_mutex on this same thread.
  auto notifications = std::exchange(s.notifications, {});
  const auto* emission = s.emission;
  const bool running = s.running;
  lock.unlock();

  for (auto& notification : notifications) deliver(self->job, notification);
  self->next_progress = g_get_monotonic_time() + kProgressIntervalMs * G_TIME_SPAN_MILLISECOND;

  // The slot stays set until the function has returned, which holds the worker, and the variables
  // on its stack that the function uses, in place. A handler may run a main loop of its own: by
  // default GLib does not dispatch a source from within its own dispatch, so the function is not
  // run twice.
  if (emission) {
    (*emission)();
    lock.lock();
    s.emission = nullptr;
    // The jobs share this condition variable, so waking a single waiter could pick the wrong
    // worker.
    emission_done.notify_all();
  }
  // A job with an emission is still running, so the lock taken again above is never held here.
  // Returning false makes GLib destroy the source.
  if (!running) g_signal_emit(self->job, signals.finished, 0);
  return running;
}

// Gives back the reference that the launch took, which may be the last, and lowers the count that
// the shutdown waits for.
void source_finalize(GSource* source) {
  --launched_jobs;
  glue::adopt(reinterpret_cast<JobSource*>(source)->job).reset();
}

void run_job(KestroVfsJob* job) {
  // Waits until the launch is complete.
  std::unique_lock lock(job_mutex);
  lock.unlock();

  {
    // Ends with this block, so its destructor has run before the job is marked as ended.
    const KestroVfsMonitorBatch feeding;
    glue::class_of<KestroVfsJobClass>(job)->execute(job);
  }

  lock.lock();
  // Cleared under the same lock that ends the job, so no dispatch finds old progress beside an
  // ended job.
  job->state.notifications.clear();
  job->state.running = false;
  lock.unlock();  // from here on the main thread may free the job
  g_main_context_wakeup(nullptr);
}

// Keeps at most one waiting value for each signal. If 4 percent still waits when 8 percent comes,
// the handlers get just the 8.
void notify(KestroVfsJob* job, guint signal, glue::Value parameter) {
  // Progress comes often, also while a big file is copied and nothing is fed.
  KestroVfsMonitorBatch::flush(true);
  const std::lock_guard lock(job_mutex);
  for (auto& waiting : job->state.notifications) {
    if (waiting.signal == signal) return std::swap(waiting.parameter, parameter);
  }
  job->state.notifications.push_back({signal, std::move(parameter)});
}

KestroVfsJobResponse ask(KestroVfsJob* job, const std::string& message, const char* question,
                         KestroVfsJobResponse choices) {
  // This adds the full stop that messages leave out.
  const std::string text = message + ".\n\n" + question;
  KestroVfsJobResponse answer = kCancel;
  _kestro_vfs_job_emit(job, signals.ask, text.c_str(), choices, &answer);
  if (answer == kCancel) kestro_vfs_job_cancel(job);
  return answer;
}

// The answer to an overwrite or replace question, if it is settled already.
std::optional<KestroVfsJobResponse> settled_answer(const KestroVfsJob* job) {
  // Cancellation is looked at first, so it overrides an earlier "to all".
  if (job->state.cancelled) return kCancel;
  if (job->state.yes_to_all) return kYes;
  if (job->state.no_to_all) return kNo;
  return std::nullopt;
}

// Stores a "to all" answer and reads it back as the plain one: YES_ALL gives YES, NO_ALL gives NO.
// A job cancelled from another thread while the question was open gives CANCEL, even if the answer
// was YES. Both flags can be overwritten, as the callers ask only while neither is set.
KestroVfsJobResponse remember(KestroVfsJob* job, KestroVfsJobResponse answer) {
  if (answer == kCancel) kestro_vfs_job_cancel(job);
  job->state.yes_to_all = answer == kYesAll;
  job->state.no_to_all = answer == kNoAll;
  return settled_answer(job).value_or(answer);
}

KestroVfsJobResponse default_ask(KestroVfsJob*, const char*, KestroVfsJobResponse) {
  return kCancel;
}

// Already runs on the main thread, so it emits "ask" directly; _kestro_vfs_job_emit would wait for
// the very thread that it blocks.
KestroVfsJobResponse default_ask_replace(KestroVfsJob* job, KestroVfsInfo*, KestroVfsInfo* target_info) {
  const std::string message =
      glue::format(_("The file \"%s\" already exists. Would you like to replace it?\n\n"
                     "If you replace an existing file, its contents will be overwritten."),
                   kestro_vfs_io_ops_display_name(target_info->path.get()).c_str());
  KestroVfsJobResponse answer = kCancel;
  g_signal_emit(job, signals.ask, 0, message.c_str(), kOverwriteChoices, &answer);
  return answer;
}

}  // namespace

static void kestro_vfs_job_class_init(KestroVfsJobClass* klass) {
  klass->ask = default_ask;
  klass->ask_replace = default_ask_replace;

  const GType type = G_TYPE_FROM_CLASS(klass);
  const GType response = kestro_vfs_job_response_get_type();
  // The accumulator stops at the first handler that returns, and G_SIGNAL_RUN_LAST puts the
  // class's default behind the handlers connected in the usual way.
  const auto question = [&](const char* name, guint slot, GType first, GType second) {
    return g_signal_new(name, type, G_SIGNAL_NO_HOOKS | G_SIGNAL_RUN_LAST, slot,
                        g_signal_accumulator_first_wins, nullptr, nullptr, response, 2, first, second);
  };
  const auto report = [&](const char* name, auto... parameters) {
    return g_signal_new(name, type, G_SIGNAL_NO_HOOKS, 0, nullptr, nullptr, nullptr, G_TYPE_NONE,
                        sizeof...(parameters), parameters...);
  };
  signals.ask = question("ask", G_STRUCT_OFFSET(KestroVfsJobClass, ask), G_TYPE_STRING, response);
  signals.ask_replace = question("ask-replace", G_STRUCT_OFFSET(KestroVfsJobClass, ask_replace),
                                 kestro_vfs_info_get_type(), kestro_vfs_info_get_type());
  // The pointers here and in "infos-ready" and "new-files" lead to the worker's own objects, which
  // a handler may use only until it returns. Messages and percentages wait in the state and so
  // travel as values.
  signals.error = report("error", G_TYPE_POINTER);
  signals.finished = report("finished");
  signals.info_message = report("info-message", G_TYPE_STRING);
  signals.infos_ready =
      g_signal_new("infos-ready", type, G_SIGNAL_NO_HOOKS, 0, g_signal_accumulator_true_handled, nullptr,
                   nullptr, G_TYPE_BOOLEAN, 1, G_TYPE_POINTER);
  signals.new_files = report("new-files", G_TYPE_POINTER);
  signals.percent = report("percent", G_TYPE_DOUBLE);
}

static void kestro_vfs_job_init(KestroVfsJob*) {}

KestroVfsJob* kestro_vfs_job_launch(KestroVfsJob* job) {
  g_return_val_if_fail(KESTRO_VFS_IS_JOB(job), nullptr);
  g_return_val_if_fail(!job->state.launched, nullptr);
  g_return_val_if_fail(workers != nullptr, nullptr);

  static GSourceFuncs functions{source_prepare, source_check, source_dispatch, source_finalize};
  const auto source = glue::adopt(g_source_new(&functions, sizeof(JobSource)));
  // The source's own reference, which keeps the job alive when the caller drops its own.
  reinterpret_cast<JobSource*>(source.get())->job = glue::retain(job).release();
  g_source_set_priority(source.get(), G_PRIORITY_HIGH);
  // The source takes a job that is not running for an ended one, so the flag below must be set
  // before the main loop turns again.
  g_source_attach(source.get(), nullptr);
  ++launched_jobs;

  const std::lock_guard lock(job_mutex);
  job->state.launched = true;
  job->state.running = true;
  workers->push(job);
  return job;
}

// Only raises a flag for the body and the questions to look at. A worker that is blocked in a
// question stays there until it is answered.
void kestro_vfs_job_cancel(KestroVfsJob* job) {
  g_return_if_fail(KESTRO_VFS_IS_JOB(job));
  job->state.cancelled = true;
}

bool kestro_vfs_job_cancelled(const KestroVfsJob* job) {
  g_return_val_if_fail(job != NULL, true);
  return job->state.cancelled;
}

void _kestro_vfs_job_init() {
  workers = new Workers;
}

// The loop must turn here, since workers may be waiting for handlers. A handler of "finished" that
// launches another job raises the count before the old source lowers it, so that job is waited for
// too.
void _kestro_vfs_job_shutdown() {
  while (launched_jobs > 0) g_main_context_iteration(nullptr, TRUE);
  Workers* stopped = std::exchange(workers, nullptr);
  stopped->stop();
  delete stopped;
}

// For worker threads only: on the main thread the wait would never end. One slot is enough, as a
// job has one worker and it blocks here.
void _kestro_vfs_job_call_main_thread(KestroVfsJob* job, const std::function<void()>& function) {
  // A question should find the views up to date.
  KestroVfsMonitorBatch::flush();
  std::unique_lock lock(job_mutex);
  job->state.emission = &function;
  g_main_context_wakeup(nullptr);
  emission_done.wait(lock, [job] { return job->state.emission == nullptr; });
}

void _kestro_vfs_job_error(KestroVfsJob* job, const GError* error) {
  _kestro_vfs_job_emit(job, signals.error, error);
}

bool _kestro_vfs_job_infos_ready(KestroVfsJob* job, const KestroVfsInfoList& infos) {
  gboolean handled = FALSE;
  _kestro_vfs_job_emit(job, signals.infos_ready, &infos, &handled);
  return handled;
}

void _kestro_vfs_job_new_files(KestroVfsJob* job, const KestroVfsPathList& paths) {
  if (paths.empty()) return;
  // A view can select only files that it already shows.
  kestro_vfs_monitor_wait(kestro_vfs_monitor_get_default().get());
  _kestro_vfs_job_emit(job, signals.new_files, &paths);
}

void _kestro_vfs_job_info_message(KestroVfsJob* job, const std::string& message) {
  notify(job, signals.info_message, {G_TYPE_STRING, message});
}

void _kestro_vfs_job_percent(KestroVfsJob* job, double percent) {
  notify(job, signals.percent, {G_TYPE_DOUBLE, std::clamp(percent, 0.0, 100.0)});
}

void _kestro_vfs_job_set_total_paths(KestroVfsJob* job, const KestroVfsPathList& paths) {
  _kestro_vfs_job_set_total_paths(job, paths.size());
}

void _kestro_vfs_job_set_total_paths(KestroVfsJob* job, size_t count) {
  job->state.total_paths = count;
  job->state.processed_paths = 0;
}

void _kestro_vfs_job_process_path(KestroVfsJob* job, const KestroVfsPath* path) {
  auto& s = job->state;
  _kestro_vfs_job_info_message(job, kestro_vfs_path_dup_display_name(path));
  const size_t index = s.processed_paths++;
  // The index counts the paths already done: with 200 paths, the ninth has index 8 and reports 4
  // percent. A total of zero reports none.
  if (s.total_paths > 0 && index % kPathsPerPercent == 0)
    _kestro_vfs_job_percent(job, 100.0 * index / s.total_paths);
}

KestroVfsJobResponse _kestro_vfs_job_ask(KestroVfsJob* job, const std::string& message, const char* question,
                                         KestroVfsJobResponse choices) {
  if (job->state.cancelled) return kCancel;
  return ask(job, message, question, choices);
}

KestroVfsJobResponse _kestro_vfs_job_ask_overwrite(KestroVfsJob* job, const std::string& message) {
  if (const auto answer = settled_answer(job)) return *answer;
  return remember(job, ask(job, message, _("Do you want to overwrite it?"), kOverwriteChoices));
}

KestroVfsJobResponse _kestro_vfs_job_ask_skip(KestroVfsJob* job, const std::string& message) {
  if (job->state.cancelled) return kCancel;
  if (job->state.skip_all) return kYes;
  const auto answer = ask(job, message, _("Do you want to skip it?"), kSkipChoices);
  job->state.skip_all = answer == kYesAll;
  if (job->state.skip_all) return kYes;
  // An answer that was not offered, such as NO, becomes 0, so callers need to know only the three.
  return answer == kYes || answer == kCancel || answer == kRetry ? answer : KestroVfsJobResponse{};
}

KestroVfsJobResponse _kestro_vfs_job_ask_skip_own(KestroVfsJob* job, KestroVfsPath* target) {
  if (job->state.cancelled) return kCancel;
  if (job->state.skip_all) return kYes;
  const std::string message =
      glue::format(_("The file \"%s\" came from this same operation and cannot be replaced"),
                   kestro_vfs_io_ops_display_name(target).c_str());
  const auto answer = ask(job, message, _("Do you want to skip it?"), kSkipOnlyChoices);
  job->state.skip_all = answer == kYesAll;
  // There is nothing to retry, so whatever is not CANCEL means skip.
  return answer == kCancel ? kCancel : kYes;
}

KestroVfsJobResponse _kestro_vfs_job_ask_replace(KestroVfsJob* job, KestroVfsPath* source_path,
                                                 KestroVfsPath* target_path) {
  if (const auto answer = settled_answer(job)) return *answer;

  glue::Error error;
  const auto source_info = kestro_vfs_info_new_for_path(source_path, error.out());
  const auto target_info = source_info ? kestro_vfs_info_new_for_path(target_path, error.out()) : nullptr;
  if (!target_info) {
    // The target went away after the caller had met it, so a new attempt may succeed.
    if (source_info && error.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT)) return kRetry;
    const std::string name = kestro_vfs_io_ops_display_name(source_info ? target_path : source_path);
    const auto answer = _kestro_vfs_job_ask_skip(
        job,
        glue::format(_("Failed to determine file info for \"%s\""), name.c_str()) + ": " + error.message());
    // YES to "skip it" means NO to "replace it"; handing the YES on would have the target
    // overwritten.
    return answer == kRetry || answer == kCancel ? answer : kNo;
  }

  KestroVfsJobResponse answer = kCancel;
  _kestro_vfs_job_emit(job, signals.ask_replace, source_info.get(), target_info.get(), &answer);
  return remember(job, answer);
}

// The attempt must set the error when it fails, as its message becomes the question. False covers
// both a skipped item and a cancelled job, so a caller that must tell them apart checks for
// cancellation.
bool _kestro_vfs_job_try_or_skip(KestroVfsJob* job, const std::function<bool(GError**)>& attempt) {
  glue::Error error;
  while (!attempt(error.out())) {
    if (_kestro_vfs_job_ask_skip(job, error.message()) != kRetry) return false;
  }
  return true;
}

// What subclasses of KestroVfsJob and job bodies see of a job. The functions are for the job's own worker
// thread, while the body runs.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "glue/room.h"
#include "glue/value.h"
#include "kestro-vfs/jobs/kestro-vfs-job.h"

struct KestroVfsJob {
  // A signal with one parameter that waits for the main loop.
  struct Notification {
    guint signal;
    glue::Value parameter;
  };

  GObject parent;
  struct State {
    std::atomic<bool> cancelled = false;
    bool launched = false;

    // Guarded by the job mutex.
    bool running = false;
    std::vector<Notification> notifications;
    const std::function<void()>* emission = nullptr;  // what the worker is waiting for

    // The worker's own.
    bool yes_to_all = false;
    bool no_to_all = false;
    bool skip_all = false;
    size_t total_paths = 0;
    size_t processed_paths = 0;

    // What the worker freed stays with its thread's heap, which nothing else would hand back, and a
    // subclass's lists of a million paths go only now.
    ~State() { glue::hand_back_memory_soon(); }
  } state;
};

struct KestroVfsJobClass {
  GObjectClass parent;
  void (*execute)(KestroVfsJob* job);
  KestroVfsJobResponse (*ask)(KestroVfsJob* job, const char* message, KestroVfsJobResponse choices);
  KestroVfsJobResponse (*ask_replace)(KestroVfsJob* job, KestroVfsInfo* source_info,
                                      KestroVfsInfo* target_info);
};

// Has the main thread run the function, and waits until it has.
void _kestro_vfs_job_call_main_thread(KestroVfsJob* job, const std::function<void()>& function);

// Has the main thread emit a signal, with the arguments of g_signal_emit, and waits until it has.
template <typename... Arguments>
void _kestro_vfs_job_emit(KestroVfsJob* job, guint signal, Arguments... arguments) {
  _kestro_vfs_job_call_main_thread(job, [&] { g_signal_emit(job, signal, 0, arguments...); });
}

// These wait for the handlers.
void _kestro_vfs_job_error(KestroVfsJob* job, const GError* error);
bool _kestro_vfs_job_infos_ready(KestroVfsJob* job, const KestroVfsInfoList& infos);
void _kestro_vfs_job_new_files(KestroVfsJob* job, const KestroVfsPathList& paths);

// These only replace the value that waits for the main loop, and are cheap enough to call for every item.
void _kestro_vfs_job_info_message(KestroVfsJob* job, const std::string& message);
void _kestro_vfs_job_percent(KestroVfsJob* job, double percent);

// Progress by items: announce the list, then each of its paths in turn before working on it.
void _kestro_vfs_job_set_total_paths(KestroVfsJob* job, const KestroVfsPathList& paths);
void _kestro_vfs_job_set_total_paths(KestroVfsJob* job, size_t count);
void _kestro_vfs_job_process_path(KestroVfsJob* job, const KestroVfsPath* path);

// The questions. An answer "to all" is remembered for the job and comes back as the plain answer; CANCEL
// has cancelled the job. A message has no closing full stop.
KestroVfsJobResponse _kestro_vfs_job_ask_overwrite(KestroVfsJob* job, const std::string& message);

// A question that is none of these, with the answers that it allows. Nothing is remembered for it.
KestroVfsJobResponse _kestro_vfs_job_ask(KestroVfsJob* job, const std::string& message, const char* question,
                                         KestroVfsJobResponse choices);

// RETRY, CANCEL, YES for "skip it", or 0 when a handler answered something else.
KestroVfsJobResponse _kestro_vfs_job_ask_skip(KestroVfsJob* job, const std::string& message);

// For a target that the job has made itself, which it must not replace: YES for "skip it", or CANCEL.
KestroVfsJobResponse _kestro_vfs_job_ask_skip_own(KestroVfsJob* job, KestroVfsPath* target);

// May also answer RETRY, as it does without asking when the target has gone.
KestroVfsJobResponse _kestro_vfs_job_ask_replace(KestroVfsJob* job, KestroVfsPath* source_path,
                                                 KestroVfsPath* target_path);

// Runs an attempt until it succeeds, which gives true, or the skip question gets any answer but RETRY.
bool _kestro_vfs_job_try_or_skip(KestroVfsJob* job, const std::function<bool(GError**)>& attempt);

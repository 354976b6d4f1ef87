/*
 * Drives jobs with small bodies that run on a worker thread, while the test's main thread receives
 * their signals and answers their questions. The tests pin down how the two sides meet: which
 * progress is dropped, which answers are remembered, what happens when nobody answers, and that
 * shutting the library down still finishes every job. Variables that a body and the test use at
 * the same time are atomic, and flush makes a body wait for delivery.
 */
#include <thread>

#include "kestro-vfs/jobs/kestro-vfs-job-private.h"
#include "kestro-vfs/jobs/kestro-vfs-simple-job.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "support/jobs.h"

namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;

using Job = VfsTest;

// The body is copied into the job because it runs after this call has returned. Whatever it
// captures by reference must live until the job ends.
glue::Ref<KestroVfsJob> launch(const std::function<void(KestroVfsJob*)>& body) {
  return kestro_vfs_simple_job_launch([body](KestroVfsJob* job, GError**) {
    body(job);
    return true;
  });
}

// Has the progress that is queued so far delivered.
void flush(KestroVfsJob* job) {
  _kestro_vfs_job_call_main_thread(job, [] {});
}

TEST_F(Job, OnlyTheLatestProgressArrives) {
  std::atomic<bool> queued = false;
  const auto job = launch([&](KestroVfsJob* self) {
    // The main loop is not running yet, so all 151 values pile up and each replaces the one
    // before. The last, 150, arrives as 100.
    for (int percent = 0; percent <= 150; ++percent) _kestro_vfs_job_percent(self, percent);
    queued = true;
    flush(self);
  });
  std::vector<double> percents;
  glue::on(job.get(), "percent", [&](double percent) { percents.push_back(percent); });
  while (!queued) std::this_thread::yield();
  run_job(job);
  EXPECT_THAT(percents, ElementsAre(100));
}

TEST_F(Job, ABusyWorkerDoesNotStarveTheMainLoop) {
  const auto job = launch([](KestroVfsJob* self) {
    while (!kestro_vfs_job_cancelled(self)) _kestro_vfs_job_info_message(self, "busy");
  });
  glue::Source idle;
  glue::on(job.get(), "info-message", [&] {
    // A low-priority idle callback runs only when the loop has nothing more urgent to do, and
    // nothing else cancels the job. If the messages kept the loop busy, the job would never end.
    if (!idle) idle = glue::idle(G_PRIORITY_LOW, [&] { kestro_vfs_job_cancel(job.get()); });
    g_usleep(2000);  // time for the worker to queue the next one
  });
  run_job(job);
}

TEST_F(Job, EveryEighthPathReportsItsShare) {
  const KestroVfsPathList paths(20, vfs_path("a"));
  const auto job = launch([&](KestroVfsJob* self) {
    _kestro_vfs_job_set_total_paths(self, paths);
    for (const auto& each : paths) {
      _kestro_vfs_job_process_path(self, each.get());
      // Without this wait a later percentage could replace one not yet delivered. Reports fall on
      // the paths at index 0, 8 and 16 of 20, hence 0, 40 and 80.
      flush(self);
    }
  });
  std::vector<double> percents;
  glue::on(job.get(), "percent", [&](double percent) { percents.push_back(percent); });
  run_job(job);
  EXPECT_THAT(percents, ElementsAre(0, 40, 80));
}

TEST_F(Job, AnswersToAllAreRememberedByKind) {
  const auto file = vfs_path(write_file("a"));
  for (const auto& [to_all, plain] : {std::pair{kYesAll, kYes}, {kNoAll, kNo}}) {
    std::vector<KestroVfsJobResponse> got;
    const auto body = [&](KestroVfsJob* self) {
      for (int i = 0; i < 3; ++i) got.push_back(_kestro_vfs_job_ask_skip(self, "Broken"));
      got.push_back(_kestro_vfs_job_ask_overwrite(self, "Exists"));
      got.push_back(_kestro_vfs_job_ask_replace(self, file.get(), file.get()));
    };
    const auto report = run_job(launch(body), {kNo, kYesAll, to_all});
    // The first no comes back as 0, and the yes to all settles the second and third skip. It does
    // not carry over to overwriting, which is asked anew, but the answer given there also settles
    // the replace question.
    EXPECT_THAT(got, ElementsAre(0, kYes, kYes, plain, plain));
    EXPECT_THAT(report.questions,
                ElementsAre("Broken.\n\nDo you want to skip it?", "Broken.\n\nDo you want to skip it?",
                            "Exists.\n\nDo you want to overwrite it?"));
  }
}

TEST_F(Job, UnhandledQuestionsFallBackAndFinallyCancel) {
  const auto file = vfs_path(write_file("a"));
  for (const bool handled : {true, false}) {
    const auto job =
        launch([&](KestroVfsJob* self) { _kestro_vfs_job_ask_replace(self, file.get(), file.get()); });
    std::string question;
    if (handled) {
      // Nothing handles the replace question itself, so it falls back to "ask". The first
      // handler's no counts, and the cancel from the second must not reach the job.
      glue::on(job.get(), "ask", [&](const char* message) { return question = message, kNo; });
      glue::on(job.get(), "ask", [] { return kCancel; });
    }
    bool finished = false;
    glue::on(job.get(), "finished", [&] { finished = true; });
    ASSERT_TRUE(run_until([&] { return finished; }));
    EXPECT_EQ(kestro_vfs_job_cancelled(job.get()), !handled);
    EXPECT_EQ(question.starts_with("The file \"" + path("a") + "\" already exists. Would you"), handled);
  }
}

TEST_F(Job, ReplaceRetriesUnaskedOnlyWhenTheTargetIsGone) {
  const auto file = vfs_path(write_file("a"));
  std::vector<KestroVfsJobResponse> got;
  const auto body = [&, gone = vfs_path("gone"), unreachable = vfs_path("a/b")](KestroVfsJob* self) {
    // A missing target leaves nothing to replace, so the caller is told to retry. "a/b" fails
    // differently because "a" is a file, so the job asks whether to skip, and a yes to that comes
    // back as a no to replacing.
    got.push_back(_kestro_vfs_job_ask_replace(self, file.get(), gone.get()));
    got.push_back(_kestro_vfs_job_ask_replace(self, file.get(), unreachable.get()));
  };
  EXPECT_THAT(run_job(launch(body), {kYes}).questions, ElementsAre(HasSubstr("skip it?")));
  EXPECT_THAT(got, ElementsAre(kRetry, kNo));
}

TEST_F(Job, NewFilesComeAfterTheMonitorHasShownThem) {
  std::vector<std::string> events;
  const auto watch = KestroVfsWatch::directory(
      vfs_path().get(), [&](auto, auto, KestroVfsPath* subject) { events.push_back(vfs_name(subject)); });
  const auto job = kestro_vfs_create_file(vfs_path("new").get(), nullptr);
  // The check sits inside the handler because the order matters: after the job has ended, the
  // event would be there in either case.
  glue::on(job.get(), "new-files", [&] { EXPECT_THAT(events, testing::Contains("new")); });
  EXPECT_THAT(run_job(job).new_files, ElementsAre("new"));
}

TEST(Library, StoppingServesEveryJobWithItsOwnAnswer) {
  constexpr int kJobs = 40;
  std::atomic<int> right_answers = 0;
  int finished = 0;
  kestro_vfs_init();
  for (int i = 0; i < kJobs; ++i) {
    const auto answer = i % 2 ? kYes : kRetry;
    // The answer is captured by value since it ends with this round of the loop, while the job may
    // run later. Neighbouring jobs expect different answers, so a mix-up between them lowers the
    // count.
    const auto job = launch([&, answer](KestroVfsJob* self) {
      right_answers += _kestro_vfs_job_ask_skip(self, "Broken") == answer;
    });
    glue::on(job.get(), "ask", [answer] { return answer; });
    glue::on(job.get(), "finished", [&] { ++finished; });
  }
  // The test runs no main loop of its own, so the questions and "finished" signals still pending
  // have to be served in here.
  kestro_vfs_shutdown();
  EXPECT_EQ(right_answers, kJobs);
  EXPECT_EQ(finished, kJobs);
}

}  // namespace

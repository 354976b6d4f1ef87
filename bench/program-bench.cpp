// The optimised program as its users meet it: started on a virtual display under a window manager and
// timed from exec until its window is painted and the program sleeps. Everything is seen from outside, as
// any other program could: the windows that the window manager lists, answers to its pings, and what
// /proc tells of the process.
#include <poll.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "bench/support/bench.h"
#include "e2e/program.h"

// Last, since Xlib's macros collide with GoogleTest's names.
#include <gdk/gdkx.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBigFolder = 100'000;
constexpr int kHugeFolder = 1'000'000;
constexpr int kPastedFiles = 20'000;

// How long a program must sleep to count as idle; far longer than the gaps between the steps of its work.
constexpr auto kQuiet = std::chrono::milliseconds(300);

double since(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double>(end - start).count();
}

// The time that all threads of a process have run, and whether each of them sleeps.
struct Activity {
  unsigned long long nanoseconds = 0;
  bool asleep = true;
};

Activity activity(pid_t pid) {
  Activity now;
  const std::string tasks = glue::format("/proc/%d/task/", pid);
  for (const std::string& task : test::list_folder(tasks)) {
    // The state follows the name, which is in parentheses and may hold anything.
    const std::string stat = test::read_file(tasks + task + "/stat");
    const size_t name_end = stat.rfind(") ");
    if (name_end == std::string::npos || stat.compare(name_end + 2, 1, "S") != 0) now.asleep = false;
    now.nanoseconds += strtoull(test::read_file(tasks + task + "/schedstat").c_str(), nullptr, 10);
  }
  return now;
}

double resident_megabytes(pid_t pid) {
  const std::string status = test::read_file(glue::format("/proc/%d/status", pid));
  const size_t line = status.find("VmRSS:");
  EXPECT_NE(line, std::string::npos);
  return line == std::string::npos ? 0 : strtod(status.c_str() + line + 6, nullptr) / 1024;
}

// A window that answers pings is never quite asleep: it rests once they are all that it does.
constexpr double kWhilePinged = 0.02;

// Waits until the program shows a window and `done` has come to hold, and the program has then slept for a
// while, or run for no more than `busy_share` of it; returns the moment when it last ran (or, when it may run
// a little, when it last ran more). `done` is asked now and then, never again once it holds.
Clock::time_point await_rest(const e2e::Program& program, const std::function<bool()>& done = {},
                             double busy_share = 0) {
  constexpr auto kAskingEvery = std::chrono::milliseconds(20);
  const auto deadline = Clock::now() + std::chrono::minutes(15);
  Activity last = activity(program.pid());
  auto last_run = Clock::now();
  // Where a little running is allowed, it is counted from the start of the present quiet stretch.
  Activity quiet_start = last;
  auto last_asked = last_run;
  bool shown = false;
  bool finished = !done;
  for (;;) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    const auto now = Clock::now();
    const Activity current = activity(program.pid());
    const auto allowed = static_cast<unsigned long long>(busy_share * 1e9 * since(last_run, now));
    const bool ran = busy_share == 0 ? current.nanoseconds != last.nanoseconds || !current.asleep
                                     : current.nanoseconds - quiet_start.nanoseconds > allowed + 1'000'000;
    if (ran) {
      last_run = now;
      quiet_start = current;
    }
    last = current;
    shown = shown || !e2e::windows().empty();
    if (!finished && now - last_asked >= kAskingEvery) {
      finished = done();
      last_asked = now;
    }
    if (shown && finished && now - last_run >= kQuiet) return last_run;
    if (!program.running() || now > deadline) {
      ADD_FAILURE() << "The program never came to rest";
      return now;
    }
    g_usleep(1000);
  }
}

// Sends _NET_WM_PING to a window again and again from a thread with a display connection of its own, and
// keeps the longest wait for an answer: that is how long the window would have ignored its user.
class Pinger {
 public:
  explicit Pinger(const e2e::Window& window)
      : thread_([this, target = std::stoul(window.id)] { run(target); }) {}
  Pinger(const Pinger&) = delete;
  Pinger& operator=(const Pinger&) = delete;
  ~Pinger() { stop(); }

  // Returns the longest wait in seconds.
  double stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    EXPECT_GT(answers_, 0);
    return longest_;
  }

 private:
  void run(unsigned long target) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const auto closing = glue::Finally([display] { XCloseDisplay(display); });
    const ::Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

    for (long serial = 1; !stopping_; ++serial) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = target;
      event.xclient.message_type = protocols;
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(ping);
      event.xclient.data.l[1] = serial;  // in place of a time stamp, to tell the answers apart
      event.xclient.data.l[2] = static_cast<long>(target);
      XSendEvent(display, target, False, NoEventMask, &event);
      XFlush(display);
      const auto sent = Clock::now();
      bool answered = false;
      while (!answered && !stopping_) {
        while (!answered && XPending(display)) {
          XNextEvent(display, &event);
          answered = event.type == ClientMessage && event.xclient.message_type == protocols &&
                     event.xclient.data.l[0] == static_cast<long>(ping) && event.xclient.data.l[1] == serial;
        }
        pollfd readable{ConnectionNumber(display), POLLIN, 0};
        if (!answered) poll(&readable, 1, 5);
      }
      longest_ = std::max(longest_.load(), since(sent, Clock::now()));
      answers_ += answered;
      g_usleep(10'000);
    }
  }

  std::atomic<bool> stopping_ = false;
  std::atomic<double> longest_ = 0;
  std::atomic<int> answers_ = 0;
  std::thread thread_;
};

class WholeProgram : public testing::Test {
 protected:
  void SetUp() override {
    alarm(3600);
    test::start_window_manager();
  }

  // The best of some starts from exec to a painted, idle window; `then` may go on with the program.
  struct Start {
    double seconds = 0;
    double megabytes = 0;
  };
  static Start best_start(const std::vector<std::string>& arguments, int rounds = 3,
                          const std::function<void(e2e::Program&, Start&)>& then = {}) {
    Start best{std::numeric_limits<double>::infinity(), 0};
    for (int round = 0; round < rounds; ++round) {
      const auto begin = Clock::now();
      e2e::Program program(arguments);
      Start start{since(begin, await_rest(program)), resident_megabytes(program.pid())};
      if (then) then(program, start);
      if (start.seconds < best.seconds) best = start;
    }
    return best;
  }

  static Start best_view_start(const char* view, const std::string& folder, int rounds = 3,
                               const std::function<void(e2e::Program&, Start&)>& then = {}) {
    e2e::write_preferences({glue::format("LastView=%s", view)});
    return best_start({folder}, rounds, then);
  }

  static size_t count_files(const std::string& folder) {
    const auto directory = glue::own(g_dir_open(folder.c_str(), 0, nullptr));
    size_t count = 0;
    while (directory && g_dir_read_name(directory.get())) ++count;
    return count;
  }
};

TEST_F(WholeProgram, StartsOnASmallFolder) {
  const std::string folder = bench::folder_with_files("small", 30, 100);
  e2e::use_executable(test::build_path("bench/bare-window"));
  const Start bare = best_start({}, 5);
  e2e::use_executable({});

  double idle_seconds = 0;
  const Start ours = best_start({folder}, 5, [&](e2e::Program& program, Start&) {
    constexpr int kIdleSeconds = 5;
    const Activity before = activity(program.pid());
    g_usleep(kIdleSeconds * G_USEC_PER_SEC);
    idle_seconds = static_cast<double>(activity(program.pid()).nanoseconds - before.nanoseconds) / 1e9;
  });
  bench::report({"small folder: exec to a painted, idle window", ours.seconds},
                {"bare GTK 2 window", bare.seconds}, 3);
  bench::report_amount("small folder: resident memory", ours.megabytes, 35, "MB");
  bench::report_amount("small folder: processor time of the idle window over 5 s", idle_seconds * 1000, 10,
                       "ms");
}

TEST_F(WholeProgram, StartsOnBigFolders) {
  const std::string folder = bench::folder_with_files("big", kBigFolder);
  const bench::Timing listing = bench::time_ls(folder);

  double icon_view = 0;
  for (const auto& [name, view] : {std::pair{"icon view", "KestroIconView"},
                                   {"compact view", "KestroCompactView"},
                                   {"thumbnails view", "KestroThumbnailsView"}}) {
    const Start start = best_view_start(view, folder);
    if (view == std::string_view("KestroIconView")) icon_view = start.seconds;
    bench::report({glue::format("%s, 100,000 files: exec to a painted, idle window", name), start.seconds},
                  listing, 1);
    bench::report_amount(glue::format("%s, 100,000 files: resident memory", name), start.megabytes, 100,
                         "MB");
  }

  // The list may still be at work on its rows when it first sleeps; a key must have had its effect too.
  const Start details =
      best_view_start("KestroDetailsView", folder, 3, [](e2e::Program& program, Start& start) {
        const Activity before = activity(program.pid());
        const auto pressed = Clock::now();
        test::press_keys("End");
        start.seconds += since(pressed, await_rest(program));
        EXPECT_NE(activity(program.pid()).nanoseconds, before.nanoseconds) << "the key went unnoticed";
      });
  bench::report({"detailed list, 100,000 files: exec to painted and answering a key", details.seconds},
                listing, 1);

  const std::string huge = bench::folder_with_files("huge", kHugeFolder);
  const Start start = best_view_start("KestroIconView", huge, 1);
  bench::report({"icon view, 1,000,000 files: exec to a painted, idle window", start.seconds},
                {"100,000 files", icon_view}, 12);
}

TEST_F(WholeProgram, PastesAndDeletesManyFiles) {
  const std::string source = bench::folder_with_files("source", kPastedFiles, 512);
  const std::string copy = test::path("copy");
  const bench::Timing copying = bench::time_tool("`cp -r`", {"cp", "-r", source, copy}, [&] {
    test::run({"rm", "-rf", copy});
  });
  const bench::Timing removing = bench::time_tool("`rm -r`", {"rm", "-r", copy}, [&] {
    test::run({"cp", "-r", source, copy});
  });

  std::string offer = "copy";
  const std::vector<std::string> names = test::list_folder(source);
  for (const std::string& name : names) offer += "\n" + test::uri(source + "/" + name);
  test::spawn({"xclip", "-selection", "clipboard", "-t", "x-special/gnome-copied-files",
               test::write_file("offer", offer)});
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  ASSERT_TRUE(test::run_until(
      [&] { return XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False)) != None; }));

  const std::string shown = test::make_folder("shown");
  e2e::Program program({shown});
  const e2e::Window window = e2e::await_folder("shown");
  await_rest(program);

  // The pings stop once the work is done, or they would keep the program from resting.
  Pinger pasting(window);
  double pasting_wait = 0;
  const auto pressed = Clock::now();
  test::press_keys("ctrl+v");
  // Listing 20,000 names holds the folder's lock and stalls the very copies that it counts. So the count
  // waits until the file that the paste copies last, the last one offered, has arrived.
  const std::string last_offered = shown + "/" + names.back();
  const double pasted = since(
      pressed, await_rest(program, [&] {
        if (!g_file_test(last_offered.c_str(), G_FILE_TEST_EXISTS) || count_files(shown) != kPastedFiles)
          return false;
        pasting_wait = pasting.stop();
        return true;
      }));
  bench::report({"paste 20,000 small files into the shown folder", pasted}, copying, 1.5);
  bench::report_amount("paste 20,000 small files: longest wait for an answer to a ping", pasting_wait * 1000,
                       100, "ms");

  program.press("ctrl+a shift+Delete");
  e2e::await_message();
  Pinger deleting(window);
  double deleting_wait = 0;
  const auto confirmed = Clock::now();
  test::press_keys("Return");
  const double deleted = since(confirmed, await_rest(program, [&] {
                                 if (count_files(shown) != 0) return false;
                                 deleting_wait = deleting.stop();
                                 return true;
                               }));
  bench::report({"delete them from the shown folder", deleted}, removing, 2.5);
  bench::report_amount("delete 20,000 small files: longest wait for an answer to a ping",
                       deleting_wait * 1000, 100, "ms");
}

// A million files selected at once and trashed: the selection must not cost the window its answers, and
// what the files held must go with them.
TEST_F(WholeProgram, SelectsAndTrashesAMillionFiles) {
  const std::string empty = test::make_folder("empty");
  const Start bare = best_view_start("KestroIconView", empty, 1);

  const std::string folder = bench::folder_with_files("million", kHugeFolder);
  const bench::Timing listing = bench::time_tool("`ls -l`", {"ls", "-l", folder}, {}, 1);
  e2e::Program program({folder});
  const e2e::Window window = e2e::await_folder("million");
  await_rest(program);

  const auto pressed = Clock::now();
  test::press_keys("ctrl+a");
  const double selecting = since(pressed, await_rest(program));
  bench::report({"icon view, 1,000,000 files: select all", selecting}, listing, 0.1);

  // Reading the first name is enough to tell, and costs nothing next to counting a million.
  const auto emptied = [&] {
    const auto directory = glue::own(g_dir_open(folder.c_str(), 0, nullptr));
    return directory && !g_dir_read_name(directory.get());
  };
  Pinger trashing(window);
  test::press_keys("Delete");
  await_rest(program, emptied, kWhilePinged);
  // Until the window has caught up with the disk: letting go of what it held is part of the work.
  const double trashing_wait = trashing.stop();
  await_rest(program);
  bench::report_amount("trash 1,000,000 selected files: longest wait for an answer to a ping",
                       trashing_wait * 1000, 100, "ms");
  bench::report_against("1,000,000 files trashed: resident memory", resident_megabytes(program.pid()),
                        "the same window on an empty folder", bare.megabytes, 1.1, "MB");
}

TEST_F(WholeProgram, StopsGrowingOverFolderChangesAndWindows) {
  constexpr int kFolderChanges = 200;
  constexpr int kChangesPerWindow = 4;  // 50 windows
  constexpr int kSamples = 10;
  std::vector<std::string> folders;
  for (int i = 0; i < 10; ++i)
    folders.push_back(bench::folder_with_files(glue::format("folder-%d", i), 40 + 10 * i, 100));

  e2e::Program program({folders.back()});
  e2e::await_folder("folder-9");
  program.rest();
  std::vector<double> resident;
  for (int change = 1; change <= kFolderChanges; ++change) {
    program.go_to(folders[change % folders.size()]);
    if (change % kChangesPerWindow == 0) {
      program.press("ctrl+n");
      ASSERT_TRUE(test::run_until([] { return e2e::windows().size() == 2; }));
      program.rest();
      e2e::ask_to_close(e2e::windows().back());
      ASSERT_TRUE(test::run_until([] { return e2e::windows().size() == 1; }));
      e2e::await_folder(glue::format("folder-%zu", change % folders.size()));
      program.rest();
    }
    if (change % (kFolderChanges / kSamples) == 0) resident.push_back(resident_megabytes(program.pid()));
  }

  std::vector<std::string> figures;
  for (const double megabytes : resident) figures.push_back(glue::format("%.1f", megabytes));
  bench::report_amount(glue::format("200 folder changes and 50 windows: resident memory growth over the last "
                                    "half (each tenth: %s MB)",
                                    glue::join(figures, ", ").c_str()),
                       resident.back() - resident[kSamples / 2 - 1], 1, "MB");
}

}  // namespace

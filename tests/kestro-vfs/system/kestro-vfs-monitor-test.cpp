/*
 * Drives the file monitor from two sides, with events fed by hand and with real changes that the
 * kernel reports, and compares what the handles' callbacks receive. A recorder turns callbacks
 * into strings such as "created d/a"; taking them first pushes a marker event through the monitor,
 * so that an empty result means nothing was sent rather than nothing has arrived yet. Delivery
 * needs the main loop to run, which is why the tests that block in a wait do so on a second
 * thread.
 */
#include "kestro-vfs/system/kestro-vfs-monitor.h"

#include <sys/resource.h>

#include <filesystem>
#include <thread>

#include "support/vfs.h"

namespace {

using test::vfs_path;
using testing::ElementsAre;
using testing::IsEmpty;
using Events = std::vector<std::string>;

constexpr auto kChanged = KESTRO_VFS_MONITOR_EVENT_CHANGED;
constexpr auto kCreated = KESTRO_VFS_MONITOR_EVENT_CREATED;
constexpr auto kDeleted = KESTRO_VFS_MONITOR_EVENT_DELETED;

void feed(KestroVfsMonitorEvent event, std::string_view name) {
  kestro_vfs_monitor_feed(event, vfs_path(name).get());
}

// Adding a handle reads what the kernel has to say, and events keep their order: so when an event for a new
// handle arrives, all that happened before has been delivered.
void deliver_all() {
  bool arrived = false;
  const auto marker =
      KestroVfsWatch::file(vfs_path("trash:///marker").get(), [&](auto...) { arrived = true; });
  feed(kChanged, "trash:///marker");
  ASSERT_TRUE(test::run_until([&] { return arrived; }));
}

// Collects the events of one handle as text. The callback holds this object's address, so a
// recorder must stay where it was built.
struct Recorder {
  // A final slash makes it a directory handle.
  explicit Recorder(std::string_view name) {
    const auto start = name.ends_with('/') ? KestroVfsWatch::directory : KestroVfsWatch::file;
    watch =
        start(vfs_path(name).get(), [this](KestroVfsMonitorEvent event, KestroVfsPath*, KestroVfsPath* path) {
          // Indexed by the event's value, so the words must keep the order of the enumeration.
          constexpr const char* kWords[] = {"changed ", "created ", "deleted "};
          events.push_back(kWords[event] + test::vfs_name(path));
        });
  }

  Events take() {
    deliver_all();
    // Empties the list as well, so the next call returns just what came after this one.
    return std::exchange(events, {});
  }

  // Declared before the watch and therefore destroyed after it, so the callback's target outlives
  // the handle.
  Events events;
  KestroVfsWatch watch;
};

void append(const char* name) {
  FILE* file = fopen(name, "a");
  fputs("more", file);
  fclose(file);
}

using Monitor = test::VfsTest;

TEST_F(Monitor, FedEventsReachTheFileAndItsFolderInOrderWithoutRepeats) {
  Recorder file("a/b"), folder("a/"), folder_as_file("a");
  // The second creation repeats the first and is dropped, while the change after the deletion is
  // kept: six events go in and four come out.
  for (const auto event : {kCreated, kCreated, kDeleted, kChanged, kCreated, kChanged}) feed(event, "a/b");
  // The last change is news to nobody: it comes before the creation has been told.
  const Events expected{"created a/b", "deleted a/b", "changed a/b", "created a/b"};
  EXPECT_EQ(file.take(), expected);
  EXPECT_EQ(folder.take(), expected);
  // A file handle on a folder hears nothing about the entries inside it.
  EXPECT_THAT(folder_as_file.take(), IsEmpty());
  feed(kChanged, "a/b");
  EXPECT_THAT(file.take(), ElementsAre("changed a/b"));
}

TEST_F(Monitor, AFileThatIsWrittenAndFedArrivesOnce) {
  test::make_folder("d");
  Recorder folder("d/");
  for (const char* name : {"d/a", "d/b"}) {
    // Opening for append creates the file, so the kernel reports it too; that report and the fed
    // one must merge into a single creation.
    append(name);
    feed(kCreated, name);
  }
  EXPECT_THAT(folder.take(), ElementsAre("created d/a", "created d/b"));
}

TEST_F(Monitor, KernelFilesAreNotWatched) {
  EXPECT_FALSE(Recorder("/proc/self").watch);
  EXPECT_FALSE(Recorder("/dev/null").watch);
  // The refusal concerns file handles: the folder /dev itself can still be watched for entries
  // that come and go.
  EXPECT_TRUE(Recorder("/dev/").watch);
}

TEST_F(Monitor, ACallbackMayRemoveItsOwnHandle) {
  int calls = 0;
  KestroVfsWatch watch;
  // The recorder lives inside the callback's captures, so its use count shows whether they are
  // still alive after the reset on the next line. One call that reads a count of 1 gives the
  // expected total; the deletion fed afterwards must not reach the removed handle.
  watch = KestroVfsWatch::file(vfs_path("a").get(), [&, owned = std::make_shared<Recorder>("b")](auto...) {
    watch.reset();
    calls += static_cast<int>(owned.use_count());
  });
  feed(kChanged, "a");
  feed(kDeleted, "a");
  deliver_all();
  EXPECT_EQ(calls, 1);
}

TEST_F(Monitor, ChangesByOthersArriveByThemselvesAndNameTheEntry) {
  test::write_file("d/old");
  Recorder folder("d/");
  append("d/old");
  rename("d/old", "d/new");
  // Waits on the main loop alone, without the marker, because adding a handle would itself read
  // the kernel's queue and hide a monitor that does not wake up by itself.
  ASSERT_TRUE(test::run_until([&] { return folder.events.size() >= 3; }));
  EXPECT_THAT(folder.take(), ElementsAre("changed d/old", "deleted d/old", "created d/new"));
  std::filesystem::remove_all("d");
  EXPECT_THAT(folder.take(), ElementsAre("deleted d/new", "deleted d"));
}

TEST_F(Monitor, HandlesShareAKernelWatchAndSurviveEachOther) {
  test::make_folder("d");
  test::make_folder("gone");
  test::make_link("alias", "d");
  // The kernel keeps one watch per folder and inotify instance, so the first three handles, one of
  // them through a link, depend on the same one. Closing the first must not end it for the others,
  // and each handle still reports names under the path it was opened with.
  Recorder first("d/"), second("d/"), alias("alias/"), gone("gone/");
  rmdir("gone");
  // By now the kernel has dropped its watch along with the folder, and closing the handle has to
  // cope with that.
  gone.watch.reset();
  first.watch.reset();
  test::make_folder("d/x");
  EXPECT_THAT(second.take(), ElementsAre("created d/x"));
  EXPECT_THAT(alias.take(), ElementsAre("created alias/x"));
}

TEST_F(Monitor, AFileStaysWatchedWhenItAppearsLateOrIsReplaced) {
  // Neither the file nor its folders exist yet, so the monitor has to notice them as they appear.
  Recorder file("a/b/rc");
  test::write_file("a/b/rc");
  EXPECT_THAT(file.take(), ElementsAre("created a/b/rc"));

  // A rename puts a different file under the name, so the kernel watch has to move to it; the
  // second round shows that this works repeatedly.
  for (int round = 0; round < 2; ++round) {
    rename(test::write_file("a/b/tmp").c_str(), "a/b/rc");
    EXPECT_THAT(file.take(), ElementsAre("created a/b/rc"));
    append("a/b/rc");
    EXPECT_THAT(file.take(), ElementsAre("changed a/b/rc"));
  }

  rename("a/b/rc", "a/b/backup");
  EXPECT_THAT(file.take(), ElementsAre("deleted a/b/rc"));
  // This is still the file that was watched, but under another name, so writing to it must stay
  // silent.
  append("a/b/backup");
  EXPECT_THAT(file.take(), IsEmpty());
}

TEST_F(Monitor, AFolderFollowsItsNameWhenAFolderAboveIsRenamedOrRecreated) {
  test::make_folder("x/y/z");
  Recorder folder("x/y/z/"), file("x/y/z/f");
  // The kernel tells the innermost folder nothing when one further up is renamed, so this arrives
  // only if the folders above are watched too.
  rename("x", "x.old");
  EXPECT_THAT(folder.take(), ElementsAre("deleted x/y/z"));
  test::make_folder("x/y/z");
  EXPECT_THAT(folder.take(), ElementsAre("created x/y/z"));
  // This goes into the folder that was moved away and must not be reported under the old name.
  test::write_file("x.old/y/z/f");
  test::write_file("x/y/z/new");
  EXPECT_THAT(folder.take(), ElementsAre("created x/y/z/new"));
  EXPECT_THAT(file.take(), IsEmpty());

  // Renamed and made again before the monitor looks: the name now leads to another folder.
  rename("x", "x.older");
  test::make_folder("x/y/z");
  EXPECT_THAT(folder.take(), ElementsAre("changed x/y/z"));
  test::write_file("x.older/y/z/stale");
  test::write_file("x/y/z/f");
  EXPECT_THAT(folder.take(), ElementsAre("created x/y/z/f"));
  EXPECT_THAT(file.take(), ElementsAre("created x/y/z/f"));
}

TEST_F(Monitor, AFolderBelowOneThatCannotBeWatchedIsStillWatched) {
  if (geteuid() != 0) GTEST_SKIP() << "a folder closed to its reader needs another user to open it";
  // The kernel watches only what may be read, but the folder may still be searched.
  test::make_folder("closed/open");
  // Mode 0311 lets others pass through the folder but not read it, and root would ignore the mode,
  // hence the change of user below.
  ASSERT_EQ(chmod(test::path("closed").c_str(), 0311), 0);
  test::drop_privileges();
  Recorder folder("closed/open/");
  test::write_file("closed/open/new");
  EXPECT_THAT(folder.take(), ElementsAre("created closed/open/new"));
}

TEST_F(Monitor, ALinkStaysWatchedWhenItsTargetIsReplaced) {
  test::write_file("store/rc");
  test::make_link("rc", "store/rc");
  Recorder file("rc");
  rename(test::write_file("store/tmp").c_str(), "store/rc");
  // The link's own name was not touched, so a new target counts as a change, unlike the creation
  // reported when a plain file is replaced.
  EXPECT_THAT(file.take(), ElementsAre("changed rc"));
  append("store/rc");
  EXPECT_THAT(file.take(), ElementsAre("changed rc"));
}

TEST_F(Monitor, AnOverflowOfTheKernelsQueueTellsEveryHandle) {
  const int limit = std::stoi(test::read_file("/proc/sys/fs/inotify/max_queued_events"));
  if (limit > 200'000) GTEST_SKIP() << "the kernel's queue is too long to fill";
  test::write_file("busy/a");
  test::write_file("quiet");
  Recorder busy("busy/"), quiet("quiet");
  // A rename inside a watched folder queues two events, one for either name, so a round adds four.
  // With a limit of 16384 the loop runs 4097 times and queues 16388, just too many.
  for (int round = 0; round <= limit / 4; ++round) {
    rename("busy/a", "busy/b");
    rename("busy/b", "busy/a");
  }
  ASSERT_TRUE(test::run_until([&] { return !quiet.events.empty(); }));
  // Nothing happened to this file, but after a loss the monitor cannot know that, so it reports a
  // change to be on the safe side.
  EXPECT_THAT(quiet.take(), ElementsAre("changed quiet"));
  // The renames queued before the loss are still delivered first, so just the last event is
  // compared.
  EXPECT_EQ(busy.take().back(), "changed busy");
}

TEST_F(Monitor, WaitReturnsOnceEarlierEventsAreDelivered) {
  const auto monitor = kestro_vfs_monitor_get_default();
  std::atomic<int> delivered = 0, seen = -1;
  const auto watch = KestroVfsWatch::directory(vfs_path("d").get(), [&](auto...) { ++delivered; });
  // The thread waits while the main thread runs the loop that delivers. Being declared last, it is
  // joined before the counters and the watch that it relies on go away.
  std::jthread job([&] {
    // With nothing fed yet, the wait must still return.
    kestro_vfs_monitor_wait(monitor.get());
    for (const char* name : {"d/a", "d/b", "d/c"}) feed(kCreated, name);
    kestro_vfs_monitor_wait(monitor.get());
    seen = delivered.load();
  });
  ASSERT_TRUE(test::run_until([&] { return seen >= 0; }));
  EXPECT_EQ(seen, 3);
}

TEST_F(Monitor, ABatchHandsItsFeedsOverBeforeWaitingAndAtItsEnd) {
  const auto monitor = kestro_vfs_monitor_get_default();
  std::atomic<int> delivered = 0, seen_after_wait = -1;
  const auto watch = KestroVfsWatch::directory(vfs_path("d").get(), [&](auto...) { ++delivered; });
  std::jthread job([&] {
    const KestroVfsMonitorBatch batch;
    {
      const KestroVfsMonitorBatch inner;
      feed(kCreated, "d/a");
    }
    feed(kCreated, "d/b");
    // The outer batch is still open here. The wait has to hand over its two feeds first, or it
    // would return before they were delivered.
    kestro_vfs_monitor_wait(monitor.get());
    seen_after_wait = delivered.load();
    feed(kCreated, "d/c");
  });
  ASSERT_TRUE(test::run_until([&] { return seen_after_wait >= 0 && delivered == 3; }));
  EXPECT_EQ(seen_after_wait, 2);
}

TEST_F(Monitor, EndlessFeedingLeavesRoomForIdleWork) {
  bool idled = false;
  glue::Source idle;
  const auto watch = KestroVfsWatch::file(vfs_path("a").get(), [&](auto...) {
    if (!idle) idle = glue::idle(G_PRIORITY_LOW, [&] { idled = true; });
    // Feeds the next event from within the delivery, so the queue never runs dry; the low-priority
    // idle runs only if the monitor gives way between deliveries.
    feed(kChanged, "a");
  });
  feed(kChanged, "a");
  EXPECT_TRUE(test::run_until([&] { return idled; }));
}

TEST(MonitorWithoutKernel, StillDeliversFedEvents) {
  // The main context opens descriptors of its own, so it has to exist before the limit drops to
  // zero.
  g_main_context_default();
  rlimit limit;
  getrlimit(RLIMIT_NOFILE, &limit);
  const rlimit no_descriptors{0, limit.rlim_max};
  setrlimit(RLIMIT_NOFILE, &no_descriptors);
  // Created while no descriptor can be opened, so it gets no connection to the kernel. Holding it
  // keeps this monitor as the default once the limit is restored.
  const auto monitor = kestro_vfs_monitor_get_default();
  setrlimit(RLIMIT_NOFILE, &limit);

  Recorder file("a");
  test::write_file("a");
  feed(kChanged, "a");
  EXPECT_THAT(file.take(), ElementsAre("changed a"));
}

}  // namespace

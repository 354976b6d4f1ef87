/*
 * Works the folder views with real keys and pointer moves and checks what comes of it: recorded
 * launches, clipboard text, moved files and thumbnail files. Tests that use the pointer first
 * write preferences for a details view without a side pane, because their fixed coordinates count
 * on the first row being at the same place. After each step that changes a window they wait for
 * its title before they send more input.
 */
#include <sys/stat.h>

#include "program.h"

namespace e2e {
namespace {

TEST(Views, EachOneOpensFoldersAndFiles) {
  test::install_applications({{"note", {"editor"}}});
  Program program;
  await_folder("work");

  std::vector<std::string> expected;
  for (const std::string view : {"d", "l", "t", "i"}) {
    // This file sorts before the wanted one. If typing did not move the selection, Return could
    // open it, and the launch record would differ.
    test::write_file(view + "-folder/a.note");
    test::write_file(view + "-folder/" + view + "-wanted.note");
    // F5 reloads the list, which has to include the folder written a moment ago.
    program.press("ctrl+alt+" + view + " F5");
    // The first prefix selects the folder and Return enters it; the second selects the wanted file
    // inside. For "d" these are "d-f" and "d-w".
    for (const std::string& name : {view + "-f", view + "-w"}) {
      program.type(name);
      program.press("Return");
      await_folder(view + "-folder");
    }
    expected.push_back("editor " + view + "-wanted.note");
    // The record of launches grows over the whole test, so the expected list grows with it and is
    // compared in full.
    EXPECT_EQ(test::await_launches(expected.size()), expected);
    program.press("alt+Up");
    await_folder("work");
  }
}

// In a folder that everybody may write to, a listing file that somebody else left there is no listing.
TEST(Views, ASharedFolderIsListedFromItselfWhateverAStrangerLeftInIt) {
  constexpr uid_t kFolderOwner = 4243;
  constexpr uid_t kStranger = 4242;
  test::write_file("shared/my-report.odt", "mine");
  const std::string index = test::write_file("shared/this-directory-raw-index", "invented.txt\n");
  // Giving files to other users takes root. Folder and index get different owners, so the index
  // comes from neither the folder's owner nor the user who runs the program.
  ASSERT_EQ(lchown(index.c_str(), kStranger, kStranger), 0);
  ASSERT_EQ(lchown(test::path("shared").c_str(), kFolderOwner, kFolderOwner), 0);
  ASSERT_EQ(chmod(test::path("shared").c_str(), 01777), 0);

  Program program({"shared"});
  await_folder("shared");
  program.press("ctrl+a ctrl+c");
  // Copying everything turns the listing into text. The index must appear as an ordinary file
  // beside the report, and "invented.txt" must not appear.
  const test::Output copied = test::run({"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"});
  EXPECT_THAT(glue::split(copied.out, "\n"),
              testing::UnorderedElementsAre(test::uri(test::path("shared/my-report.odt")), test::uri(index)));
}

Window move_window(std::string_view folder, int x) {
  test::xdotool({"windowmove", await_folder(folder).id, std::to_string(x), "40"});
  // The move takes effect some time after the request, and a window frame may shift the result a
  // little, hence the wait and the tolerance. The window is looked up again each time because an
  // earlier Window keeps its old area.
  EXPECT_TRUE(test::run_until([&] { return std::abs(await_folder(folder).area.x - x) < 10; }));
  return await_folder(folder);
}

TEST(Views, AFileIsDraggedFromOneWindowIntoAnother) {
  test::write_file("from/letter", "dear reader");
  test::make_folder("to");
  write_preferences({"LastSidePane=void", "LastView=KestroDetailsView", "LastWindowWidth=500"});
  Program program({"from"});
  // This comes before ctrl+n, while just one window can bear the title "from". At x 10 and 500
  // wide it ends near 510, clear of the target at 700.
  const Window source = move_window("from", 10);
  program.press("ctrl+n");
  ASSERT_TRUE(test::run_until([] { return windows().size() == 2; }));
  program.go_to(test::path("to"));
  const Window target = move_window("to", 700);

  // The drag starts on the folder's one file and ends on empty ground, so the drop goes into the
  // target folder itself.
  program.drag(source, {60, 108}, target, {200, 300});
  EXPECT_TRUE(comes_to_hold("to/letter", "dear reader"));
  EXPECT_TRUE(disappears("from/letter")) << "within one file system, a drag moves";
}

TEST(Views, ADragBetweenTwoInvocationsMovesTheUsersOwnFile) {
  test::write_file("from/letter", "dear reader");
  test::make_folder("to");
  write_preferences({"LastSidePane=void", "LastView=KestroDetailsView", "LastWindowWidth=500"});
  Program first({"from"});
  const Window source = move_window("from", 10);
  Program second({"to"});
  const Window target = move_window("to", 700);

  first.drag(source, {60, 108}, target, {200, 300});
  EXPECT_TRUE(comes_to_hold("to/letter", "dear reader"));
  EXPECT_TRUE(disappears("from/letter")) << "the file decides, not the process that shows it";
}

TEST(Views, ALauncherFromElsewhereRunsOnlyWhenTheUserSaysSo) {
  test::write_file("got/fetch.desktop", test::recorder_entry("fetch"));
  write_preferences({"LastSidePane=void", "LastView=KestroDetailsView"});
  Program program({"got"});
  const Window window = await_folder("got");
  // Each way to start the launcher must bring up a question, and Escape must lead back to the
  // folder.
  const auto refuse = [&](const char* how, const std::function<void()>& activate) {
    SCOPED_TRACE(how);
    activate();
    await_message();
    program.press("Escape");
    await_folder("got");
  };
  refuse("Return", [&] {
    program.type("fetch");
    program.press("Return");
  });
  refuse("double click", [&] { program.click(window, 60, 108, 1, 2); });
  // This acts on the selection that the double click left behind.
  refuse("Execute", [&] { program.press("ctrl+o"); });
  EXPECT_FALSE(test::exists(test::home(".launches")));

  program.press("Return");
  await_message();
  // This answer starts the launcher once and marks nothing, so the next Return asks again.
  program.press("alt+l");
  EXPECT_THAT(test::await_launches(1), testing::ElementsAre("fetch"));
  await_folder("got");
  program.press("Return");
  await_message();
  program.press("alt+m");
  EXPECT_EQ(test::await_launches(2).back(), "fetch");
  struct stat status {};
  ASSERT_EQ(stat("got/fetch.desktop", &status), 0);
  // The other answer adds the owner's execute bit: 0644 becomes 0744.
  EXPECT_EQ(status.st_mode & 0777, 0744u);
  await_folder("got");
  program.press("Return");
  EXPECT_EQ(test::await_launches(3).back(), "fetch") << "marked, it runs without a question";
}

// ASSERT_TRUE needs a function that returns void, and a failure leaves this helper alone, not the
// calling test.
void write_picture(const char* name) {
  const auto image = glue::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 800, 600));
  gdk_pixbuf_fill(image.get(), 0x336699ff);
  ASSERT_TRUE(gdk_pixbuf_save(image.get(), name, "png", nullptr, nullptr));
}

bool thumbnail_appears(const char* name) {
  const std::string uri = test::uri(test::path(name));
  // A thumbnail is named after the MD5 digest of the file's URI, in a folder for its size. Any
  // size will do, but "fail" records files that could not be drawn.
  const std::string digest =
      glue::take_string(g_compute_checksum_for_string(G_CHECKSUM_MD5, uri.c_str(), -1));
  return test::run_until([&] {
    return std::ranges::any_of(test::list_folder(test::home(".thumbnails")), [&](const std::string& size) {
      return size != "fail" &&
             test::exists(test::home(glue::format(".thumbnails/%s/%s.png", size.c_str(), digest.c_str())));
    });
  });
}

TEST(Views, TheThumbnailViewHasTheProgramItselfMakeThumbnails) {
  write_picture("picture.png");
  Program program;
  await_folder("work");
  program.press("ctrl+alt+t");
  EXPECT_TRUE(thumbnail_appears("picture.png"));
}

TEST(Views, AnIconViewShowsThumbnailsAsSoonAsThePreferenceAsks) {
  write_picture("picture.png");
  write_preferences({"MiscShowThumbnails=FALSE", "LastView=KestroIconView"});
  Program program;
  await_folder("work");
  // The window is open and no key follows, so the view has to notice the change by itself.
  write_preferences({"MiscShowThumbnails=TRUE", "LastView=KestroIconView"});
  EXPECT_TRUE(thumbnail_appears("picture.png"));
}

}  // namespace
}  // namespace e2e

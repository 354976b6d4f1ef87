/*
 * Tests what opening, running or sending a selection does, from a real window down to the started
 * programs. The fixture installs applications that record their starts, puts a selection into the
 * window's view, activates menu actions, and compares menu labels, recorded starts, windows and
 * dialogs with what is expected. The record grows through a test, so await_launches is given the
 * total so far, not the number of new starts. Answers to dialogs are queued before the action that
 * raises them. The last fixture adds launcher files from elsewhere and checks the question that
 * comes before they run.
 */
#include <sys/stat.h>

#include "kestro-vfs/core/kestro-vfs-util.h"
#include "kestro-vfs/mime/kestro-vfs-mime-handler.h"
#include "kestro/app/kestro-file-launch.h"
#include "kestro/app/kestro-program.h"
#include "kestro/app/kestro-sendto-model.h"
#include "kestro/dialogs/kestro-chooser-dialog.h"
#include "kestro/model/kestro-file-monitor.h"
#include "kestro/model/kestro-folder.h"
#include "kestro/views/kestro-component.h"
#include "kestro/views/kestro-view.h"
#include "kestro/window/kestro-window-private.h"
#include "support/application.h"
#include "support/heap.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::UnorderedElementsAre;

// A base class rather than a member, so that the applications and files exist before the
// application under test is set up. The three types differ in what the menus have to show: two
// applications, four, and none.
struct Applications {
  Applications() {
    test::install_applications({{"memo", {"my_editor", "pager"}},
                                {"tune", {"player", "tagger", "cutter", "burner"}},
                                {"sketch", {}}});
    for (const char* name : {"a.memo", "b.memo", "song.tune", "picture.sketch"})
      test::write_file(name, "content");
    for (const char* name : {"one", "two"}) test::make_folder(name);
    test::write_recorder("tool");
  }
};

// The launcher of a real window, so that the selection comes from its view.
class Launcher : Applications, public test::ApplicationTest {
 protected:
  void select(const std::vector<std::string>& names) {
    kestro_component_set_selected_files(KESTRO_COMPONENT(test::find_widgets(window, KESTRO_TYPE_VIEW).at(0)),
                                        files(names));
    // The launcher learns of the selection through the main loop; without this the menus could
    // still speak of the previous one.
    test::settle();
  }

  void open(const std::vector<std::string>& names) {
    select(names);
    gtk_action_activate(action(window, "open"));
  }

  // The items of the context menu that come before "Send To".
  std::vector<std::string> open_items() {
    auto labels = menu_labels(window, "/file-context-menu");
    // If there is no such item, find returns the end and the erase removes nothing, so the result
    // is the whole menu.
    labels.erase(std::find(labels.begin(), labels.end(), "Send To"), labels.end());
    return labels;
  }

  void activate_item(const char* menu_path, const char* label) {
    // The path names the item that carries the submenu, and the label is looked up inside that
    // submenu.
    GtkWidget* menu =
        gtk_menu_item_get_submenu(GTK_MENU_ITEM(gtk_ui_manager_get_widget(ui_manager(window), menu_path)));
    gtk_menu_item_activate(GTK_MENU_ITEM(test::find_labelled(menu, label)));
  }

  // Opened as a member, after both base classes are constructed and thus after the applications
  // and files are in place.
  GtkWidget* window = open_window("");
};

TEST_F(Launcher, TheMenuFollowsTheSelection) {
  // Two applications are listed side by side, while of the four for a tune only the default is,
  // with the rest under "Open With". Different types share no default and get one common item.
  // Choosing another application is offered for one file but not for two, and a folder next to a
  // file leaves a plain "Open".
  const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{"a.memo"}, {"my_editor", "pager", "Open With Other Application..."}},
      {{"a.memo", "b.memo"}, {"my_editor", "pager"}},
      {{"song.tune"}, {"player", "Open With"}},
      {{"a.memo", "song.tune"}, {"Open With Default Applications"}},
      {{"picture.sketch"}, {"Open With Other Application..."}},
      {{"tool"}, {"Execute", "Open With"}},
      {{"one"}, {"Open", "Open in New Window"}},
      {{"one", "two"}, {"Open in 2 New Windows"}},
      {{"one", "a.memo"}, {"Open"}},
  };
  for (const auto& [selection, items] : cases) {
    select(selection);
    EXPECT_EQ(open_items(), items) << glue::join(selection, " ");
  }
  select({});
  EXPECT_FALSE(gtk_action_get_sensitive(action(window, "open")));
}

TEST_F(Launcher, ASelectionOfOneTypeIsNotReadFileByFile) {
  for (int i = 0; i < 2000; ++i) test::write_file(glue::format("many/%04d.memo", i), "content");
  const auto folder = kestro_folder_get_for_file(file("many").get());
  const KestroFileList selection(kestro_folder_get_files(folder.get()));
  // The target accepts only the memo type, so matching it needs the type of the selected files,
  // just as listing the applications does.
  test::write_file(test::home(".local/share/Kestro/sendto/fax.desktop"),
                   test::recorder_entry("fax") + "MimeType=application/x-test-memo;\n");

  EXPECT_EQ(kestro_file_list_get_applications(selection).size(), 2u);
  EXPECT_EQ(kestro_sendto_model_get_matching(kestro_sendto_model_get_default().get(), selection).size(), 2u);
  // Info that was made without looking into the file keeps the incomplete flag, so a missing flag
  // means that the file was read.
  const auto was_read = [](const auto& file) {
    return !(kestro_file_peek_info(file.get())->flags & KESTRO_VFS_FILE_FLAGS_INCOMPLETE);
  };
  // One file is read to confirm what its name suggests, and the other 1999 of the same kind go by
  // that.
  EXPECT_EQ(std::count_if(selection.begin(), selection.end(), was_read), 1);
}

// What the menus keep of each selected file must go with the selection.
TEST_F(Launcher, ABigSelectionLeavesNoRoomBehind) {
  constexpr size_t kFiles = 20'000;
  std::vector<std::string> many;
  for (size_t i = 0; i < kFiles; ++i) many.push_back(test::write_file(glue::format("many/%05zu.memo", i)));
  GtkWidget* view = test::find_widgets(open_window("many"), KESTRO_TYPE_VIEW).at(0);
  // Like select, but for the second window, which shows the folder with the many files.
  const auto select_in_view = [&](const std::vector<std::string>& names) {
    kestro_component_set_selected_files(KESTRO_COMPONENT(view), files(names));
    test::settle();
  };
  // A first round with one file lets what is set up once, and then kept, be allocated before the
  // memory is measured.
  select_in_view({many[0]});
  select_in_view({});
  // What the folder's sum is measured with goes once the sum is shown.
  ASSERT_TRUE(test::run_until([&] {
    return std::string_view(kestro_view_get_statusbar_text(KESTRO_VIEW(view))).find("(0 B)") !=
           std::string_view::npos;
  }));
  const size_t before = test::heap_in_use();

  select_in_view(many);
  // Makes sure that the big selection really took place; otherwise the comparison below would pass
  // without testing anything.
  ASSERT_EQ(kestro_component_get_selected_files(KESTRO_COMPONENT(view)).size(), kFiles);
  // A change while so much is selected has the launcher sort out where each selected file is.
  kestro_file_monitor_file_changed(file(many[1]).get());
  test::settle();
  select_in_view({});
  // 64 KiB over 20,000 files is a little more than 3 bytes for each, so even one pointer kept per
  // file would exceed it.
  EXPECT_TRUE(test::run_until([&] { return test::heap_in_use() < before + 64 * 1024; }))
      << test::heap_in_use() - before << " bytes more";
}

TEST_F(Launcher, NamesThatTellNothingAreReadOnlyForTheFirstFilesOfASelection) {
  // 100 more than the reader's limit, so that reading all of them and stopping at the limit give
  // different counts.
  constexpr size_t kFiles = KestroFileTypeReader::kMostRead + 100;
  for (size_t i = 0; i < kFiles; ++i) test::write_file(glue::format("plain/%04zu", i), "content");
  const auto folder = kestro_folder_get_for_file(file("plain").get());
  const KestroFileList selection(kestro_folder_get_files(folder.get()));
  ASSERT_EQ(selection.size(), kFiles);
  test::write_file(test::home(".local/share/Kestro/sendto/notes.desktop"),
                   test::recorder_entry("notes") + "MimeType=text/plain;\n");

  // Each is read as text, which no name suggested, so a name is never enough to tell the next one.
  std::vector<std::string> offered;
  for (const auto& handler :
       kestro_sendto_model_get_matching(kestro_sendto_model_get_default().get(), selection))
    offered.emplace_back(kestro_vfs_mime_handler_get_name(KESTRO_VFS_MIME_HANDLER(handler.get())));
  // The target for text is offered although the last 100 files were not read: those that were
  // decide for the selection.
  EXPECT_THAT(offered, testing::Contains("notes"));
  const auto was_read = [](const auto& file) {
    return !(kestro_file_peek_info(file.get())->flags & KESTRO_VFS_FILE_FLAGS_INCOMPLETE);
  };
  EXPECT_EQ(std::count_if(selection.begin(), selection.end(), was_read), KestroFileTypeReader::kMostRead);
}

TEST_F(Launcher, FilesOpenInGroupsByApplication) {
  // Both memos go to one start of their default application and the song to another, while the
  // folder opens in a window of its own.
  open({"a.memo", "b.memo", "song.tune", "one"});
  // The programs run side by side, so the order in which they record themselves is not fixed.
  EXPECT_THAT(test::await_launches(2), UnorderedElementsAre("my_editor a.memo b.memo", "player song.tune"));
  EXPECT_EQ(folder_of(windows().back()), "one");
  EXPECT_NE(windows().back(), window);

  open({"tool"});
  EXPECT_EQ(test::await_launches(3).back(), "tool");
  select({"song.tune"});
  activate_item("/main-menu/file-menu/placeholder-launcher/open-with-menu", "cutter");
  EXPECT_EQ(test::await_launches(4).back(), "cutter song.tune");
}

TEST_F(Launcher, OpenFollowsTheFileAndTheDefaults) {
  open({"b.memo"});
  EXPECT_EQ(test::await_launches(1).back(), "my_editor b.memo");

  // Through another file of the type, so that only the defaults tell.
  const auto other = file("a.memo");
  const auto pager = kestro_file_list_get_applications({other}).at(1);
  ASSERT_TRUE(kestro_chooser_set_default_application(nullptr, other.get(), pager.get()));
  // The selection has not been touched since the default changed, so the menu has to notice the
  // change by itself.
  EXPECT_EQ(open_items().front(), "pager");
  gtk_action_activate(action(window, "open"));
  EXPECT_EQ(test::await_launches(2).back(), "pager b.memo");

  // The selected file stays the same object; its new name gives it another type, and with that
  // another default.
  ASSERT_TRUE(kestro_file_rename(file("b.memo").get(), "b.tune", nullptr));
  test::settle();
  EXPECT_EQ(open_items().front(), "player");
  gtk_action_activate(action(window, "open"));
  EXPECT_EQ(test::await_launches(3).back(), "player b.tune");
}

// Where each file of so big a selection is takes several turns of the main loop to sort out, and a change
// that comes meanwhile waits for the end.
TEST_F(Launcher, AChangeOfTypeInABigSelectionIsSeenOnceItsFilesAreSortedOut) {
  const auto memo = file("a.memo");
  const auto renamed = file("b.memo");
  // One file repeated makes a long list without 150,000 files on the disk. The renamed one comes
  // last, after all the others.
  KestroFileList selection(150'000, memo);  // as long as a selection of so many files
  selection.push_back(renamed);
  // Handed to the launcher itself and not to the view, so that the list can hold the same file
  // many times.
  kestro_component_set_selected_files(KESTRO_COMPONENT(KESTRO_WINDOW(window)->state.launcher.get()),
                                      KestroSharedFileList(std::move(selection)));
  EXPECT_THAT(open_items(), ElementsAre("my_editor", "pager"));

  kestro_file_monitor_file_changed(file("one").get());  // not selected, but the sorting starts
  ASSERT_TRUE(kestro_file_rename(renamed.get(), "b.tune", nullptr));
  // One tune among the memos is enough to take away the common default. The old labels here would
  // mean that the rename was lost while the sorting was under way.
  EXPECT_THAT(open_items(), ElementsAre("Open With Default Applications"));
}

// After a change of type the menus look at one file of each kind, but speak of the whole selection.
TEST_F(Launcher, AChangeOfTypeCountsEveryFileOfTheSelection) {
  const auto tune = file("song.tune");
  kestro_component_set_selected_files(KESTRO_COMPONENT(KESTRO_WINDOW(window)->state.launcher.get()),
                                      KestroSharedFileList({file("a.memo"), tune}));
  EXPECT_THAT(open_items(), ElementsAre("Open With Default Applications"));

  // Now both are memos and the applications of that type come back. The next name has no suffix,
  // so the file is no memo any longer and the two differ again.
  ASSERT_TRUE(kestro_file_rename(tune.get(), "song.memo", nullptr));
  EXPECT_THAT(open_items(), ElementsAre("my_editor", "pager"));
  ASSERT_TRUE(kestro_file_rename(tune.get(), "song", nullptr));
  EXPECT_THAT(open_items(), ElementsAre("Open With Default Applications"));
}

TEST_F(Launcher, GroupingEndsAtAFileWithoutAnApplication) {
  dialogs.expect(GTK_RESPONSE_CANCEL);
  // The selection is worked through in order: the memo is launched, the sketch has no application
  // and raises a dialog, and cancelling that leaves the song unopened.
  open({"a.memo", "picture.sketch", "song.tune"});
  ASSERT_TRUE(test::run_until([&] { return !dialogs.texts().empty(); }));
  EXPECT_THAT(dialogs.texts(), ElementsAre(HasSubstr("picture.sketch")));
  test::await_launches(1);
  // A later start serves as a marker. Had the player been started for the song, it would be in the
  // record next to these two.
  open({"tool"});
  EXPECT_THAT(test::await_launches(2), ElementsAre("my_editor a.memo", "tool"));
}

TEST_F(Launcher, FoldersOpenHereOrInNewWindows) {
  // Opening two folders asks first, and after a cancel the one window remains alone.
  dialogs.expect(GTK_RESPONSE_CANCEL);
  open({"one", "two"});
  EXPECT_EQ(windows().size(), 1u);
  // The selection is emptied while the question is open. The two folders that it asked about still
  // open, which makes three windows.
  dialogs.expect(GTK_RESPONSE_YES, [&](GtkWidget*) { select({}); });
  open({"one", "two"});
  EXPECT_EQ(windows().size(), 3u);

  // With the preference set, even a single folder opens a fourth window, but the explicit action
  // below still uses the present one.
  set_preference("always-new-window", TRUE);
  open({"one"});
  EXPECT_EQ(windows().size(), 4u);
  gtk_action_activate(action(window, "open-in-same-window"));
  EXPECT_EQ(folder_of(window), "one");
}

TEST_F(Launcher, TheWindowMayCloseDuringTheQuestion) {
  // The launcher goes with its window while the question is open. Although the answer is yes, no
  // window may be opened after that.
  dialogs.expect(GTK_RESPONSE_YES, [&](GtkWidget*) { gtk_widget_destroy(window); });
  open({"one", "two", "a.memo"});
  EXPECT_THAT(windows(), ElementsAre());
}

TEST_F(Launcher, ANewProcessGetsTheUriOrItsFailureIsShown) {
  set_preference("in-new-process", TRUE);
  // The global keeps a bare pointer, so the string behind it must live until the last launch that
  // uses it.
  const std::string program = test::path("tool");
  kestro_program_name = program.c_str();
  select({"one"});
  gtk_action_activate(action(window, "open-in-new-window"));
  EXPECT_THAT(test::await_launches(1), ElementsAre("tool one"));

  // A program that cannot be started leads to an error dialog, and the folder is not opened in
  // this process instead.
  kestro_program_name = "no-such-program";
  dialogs.expect(GTK_RESPONSE_CLOSE);
  gtk_action_activate(action(window, "open-in-new-window"));
  EXPECT_THAT(dialogs.texts(), ElementsAre(HasSubstr("Failed to open folder")));
  EXPECT_EQ(windows().size(), 1u);
}

TEST_F(Launcher, SendsToTheDesktopAndToApplications) {
  test::write_file(test::home(".local/share/Kestro/sendto/fax.desktop"), test::recorder_entry("fax"));
  select({"a.memo"});
  EXPECT_THAT(menu_labels(window, "/main-menu/file-menu/sendto-menu"), Not(Contains("Desktop (Create Link)")))
      << "without a desktop folder";
  test::make_folder(test::home("Desktop"));
  // The folder was made after the last selection; selecting again has the menu look for it. With
  // two files the label is in the plural.
  select({"a.memo", "b.memo"});
  activate_item("/main-menu/file-menu/sendto-menu", "Desktop (Create Links)");
  activate_item("/main-menu/file-menu/sendto-menu", "fax");
  EXPECT_THAT(test::await_launches(1), ElementsAre("fax a.memo b.memo"));
  // The links are made by a job, so they appear later. Reading through the link gives the content
  // of the file it points to.
  EXPECT_TRUE(test::run_until([] { return test::read_file(test::home("Desktop/b.memo")) == "content"; }));
}

TEST_F(Launcher, SendToTargetsFitTheFilesAndFollowTheirFolder) {
  const auto install = [](const std::string& name, const char* field_code, const char* more = "") {
    test::write_file(test::home(".local/share/Kestro/sendto/" + name + ".desktop"),
                     test::recorder_entry(name, field_code) + more);
  };
  // The field code limits what a target can take: %f is one local file, %F several local files,
  // and %U any number of URIs.
  install("single", "%f");
  install("anywhere", "%U");
  install("gallery", "%F", "MimeType=application/x-test-sketch;\n");
  install("kestro-sendto-email", "%U");
  test::write_file(test::home(".local/share/Trash/files/old"));
  test::write_file(test::home(".local/share/Trash/info/old.trashinfo"), "[Trash Info]\nPath=/old\n");

  const auto model = kestro_sendto_model_get_default();
  const auto targets = [&](const std::vector<std::string>& names) {
    std::vector<std::string> found;
    for (const auto& target : kestro_sendto_model_get_matching(model.get(), files(names)))
      found.emplace_back(kestro_vfs_mime_handler_get_name(KESTRO_VFS_MIME_HANDLER(target.get())));
    return found;
  };
  // The names are sorted without regard to case, which puts "Mail Recipient" between "gallery" and
  // "single".
  EXPECT_THAT(targets({"picture.sketch"}), ElementsAre("anywhere", "gallery", "Mail Recipient", "single"));
  // "single" drops out because there are two files, and "gallery" because one of them is not a
  // sketch.
  EXPECT_THAT(targets({"picture.sketch", "a.memo"}), ElementsAre("anywhere", "Mail Recipient"));
  // A trashed item has no path that %f or %F could pass on, so of those two kinds none is left.
  // Mail is not offered either, although it takes URIs.
  EXPECT_THAT(targets({"trash:///0-old"}), ElementsAre("anywhere"));
  EXPECT_THAT(targets({}), ElementsAre());

  // Installed after the model was made, so it has to be noticed while the main loop runs. Its name
  // sorts last, which is why back() finds it.
  install("zip", "%F");
  EXPECT_TRUE(test::run_until([&] { return targets({"a.memo"}).back() == "zip"; }));
}

// Launchers that came from elsewhere: they are neither marked executable nor installed. Two of them
// pretend to be pictures.
struct Downloads {
  // The files fall into three groups: commands that start a recorder or lead to one, commands
  // whose text is hard to show as it is, and names that look like those of documents.
  Downloads() {
    test::write_file("fetch.desktop", test::recorder_entry("fetch", "%F"));
    test::write_file("link.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=" +
                                         test::uri(test::path("fetch.desktop")) + "\n");
    // The breaks are written as \n escapes, which become real line breaks when the entry is read.
    // U+202E turns the direction of the text after it, so that it would be displayed in another
    // order than it runs.
    test::write_file("odd.desktop", "[Desktop Entry]\nExec=true \u202Egpj.exe\\n\\nrm x\n");
    std::string braille;
    // Three characters that are drawn as blanks, 3000 times, make the 9000 that the dialog is
    // expected to count.
    for (int i = 0; i < 3000; ++i) braille += "\u2800 \u3164";
    const std::pair<const char*, std::string> padded[] = {
        {"spaces.desktop", std::string(20000, ' ')},
        {"braille.desktop", braille},
        {"long.desktop", " " + std::string(20000, 'x') + " "}};
    for (const auto& [name, padding] : padded)
      test::write_file(name, "[Desktop Entry]\nExec=true" + padding + "; touch $HOME/PWNED\n");
    // The first name claims no file type. The second ends in .jpg followed by a zero width space,
    // and the third has a one dot leader, U+2024, in place of the full stop.
    const std::pair<const char*, const char*> disguises[] = {
        {"viewer.desktop", "Holiday photos viewer"},
        {"space.desktop", "Holiday photos.jpg\u200B"},
        {"leader.desktop", "Holiday photos\u2024jpg"},
    };
    for (const auto& [name, shown_name] : disguises)
      test::write_file(name,
                       glue::format("[Desktop Entry]\nName=%s\nExec=fetch\nIcon=photo.jpg\n", shown_name));
  }
};

// Downloads comes first among the bases, so its files are there before the application and its
// window start.
class UntrustedLauncher : Downloads, public Launcher {
 protected:
  static mode_t mode_of(const char* name) {
    struct stat status {};
    EXPECT_EQ(stat(name, &status), 0);
    // Keeps the permission bits and drops the file type, so that the result can be compared with
    // an octal mode.
    return status.st_mode & 07777;
  }
};

TEST_F(UntrustedLauncher, AsksFirstAndDoesWhatTheAnswerSays) {
  dialogs.expect_button("Cancel");
  open({"fetch.desktop"});
  ASSERT_EQ(dialogs.texts().size(), 1u);
  EXPECT_THAT(dialogs.texts()[0], HasSubstr("\"fetch.desktop\""));
  // The question shows the command as the entry has it, with its field code, and not with the
  // files filled in.
  EXPECT_THAT(dialogs.texts()[0], HasSubstr(test::quote(test::home(".bin/fetch")) + " %F"));

  dialogs.expect_button("Launch Anyway");
  open({"fetch.desktop"});
  EXPECT_THAT(test::await_launches(1), ElementsAre("fetch"));
  // Launching this way holds for one time: the mode is unchanged, and the next open asks again.
  EXPECT_EQ(mode_of("fetch.desktop"), 0644u);

  // As an archive unpacks it: the execute bit alone is no trust.
  ASSERT_EQ(chmod("fetch.desktop", 0755), 0);
  dialogs.expect_button("Trust and Launch");
  open({"fetch.desktop"});
  EXPECT_EQ(test::await_launches(2).back(), "fetch");
  // No answer is queued, so a question here would be one too many, as the count of texts below
  // also shows.
  open({"fetch.desktop"});
  EXPECT_EQ(test::await_launches(3).back(), "fetch");
  EXPECT_EQ(dialogs.texts().size(), 3u) << "once trusted, it runs without a question";

  // Rewritten, it is another launcher.
  test::write_file("fetch.desktop", test::recorder_entry("other", "%F"), 0644);
  // The file has no execute bit again, and the button that accepts it for good now reads
  // differently than it did with the bit set.
  dialogs.expect_button("Mark Executable");
  open({"fetch.desktop"});
  EXPECT_EQ(test::await_launches(4).back(), "other");
  // The execute bit is added for the owner alone: 0644 becomes 0744.
  EXPECT_EQ(mode_of("fetch.desktop"), 0744u);
  open({"fetch.desktop"});
  EXPECT_EQ(test::await_launches(5).back(), "other");
  EXPECT_EQ(dialogs.texts().size(), 4u);
}

TEST_F(UntrustedLauncher, ShowsTheCommandOnOneLineAndInItsOrder) {
  dialogs.expect_button("Cancel");
  open({"odd.desktop"});
  ASSERT_EQ(dialogs.texts().size(), 1u);
  EXPECT_THAT(dialogs.texts()[0], HasSubstr("true \\u202Egpj.exe\\u000A\\u000Arm x"));
}

TEST_F(UntrustedLauncher, ShowsTheEndOfACommandBeyondBlankSpaceOrGreatLength) {
  // A long run of blanks is replaced by its length and the characters in it. Other text is cut in
  // the middle: the last command has 4 + 1 + 20000 + 1 + 19 = 20025 characters, of which 19525 are
  // left out and 500 stay, the end among them.
  const std::pair<const char*, const char*> cases[] = {
      {"spaces.desktop", "true [20000 \u00D7 \\u0020] ; touch $HOME/PWNED"},
      {"braille.desktop", "true [9000 \u00D7 \\u2800 \\u0020 \\u3164] ; touch $HOME/PWNED"},
      {"long.desktop", "xxx [\u2026 19525 more characters \u2026] xxx"},
  };
  for (const auto& [name, shown] : cases) {
    dialogs.expect_button("Cancel");
    open({name});
    ASSERT_FALSE(dialogs.texts().empty());
    const std::string& text = dialogs.texts().back();
    EXPECT_THAT(text, HasSubstr(shown)) << name;
    EXPECT_THAT(text, HasSubstr("; touch $HOME/PWNED")) << name;
    // The whole question stays short as well, so that its buttons are not pushed away by a long
    // command.
    EXPECT_LT(text.size(), 1000u) << name;
  }
}

TEST_F(UntrustedLauncher, AsksWhereverItCanRun) {
  dialogs.expect_button("Cancel");
  open({"link.desktop"});
  ASSERT_EQ(dialogs.texts().size(), 1u);
  // A link has no command, so the question shows the address that it leads to.
  EXPECT_THAT(dialogs.texts()[0], HasSubstr(test::uri(test::path("fetch.desktop"))));

  // A trusted link that leads to an untrusted launcher does not run it.
  ASSERT_TRUE(kestro_vfs_mark_executable(test::path("link.desktop"), nullptr));
  dialogs.expect(GTK_RESPONSE_CLOSE);
  open({"link.desktop"});
  ASSERT_TRUE(test::run_until([&] { return dialogs.texts().size() == 2; }));
  EXPECT_THAT(dialogs.texts()[1], HasSubstr("is not trusted"));

  // As from the command line or the location dialog.
  dialogs.expect_button("Cancel");
  glue::Error error;
  // Cancelling is an answer and not a failure: the call returns true and leaves the error unset.
  EXPECT_TRUE(kestro_file_launch(file("fetch.desktop").get(), window, error.out()));
  EXPECT_FALSE(error);
  EXPECT_EQ(dialogs.texts().size(), 3u);
  // The recorders write to this file, so its absence shows that nothing was started in the whole
  // test.
  EXPECT_FALSE(test::exists(test::home(".launches")));
}

TEST_F(UntrustedLauncher, ShowsItsFileNameUntilTrustedAndNeverANameThatImitatesADocument) {
  const auto shown = [](const char* name) {
    const auto launcher = file(name);
    // Reads the info again, so that a name or icon kept from before the file was marked is not
    // what gets compared.
    kestro_file_refresh_info(launcher.get());
    const char* icon = kestro_file_get_info(launcher.get())->custom_icon;
    return glue::format("%s, %s", kestro_file_get_display_name(launcher.get()), icon ? icon : "no icon");
  };
  // Before it is marked, the launcher appears under its file name with a general icon; neither its
  // Name nor its Icon entry is used.
  EXPECT_EQ(shown("viewer.desktop"), "viewer.desktop, application-x-executable");
  for (const char* name : {"viewer.desktop", "space.desktop", "leader.desktop"}) {
    ASSERT_TRUE(kestro_vfs_mark_executable(test::path(name), nullptr));
  }
  // Once marked, it shows its own name, and its icon photo.jpg is used without the suffix.
  EXPECT_TRUE(test::run_until([&] { return shown("viewer.desktop") == "Holiday photos viewer, photo"; }));
  // Marking does not help a name that imitates a document: the file name stays, and the launcher
  // gets no icon of its own.
  EXPECT_EQ(shown("space.desktop"), "space.desktop, no icon");
  EXPECT_EQ(shown("leader.desktop"), "leader.desktop, no icon");
  select({"space.desktop"});
  EXPECT_EQ(open_items().front(), "Open With Other Application...") << "it is not offered to run";
}

}  // namespace

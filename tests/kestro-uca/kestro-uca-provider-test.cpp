/*
 * Follows custom actions from the selected files to the command that runs. Matching picks the rows
 * whose types, patterns and field codes suit the whole selection, then the codes are expanded into
 * a line for /bin/sh, and the provider offers the rows as menu actions. The first fixture works on
 * the model alone, using each command also as the name of its action; the second adds a window and
 * a provider. Several tests really run the commands and judge by their output or the files they
 * create.
 */
#include "kestro-uca/kestro-uca-provider.h"

#include "actions-fixture.h"
#include "kestro-uca/kestro-uca-command.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "kestro/model/kestro-file.h"
#include "support/dialogs.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using Names = std::vector<std::string>;

KestroUcaFiles files_named(const Names& names) {
  KestroUcaFiles files;
  for (const std::string& name : names) {
    const auto file = kestro_file_get_for_path(test::vfs_path(name).get(), nullptr);
    files.push_back(glue::retain(KESTROX_FILE_INFO(file.get())));
  }
  return files;
}

class CustomActions : public test::VfsTest {
 protected:
  // Fits every type and name by default, so a test restricts only what it is about.
  GtkTreeIter add(const std::string& command, KestroUcaTypes types = kAllTypes, Names patterns = {"*"}) {
    return add_action(model.get(), {command, "", "", command, std::move(patterns), types});
  }

  // Gives the commands of the matching rows in the order of the match; the first index of a path
  // is the row number.
  Names offered(const Names& names) {
    Names commands;
    for (const auto& path : kestro_uca_model_match(model.get(), files_named(names)))
      commands.push_back(
          kestro_uca_model_get_items(model.get()).at(*gtk_tree_path_get_indices(path.get())).command);
    return commands;
  }

  // Adds a new row at each call, which does not matter here because the iterator picks the row
  // directly. "<error>" stands for a command that could not be expanded.
  std::vector<std::string> argv_of(const std::string& command, const Names& names) {
    const GtkTreeIter iter = add(command);
    return kestro_uca_model_parse_argv(model.get(), &iter, files_named(names), nullptr)
        .value_or(Names{"<error>"});
  }

  glue::Ref<KestroUcaModel> model = kestro_uca_model_get_default();
};

TEST_F(CustomActions, AFileHasTheClassOfItsTypeOrOfItsParents) {
  add("folder", KESTRO_UCA_TYPE_DIRECTORIES);
  add("audio", KESTRO_UCA_TYPE_AUDIO_FILES);
  add("image", KESTRO_UCA_TYPE_IMAGE_FILES);
  add("other", KESTRO_UCA_TYPE_OTHER_FILES);
  add("text", KESTRO_UCA_TYPE_TEXT_FILES);
  add("video", KESTRO_UCA_TYPE_VIDEO_FILES);
  // The exact list is compared, so each file must fall into one class only. An SVG image is also
  // XML, for example, and must still not be offered as text.
  for (const auto& [name, kind] : {std::pair{"a.mp3", "audio"},
                                   {"a.ogx", "audio"},
                                   {"a.svg", "image"},
                                   {"a.avi", "video"},
                                   {"a.txt", "text"},
                                   {"a.xml", "text"},
                                   {"a.sh", "text"},
                                   {"no extension", "text"},
                                   {"a.zip", "other"}}) {
    test::write_file(name, "words");
    EXPECT_THAT(offered({name}), ElementsAre(kind)) << name;
  }
  // The name of the link suggests text, but its target decides.
  test::make_link("link.txt", test::make_folder("folder"));
  EXPECT_THAT(offered({"link.txt"}), ElementsAre("folder"));
}

TEST_F(CustomActions, EveryFileMustFit) {
  for (const char* name : {"a.txt", "b.c", "A.TXT", "c.png", "\xf0"}) test::write_file(name, "words");
  // These codes take a single file, so the action disappears for two. The doubled percent sign
  // keeps "%%F" from counting as "%F", which would allow more.
  add("%f %d %n %u 100%%F");
  add("%F", kAllTypes, {"*.txt", "?.c"});
  add("%N", KESTRO_UCA_TYPE_TEXT_FILES);
  add("%U", kAllTypes, {"?"});
  EXPECT_THAT(offered({"a.txt"}), ElementsAre("%f %d %n %u 100%%F", "%F", "%N"));
  // Each file may fit a different pattern of the list: "a.txt" the first and "b.c" the second.
  EXPECT_THAT(offered({"a.txt", "b.c"}), ElementsAre("%F", "%N"));
  // Patterns respect case, so "A.TXT" does not fit "*.txt". The action for text files has no such
  // pattern and remains.
  EXPECT_THAT(offered({"a.txt", "A.TXT"}), ElementsAre("%N"));
  EXPECT_THAT(offered({"a.txt", "c.png"}), ElementsAre());
  // One byte that is not valid UTF-8 still counts as one character for "?".
  EXPECT_THAT(offered({"\xf0"}), testing::Contains("%U"));
  add("%D");
  // The trash has no local path to put in place of "%D", so the action is not offered at all.
  EXPECT_THAT(offered({"a.txt", "trash:///"}), ElementsAre());
}

TEST_F(CustomActions, FieldCodesExpand) {
  const std::string first = test::write_file("x/it's");
  const std::string second = test::write_file("y/b c");
  // Cutting the known tail off the first path leaves the test folder.
  const std::string work = first.substr(0, first.size() - strlen("/x/it's"));
  const std::pair<const char*, std::string> cases[] = {
      {"%n", R"('it'\''s')"},
      {"%N", R"('it'\''s' 'b c')"},
      {"%F", "'" + work + R"(/x/it'\''s' ')" + second + "'"},
      {"%d", "'" + work + "/x'"},
      {"%D", "'" + work + "/x' '" + work + "/y'"},
      {"a%xb %%f %", "ab %f %"},
  };
  for (const auto& [command, line] : cases)
    EXPECT_THAT(argv_of(command, {first, second}), ElementsAre("/bin/sh", "-c", line));
  EXPECT_EQ(argv_of("%u", {second}).back(), "'" + test::uri(work + "/y/b c") + "'");
  EXPECT_EQ(argv_of("a %F", {}).back(), "a ");
  // One file without a local path fails the whole command instead of being left out silently.
  EXPECT_THAT(argv_of("a %F", {first, "trash:///"}), ElementsAre("<error>"));
}

TEST_F(CustomActions, ANameIsNeverRunHoweverTheCodeIsQuoted) {
  for (const char* name :
       {"$(touch hit)", "a;touch hit", "`touch hit`", "';touch hit;'", "\";touch hit;\""}) {
    test::write_file(name, "content");
    // Codes also stand inside quotes written by the user, where adding plain quotes would end
    // those and expose the name. In the last command a second shell reads the text again, so it
    // must survive two rounds.
    for (const char* command : {"cat %f", "cat \"%f\"", "cat '%f'", "cat \"%d/%n\"", "sh -c 'cat %f'"})
      EXPECT_EQ(test::run(argv_of(command, {name})).out, "content") << command << " on " << name;
  }
  // Each name tries to create this file, which shows that none of them was run, even where the
  // output was right.
  EXPECT_FALSE(test::exists("hit"));
}

TEST_F(CustomActions, ANameIsNeverAnOption) {
  // Given as they are, cat would take these names as options and number the lines or print its
  // version. A full path begins with a slash, so the danger lies in the codes for bare names.
  test::write_file("-n", "first\n");
  test::write_file("--version", "second\n");
  for (const char* command : {"cd %d && cat %n", "cd %d && cat \"%n\"", "cd %d && cat '%n'"})
    EXPECT_EQ(test::run(argv_of(command, {"--version"})).out, "second\n") << command;
  EXPECT_EQ(test::run(argv_of("cd %d && cat %N", {"-n", "--version"})).out, "first\nsecond\n");
}

TEST_F(CustomActions, ABrowsedProgramRunsWhateverItsName) {
  // Quotes are added only where the path needs them.
  EXPECT_EQ(kestro_uca_command_for_program("/usr/bin/g++"), "/usr/bin/g++ %f");
  EXPECT_EQ(kestro_uca_command_for_program("/usr/bin/foo bar"), "'/usr/bin/foo bar' %f");
  test::write_file("file", "content");
  // "100%f" needs more than quotes, as its percent sign would otherwise start a field code.
  for (const char* name : {"a;b", "$HOME", "100%f", "it's", "a\\b"}) {
    const std::string program = test::write_file(name, "#!/bin/sh\ncat \"$1\"\n", 0755);
    const std::string command = kestro_uca_command_for_program(program);
    EXPECT_EQ(test::run(argv_of(command, {"file"})).out, "content") << command;
    // The program must be found again in the command, since browsing a second time starts from it.
    EXPECT_EQ(kestro_uca_command_get_program(command), program);
  }
}

class CustomActionsMenu : public CustomActions {
 protected:
  CustomActionsMenu() {
    test::start_display();
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    test::write_file("docs/a.txt");
  }
  ~CustomActionsMenu() override { close_window(); }

  void close_window() {
    // Cleared before it is destroyed, so the destructor does nothing after a test has closed the
    // window itself.
    if (window) gtk_widget_destroy(std::exchange(window, nullptr));
  }

  std::vector<glue::Ref<GtkAction>> file_actions() {
    // The lent list and its files last only for this call. The actions are activated later, so
    // they must hold what they need themselves.
    return glue::adopt_list<GtkAction>(kestrox_menu_provider_get_file_actions(
        provider.get(), window, glue::lend_list(files_named({"docs/a.txt"})).get()));
  }

  GtkWidget* window = nullptr;
  glue::Ref<KestroxMenuProvider> provider =
      glue::adopt(glue::create<KestroxMenuProvider>(KESTRO_UCA_TYPE_PROVIDER));
};

TEST_F(CustomActionsMenu, CommandsRunInTheFolderWhichIsThenToldToReload) {
  add("ln -s %n ran-%n");
  gtk_action_activate(file_actions().at(0).get());
  const auto folder = files_named({"docs"});
  // For a folder the command runs inside it, while "%n" is the folder's own name. That makes the
  // link docs/ran-docs, not one beside docs.
  const auto folder_actions = glue::adopt_list<GtkAction>(
      kestrox_menu_provider_get_folder_actions(provider.get(), window, folder[0].get()));
  bool reloaded = false;
  const auto watch = KestroVfsWatch::directory(
      test::vfs_path("docs").get(),
      [&](KestroVfsMonitorEvent event, KestroVfsPath* watched, KestroVfsPath* path) {
        // A new entry reports its own path. Only an event about the watched folder itself asks for
        // a reload.
        reloaded |= event == KESTRO_VFS_MONITOR_EVENT_CHANGED && kestro_vfs_path_equal(watched, path);
      });
  gtk_action_activate(folder_actions.at(0).get());
  EXPECT_TRUE(test::run_until([&] { return reloaded && test::exists("docs/ran-a.txt"); }));
  EXPECT_TRUE(test::exists("docs/ran-docs"));
}

TEST_F(CustomActionsMenu, AnItemFollowsItsRowAndDoesNothingOnceThatIsDeleted) {
  const GtkTreeIter first = add("touch first");
  add("touch second");
  const auto actions = file_actions();
  // The second row now becomes the first. An item that remembered its number would run the wrong
  // command or none.
  kestro_uca_model_remove(model.get(), &first);
  for (const auto& action : actions) gtk_action_activate(action.get());
  EXPECT_TRUE(test::run_until([] { return test::exists("docs/second"); }));
  EXPECT_FALSE(test::exists("docs/first"));
}

TEST_F(CustomActionsMenu, AFailureIsShownEvenWhenTheWindowIsGone) {
  // The underscore marks the access key in a menu and has to be gone from the message.
  add_action(model.get(), {.name = "_Idle", .types = kAllTypes});
  const auto actions = file_actions();
  // The actions were made for this window and must not touch it any more when they are activated.
  close_window();
  const std::string message = test::message_from([&] { gtk_action_activate(actions.at(0).get()); });
  EXPECT_THAT(message, HasSubstr("Failed to launch action \"Idle\"."));
  EXPECT_THAT(message, HasSubstr("Command not configured."));
}

}  // namespace

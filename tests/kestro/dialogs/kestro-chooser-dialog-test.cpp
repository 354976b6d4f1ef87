#include "kestro/dialogs/kestro-chooser-dialog.h"

#include "dialog-fixture.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "kestro/dialogs/kestro-chooser-button.h"
#include "kestro/dialogs/kestro-chooser-command.h"
#include "kestro/dialogs/kestro-chooser-model.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

class Chooser : public test::DialogTest {
 protected:
  static constexpr const char* kName = "a<&.txt";

  Chooser() { test::write_file(kName, "words"); }

  static GtkTreeView* tree_of(GtkWidget* dialog) {
    auto* tree = GTK_TREE_VIEW(test::find_widgets(dialog, GTK_TYPE_TREE_VIEW).at(0));
    EXPECT_TRUE(
        test::run_until([&] { return !glue::get_property<bool>(gtk_tree_view_get_model(tree), "loading"); }));
    return tree;
  }

  void open() {
    kestro_show_chooser_dialog(nullptr, file(kName).get(), true);
    ASSERT_TRUE(test::run_until([] { return test::find_window("Open With") != nullptr; }));
    show(test::find_window("Open With"));
    tree_of(window.get());
  }

  std::vector<std::string> group(int index) const {
    GtkTreeModel* model = gtk_tree_view_get_model(tree_of(window.get()));
    GtkTreeIter row;
    gtk_tree_model_iter_nth_child(model, &row, nullptr, index);
    return test::row_texts(model, &row);
  }

  static void enter_command(GtkWidget* dialog, const std::string& command) {
    gtk_expander_set_expanded(GTK_EXPANDER(test::find_widgets(dialog, GTK_TYPE_EXPANDER).at(0)), TRUE);
    gtk_entry_set_text(test::first_entry(dialog), command.c_str());
  }

  static std::string default_name() {
    const auto application = kestro_vfs_mime_database_get_default_application(
        kestro_vfs_mime_database_get_default().get(), kestro_file_get_mime_info(file(kName).get()));
    return application ? glue::get_property<std::string>(application.get(), "name") : "<none>";
  }

  bool can_accept() const { return gtk_widget_is_sensitive(test::find_labelled(window.get(), "Open")); }
};

TEST_F(Chooser, ListsEachUsableApplicationOnce) {
  const auto install = [](const char* file_name, const char* name, const char* keys = "MimeType=image/png;") {
    test::write_file(test::home(file_name), test::recorder_entry(name) + keys + "\n");
  };
  install(".local/share/applications/sub/twin.desktop", "users");
  install(".system/applications/sub-twin.desktop", "systems");
  install(".system/applications/z.desktop", "first");
  install(".system/applications/typeless.desktop", "typeless", "");
  install(".system/applications/hidden.desktop", "hidden", "MimeType=image/png;\nNoDisplay=true");
  install(".local/share/applications/removed.desktop", "removed", "MimeType=image/png;\nHidden=true");
  install(".system/applications/removed.desktop", "removed for the user");
  test::make_link(test::home(".system/applications/circle"), ".");
  test::write_file(
      test::home(".system/applications/gone.desktop"),
      "[Desktop Entry]\nType=Application\nName=gone\nExec=no-such-program %F\nMimeType=image/png;\n");
  const test::ExpectedLog warning("Desktop file \"" + test::home(".system/applications/gone.desktop") + '"');
  open();
  EXPECT_THAT(text(), HasSubstr("Open a<&.txt and other files of type \"plain text document\" with:"));
  EXPECT_THAT(group(0), ElementsAre("None available"));
  EXPECT_THAT(group(1), ElementsAre("first", "users"));

  test::press_keys("Down");
  EXPECT_FALSE(can_accept());
}

TEST_F(Chooser, OpensWithARowAndStoresTheDefaultUnlessDeclined) {
  test::install_applications({{"text/plain", {"editor", "viewer"}}});
  open();
  test::press_keys("Down Down");
  test::press_button(window.get(), "Use as default for this kind of file");
  test::press_keys("Return");
  EXPECT_FALSE(window);
  EXPECT_THAT(test::await_launches(1), ElementsAre("viewer a<&.txt"));
  EXPECT_EQ(default_name(), "editor");

  open();
  test::press_keys("Down Down Return");
  EXPECT_EQ(test::await_launches(2).size(), 2);
  EXPECT_EQ(default_name(), "viewer");
}

TEST_F(Chooser, ACommandBecomesALauncherThatCanBeRemoved) {
  test::install_applications({{"text/plain", {"editor"}}});
  open();
  test::press_keys("Down");
  enter_command(window.get(), " ");
  EXPECT_FALSE(can_accept());
  enter_command(window.get(), test::quote(test::write_recorder("bin/myprog")) + " --flag %f");
  test::press_button(window.get(), "Open");
  EXPECT_THAT(test::await_launches(1), ElementsAre("myprog --flag a<&.txt"));
  EXPECT_EQ(default_name(), "myprog");

  open();
  test::press_keys("Down Down");
  auto menu_user = test::on_menu([](GtkWidget* menu) {
    EXPECT_FALSE(gtk_widget_is_sensitive(test::find_labelled(menu, "Remove Launcher")));
    gtk_menu_shell_cancel(GTK_MENU_SHELL(menu));
  });
  test::press_keys("Menu");
  test::press_keys("Up");
  menu_user = test::on_menu([](GtkWidget* menu) { test::choose(menu, "Remove Launcher"); });
  answer(
      "", [] { test::press_keys("Menu"); },
      [](GtkWidget* box) {
        EXPECT_THAT(test::visible_text(box), HasSubstr("remove \"myprog\"?"));
        test::press_button(box, "Remove");
      });
  EXPECT_THAT(group(0), ElementsAre("editor"));
  EXPECT_EQ(default_name(), "editor");
}

TEST_F(Chooser, AnyProgramNameSurvivesAsACommand) {
  size_t launches = 0;
  for (const std::string name : {"my prog", "$HOME 100% %f", "it's \"so\" `x`", "back\\\\slash\\y"}) {
    const std::string program = test::write_recorder(name + "/tool");
    const std::string command = kestro_chooser_command_for_program(program);
    EXPECT_EQ(kestro_chooser_command_get_program(command), program);
    open();
    enter_command(window.get(), command);
    test::press_button(window.get(), "Open");
    EXPECT_EQ(test::await_launches(++launches).back(), "tool a<&.txt") << command;
    EXPECT_EQ(default_name(), "tool");
  }
}

TEST_F(Chooser, BrowsingFillsInTheQuotedProgram) {
  const std::string program = test::write_recorder("my tools/run.sh");
  open();
  enter_command(window.get(), "\"" + program + "\" --flag");
  const auto browse = [this] {
    test::excusing_leaks([this] { test::press_button(window.get(), "Browse..."); });
  };
  answer("Select an Application", browse, [&](GtkWidget* chooser) {
    EXPECT_TRUE(test::run_until([&] {
      return glue::take_string(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) == program;
    }));
    test::press_button(chooser, "Open");
  });
  EXPECT_EQ(gtk_entry_get_text(test::first_entry(window.get())), "'" + program + "'");
}

TEST_F(Chooser, AFailureIsShownAndMayOutlastTheFile) {
  test::install_applications({{"text/plain", {"editor"}}});
  open();
  test::press_keys("Down");
  unlink(test::home(".bin/editor").c_str());
  answer(
      "", [this] { test::press_button(window.get(), "Open"); },
      [this](GtkWidget* box) {
        EXPECT_THAT(test::visible_text(box), StartsWith("Failed to execute \"editor\"."));
        unlink(kName);
        EXPECT_TRUE(test::run_until([this] { return !window; }));
      });
}

TEST_F(Chooser, ClosingWhileLoadingReleasesTheModel) {
  auto* dialog = glue::create<GtkWidget>(KESTRO_TYPE_CHOOSER_DIALOG, "file", file(kName).get());
  const glue::Weak model(
      gtk_tree_view_get_model(GTK_TREE_VIEW(test::find_widgets(dialog, GTK_TYPE_TREE_VIEW).at(0))));
  EXPECT_TRUE(kestro_chooser_model_get_loading(KESTRO_CHOOSER_MODEL(model.get())));
  gtk_widget_destroy(dialog);
  EXPECT_FALSE(model);
}

TEST_F(Chooser, TheButtonChangesTheDefaultAndOpensNothing) {
  test::install_applications({{"text/plain", {"editor", "viewer"}}});
  show_page(kestro_chooser_button_new(), kName);
  const auto click = [this] { test::click(part(GTK_TYPE_BUTTON)); };
  auto menu_user = test::on_menu([](GtkWidget* menu) {
    EXPECT_EQ(test::visible_text(menu), "editor\nviewer\nOther Application...");
    test::choose(menu, "viewer");
  });
  click();
  EXPECT_EQ(text(), "viewer");

  menu_user = test::on_menu([](GtkWidget* menu) { test::choose(menu, "Other Application..."); });
  answer("Open With", click, [](GtkWidget* dialog) {
    enter_command(dialog, test::quote(test::write_recorder("bin/custom")));
    test::press_button(dialog, "OK");
  });
  EXPECT_EQ(text(), "custom");
  EXPECT_FALSE(test::exists(test::home(".launches")));

  menu_user = test::on_menu([this](GtkWidget*) { gtk_widget_destroy(window.get()); });
  click();
  EXPECT_FALSE(test::open_menu());
}

}  // namespace

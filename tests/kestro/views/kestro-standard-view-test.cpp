// What all views have in common, tried on a grid and on the detailed list.
#include <gdk/gdkkeysyms.h>

#include "kestro/app/kestro-application.h"
#include "kestro/dialogs/kestro-properties-dialog.h"
#include "kestrox/kestrox-cxx.h"
#include "support/dialogs.h"
#include "support/folder-view.h"

namespace {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using Names = std::vector<std::string>;

// The entries of d are listed as sub, a.txt, b.txt, c.png: the folder comes first, then the files
// by name. The expected selections and rows below rest on that order. The view is optional so that
// a case can replace or destroy it.
class StandardView : public test::ViewTest, public testing::WithParamInterface<GType (*)()> {
 protected:
  StandardView() {
    for (const char* name : {"d/a.txt", "d/b.txt", "d/c.png", "d/sub/inner"}) test::write_file(name, name);
    shown.emplace(GetParam()(), "d");
  }

  KestroView* view() { return KESTRO_VIEW(shown->widget()); }

  // The result follows the order of this list, not that of the menus, so expected values must keep
  // to it.
  Names sensitive_actions() {
    Names names;
    for (const char* name : {"create-folder", "properties", "cut", "copy", "paste", "delete", "duplicate",
                             "rename", "add-folder-bookmark", "restore"})
      if (gtk_action_is_sensitive(shown->action(name))) names.emplace_back(name);
    return names;
  }

  // The selection is compared in row order, so the names must be given in that order.
  [[nodiscard]] bool selection_becomes(const Names& names) {
    return test::run_until([&] { return shown->selection() == names; });
  }

  // Buttons 4 and 5 are the wheel turned up and down. Control is released in the same command, so
  // no key stays down for the next step.
  void scroll_with_control(int button) {
    test::move_pointer(shown->child(), 500, 330);
    test::xdotool({"keydown", "ctrl", "click", std::to_string(button), "keyup", "ctrl"});
  }

  glue::Ref<KestroApplication> application = kestro_application_get();
  std::optional<test::FolderView> shown;
};

INSTANTIATE_TEST_SUITE_P(Views, StandardView,
                         testing::Values(kestro_icon_view_get_type, kestro_details_view_get_type),
                         [](const auto& info) { return info.index == 0 ? "Icons" : "Details"; });

TEST_P(StandardView, ActionsFollowTheSelectionAndTheFolder) {
  // With nothing selected, properties is about the open folder. Paste is missing because nothing
  // has been copied, and restore because this is not the trash.
  EXPECT_THAT(sensitive_actions(), ElementsAre("create-folder", "properties"));

  shown->select({"d/sub"});
  EXPECT_THAT(sensitive_actions(), ElementsAre("create-folder", "properties", "cut", "copy", "delete",
                                               "duplicate", "rename", "add-folder-bookmark"));
  EXPECT_TRUE(gtk_action_is_visible(shown->action("paste-into-folder")));

  // With a folder and a file selected, properties, the bookmark and pasting into the folder are
  // gone, and the label is plural.
  shown->select({"d/sub", "d/a.txt"});
  EXPECT_THAT(sensitive_actions(),
              ElementsAre("create-folder", "cut", "copy", "delete", "duplicate", "rename"));
  EXPECT_FALSE(gtk_action_is_visible(shown->action("paste-into-folder")));
  EXPECT_STREQ(gtk_action_get_label(shown->action("make-link")), "Ma_ke Links");

  // Root would ignore the missing write permission, so privileges are dropped before the folder is
  // opened. What would change the folder is then off, which leaves properties and copy.
  test::drop_privileges();
  test::write_file("locked/x");
  chmod("locked", 0555);
  shown->open("locked");
  shown->select({"locked/x"});
  EXPECT_THAT(sensitive_actions(), ElementsAre("properties", "copy"));
}

TEST_P(StandardView, BulkSelectionsAreAnnouncedOnce) {
  int announcements = 0;
  // The three actions below change several rows each, and the expected count of 3 means one signal
  // per action and not one per row.
  const auto counter = glue::connect(view(), "notify::selected-files", [&] { ++announcements; });

  shown->activate("select-all-files");
  EXPECT_THAT(shown->selection(), ElementsAre("d/sub", "d/a.txt", "d/b.txt", "d/c.png"));
  {
    const auto answer = test::enter_text("*.txt", "Select");
    shown->activate("select-by-pattern");
  }
  EXPECT_THAT(shown->selection(), ElementsAre("d/a.txt", "d/b.txt"));
  EXPECT_THAT(kestro_view_get_statusbar_text(view()), HasSubstr("2 items selected"));
  shown->activate("invert-selection");
  EXPECT_THAT(shown->selection(), ElementsAre("d/sub", "d/c.png"));
  EXPECT_EQ(announcements, 3);

  shown->select({"d/sub/inner"});
  EXPECT_THAT(shown->selection(), ElementsAre("d/sub", "d/c.png")) << "that file has no row";
}

// Each batch of rows that goes would otherwise cost as much as the selection is long.
TEST_P(StandardView, ABigSelectionLosingRowsIsTakenOverOnceTheyStopGoing) {
  // Six batches of 500 leave 14000 - 3000 = 11000 files, still selected.
  constexpr int kFiles = 14'000;  // more than a big selection after the batches
  constexpr int kBatches = 6;
  constexpr int kBatch = 500;
  for (int i = 0; i < kFiles; ++i) test::write_file(glue::format("big/%05d", i));
  shown->open("big");
  ASSERT_TRUE(test::run_until([&] { return shown->rows() == kFiles; }));
  shown->activate("select-all-files");
  int announcements = 0;
  const auto counter = glue::connect(view(), "notify::selected-files", [&] { ++announcements; });
  // Read as the status bar reads it, which is what costs a pass over the selection.
  std::vector<std::string> texts;
  const auto reader = glue::connect(view(), "notify::statusbar-text",
                                    [&] { texts.emplace_back(kestro_view_get_statusbar_text(view())); });

  int changed_rows = 0;
  const auto changes = glue::connect(shown->model(), "row-changed", [&] { ++changed_rows; });
  for (int batch = 0; batch < kBatches; ++batch) {
    for (int i = batch * kBatch; i < (batch + 1) * kBatch; ++i)
      unlink(test::path(glue::format("big/%05d", i)).c_str());
    // Waiting after each batch makes the rows go in six separate waves rather than in one.
    ASSERT_TRUE(test::run_until([&] { return shown->rows() == kFiles - (batch + 1) * kBatch; }));
    // A selected file that changes meanwhile is still the same file.
    if (batch == 1) {
      test::write_file("big/13999", "grown");
      ASSERT_TRUE(test::run_until([&] { return changed_rows > 0; }));
    }
  }
  EXPECT_TRUE(test::run_until([&] { return announcements > 0; }));
  EXPECT_LT(announcements, kBatches);
  EXPECT_EQ(shown->selected_files().size(), size_t{kFiles - kBatches * kBatch});
  EXPECT_THAT(texts, Not(IsEmpty()));
  // 14000 less two batches is 13000, and less four it is 12000. Neither total may turn up, as the
  // status text would then have been worked out between the waves.
  for (const char* count : {"13000 items", "12000 items"})
    EXPECT_THAT(texts, Each(Not(HasSubstr(count)))) << "the old count is not worked out again";

  // Whoever asks meanwhile gets the files that are left.
  unlink(test::path("big/13999").c_str());
  ASSERT_TRUE(test::run_until([&] { return shown->rows() == kFiles - kBatches * kBatch - 1; }));
  // The list that is handed out leaves the vanished file out at once, 10999 instead of 11000, with
  // no wait for another announcement.
  EXPECT_EQ(shown->selected_files().size(), size_t{kFiles - kBatches * kBatch - 1});

  // Once none of its rows is left, the list goes at once, and the files that it held with it. Their data
  // outlives their destruction, until the last reference goes.
  bool freed = false;
  // The destroy function runs when the object is finalised, so freed turns true once nobody holds
  // a reference to the file any more.
  g_object_set_data_full(G_OBJECT(shown->selected_files().front().get()), "freed", &freed,
                         [](gpointer flag) { *static_cast<bool*>(flag) = true; });
  // The batches took 0 to 2999 and 13999 went by itself, so 3000 to 13998 are left.
  for (int i = kBatches * kBatch; i < kFiles - 1; ++i)
    unlink(test::path(glue::format("big/%05d", i)).c_str());
  ASSERT_TRUE(test::run_until([&] { return shown->rows() == 0; }));
  EXPECT_TRUE(test::run_until([&] { return freed; }));
}

TEST_P(StandardView, DeletingTheSelectionSelectsTheRowBefore) {
  shown->select({"d/b.txt", "d/c.png"});
  test::press_keys("Delete");
  // The row above the first deleted one is a.txt. Next goes sub, the top row, which has none above
  // it, so the selection falls on the row that moves up into its place.
  EXPECT_TRUE(selection_becomes({"d/a.txt"}));

  shown->select({"d/sub"});
  test::press_keys("KP_Delete");
  EXPECT_TRUE(selection_becomes({"d/a.txt"})) << "the new first row";

  shown->open("trash:///");
  ASSERT_TRUE(test::run_until([&] { return shown->rows() == 3; }));
  shown->activate("select-all-files");
  EXPECT_FALSE(gtk_action_is_visible(shown->action("rename")));
  shown->activate("restore");
  EXPECT_TRUE(test::run_until([] { return test::list_folder("d").size() == 4; }));
}

TEST_P(StandardView, AChangeFromElsewhereNeverSelectsAnotherFile) {
  const auto names_become = [&](const Names& names) {
    return test::run_until([&] {
      Names shown_names;
      for (int row = 0; row < shown->rows(); ++row)
        shown_names.emplace_back(
            kestro_file_get_display_name(kestro_list_model_get_nth_file(shown->model(), row)));
      return shown_names == names;
    });
  };
  shown->select({"d/b.txt"});
  ASSERT_EQ(rename("d/b.txt", "d/renamed.txt"), 0);
  ASSERT_TRUE(names_become({"sub", "a.txt", "c.png", "renamed.txt"}));
  EXPECT_TRUE(selection_becomes({"d/renamed.txt"})) << "the selection follows a renamed file";

  ASSERT_EQ(unlink("d/renamed.txt"), 0);
  ASSERT_TRUE(names_become({"sub", "a.txt", "c.png"}));
  // Nothing signals that a selection did not happen, so settling gives the view its chance to make
  // one before the check.
  test::settle();
  EXPECT_THAT(shown->selection(), IsEmpty()) << "c.png was never chosen";

  shown->select({"d/c.png"});
  ASSERT_EQ(rename("d/c.png", test::make_folder("elsewhere").append("/c.png").c_str()), 0);
  ASSERT_TRUE(names_become({"sub", "a.txt"}));
  test::settle();
  EXPECT_THAT(shown->selection(), IsEmpty()) << "a file moved away takes the selection with it";
}

TEST_P(StandardView, DeleteYieldsToAReboundAccelerator) {
  // Once delete has another key, the plain Delete key no longer triggers it, while Shift+Delete
  // still brings up a message that names the file.
  gtk_accel_map_change_entry(gtk_action_get_accel_path(shown->action("delete")), GDK_KEY_d, GDK_CONTROL_MASK,
                             TRUE);
  shown->select({"d/a.txt"});
  int deletions = 0;
  const auto counter = glue::connect(shown->action("delete"), "activate", [&] { ++deletions; });
  test::press_keys("Delete");
  EXPECT_EQ(deletions, 0);
  EXPECT_THAT(test::message_from([] { test::press_keys("shift+Delete"); }), HasSubstr("a.txt"));
  EXPECT_TRUE(test::exists("d/a.txt"));
}

TEST_P(StandardView, NewFilesAreSelectedUnlessTheUserMovedOn) {
  {
    const auto answer = test::enter_text("made", "Create");
    shown->activate("create-folder");
  }
  EXPECT_TRUE(selection_becomes({"d/made"}));

  shown->select({"d/a.txt"});
  shown->activate("make-link");
  EXPECT_TRUE(selection_becomes({"d/link to a.txt"}));

  shown->select({"d/a.txt"});
  shown->activate("duplicate");
  shown->select({"d/b.txt"});
  // The four entries, the new folder, the link and the copy make 7. Waiting also until the
  // application has no windows lets the copy finish before the selection is checked, which it must
  // not have taken over from b.txt.
  EXPECT_TRUE(test::run_until(
      [&] { return shown->rows() == 7 && !kestro_application_has_windows(application.get()); }));
  EXPECT_THAT(shown->selection(), ElementsAre("d/b.txt"));
}

TEST_P(StandardView, FilesMovedByAPasteAreSelected) {
  shown->select({"d/a.txt", "d/b.txt"});
  test::press_keys("ctrl+x");
  shown->open("d/sub");
  ASSERT_TRUE(test::run_until([&] { return gtk_action_is_sensitive(shown->action("paste")); }));
  shown->activate("paste");
  EXPECT_TRUE(selection_becomes({"d/sub/a.txt", "d/sub/b.txt"}));
  // Cut files can be pasted once, so the action goes off again afterwards.
  EXPECT_TRUE(test::run_until([&] { return !gtk_action_is_sensitive(shown->action("paste")); }));
}

TEST_P(StandardView, ASelectedFolderTakesPastesBookmarksAndProperties) {
  shown->select({"d/a.txt"});
  shown->activate("copy");
  shown->select({"d/sub"});
  ASSERT_TRUE(test::run_until([&] { return gtk_action_is_sensitive(shown->action("paste-into-folder")); }));
  shown->activate("paste-into-folder");
  EXPECT_TRUE(test::run_until([] { return test::exists("d/sub/a.txt"); }));

  shown->activate("add-folder-bookmark");
  EXPECT_THAT(test::read_file(test::home(".gtk-bookmarks")), HasSubstr("/d/sub"));

  // The file is retained before the dialog is destroyed, so that it outlives the dialog it came
  // from.
  const auto properties_after = [&](const std::function<void()>& cause) {
    cause();
    EXPECT_TRUE(test::run_until([] { return test::find_window(KESTRO_TYPE_PROPERTIES_DIALOG); }));
    GtkWidget* dialog = test::find_window(KESTRO_TYPE_PROPERTIES_DIALOG);
    auto file = glue::retain(glue::get_property<KestroFile*>(dialog, "file"));
    gtk_widget_destroy(dialog);
    return file;
  };
  EXPECT_EQ(properties_after([&] { shown->activate("properties"); }), test::file_object("d/sub"));
  const auto answer = test::on_menu([](GtkWidget* menu) { test::choose(menu, "Properties..."); });
  // The folder's menu is about d, although sub is still selected.
  EXPECT_EQ(properties_after([&] { kestro_standard_view_context_menu_folder(shown->view.get()); }),
            test::file_object("d"));
}

TEST_P(StandardView, RenamingKeepsTheFileSelected) {
  shown->select({"d/a.txt"});
  const auto answer = test::enter_text("z.txt", "Rename");
  shown->activate("rename");
  EXPECT_THAT(shown->selection(), ElementsAre("d/z.txt"));
  EXPECT_THAT(kestro_view_get_statusbar_text(view()), HasSubstr("\"z.txt\""));
}

TEST_P(StandardView, AFolderThatCannotBeListedCanBeReloaded) {
  test::drop_privileges();
  test::write_file("locked/x");
  // Mode 0300 permits entering and writing but not listing. The view still moves to the folder,
  // with no rows, and a reload after the mode is changed fills it.
  chmod("locked", 0300);
  EXPECT_THAT(test::message_from([&] { shown->open("locked"); }),
              HasSubstr("Failed to open directory \"locked\"."));
  EXPECT_EQ(test::file_object("locked"), kestro_navigator_get_current_directory(KESTRO_NAVIGATOR(view())));
  EXPECT_EQ(shown->rows(), 0);

  chmod("locked", 0700);
  kestro_view_reload(view());
  EXPECT_EQ(shown->rows(), 1);
}

TEST_P(StandardView, RequestsWaitWhileLoading) {
  // Loading is switched by hand. The request to select b.txt is kept while it is set and carried
  // out as it ends, with no wait in between.
  g_object_set(view(), "loading", TRUE, nullptr);
  EXPECT_STREQ(kestro_view_get_statusbar_text(view()), "Loading folder contents...");
  kestro_view_scroll_to_file(view(), test::file_object("d/b.txt").get(), true, false, 0, 0);
  EXPECT_THAT(shown->selection(), IsEmpty());
  g_object_set(view(), "loading", FALSE, nullptr);
  EXPECT_THAT(shown->selection(), ElementsAre("d/b.txt"));
}

TEST_P(StandardView, TheWheelZoomsAndTheLevelIsRemembered) {
  const char* preference = standard_view::slots(shown->view.get())->zoom_level_property_name;
  const KestroZoomLevel initial = kestro_view_get_zoom_level(view());
  // By default turning up zooms out, so at the smallest level the first turn changes nothing, and
  // turning down zooms in. With sane-wheel-zoom turning up zooms in instead, and the two steps
  // lead from smallest to small.
  kestro_view_set_zoom_level(view(), KESTRO_ZOOM_LEVEL_SMALLEST);
  scroll_with_control(4);
  EXPECT_EQ(kestro_view_get_zoom_level(view()), KESTRO_ZOOM_LEVEL_SMALLEST);
  scroll_with_control(5);
  g_object_set(preferences.get(), "sane-wheel-zoom", TRUE, nullptr);
  scroll_with_control(4);
  EXPECT_EQ(glue::get_property<int>(preferences.get(), preference), KESTRO_ZOOM_LEVEL_SMALL);

  kestro_file_set_metadata(test::file_object("d").get(), KESTRO_METAFILE_KEY_ZOOM, "64", "",
                           KESTRO_METAFILE_SCOPE_SELF);
  kestro_view_reset_zoom_level(view());
  EXPECT_EQ(kestro_view_get_zoom_level(view()), initial);
  EXPECT_EQ(glue::get_property<int>(preferences.get(), preference), KESTRO_ZOOM_LEVEL_SMALL)
      << "a folder with a zoom of its own leaves the preference alone";
}

TEST_P(StandardView, KeysAndButtonsReachTheWindow) {
  Names locations;
  const auto noted = glue::connect(view(), "start-open-location",
                                   [&](const std::string& text) { locations.push_back(text); });
  // Slash and tilde begin a location and are passed on as its text; slash with Control is not
  // taken for one.
  test::press_keys("slash asciitilde ctrl+slash");
  EXPECT_THAT(locations, ElementsAre("/", "~"));

  // Button 8 goes back. Button 7 does nothing until the preference is set and then goes forward.
  // With single click on, one press of the left button opens the file, and the middle button opens
  // the folder in a new window.
  test::click(shown->child(), 500, 330, 8);
  test::click(shown->child(), 500, 330, 7);
  g_object_set(preferences.get(), "misc-horizontal-wheel-navigates", TRUE, nullptr);
  test::click(shown->child(), 500, 330, 7);
  g_object_set(preferences.get(), "misc-single-click", TRUE, nullptr);
  shown->click_on("d/a.txt");
  shown->click_on("d/sub", 2);
  EXPECT_THAT(shown->activated, ElementsAre("back", "forward", "open", "open-in-new-window"));
}

TEST_P(StandardView, AClickClosesTheTypeAheadBoxAndStillDoesItsJob) {
  // The box is recognised as a visible popup window that holds an entry, which tells it from the
  // popup of a menu.
  const auto search_shown = [] {
    for (GtkWidget* window : glue::take_list<GtkWidget>(gtk_window_list_toplevels()))
      if (GTK_WINDOW(window)->type == GTK_WINDOW_POPUP && gtk_widget_get_visible(window) &&
          !test::find_widgets(window, GTK_TYPE_ENTRY).empty())
        return true;
    return false;
  };
  bool menu_shown = false;
  const auto reader = test::on_menu([&](GtkWidget* menu) {
    menu_shown = true;
    gtk_menu_shell_cancel(GTK_MENU_SHELL(menu));
  });

  test::press_keys("a");
  ASSERT_TRUE(test::run_until(search_shown));
  shown->click_on("d/b.txt", 3);
  EXPECT_TRUE(test::run_until([&] { return menu_shown; }));
  EXPECT_FALSE(search_shown());

  test::press_keys("a");
  ASSERT_TRUE(test::run_until(search_shown));
  shown->click_on("d/c.png", 2);
  EXPECT_TRUE(selection_becomes({"d/c.png"}));
  EXPECT_FALSE(search_shown());
}

TEST_P(StandardView, TheRightButtonOpensTheMenuOfWhatIsUnderIt) {
  std::string items;
  // Opens a menu, notes its text and cancels it. The words can copy are added when that action is
  // sensitive while the menu is up, so one string tells both what the menu shows and whether it
  // acts on files.
  const auto read_menu = [&](const std::function<void()>& open) {
    items.clear();
    const auto reader = test::on_menu([&](GtkWidget* menu) {
      items = test::visible_text(menu) + (gtk_action_is_sensitive(shown->action("copy")) ? "can copy" : "");
      gtk_menu_shell_cancel(GTK_MENU_SHELL(menu));
    });
    open();
    EXPECT_TRUE(test::run_until([&] { return !items.empty(); }));
    return items;
  };

  shown->select({"d/a.txt", "d/b.txt"});
  // A click on a selected file keeps the whole selection, a click on another file selects that one
  // instead, and a click on empty space clears it.
  EXPECT_THAT(read_menu([&] { shown->click_on("d/b.txt", 3); }), HasSubstr("Rename..."));
  EXPECT_THAT(shown->selection(), ElementsAre("d/a.txt", "d/b.txt"));
  read_menu([&] { shown->click_on("d/c.png", 3); });
  EXPECT_THAT(shown->selection(), ElementsAre("d/c.png"));

  // Copy is off while the folder's menu is up although c.png is selected. The selection itself
  // survives, as the menu from Shift+F10 right after it can copy again.
  EXPECT_THAT(read_menu([&] { kestro_standard_view_context_menu_folder(shown->view.get()); }),
              AllOf(HasSubstr("Create Folder..."), Not(HasSubstr("can copy"))));
  EXPECT_THAT(read_menu([] { test::press_keys("shift+F10"); }), HasSubstr("can copy"));
  EXPECT_THAT(read_menu([&] { test::click(shown->child(), 500, 330, 3); }), HasSubstr("Create Folder..."));
  EXPECT_THAT(shown->selection(), IsEmpty());
}

// Another program deletes a file while its menu is up, and the view moves its selection to the file before.
TEST_P(StandardView, AMenuActsOnlyOnTheFilesItWasOpenedForThatStillExist) {
  // With b.txt gone, a menu opened for it alone has no file left to act on, and a.txt, which the
  // view selects next, must not take its place. Opened for two files, the menu goes on with c.png,
  // now a single file, so properties is available.
  const std::pair<Names, Names> cases[] = {
      {{"d/b.txt"}, {"create-folder"}},
      {{"d/b.txt", "d/c.png"},
       {"create-folder", "properties", "cut", "copy", "delete", "duplicate", "rename"}}};
  for (const auto& [opened_for, sensitive] : cases) {
    test::write_file("d/b.txt");
    ASSERT_TRUE(test::run_until([&] { return shown->rows() == 4; }));
    shown->select(opened_for);
    Names sensitive_with_b_gone;
    const auto answer = test::on_menu([&](GtkWidget* menu) {
      unlink(test::path("d/b.txt").c_str());
      EXPECT_TRUE(test::run_until([&] { return shown->rows() == 3; }));
      test::settle();
      sensitive_with_b_gone = sensitive_actions();
      test::choose(menu, "Delete");
    });
    shown->click_on("d/b.txt", 3);
    EXPECT_TRUE(test::run_until([&] { return !answer; }));
    EXPECT_EQ(sensitive_with_b_gone, sensitive);
    if (opened_for.size() > 1) {
      EXPECT_TRUE(test::run_until([] { return !test::exists("d/c.png"); }));
    }
    test::settle();
    EXPECT_TRUE(test::exists("d/a.txt"));
  }
}

TEST_P(StandardView, SurvivesBeingDestroyedUnderADialogOrAMenu) {
  for (const char* action : {"create-folder", "select-by-pattern", "rename"}) {
    // The dialog handler of the round before destroyed its view, so a new one is needed.
    shown.emplace(GetParam()(), "d");
    shown->select({"d/a.txt"});
    const auto answer = test::on_dialog([&](GtkWidget* dialog) {
      // The view goes while its dialog is still open, and the answer is given afterwards.
      gtk_widget_destroy(shown->widget());
      gtk_entry_set_text(test::first_entry(dialog), "late");
      gtk_window_activate_default(GTK_WINDOW(dialog));
    });
    shown->activate(action);
  }
  // The rename is still carried out: a.txt is missing and late is there. A folder made from the
  // first answer would already have held that name, so create-folder did nothing once its view was
  // gone.
  EXPECT_THAT(test::list_folder("d"), ElementsAre("b.txt", "c.png", "late", "sub"));

  shown.emplace(GetParam()(), "d");
  // The view loses its owner while the call that opened its menu is still running, and that call
  // has to return without trouble.
  const auto answer = test::on_menu([&](GtkWidget*) { shown.reset(); });
  kestro_standard_view_context_menu_folder(shown->view.get());
}

TEST_P(StandardView, EachViewDecidesAboutItsOwnThumbnails) {
  const auto draws_thumbnails = [](const test::FolderView& folder_view) {
    const auto& s = folder_view.view->state;
    return glue::get_property<bool>(s.icon_renderer.get(), "thumbnails") &&
           glue::get_property<bool>(s.icon_factory.get(), "show-thumbnails");
  };
  kestro_preferences_set_boolean("misc-show-thumbnails", false);
  // Setting the flags on one view fixes its choice, so it keeps its thumbnails while the
  // preference changes, and the other view follows the preference.
  g_object_set(view(), "view-flags", 15, nullptr);
  const test::FolderView other(GetParam()(), "d", 620);
  EXPECT_TRUE(draws_thumbnails(*shown));
  EXPECT_FALSE(draws_thumbnails(other));
  // The preference reaches every view at once.
  kestro_preferences_set_boolean("misc-show-thumbnails", true);
  EXPECT_TRUE(draws_thumbnails(other));
  kestro_preferences_set_boolean("misc-show-thumbnails", false);
  EXPECT_FALSE(draws_thumbnails(other));
  EXPECT_TRUE(draws_thumbnails(*shown));

  g_object_set(view(), "view-flags", KESTRO_VIEW_FLAG_METADATA, nullptr);
  EXPECT_EQ(glue::get_property<int>(view(), "view-flags"), 15) << "icons and names are never both off";
}

// Offers one action for anything, labelled with what it was asked about.
void add_menu_provider() {
  // Static, so that the functions below can use it without a capture; with one they could not turn
  // into the plain function pointers that the interface holds. The caller gets a list of one new
  // action.
  static constexpr auto offer = [](const std::string& label) {
    return g_list_prepend(nullptr, gtk_action_new("offered", label.c_str(), nullptr, nullptr));
  };
  // A type name can be registered once per process, hence the static. The module also hands out
  // the address of this variable, which must stay valid after the function has returned.
  static const GType type = [] {
    const GType provider =
        g_type_register_static_simple(G_TYPE_OBJECT, "TestMenuProvider", sizeof(GObjectClass), nullptr,
                                      sizeof(GObject), nullptr, GTypeFlags{});
    const GInterfaceInfo info{[](gpointer iface, gpointer) {
      auto* slots = static_cast<KestroxMenuProviderIface*>(iface);
      slots->get_file_actions = [](KestroxMenuProvider*, GtkWidget*, GList* files) {
        return offer(glue::format("Offer for %u files", g_list_length(files)));
      };
      slots->get_folder_actions = [](KestroxMenuProvider*, GtkWidget*, KestroxFileInfo*) {
        return offer("Offer for the folder");
      };
    }};
    g_type_add_interface_static(provider, KESTROX_TYPE_MENU_PROVIDER, &info);
    return provider;
  }();
  kestrox_provider_factory_add_static_module(
      glue::adopt(kestrox_provider_factory_get_default()).get(), [](auto) {}, [] {},
      [](const GType** types, int* count) {
        *types = &type;
        *count = 1;
      });
}

TEST_P(StandardView, ContextMenusHoldTheCurrentOffersOfExtensions) {
  add_menu_provider();
  const std::pair<Names, const char*> cases[] = {{{"d/a.txt", "d/b.txt"}, "Offer for 2 files"},
                                                 {{"d/a.txt"}, "Offer for 1 files"},
                                                 {{}, "Offer for the folder"}};
  for (const auto& [names, label] : cases) {
    shown->select(names);
    // The label says what the provider was asked about, so an offer kept from the previous menu
    // would not match. With no names selected, the folder's own offer is expected.
    const auto answer = test::on_menu([label = label](GtkWidget* menu) { test::choose(menu, label); });
    kestro_standard_view_context_menu(shown->view.get(), 0, GDK_CURRENT_TIME);
  }
}

}  // namespace

/*
 * Tests the entry in which a path is typed, inside the location bar and the location dialog. Text
 * is resolved to a file as it changes, and the parent folder is listed to complete the name being
 * typed. The completed part is inserted as a selection, so typing on replaces it and Tab accepts
 * it; text() shows it in brackets. Return turns the result into a request to open the folder,
 * which the fixture records. Two tests at the end check helper functions on plain strings.
 */
#include "kestro/location/kestro-path-entry.h"

#include "kestro/location/kestro-location-bar.h"
#include "kestro/location/kestro-location-dialog.h"
#include "kestro/location/kestro-location-entry.h"
#include "kestro/location/kestro-path-text.h"
#include "kestro/model/kestro-preferences.h"
#include "support/places.h"

namespace {

using test::home;
using test::Lines;

class LocationEntry : public test::PlacesTest {
 protected:
  // One name, music, is the beginning of another, musical, so completion meets both an ambiguous
  // and a unique case.
  LocationEntry() {
    for (const char* folder : {"music/live", "musical", "videos", "ä1", "ö2"})
      test::make_folder(home(folder));
    bar = glue::create<GtkWidget>(KESTRO_TYPE_LOCATION_ENTRY);
    entry = test::find_widgets(bar, KESTRO_TYPE_PATH_ENTRY).at(0);
    drive(bar);
    show(bar, 700, -1);
  }

  // Passes the text the way the bar gets it when it takes the focus, then waits so that a
  // completion has been inserted before the test looks.
  void start(const char* text) {
    kestro_location_bar_accept_focus(KESTRO_LOCATION_BAR(bar), text);
    test::settle();
  }

  // With the selection in brackets.
  std::string text() {
    int start = 0;
    int end = 0;
    // The bounds count characters, as does gtk_editable_get_chars(), so names with umlauts are
    // split correctly. An end of -1 means the rest of the text.
    const bool selected = gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &start, &end);
    const auto part = [&](int from, int to) {
      return glue::take_string(gtk_editable_get_chars(GTK_EDITABLE(entry), from, to));
    };
    return selected ? part(0, start) + "[" + part(start, end) + "]" + part(end, -1) : part(0, -1);
  }

  KestroFile* current() { return kestro_path_entry_get_current_file(KESTRO_PATH_ENTRY(entry)); }

  // The entry may have no completion yet.
  int count_completions() {
    GtkEntryCompletion* completion = gtk_entry_get_completion(GTK_ENTRY(entry));
    return completion ? gtk_tree_model_iter_n_children(gtk_entry_completion_get_model(completion), nullptr)
                      : 0;
  }

  GtkWidget* bar;
  GtkWidget* entry;
};

TEST_F(LocationEntry, TextsResolve) {
  const std::string above_home = name_of(file(home("..")).get());
  // In the relative case the two steps up cancel music/live, so the result is videos in the home
  // folder. A path that does not exist, an unknown user and an http address give no file.
  const std::pair<std::string, std::string> cases[] = {{"/", "/"},
                                                       {"~", "~"},
                                                       {"~/..", above_home},
                                                       {"music/live/../../videos", "~/videos"},
                                                       {"trash:///", "trash:///"},
                                                       {test::uri(home("music")), "~/music"},
                                                       {"~/missing", "<none>"},
                                                       {"~nosuchuser/x", "<none>"},
                                                       {"http://host/", "<none>"}};
  for (const auto& [typed, expected] : cases) {
    gtk_entry_set_text(GTK_ENTRY(entry), typed.c_str());
    EXPECT_EQ(name_of(current()), expected) << typed;
  }
}

TEST_F(LocationEntry, ShowsAFolderWithoutListingIt) {
  go(home("music"));
  EXPECT_EQ(text(), home("music/"));
  // Showing a folder must not read its contents; listing waits until somebody types.
  EXPECT_EQ(count_completions(), 0);
  // The entry follows its file, so a rename from elsewhere changes the text with it.
  ASSERT_TRUE(kestro_file_rename(current(), "songs", nullptr));
  EXPECT_EQ(text(), home("songs/"));

  // The byte 0xe9 alone is not UTF-8, so the path cannot be written as text and the URI is shown.
  go(test::make_folder("caf\xe9"));
  EXPECT_EQ(text(), test::uri(test::path("caf\xe9")));
  start("~/v");
  test::press_keys("Escape Escape");  // the first may only close the list
  // Giving up restores the folder's own text, fully selected, so that the next key replaces it.
  EXPECT_EQ(text(), "[" + test::uri(test::path("caf\xe9")) + "]");
}

TEST_F(LocationEntry, TypingCompletesFromTheParentFolder) {
  start("~/");
  test::type_text("m");
  // Both music and musical match, so completion stops at what they share and adds no slash. With
  // the a typed later one match is left, and the slash comes with it.
  EXPECT_EQ(text(), "~/m[usic]");
  test::type_text("usic");
  EXPECT_EQ(text(), "~/music");
  // The reload falls in the middle of typing and must not spoil the completion that follows.
  kestro_file_reload(current());
  test::type_text("a");
  EXPECT_EQ(text(), "~/musica[l/]");
  test::press_keys("Return");

  // The folder holds a child whose name starts like its own. Return must open the folder that was
  // typed and not go on into the child.
  test::make_folder(home("videos/videos of cats"));
  start("~/");
  test::type_text("videos");
  test::press_keys("Return");
  // Nothing has this name, so Return adds no third request.
  start("~/nothing");
  test::press_keys("Return");
  EXPECT_EQ(requests, (Lines{"~/musical", "~/videos"}));
}

TEST_F(LocationEntry, TabAcceptsOrCompletes) {
  start("~/v");
  EXPECT_EQ(text(), "~/v[ideos/]");
  test::press_keys("Tab");
  EXPECT_EQ(text(), "~/videos/");
  EXPECT_EQ(name_of(current()), "~/videos");

  start("~/mus");
  // The selection was the completed "ic", so BackSpace removes just that. It must not be completed
  // again at once, or deleting would be impossible.
  test::press_keys("BackSpace");
  EXPECT_EQ(text(), "~/mus");
  // With nothing selected, Tab completes as far as the candidates agree. The focus stays in the
  // entry, although Tab would normally move it on.
  test::press_keys("Tab");
  EXPECT_EQ(text(), "~/music");
  EXPECT_TRUE(gtk_widget_has_focus(entry));
}

TEST_F(LocationEntry, ChoosingFromTheListReplacesTheName) {
  // The completion list holds the grab while it is open, so the window with the grab is the list.
  // -1 means that none is up, which differs from a list without rows.
  const auto listed = [] {
    GtkWidget* list = gtk_grab_get_current();
    if (!GTK_IS_WINDOW(list)) return -1;
    GtkWidget* rows = test::find_widgets(list, GTK_TYPE_TREE_VIEW).at(0);
    return gtk_tree_model_iter_n_children(gtk_tree_view_get_model(GTK_TREE_VIEW(rows)), nullptr);
  };
  start("~/");
  test::type_text("v");
  EXPECT_EQ(text(), "~/v[ideos/]");
  ASSERT_TRUE(test::run_until([&] { return listed() >= 0; }));
  EXPECT_EQ(listed(), 1) << "what the typed name can become, not all that the completed folder holds";
  test::press_keys("Escape");

  start("~/");
  test::type_text("mu");
  ASSERT_TRUE(test::run_until([&] { return listed() >= 0; }));
  EXPECT_EQ(listed(), 2);
  // The second row is musical. Return on a row fills in the name in place of the typed "mu", with
  // a slash so that typing can go on below it.
  test::press_keys("Down Down Return");
  EXPECT_EQ(text(), "~/musical/");
}

TEST_F(LocationEntry, ANameThatIsNoUtf8CompletesToItsUri) {
  // The literal is split because a hexadecimal escape takes in all the hex digits that follow, and
  // the d of dir would be one.
  test::make_folder(
      home("odd\xff"
           "dir"));
  const std::string uri =
      test::uri(home("odd\xff"
                     "dir"));
  start("~/od");
  EXPECT_EQ(text(), "~/od[d]") << "as far as the text can spell it";
  // The first Tab accepts the selected d. The second has a single candidate that text cannot
  // spell, so the whole entry turns into its URI.
  test::press_keys("Tab Tab");
  EXPECT_EQ(text(), uri);
  test::press_keys("Return");
  EXPECT_EQ(requests, Lines{name_of(file(home("odd\xff"
                                              "dir"))
                                        .get())});

  start("~/");
  test::type_text("o");
  ASSERT_TRUE(test::run_until([] { return GTK_IS_WINDOW(gtk_grab_get_current()); }));
  test::press_keys("Down Return");
  EXPECT_EQ(text(), uri);
}

// The list would measure each row that it gets.
TEST_F(LocationEntry, TheListGetsAtMostAScreenful) {
  for (int i = 0; i < 300; ++i) test::make_folder(home(glue::format("many/f%03d", i)));
  start("~/many/");
  test::type_text("f");
  // On a screen 768 pixels high this allows 48 rows, far fewer than the 300 matches.
  const int screenful = gdk_screen_get_height(gdk_screen_get_default()) / 16;
  EXPECT_TRUE(test::run_until([&] { return count_completions() > 0; }));
  EXPECT_LE(count_completions(), screenful);
  // The text is now f29. Those ten come last among the 300, so they are found only if matching
  // uses the whole folder and not the rows already in the list.
  test::type_text("29");
  EXPECT_EQ(count_completions(), 10) << "f290 to f299";
}

TEST_F(LocationEntry, DeletionKeysKnowAboutSlashes) {
  // Ctrl+w skips slashes at the end, then removes the name before them and keeps the slash in
  // front. With the caret inside bc it removes just the b. With the preference set, BackSpace
  // removes a whole name when a slash precedes the caret, but otherwise one character. On an empty
  // text it does nothing.
  const struct {
    const char* before;
    const char* keys;
    bool rox;
    const char* after;
  } cases[] = {{"/ä/user/döcs//", "ctrl+w", false, "/ä/user/"},
               {"/a/bc", "Left ctrl+w", false, "/a/c"},
               {"/", "ctrl+w BackSpace", false, ""},
               {"/a/bc/", "BackSpace", false, "/a/bc"},
               {"/a/bc/", "BackSpace", true, "/a/"},
               {"/a/bc", "BackSpace", true, "/a/b"},
               {"/a/bc", "Left ctrl+u", false, "c"}};
  const auto preferences = kestro_preferences_get();
  for (const auto& [before, keys, rox, after] : cases) {
    kestro_preferences_set_boolean("rox-backspace", rox);
    start(before);
    test::press_keys(keys);
    EXPECT_EQ(text(), after) << keys << " on " << before;
  }
}

TEST_F(LocationEntry, TheIconHasTheFoldersMenuAndDragsIt) {
  go(home("music"));
  int menus = 0;
  glue::on(bar, "popup-folder-menu", [&] { ++menus; });
  test::click(entry, 10, 10, 3);
  EXPECT_EQ(menus, 1);

  std::string dropped;
  GtkWidget* target = gtk_event_box_new();
  // No targets are given at first; the next call adds those for URIs. Only a move is accepted, so
  // the icon has to offer one.
  gtk_drag_dest_set(target, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_MOVE);
  gtk_drag_dest_add_uri_targets(target);
  glue::on(target, "drag-data-received", [&](GdkDragContext*, int, int, GtkSelectionData* data) {
    dropped = glue::take_strings(gtk_selection_data_get_uris(data)).at(0);
  });
  // Moved down so that the target does not cover the entry from which the drag starts.
  gtk_window_move(GTK_WINDOW(show(target, 100, 100)), 0, 300);
  start(nullptr);
  test::Drag drag(entry, 10, 10);
  drag.move_to(target, 50, 50);
  drag.drop();
  EXPECT_TRUE(test::run_until([&] { return dropped == test::uri(home("music")); })) << dropped;
  test::settle();
  // The drag must carry the folder and leave the text in the entry alone.
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), home("music/").c_str());

  test::xdotool({"keydown", "ctrl"});
  test::click(entry, 10, 10);
  test::xdotool({"keyup", "ctrl"});
  // The control click hits the icon, before the text, so the path is cut down to the root.
  EXPECT_EQ(requests, Lines{"/"});
}

TEST_F(LocationEntry, TheDropDownListsTheShortcuts) {
  // The bookmark is written after the bar was built, so the menu has to read the shortcuts when it
  // opens.
  test::write_file(home(".gtk-bookmarks"), test::uri(home("videos")) + "\n");
  GtkWidget* button = test::find_widgets(bar, GTK_TYPE_TOGGLE_BUTTON).at(0);
  EXPECT_THAT(run_menu([&] { test::click(button); }, "videos"),
              testing::ElementsAre(testing::_, "Trash", "File System", "-", "videos"));
  EXPECT_EQ(requests, Lines{"~/videos"});
  // The button is pressed in while its menu is open and must come out again once a choice is made.
  EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button)));
}

TEST_F(LocationEntry, TheDialogOpensOnlyWhatExists) {
  auto* dialog = KESTRO_LOCATION_DIALOG(kestro_location_dialog_new());
  kestro_location_dialog_set_selected_file(dialog, file(home()).get());
  std::vector<int> responses;
  glue::on(dialog, "response", [&](int response) { responses.push_back(response); });
  test::present(GTK_WIDGET(dialog));
  // The x makes a name that does not exist, so the button for accepting is disabled. Ctrl+w then
  // removes it, v is completed to videos, and Return accepts.
  test::press_keys("End x");
  EXPECT_FALSE(
      gtk_widget_get_sensitive(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT)));
  test::press_keys("ctrl+w v Return");
  // The comparison with the whole list shows that Return gave one response, with none from the
  // text that was refused before.
  EXPECT_EQ(responses, std::vector<int>{GTK_RESPONSE_ACCEPT});
  EXPECT_EQ(name_of(kestro_location_dialog_get_selected_file(dialog)), "~/videos");
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

TEST(PathText, ACommonPrefixEndsBetweenCharacters) {
  // In UTF-8 ä is C3 A4 and ö is C3 B6. Comparing bytes would keep the shared C3, which is half a
  // character.
  EXPECT_EQ(kestro_path_text_common_prefix("xä", "xö"), "x");
  EXPECT_EQ(kestro_path_text_common_prefix("xä", "xäb"), "xä");
}

TEST(PathText, AControlClickCutsAfterTheClickedFolder) {
  // Offset 7 is the c of local, so the text is cut after the slash that ends that name. In the
  // last two cases no further name follows the clicked folder, so there is nothing to cut and no
  // value comes back.
  EXPECT_EQ(kestro_path_text_cut_after("/usr/local/bin", 7), "/usr/local/");
  EXPECT_EQ(kestro_path_text_cut_after("/usr/local/bin", 0), "//");
  EXPECT_EQ(kestro_path_text_cut_after("/usr/local//", 7), std::nullopt);
  EXPECT_EQ(kestro_path_text_cut_after("/usr/local", 7), std::nullopt);
}

}  // namespace

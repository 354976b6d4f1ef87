/*
 * Drives whole file manager windows through actions, key presses and preferences, then checks what
 * a user would see: the folder, the kind of view, the bars, menus and dialogs. The fixture keeps
 * one current window, and its helpers look widgets up in that window afresh at each call, because
 * a change of view or pane replaces them. Folders and files are made on disk first, and changes
 * that reach the window by way of the disk or the window manager are awaited with test::run_until.
 * An expected dialog has to be announced through dialogs.expect before the step that raises it.
 */
#include "kestro/app/kestro-program.h"
#include "kestro/location/kestro-location-buttons.h"
#include "kestro/location/kestro-location-entry.h"
#include "kestro/location/kestro-path-entry.h"
#include "kestro/side-pane/kestro-side-pane.h"
#include "kestro/views/kestro-clipboard-manager.h"
#include "kestro/views/kestro-component.h"
#include "kestro/views/kestro-navigator.h"
#include "kestro/views/kestro-standard-view-private.h"
#include "kestro/views/kestro-view.h"
#include "support/application.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;

// The helpers act on whatever window points to, which is the window opened last unless a test
// assigns another. A test that destroys its window must open a new one before it uses them again.
class Window : public test::ApplicationTest {
 protected:
  // Replaces the pointer without closing the window it pointed to, so several calls leave several
  // windows open. The desktop test counts on that.
  void open(std::string_view folder) { window = open_window(folder); }

  // Makes the folder before going there, so that a test can name one it has not created. The main
  // loop settles before the return, and callers can check the result at once.
  void go_to(std::string_view folder) {
    kestro_window_set_current_directory(KESTRO_WINDOW(window), file(test::make_folder(folder)).get());
    test::settle();
  }

  void activate(const char* name) {
    gtk_action_activate(action(window, name));
    test::settle();
  }

  // Only for actions that are toggles. Radio actions qualify too, since GtkRadioAction derives
  // from GtkToggleAction.
  bool is_active(const char* name) {
    return gtk_toggle_action_get_active(GTK_TOGGLE_ACTION(action(window, name)));
  }

  // Returns nullptr if the window holds no widget of the type, which tests use to check that a bar
  // or pane is absent. With several matches the first one found counts.
  GtkWidget* child(GType type) {
    const auto found = test::find_widgets(window, type);
    return found.empty() ? nullptr : found.front();
  }

  // Gives the name of the concrete class, not of the type asked for: KESTRO_TYPE_VIEW may yield
  // "KestroIconView". Without a match the result is "none".
  std::string type_of(GType type) { return child(type) ? G_OBJECT_TYPE_NAME(child(type)) : "none"; }
  // Do not keep the result across a change of view, which puts another widget in its place.
  KestroView* view() { return KESTRO_VIEW(child(KESTRO_TYPE_VIEW)); }
  int view_flags() { return glue::get_property<int>(view(), "view-flags"); }

  // Reads the names from the model behind the view, so files scrolled out of sight count as well.
  // They are sorted here to keep the result independent of the order the view has chosen.
  std::vector<std::string> shown() {
    KestroListModel* model = KESTRO_STANDARD_VIEW(view())->state.model.get();
    std::vector<std::string> names;
    for (int i = 0; i < kestro_list_model_get_num_files(model); ++i)
      names.emplace_back(kestro_file_get_display_name(kestro_list_model_get_nth_file(model, i)));
    std::ranges::sort(names);
    return names;
  }

  // Reads a string unless told otherwise; numeric preferences need the type spelled out, as in
  // preference<int>("last-window-width").
  template <typename T = std::string>
  static T preference(const char* name) {
    return glue::get_property<T>(kestro_preferences_get().get(), name);
  }

  // Replaces the whole bookmark file with one line per name, a URI followed by the name. Targets
  // are numbered by position: {"in/out", "second"} makes "in/out" lead to marked1 and "second" to
  // marked2.
  static void write_bookmarks(const std::vector<std::string>& names) {
    std::string lines;
    int number = 0;
    for (const std::string& name : names)
      lines += test::uri(test::make_folder("marked" + std::to_string(++number))) + " " + name + "\n";
    test::write_file(test::home(".gtk-bookmarks"), lines);
  }

  GtkWidget* window = nullptr;
};

// Folders

TEST_F(Window, RefusesWhatIsNoFolderAndLeavesOneThatIsDeleted) {
  open("outer/middle/inner");
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "inner - File Manager");
  dialogs.expect(GTK_RESPONSE_CLOSE);
  // The target exists but is a plain file, so this must end in the error dialog with the window
  // still in the old folder.
  kestro_window_set_current_directory(KESTRO_WINDOW(window), file(test::write_file("plain")).get());
  EXPECT_THAT(dialogs.texts(), ElementsAre(HasSubstr("Failed to open folder \"file:///")));
  EXPECT_EQ(folder_of(window), "outer/middle/inner");

  // Takes away the current folder together with its parent, so the window has to climb two levels
  // to the nearest folder left, which is outer.
  test::run({"rm", "-r", "outer/middle"});
  EXPECT_TRUE(test::run_until([&] { return folder_of(window) == "outer"; }));
}

// The history is one, two, three, and the middle entry vanishes while the window shows three. A
// failed step back must neither move the position nor drop the entry, so that Back works again
// once the folder is there.
TEST_F(Window, AHistoryEntryThatIsGoneSaysWhyAndStays) {
  open("one");
  go_to("two");
  go_to("three");
  ASSERT_EQ(rmdir(test::path("two").c_str()), 0);
  // Over the window, though the toolbar that has a Back button is not shown.
  dialogs.expect(GTK_RESPONSE_CLOSE, [&](GtkWidget* box) {
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(box)), GTK_WINDOW(window));
  });
  activate("back");
  EXPECT_THAT(dialogs.texts(),
              ElementsAre(testing::AllOf(HasSubstr("\"two\""), HasSubstr("No such file or directory"))));
  EXPECT_EQ(folder_of(window), "three");
  // Had the position moved back despite the error, there would be something to go forward to.
  EXPECT_FALSE(gtk_action_get_sensitive(action(window, "forward")));

  test::make_folder("two");
  activate("back");
  EXPECT_EQ(folder_of(window), "two");
  activate("back");
  EXPECT_EQ(folder_of(window), "one");
}

TEST_F(Window, FollowsTheFolderWhenAnotherProgramRenamesAFolderAboveAndMakesItAgain) {
  test::write_file("x/y/z/old");
  open("x/y/z");
  ASSERT_THAT(shown(), ElementsAre("old"));
  // The old folder lives on as x.old/y/z with its file "old", while a different folder takes over
  // the path. The list must turn into just "new", which shows that the window goes by the path and
  // not by the folder that moved.
  test::run({"sh", "-c", "mv x x.old && mkdir -p x/y/z && touch x/y/z/new"});
  ASSERT_TRUE(test::run_until([&] { return shown() == std::vector<std::string>{"new"}; }));
  EXPECT_EQ(folder_of(window), "x/y/z");
  // A watch still attached to the moved folder would bring "stale" into the list. Removing "new"
  // gives the test a visible change to wait for, and the second look after settling catches an
  // event that comes late.
  test::write_file("x.old/y/z/stale");
  test::run({"rm", "x/y/z/new"});
  EXPECT_TRUE(test::run_until([&] { return shown().empty(); }));
  test::settle();
  EXPECT_THAT(shown(), ElementsAre());

  // This time nothing takes the place of x. The condition also rules out x.older, so the window
  // may not follow the rename either.
  test::run({"mv", "x", "x.older"});
  EXPECT_TRUE(test::run_until([&] { return !folder_of(window).starts_with("x"); })) << folder_of(window);
}

TEST_F(Window, ComesBackToWhereItWasScrolled) {
  for (int i = 0; i < 400; ++i) test::write_file(glue::format("many/%03d", i));
  open("many");
  // File names are their own numbers, so atoi turns "many/200" into 200. With no visible file yet
  // the result is -1, which is 201 away from 200 and keeps scrolls_to_200 waiting.
  const auto first_visible = [&] {
    glue::Ref<KestroFile> first;
    kestro_view_get_visible_range(view(), &first, nullptr);
    return first ? atoi(kestro_file_get_display_name(first.get())) : -1;
  };
  // Accepts 170 to 230 as the first visible file, because the views lay their items out
  // differently and cannot all put the same one at the top.
  const auto scrolls_to_200 = [&] {
    return test::run_until([&] { return abs(first_visible() - 200) <= 30; });
  };
  kestro_view_scroll_to_file(view(), file("many/200").get(), false, true, 0, 0);
  ASSERT_TRUE(scrolls_to_200());

  go_to("other");
  activate("back");
  EXPECT_TRUE(scrolls_to_200());
  activate("view-as-compact-list");
  EXPECT_TRUE(scrolls_to_200()) << "after a change of view";
  activate("open-new-window");
  // From here on view() and first_visible look into the window that was just opened; without this
  // line they would go on checking the old one.
  window = windows().back();
  EXPECT_TRUE(scrolls_to_200()) << "in a new window";
}

// A view that comes in scrolled to the selection it takes over.
TEST_F(Window, TheFirstKeyCountsInANewView) {
  for (int i = 0; i < 300; ++i) test::write_file(glue::format("many/%03d", i));
  open("many");
  const auto selected = [&] {
    return test::vfs_names(
        kestro_file_list_to_path_list(kestro_component_get_selected_files(KESTRO_COMPONENT(view()))));
  };
  // Selects the last file, so that the first view to come in already has a selection at the far
  // end of the list.
  test::press_keys("End");
  // The inner loop finishes with End, so each kind of view takes over many/299 and must reach
  // many/000 with a single Home. A key lost while the view scrolls to its selection would leave
  // many/299 selected.
  for (const char* kind : {"ctrl+alt+d", "ctrl+alt+l", "ctrl+alt+d", "ctrl+alt+t", "ctrl+alt+i"}) {
    for (const auto& [key, name] : {std::pair{"Home", "many/000"}, {"End", "many/299"}}) {
      test::press_keys(kind);
      test::settle();
      test::press_keys(key);
      EXPECT_THAT(selected(), ElementsAre(name)) << kind << " " << key;
    }
  }
}

TEST_F(Window, OffersToEmptyTheTrashOnlyThere) {
  test::write_file("a");
  open("");
  EXPECT_FALSE(gtk_action_get_visible(action(window, "empty-trash")));
  activate("open-trash");
  EXPECT_TRUE(gtk_action_get_visible(action(window, "empty-trash")));
  EXPECT_FALSE(gtk_action_get_sensitive(action(window, "empty-trash")));
  EXPECT_FALSE(gtk_action_get_sensitive(action(window, "open-parent")));

  // The trash is already on show when it gets its first file, so the action has to become
  // sensitive by itself, without the folder being opened again.
  kestro_application_unlink_files(application.get(), window, files({"a"}));
  EXPECT_TRUE(test::run_until([&] { return gtk_action_get_sensitive(action(window, "empty-trash")); }));
  dialogs.expect(GTK_RESPONSE_CLOSE);
  // The key leads to an error dialog even though the open-parent action is insensitive here.
  test::press_keys("BackSpace");
  EXPECT_THAT(dialogs.texts(), ElementsAre(HasSubstr("Failed to open parent folder")));
}

// Views and their settings

TEST_F(Window, TheKindOfViewComesFromThePreferences) {
  // The default view wins if it names a view that can be created, and "void" hands the choice to
  // the last view. Base types such as KestroStandardView and unrelated ones such as GtkButton are
  // passed over, and if nothing usable is left the icon view is taken.
  const struct {
    const char* default_view;
    const char* last_view;
    const char* expected;
  } cases[] = {
      {"void", "KestroCompactView", "KestroCompactView"},
      {"KestroDetailsView", "KestroCompactView", "KestroDetailsView"},
      {"KestroStandardView", "void", "KestroIconView"},
      {"void", "KestroView", "KestroIconView"},
      {"GtkButton", "void", "KestroIconView"},
  };
  for (const auto& [default_view, last_view, expected] : cases) {
    set_preference("default-view", default_view);
    set_preference("last-view", last_view);
    open("");
    EXPECT_EQ(type_of(KESTRO_TYPE_VIEW), expected);
    EXPECT_EQ(preference("last-view"), expected);

    // Changed behind the back of the open window. If closing wrote the window's own kind of view
    // again, this value would be lost.
    set_preference("last-view", "KestroThumbnailsView");
    gtk_widget_destroy(window);
    EXPECT_EQ(preference("last-view"), "KestroThumbnailsView") << "closing chooses no view";
  }
}

TEST_F(Window, SavedSettingsComeBackWithTheirFolder) {
  open("photos");
  activate("view-as-detailed-list");
  activate("show-icon");
  g_object_set(window, "zoom-level", KESTRO_ZOOM_LEVEL_LARGE, nullptr);
  // The recursive save hands the kind of view, the zoom level and the visible parts down to the
  // folders below. The window size is not handed down: photos reopens 700 wide, but photos/deep/er
  // takes 500 from the preferences.
  activate("save-folder-settings-recursively");
  gtk_window_resize(GTK_WINDOW(window), 700, 300);
  // The window manager carries out a resize later. Saving before the allocation has changed would
  // store the old width.
  ASSERT_TRUE(test::run_until([&] { return window->allocation.width == 700; }));
  activate("save-folder-settings");
  gtk_widget_destroy(window);
  // The general preferences now all differ from what was saved for the folder, so a match further
  // down can only come from the folder's own settings.
  set_preference("last-view", "KestroIconView");
  set_preference("last-details-view-zoom-level", KESTRO_ZOOM_LEVEL_SMALL);
  set_preference("last-window-width", 500);

  open("photos");
  EXPECT_EQ(window->allocation.width, 700);
  open("photos/deep/er");
  EXPECT_EQ(window->allocation.width, 500);
  EXPECT_EQ(type_of(KESTRO_TYPE_VIEW), "KestroDetailsView");
  EXPECT_TRUE(is_active("view-as-detailed-list"));
  EXPECT_EQ(view_flags(), KESTRO_VIEW_FLAG_NAME);
  EXPECT_FALSE(is_active("show-icon"));
  EXPECT_EQ(kestro_view_get_zoom_level(view()), KESTRO_ZOOM_LEVEL_LARGE);
  go_to("other");
  EXPECT_EQ(type_of(KESTRO_TYPE_VIEW), "KestroIconView");

  // A folder's own settings never become the general ones.
  set_preference("default-view", "KestroDetailsView");
  // Entering photos brings its LARGE zoom back, but the general level for details views must stay
  // SMALL, and last-view must keep naming the icon view.
  go_to("third");
  go_to("photos");
  EXPECT_EQ(kestro_view_get_zoom_level(view()), KESTRO_ZOOM_LEVEL_LARGE);
  EXPECT_EQ(preference<int>("last-details-view-zoom-level"), KESTRO_ZOOM_LEVEL_SMALL);
  EXPECT_EQ(preference("last-view"), "KestroIconView");
}

TEST_F(Window, ZoomStopsAtItsEndsAndItemsKeepAnIconOrAName) {
  open("");
  // Both minus keys have to work, and presses that come after the smallest level is reached must
  // change nothing.
  test::press_keys("ctrl+minus ctrl+minus ctrl+KP_Subtract ctrl+KP_Subtract");
  EXPECT_EQ(kestro_view_get_zoom_level(view()), KESTRO_ZOOM_LEVEL_SMALLEST);
  EXPECT_FALSE(gtk_action_get_sensitive(action(window, "zoom-out")));
  test::press_keys("ctrl+equal");
  EXPECT_EQ(glue::get_property<int>(window, "zoom-level"), KESTRO_ZOOM_LEVEL_NORMAL);

  // Hiding the name is allowed, as the icon remains. Hiding the icon too would leave items with
  // nothing to show, so the second toggle is refused: the flag stays set and the action goes back
  // to active.
  activate("show-name");
  activate("show-icon");
  EXPECT_EQ(view_flags(), KESTRO_VIEW_FLAG_ICON);
  EXPECT_TRUE(is_active("show-icon"));
  // The visible parts belong to a kind of view, so the icon-only choice made above does not carry
  // over to the thumbnails.
  activate("view-as-thumbnails");
  EXPECT_EQ(view_flags(), 15);
  EXPECT_TRUE(is_active("show-name") && is_active("show-metadata"));
}

TEST_F(Window, RemembersItsSizeUnlessItIsTheDesktopOrTheFolderHasOne) {
  std::vector<int> saved;
  // Records each width written to the preferences, however briefly it stays there. The connection
  // is declared after the vector it fills and so is gone before the vector is.
  const auto record = glue::connect(kestro_preferences_get().get(), "notify::last-window-width",
                                    [&] { saved.push_back(preference<int>("last-window-width")); });
  kestro_file_set_metadata(file(test::make_folder("sized")).get(), KESTRO_METAFILE_KEY_GEOMETRY,
                           "5x5,400x300", "", KESTRO_METAFILE_SCOPE_SELF);
  // The first window opened after this becomes the desktop; the one for "sized" is an ordinary
  // window whose folder has a size of its own. Neither may pass its 800 on to the preferences.
  kestro_program_wants_desktop = true;
  for (const char* folder : {"desktop", "sized"}) {
    open(folder);
    test::xdotool({"getwindowfocus", "windowsize", "800", "500"});
  }
  open("");
  test::xdotool({"getwindowfocus", "windowsize", "720", "410"});
  EXPECT_TRUE(test::run_until([] { return preference<int>("last-window-width") == 720; }));
  EXPECT_EQ(preference<int>("last-window-height"), 410);
  // Holds the complete record: an 800 from either earlier window would stand before the 720.
  EXPECT_THAT(saved, ElementsAre(720));
}

TEST_F(Window, TheDesktopIgnoresSettingsAndAccelerators) {
  set_preference("last-view", "KestroDetailsView");
  // Gives the folder that the desktop will show a size of its own, which must lose against the
  // size of the screen.
  kestro_file_set_metadata(file("").get(), KESTRO_METAFILE_KEY_GEOMETRY, "5x5,300x200", "",
                           KESTRO_METAFILE_SCOPE_SELF);
  open("elsewhere");  // gives the actions their accelerators, which all windows share
  kestro_program_wants_desktop = true;
  open("");
  // In an ordinary window these would open another window, change the view and toggle the side
  // pane.
  test::press_keys("ctrl+n ctrl+alt+d F9");

  EXPECT_TRUE(glue::get_property<bool>(window, "desktop-window"));
  EXPECT_EQ(window->allocation.width, gdk_screen_width());
  EXPECT_EQ(type_of(KESTRO_TYPE_VIEW), "KestroIconView");
  EXPECT_EQ(preference("last-view"), "KestroDetailsView");
  EXPECT_FALSE(child(GTK_TYPE_MENU_BAR) || child(KESTRO_TYPE_SIDE_PANE));
  // The window for "elsewhere" and the desktop; ctrl+n has added none.
  EXPECT_EQ(windows().size(), 2u);

  // The desktop does not leave its folder. The parent opens in a third window, which must be an
  // ordinary one.
  test::press_keys("BackSpace");
  ASSERT_EQ(windows().size(), 3u);
  EXPECT_FALSE(glue::get_property<bool>(windows().back(), "desktop-window"));
}

// Bars and panes

TEST_F(Window, TheLastLocationBarSitsInTheToolbar) {
  open("");
  // Tells whether a bar is missing, inside the toolbar or somewhere else in the window, by looking
  // for a toolbar among its ancestors.
  const auto place = [&](GType type) {
    return !child(type)                                             ? "absent"
           : gtk_widget_get_ancestor(child(type), GTK_TYPE_TOOLBAR) ? "toolbar"
                                                                    : "above";
  };
  // Each row toggles one thing and builds on the rows before it, so their order matters. The
  // window starts with just the entry. The buttons join it above, then the new toolbar takes in
  // the entry, being the last bar; with the entry gone the buttons are last and move in instead.
  const struct {
    const char* toggle;
    const char* buttons;
    const char* entry;
    bool toolbar;
  } steps[] = {
      {"view-location-selector-pathbar", "above", "above", false},
      {"view-toolbar", "above", "toolbar", true},
      {"view-location-selector-toolbar", "toolbar", "absent", true},
      {"view-location-selector-pathbar", "absent", "absent", true},
      {"view-toolbar", "absent", "absent", false},
  };
  for (const auto& step : steps) {
    activate(step.toggle);
    EXPECT_STREQ(place(KESTRO_TYPE_LOCATION_BUTTONS), step.buttons) << step.toggle;
    EXPECT_STREQ(place(KESTRO_TYPE_LOCATION_ENTRY), step.entry) << step.toggle;
    EXPECT_EQ(child(GTK_TYPE_TOOLBAR) != nullptr, step.toolbar) << step.toggle;
  }
}

TEST_F(Window, OneSidePaneAtATime) {
  open("");
  EXPECT_EQ(type_of(KESTRO_TYPE_SIDE_PANE), "KestroShortcutsPane");
  test::press_keys("ctrl+t ctrl+h");
  EXPECT_FALSE(is_active("view-side-pane-shortcuts"));
  EXPECT_TRUE(kestro_side_pane_get_show_hidden(KESTRO_SIDE_PANE(child(KESTRO_TYPE_SIDE_PANE))));
  // Closing the pane stores "void" as the last one, yet the second F9 brings back the tree and not
  // the shortcuts, so the kind that was closed is remembered apart from that preference.
  test::press_keys("F9");
  EXPECT_EQ(type_of(KESTRO_TYPE_SIDE_PANE), "none");
  EXPECT_EQ(preference("last-side-pane"), "void");
  test::press_keys("F9");
  EXPECT_EQ(type_of(KESTRO_TYPE_SIDE_PANE), "KestroTreePane");

  // A new window starts with the pane and the hidden files setting that were chosen in the first.
  open("");
  EXPECT_EQ(type_of(KESTRO_TYPE_SIDE_PANE), "KestroTreePane");
  EXPECT_TRUE(kestro_view_get_show_hidden(view()));
}

// A widget in the middle of a gesture holds a grab. Its window has a group of its own, where GTK would
// leave the grab of a destroyed widget behind, and pass the next event to freed memory.
TEST_F(Window, ComponentsTakeTheirGrabsAlong) {
  open("");
  test::press_keys("ctrl+t");
  // Pairs each component with the key that takes it out of the window: F9 closes the side pane,
  // ctrl+alt+d puts another view in place of the current one.
  for (auto [type, keys] : {std::pair{KESTRO_TYPE_SIDE_PANE, "F9"}, {KESTRO_TYPE_VIEW, "ctrl+alt+d"}}) {
    GtkWidget* holder = nullptr;
    for (GtkWidget* widget : test::find_widgets(child(type), GTK_TYPE_WIDGET))
      if (gtk_widget_get_mapped(widget)) holder = widget;
    gtk_grab_add(holder);
    test::press_keys(keys);
    EXPECT_EQ(gtk_window_group_get_current_grab(gtk_window_get_group(GTK_WINDOW(window))), nullptr) << keys;
  }
}

// Another client of the display holding the pointer, so that no menu of this program can take it.
class PointerHeldElsewhere {
 public:
  // The display server grants the pointer to one client at a time. Grabbing it through a second
  // connection makes this process look like another program, and grabs on the default display
  // fail.
  PointerHeldElsewhere() {
    EXPECT_EQ(gdk_pointer_grab(gdk_screen_get_root_window(gdk_display_get_default_screen(other())), FALSE,
                               GDK_BUTTON_PRESS_MASK, nullptr, nullptr, GDK_CURRENT_TIME),
              GDK_GRAB_SUCCESS);
    gdk_display_sync(other());
  }
  ~PointerHeldElsewhere() {
    gdk_display_pointer_ungrab(other(), GDK_CURRENT_TIME);
    // An ungrab waits in the buffer of its own connection, which has no order relative to the
    // default one. Without the sync a menu opened next could still find the pointer taken.
    gdk_display_sync(other());
  }
  // The destructor of a copy would release the pointer while the original still counts on it.
  PointerHeldElsewhere(const PointerHeldElsewhere&) = delete;
  PointerHeldElsewhere& operator=(const PointerHeldElsewhere&) = delete;

 private:
  // Open for good: GDK 2 still dispatches for a display after closing it.
  static GdkDisplay* other() {
    // Opened on first use and shared by all instances, so the connection that releases the pointer
    // is the one that took it.
    static GdkDisplay* const display = gdk_display_open(gdk_display_get_name(gdk_display_get_default()));
    return display;
  }
};

// A menu that could not take the pointer may still have its first item selected, and with it the grab,
// though it has no window: every later event would go to it.
TEST_F(Window, AMenuThatCannotShowHoldsNoGrab) {
  set_preference("show-toolbar", TRUE);
  set_preference("last-window-width", 250);  // too narrow for the whole toolbar
  open("");
  // Gives the Back button a history, so that its arrow has a menu to open.
  go_to("elsewhere");
  // Takes the last toggle button in the holder, which is the arrow that drops down its menu.
  const auto arrow_of = [](GtkWidget* holder) {
    return test::find_widgets(holder, GTK_TYPE_TOGGLE_BUTTON).back();
  };
  // In the narrow window the entry does not fit into the toolbar. Its arrow can take the focus
  // only after the entry has been mapped.
  const auto widen = [&] {
    gtk_window_resize(GTK_WINDOW(window), 800, 400);
    EXPECT_TRUE(test::run_until([&] { return gtk_widget_get_mapped(child(KESTRO_TYPE_LOCATION_ENTRY)); }));
  };
  // The focus functions run when their case comes up, not when the table is built. The overflow
  // case needs the narrow window and the last case widens it, so that one has to stay last.
  const struct {
    const char* menu;
    std::function<GtkWidget*()> focus;
    const char* keys;
  } cases[] = {
      {"menu bar", [] { return nullptr; }, "F10 Down"},
      {"history",
       [&] { return arrow_of(gtk_ui_manager_get_widget(ui_manager(window), "/location-toolbar/back")); },
       "space"},
      {"toolbar overflow", [&] { return arrow_of(child(GTK_TYPE_TOOLBAR)); }, "space"},
      {"location entry", [&] { return widen(), arrow_of(child(KESTRO_TYPE_LOCATION_ENTRY)); }, "space"},
  };
  for (const auto& each : cases) {
    if (GtkWidget* widget = each.focus()) gtk_widget_grab_focus(widget);
    {
      // The pointer is held just while the menu tries to open and is free again for the events
      // that follow.
      const PointerHeldElsewhere held;
      test::press_keys(each.keys);
    }
    test::press_keys("shift");  // the next event, which would go to the menu
    // A grab is kept per window group. A menu may have put its grab into the default group, which
    // the null argument returns, or into the group of the window, so both are checked.
    for (GtkWindowGroup* group : {gtk_window_get_group(nullptr), gtk_window_get_group(GTK_WINDOW(window))}) {
      GtkWidget* grab = gtk_window_group_get_current_grab(group);
      // A grab by a visible widget is fine, for example a menu that did open. The type name in the
      // message is evaluated only on failure, when grab cannot be null.
      EXPECT_TRUE(!grab || gtk_widget_get_mapped(grab)) << each.menu << ": " << G_OBJECT_TYPE_NAME(grab);
    }
    // Closes whatever did open, so that the next case starts without a menu.
    test::press_keys("Escape");
  }
}

TEST_F(Window, TheStatusbarShowsMenuTooltipsOverTheViewsText) {
  test::write_file("a");
  open("");
  // Off and on again, so that the checks below meet a statusbar that was brought back after the
  // window had opened.
  activate("view-statusbar");
  activate("view-statusbar");
  auto* item = GTK_MENU_ITEM(gtk_ui_manager_get_widget(ui_manager(window), "/main-menu/view-menu/reload"));
  // Selecting the item shows its tooltip without the menu being opened. Deselecting must uncover
  // the view's text again, which counts the one file in the folder.
  gtk_menu_item_select(item);
  EXPECT_EQ(test::visible_text(child(GTK_TYPE_STATUSBAR)), "Reload the current folder");
  gtk_menu_item_deselect(item);
  EXPECT_THAT(test::visible_text(child(GTK_TYPE_STATUSBAR)), HasSubstr("1 item"));
}

TEST_F(Window, TheLocationEntryGetsItsEditingKeysFirst) {
  test::write_file("elsewhere/cut.txt");
  open("here");
  // Puts a cut file on the clipboard, so that ctrl+v has two possible meanings: move the file
  // here, or paste text into the entry.
  kestro_clipboard_manager_cut_files(
      kestro_clipboard_manager_get_for_display(gdk_display_get_default()).get(),
      files({"elsewhere/cut.txt"}));
  // Until the window knows that it could paste, ctrl+v would not reach the files in any case and
  // the test would prove nothing.
  ASSERT_TRUE(test::run_until([&] { return gtk_action_get_sensitive(action(window, "paste")); }));
  test::press_keys("ctrl+l ctrl+v");
  auto* entry = GTK_ENTRY(child(GTK_TYPE_ENTRY));
  EXPECT_TRUE(test::run_until([&] { return strstr(gtk_entry_get_text(entry), "cut.txt") != nullptr; }));
  EXPECT_TRUE(test::exists("elsewhere/cut.txt"));

  test::press_keys("alt+Home");
  EXPECT_EQ(folder_of(window), test::home()) << "other accelerators still work";
}

TEST_F(Window, ABarsFolderMenuIsThatOfTheCurrentView) {
  open("");
  // Replaces the first view, so that a bar still bound to that one would be noticed.
  activate("view-as-compact-list");
  bool shown = false;
  GtkWidget* menu = gtk_ui_manager_get_widget(ui_manager(window), "/folder-context-menu");
  // Has to be in place before the popup call, since shown is checked directly after it with no
  // further wait. The callback cancels the menu as soon as it is mapped.
  const auto close_menu = test::when([menu] { return gtk_widget_get_mapped(menu); },
                                     [&] {
                                       shown = true;
                                       gtk_menu_shell_cancel(GTK_MENU_SHELL(menu));
                                     });
  kestro_navigator_popup_folder_menu(KESTRO_NAVIGATOR(child(KESTRO_TYPE_LOCATION_ENTRY)));
  EXPECT_TRUE(shown);
}

// The Go menu

TEST_F(Window, StandardFoldersAreOfferedIfTheyExistedAndCreatedIfTheyWent) {
  for (const char* name : {"Downloads", "Templates"}) test::make_folder(test::home(name));
  open("");
  // Music was not created beforehand, so the menu must not offer it. The item for the folder
  // Downloads is labelled "Download".
  EXPECT_THAT(menu_labels(window, "/main-menu/go-menu"),
              testing::AllOf(IsSupersetOf({"Download", "Templates"}), Not(Contains("Music"))));
  // The item was offered while the folder existed. Choosing it now has to make the folder again
  // and go there.
  ASSERT_EQ(rmdir(test::home("Downloads").c_str()), 0);
  activate("open-downloads");
  EXPECT_EQ(folder_of(window), test::home("Downloads"));

  // Ticks the box in the first message, so that the second activation must pass without one.
  dialogs.expect(GTK_RESPONSE_OK, [](GtkWidget* dialog) {
    gtk_button_clicked(GTK_BUTTON(test::find_labelled(dialog, "Do not display this message again")));
  });
  activate("open-templates");
  activate("open-templates");
  EXPECT_EQ(dialogs.texts().size(), 1u);
}

TEST_F(Window, WithoutAnEntryALocationIsTypedIntoADialog) {
  set_preference("show-entry-location-bar", FALSE);
  open("");
  const std::string target = test::make_folder("target");
  dialogs.expect(GTK_RESPONSE_ACCEPT, [&](GtkWidget* dialog) {
    auto* entry = GTK_ENTRY(test::find_widgets(dialog, GTK_TYPE_ENTRY).at(0));
    EXPECT_STREQ(gtk_entry_get_text(entry), "/");
    // With the "/" selected, the next key typed would replace it instead of continuing the path.
    EXPECT_FALSE(gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), nullptr, nullptr));
    gtk_entry_set_text(entry, target.c_str());
  });
  g_signal_emit_by_name(view(), "start-open-location", "/");
  EXPECT_EQ(folder_of(window), "target");

  // The window goes away while its dialog is still open. Nothing is checked afterwards: the action
  // has to return without touching the destroyed window.
  dialogs.expect(GTK_RESPONSE_ACCEPT, [&](GtkWidget*) { gtk_widget_destroy(window); });
  activate("open-location");
}

TEST_F(Window, AnEntryThatFindsNoRoomInTheToolbarLeavesTheLocationToADialog) {
  set_preference("show-toolbar", TRUE);
  set_preference("last-window-width", 250);
  open("");
  // The entry exists and belongs to the toolbar, but the toolbar has no room to map it. Its mere
  // existence must not keep the dialog from being used.
  GtkWidget* entry = child(KESTRO_TYPE_PATH_ENTRY);
  ASSERT_TRUE(entry && gtk_widget_get_ancestor(entry, GTK_TYPE_TOOLBAR));
  ASSERT_FALSE(gtk_widget_get_mapped(entry));
  dialogs.expect(GTK_RESPONSE_CANCEL);
  activate("open-location");
  EXPECT_THAT(dialogs.texts(), ElementsAre(HasSubstr("Location:")));
  EXPECT_FALSE(gtk_widget_has_focus(entry));
  test::press_keys("a");  // GTK would hand it to the entry, which may never have been realized
}

TEST_F(Window, BookmarksHaveNumberedAccelerators) {
  // The first two names hold characters that are special to GTK: a slash separates the parts of a
  // UI path, and an underscore marks a mnemonic. Both must appear in the menu unchanged.
  std::vector<std::string> names{"in/out", "snake_case"};
  while (names.size() < 31) names.push_back("mark " + std::to_string(names.size() + 1));
  write_bookmarks(names);
  open("");
  EXPECT_THAT(menu_labels(window, "/main-menu/go-menu"), IsSupersetOf({"in/out", "snake_case", "mark 31"}));
  // Ten bookmarks share a modifier, with 0 as the tenth: ctrl covers 1 to 10, alt 11 to 20 and
  // ctrl+alt 21 to 30. So alt+1 is 10 + 1 = 11. The digits of the keypad count too.
  for (const auto& [keys, folder] : {std::pair{"ctrl+1", "marked1"},
                                     {"ctrl+0", "marked10"},
                                     {"alt+1", "marked11"},
                                     {"ctrl+alt+0", "marked30"},
                                     {"ctrl+KP_2", "marked2"}}) {
    test::press_keys(keys);
    EXPECT_EQ(folder_of(window), folder) << keys;
  }
}

TEST_F(Window, AnOutsideEditOfManyBookmarksRebuildsTheGoMenuOnce) {
  std::vector<std::string> names;
  while (names.size() < 50) names.push_back("mark " + std::to_string(names.size() + 1));
  write_bookmarks(names);
  open("");
  // The first reading of the file must be over before the signals are watched, or its rows would
  // be recorded too.
  test::settle();
  // Counts the bookmark actions in all action groups, which tells how far the menu has been
  // rebuilt.
  const auto entries = [this] {
    long count = 0;
    for (GList* group = gtk_ui_manager_get_action_groups(ui_manager(window)); group; group = group->next) {
      for (GtkAction* action :
           glue::take_list<GtkAction>(gtk_action_group_list_actions(GTK_ACTION_GROUP(group->data))))
        count += std::string_view(gtk_action_get_name(action)).starts_with("open-bookmark");
    }
    return count;
  };
  // The file is read again and all its rows replaced; the menu waits for the last of them.
  std::set<long> seen;
  const auto model = kestro_shortcuts_model_get_default();
  // Connected after the ordinary handlers, so each count is taken when those have already reacted
  // to the row.
  const glue::Connection watching[] = {
      glue::connect_after(model.get(), "row-deleted", [&] { seen.insert(entries()); }),
      glue::connect_after(model.get(), "row-inserted", [&] { seen.insert(entries()); })};
  names.push_back("one more");
  write_bookmarks(names);
  ASSERT_TRUE(test::run_until([&] { return entries() == 51; }));
  // While rows came and went, the menu kept its 50 old entries. An update for each row would have
  // left other counts in the set.
  EXPECT_THAT(seen, ElementsAre(50));
}

TEST_F(Window, ARightClickRenamesOrRemovesABookmark) {
  write_bookmarks({"in/out", "second"});
  open("");
  // Opens the Go menu, right-clicks the bookmark and picks the command from the popup. The
  // callback is set up first because the popup appears in the course of the click. Afterwards the
  // Go menu must be closed as well.
  const auto choose = [&](const char* bookmark, const char* command) {
    auto* go = GTK_MENU_ITEM(gtk_ui_manager_get_widget(ui_manager(window), "/main-menu/go-menu"));
    GtkWidget* popup = gtk_ui_manager_get_widget(ui_manager(window), "/bookmark-context-menu");
    const auto pick = test::when([popup] { return gtk_widget_get_mapped(popup); },
                                 [=] {
                                   gtk_menu_shell_activate_item(GTK_MENU_SHELL(popup),
                                                                test::find_labelled(popup, command), TRUE);
                                 });
    test::click(GTK_WIDGET(go));
    test::click(test::find_labelled(gtk_menu_item_get_submenu(go), bookmark), 30, 8, 3);
    EXPECT_FALSE(gtk_widget_get_mapped(gtk_menu_item_get_submenu(go)));
  };

  dialogs.expect(GTK_RESPONSE_OK, [](GtkWidget* dialog) {
    gtk_entry_set_text(GTK_ENTRY(test::find_widgets(dialog, GTK_TYPE_ENTRY).at(0)), "renamed");
  });
  choose("second", "Rename this bookmark");
  choose("in/out", "Remove this bookmark");
  EXPECT_EQ(test::read_file(test::home(".gtk-bookmarks")), test::uri(test::path("marked2")) + " renamed\n");
  // Only marked2 is left and has moved up to first place, so the accelerators must have been
  // numbered again.
  test::press_keys("ctrl+1");
  EXPECT_EQ(folder_of(window), "marked2");
}

}  // namespace

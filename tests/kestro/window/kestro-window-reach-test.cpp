// Long names, menus and keys in a whole window: every control stays on the screen and answers at once.
#include "kestro/location/kestro-location-entry.h"
#include "kestro/views/kestro-component.h"
#include "kestro/views/kestro-details-view.h"
#include "kestro/views/kestro-standard-view-private.h"
#include "support/application.h"
#include "support/dialogs.h"

namespace {

using testing::ElementsAre;

// A name that fills most of what a file system allows, with ends that differ from its middle.
std::string long_name(size_t bytes, char middle = 'o') {
  // The 8 covers "Begin" and "End", so bytes is the length of the whole name: 250 gives 242 middle
  // letters. Fewer than 8 would wrap around, as size_t is unsigned.
  return "Begin" + std::string(bytes - 8, middle) + "End";
}

// Tests call open() before the other helpers, which act on the window it stores. That pointer is
// null until then.
class Reach : public test::ApplicationTest {
 protected:
  void open(std::string_view folder) { window = open_window(folder); }

  // Moves the existing window instead of opening another, so whatever it carries over from one
  // folder to the next is part of the test.
  void go_to(std::string_view folder) {
    kestro_window_set_current_directory(KESTRO_WINDOW(window), file(test::make_folder(folder)).get());
    test::settle();
  }

  void activate(const char* name) {
    gtk_action_activate(action(window, name));
    test::settle();
  }

  // Gives the first match or null. Nested calls narrow the search, as from a window to its
  // location entry to the toggle button inside.
  static GtkWidget* child(GtkWidget* root, GType type) {
    const auto found = test::find_widgets(root, type);
    return found.empty() ? nullptr : found.front();
  }

  // Whether the widget's window lies on the screen from one side to the other.
  static testing::AssertionResult within_screen(GtkWidget* widget) {
    int x = 0;
    int y = 0;
    // Measured at the toplevel, which for a menu is its own popup window, and in screen
    // coordinates. A menu at 700 that is 200 wide ends at 900 and fails on a screen 800 wide.
    gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(widget)), &x, &y);
    const int width = gtk_widget_get_toplevel(widget)->allocation.width;
    // An unmapped widget fails whatever its numbers, since a menu that is not shown has no place
    // on the screen.
    if (gtk_widget_get_mapped(widget) && x >= 0 && x + width <= gdk_screen_width())
      return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "from " << x << " to " << x + width << " on a screen of " << gdk_screen_width()
           << (gtk_widget_get_mapped(widget) ? "" : ", unmapped");
  }

  GtkWidget* window = nullptr;
};

TEST_F(Reach, APathButtonShortensALongNameAndTheWindowStaysNarrow) {
  set_preference("show-buttons-location-bar", TRUE);
  set_preference("show-entry-location-bar", FALSE);
  const std::string name = long_name(199);
  open(name);
  EXPECT_TRUE(within_screen(window));

  GtkWidget* button = test::find_labelled(window, name);
  ASSERT_TRUE(button);
  EXPECT_EQ(glue::take_string(gtk_widget_get_tooltip_text(button)), name);
  EXPECT_FALSE(gtk_widget_get_has_tooltip(test::find_labelled(window, "work"))) << "a short name is whole";

  // As narrow as the window goes, the button still ends within its bar.
  gtk_window_resize(GTK_WINDOW(window), 1, 400);
  // The 1 asked for is raised to the window's minimum width, and the allocations read below change
  // once the resize has been handled.
  test::settle();
  const GtkAllocation& bar = gtk_widget_get_parent(gtk_widget_get_parent(button))->allocation;
  EXPECT_LE(button->allocation.x + button->allocation.width, bar.x + bar.width);
  // Guards against the long name setting the minimum width of the whole window.
  EXPECT_LT(window->allocation.width, gdk_screen_width() / 2);
}

TEST_F(Reach, MenusOfFolderNamesFitOnTheScreen) {
  const std::string name = long_name(250);
  open(name);
  // Both menus below have to list the name, so the bookmark is made before either is opened.
  activate("add-bookmark");
  test::press_keys("alt+g");
  GtkWidget* go_menu = gtk_menu_item_get_submenu(
      GTK_MENU_ITEM(gtk_ui_manager_get_widget(ui_manager(window), "/main-menu/go-menu")));
  EXPECT_THAT(test::visible_text(go_menu), testing::HasSubstr(name));
  EXPECT_TRUE(within_screen(go_menu));
  // An open menu grabs the input and would take the click that follows.
  test::press_keys("Escape Escape");
  {
    SCOPED_TRACE("the location entry's list of places");
    bool checked = false;
    // The checks run while the menu is up, and the cancel comes after them because within_screen
    // needs a mapped menu.
    const auto reader = test::on_menu([&](GtkWidget* menu) {
      EXPECT_THAT(test::visible_text(menu), testing::HasSubstr(name));
      EXPECT_TRUE(within_screen(menu));
      checked = true;
      gtk_menu_shell_cancel(GTK_MENU_SHELL(menu));
    });
    test::click(child(child(window, KESTRO_TYPE_LOCATION_ENTRY), GTK_TYPE_TOGGLE_BUTTON));
    // Without this, a menu that never opened would pass with none of its expectations run.
    EXPECT_TRUE(test::run_until([&] { return checked; }));
  }

  activate("view-toolbar");
  // The folders visited become name, elsewhere, name, and one step back stands on the middle one.
  go_to("elsewhere");
  go_to(name);
  activate("back");                 // which leaves the long name on either side
  for (const int index : {0, 1}) {  // the arrows of Back and of Forward
    SCOPED_TRACE(index);
    // The buttons are told apart by position alone, so another menu button placed before them in
    // the window would shift the indexes.
    auto* tool = GTK_MENU_TOOL_BUTTON(test::find_widgets(window, GTK_TYPE_MENU_TOOL_BUTTON).at(index));
    test::click(child(GTK_WIDGET(tool), GTK_TYPE_TOGGLE_BUTTON));
    GtkWidget* menu = gtk_menu_tool_button_get_menu(tool);
    EXPECT_THAT(test::visible_text(menu), testing::HasSubstr(name));
    EXPECT_TRUE(within_screen(menu));
    test::press_keys("Escape");
  }
}

TEST_F(Reach, EachFolderSizesItsOwnNameColumn) {
  set_preference("last-view", "KestroDetailsView");
  test::write_file("short/a");
  test::write_file("long/" + long_name(250));
  // Looks the view up anew on each call instead of keeping a widget from an earlier folder. It
  // returns -1 if no column is titled "Name".
  const auto name_width = [this] {
    auto* tree = GTK_TREE_VIEW(gtk_bin_get_child(GTK_BIN(child(window, KESTRO_TYPE_DETAILS_VIEW))));
    for (GtkTreeViewColumn* column : glue::take_list<GtkTreeViewColumn>(gtk_tree_view_get_columns(tree)))
      if (std::string_view(gtk_tree_view_column_get_title(column)) == "Name")
        return gtk_tree_view_column_get_width(column);
    return -1;
  };
  open("short");
  // The width for a one-letter name is the measure for the rest: the long folder must exceed four
  // times this, and coming back must give exactly this again.
  const int own = name_width();
  go_to("long");
  EXPECT_GT(name_width(), 4 * own);
  go_to("short");
  EXPECT_EQ(name_width(), own);
  // Widens the column again first, so that a width left over from here would show up in the trash,
  // which has no names to size it.
  go_to("long");
  activate("open-trash");
  EXPECT_LT(name_width(), 2 * own) << "in the empty trash";
}

TEST_F(Reach, TheFirstKeyCountsInEachNewListing) {
  set_preference("last-view", "KestroDetailsView");
  set_preference("show-entry-location-bar", FALSE);  // which would keep the focus
  for (const char* name : {"one/a/b", "one/two/c", "one/two/d"}) test::write_file(name);
  // Presses Home without clicking into the view first, so the listing must already have the focus.
  // A key that got lost would leave the selection different from what is expected.
  const auto home_selects = [this](const char* expected) {
    test::press_keys("Home");
    auto* view = KESTRO_COMPONENT(child(window, KESTRO_TYPE_DETAILS_VIEW));
    EXPECT_THAT(test::vfs_names(kestro_file_list_to_path_list(kestro_component_get_selected_files(view))),
                ElementsAre(expected));
  };
  open("one/two");
  {
    SCOPED_TRACE("a new window");
    home_selects("one/two/c");
  }
  {
    SCOPED_TRACE("the parent");
    test::press_keys("BackSpace");
    // The parent holds a and two. A selection left on two, the folder just come from, would fail
    // here.
    home_selects("one/a");
  }
  {
    SCOPED_TRACE("a typed location");
    // Set up before the keys that bring up the dialog, so the answer is ready when it appears.
    dialogs.expect(GTK_RESPONSE_ACCEPT, [](GtkWidget* dialog) {
      gtk_entry_set_text(GTK_ENTRY(test::find_widgets(dialog, GTK_TYPE_ENTRY).at(0)),
                         test::path("one/two").c_str());
    });
    test::press_keys("ctrl+l");
    test::settle();
    home_selects("one/two/c");
  }
}

TEST_F(Reach, TheMenuKeyOpensTheMenuAtTheSelectedItem) {
  for (const char* name : {"a", "b", "c"}) test::write_file(name);
  for (const char* kind : {"KestroDetailsView", "KestroIconView"}) {
    SCOPED_TRACE(kind);
    set_preference("last-view", kind);
    open("");
    GtkWidget* view = child(window, KESTRO_TYPE_STANDARD_VIEW);
    kestro_component_set_selected_files(KESTRO_COMPONENT(view), files({"c"}));
    // Parks the pointer in the far corner, so a menu placed by the pointer would come up there and
    // not at the item.
    gdk_display_warp_pointer(gdk_display_get_default(), gdk_screen_get_default(), gdk_screen_width() - 1,
                             gdk_screen_height() - 1);
    for (const char* key : {"Menu", "shift+F10"}) {
      SCOPED_TRACE(key);
      // One pixel in size, it stands for the menu's top left corner. The x of 0 also means that no
      // menu has been seen yet, which the wait below relies on.
      GdkRectangle menu{0, 0, 1, 1};
      const auto reader = test::on_menu([&](GtkWidget* shown) {
        gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(shown)), &menu.x, &menu.y);
        gtk_menu_shell_cancel(GTK_MENU_SHELL(shown));
      });
      test::press_keys(key);
      // Stops the test on failure, as there would be no position to compare.
      ASSERT_TRUE(test::run_until([&] { return menu.x > 0; }));
      GdkRectangle area = view->allocation;
      gdk_window_get_origin(gtk_widget_get_window(window), &area.x, &area.y);
      // Adds the view's offset within the window to the window's origin, to match the menu's
      // screen coordinates. A window at 50,60 with the view at 0,80 gives an area starting at
      // 50,140.
      area = {area.x + view->allocation.x, area.y + view->allocation.y, view->allocation.width,
              view->allocation.height};
      EXPECT_TRUE(gdk_rectangle_intersect(&area, &menu, nullptr))
          << "at " << menu.x << "," << menu.y << ", the view from " << area.x << "," << area.y;
    }
    // Closes this window before the next round stores a new one in the same member.
    gtk_widget_destroy(window);
  }
}

}  // namespace

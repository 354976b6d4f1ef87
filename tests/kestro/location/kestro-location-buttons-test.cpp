/*
 * Tests the path bar, a row of buttons with one for each folder on the way to the current one.
 * Clicks, keys, menus and drags on the buttons turn into requests to open a folder, which the
 * fixture carries out and records. When the row is too wide, two sliders scroll it, and the
 * arithmetic for that is tested separately at the end with plain numbers.
 */
#include "kestro/location/kestro-location-buttons.h"

#include "kestro/location/kestro-location-button.h"
#include "kestro/location/kestro-path-bar-layout.h"
#include "kestro/views/kestro-component.h"
#include "support/places.h"

namespace {

using test::Lines;

class PathBar : public test::PlacesTest {
 protected:
  void open(int width) {
    bar = glue::create<GtkWidget>(KESTRO_TYPE_LOCATION_BUTTONS, "ui-manager", manager.get());
    drive(bar);
    window = show(bar, width, 34);
    // The bar's shortcuts sit in the manager's accelerator group, so alt+Down does nothing unless
    // the window has it.
    gtk_window_add_accel_group(GTK_WINDOW(window), gtk_ui_manager_get_accel_group(manager.get()));
    go(test::make_folder("one/two/three"));
  }

  // The buttons below the work folder that are in view, with a star on the active one.
  std::string shown() {
    Lines names;
    for (GtkWidget* widget : test::find_widgets(bar, KESTRO_TYPE_LOCATION_BUTTON)) {
      auto* button = KESTRO_LOCATION_BUTTON(widget);
      KestroFile* folder = kestro_location_button_get_file(button);
      if (!gtk_widget_get_mapped(widget) || name_of(folder).starts_with('/')) continue;
      names.push_back(kestro_file_get_display_name(folder) +
                      std::string(kestro_location_button_get_active(button) ? "*" : ""));
    }
    return glue::join(names, " ");
  }

  GtkWidget* button(const char* label) { return test::find_labelled(bar, label); }
  // A slider is found through the arrow inside it. Index 0 scrolls toward the root and 1 toward
  // the deepest folder.
  GtkWidget* slider(size_t index) {
    return gtk_widget_get_parent(test::find_widgets(bar, GTK_TYPE_ARROW).at(index));
  }

  glue::Ref<GtkUIManager> manager = glue::adopt(gtk_ui_manager_new());
  GtkWidget* bar = nullptr;
  GtkWidget* window = nullptr;
};

TEST_F(PathBar, DeeperButtonsStayUntilThePathIsLeft) {
  open(1200);
  test::click(button("three"));
  EXPECT_EQ(shown(), "one two three*");
  test::click(button("one"));
  EXPECT_EQ(shown(), "one* two three");
  test::press_keys("alt+Down");
  EXPECT_EQ(shown(), "one two* three");
  // The first press leads to three, and the second finds no deeper button and must ask for
  // nothing, so four requests are recorded in all.
  test::press_keys("alt+Down alt+Down");
  EXPECT_EQ(requests, (Lines{"one/two/three", "one", "one/two", "one/two/three"}));

  // The new folder is not on the old path, so two and three go. What remains fits, and the sliders
  // disappear.
  go(test::make_folder("one/other"));
  EXPECT_EQ(shown(), "one other*");
  EXPECT_FALSE(gtk_widget_get_mapped(slider(0)));
}

TEST_F(PathBar, ANarrowBarScrollsAndSurvivesTheLossOfItsButtons) {
  // At this width there is room for a single button, so each scroll step replaces the one in view.
  open(1);
  const auto deep = "one/two/three/" + std::string(30, 'x');
  go(test::make_folder(deep));
  EXPECT_EQ(shown(), std::string(30, 'x') + "*");
  EXPECT_FALSE(gtk_widget_get_sensitive(slider(1)));

  gtk_button_clicked(GTK_BUTTON(slider(0)));
  test::settle();
  EXPECT_EQ(shown(), "three");
  // The press is held and not clicked: the slider must repeat until the root end is reached, where
  // it turns insensitive.
  test::move_pointer(slider(0), 5, 5);
  test::xdotool({"mousedown", "1"});
  EXPECT_TRUE(test::run_until([&] { return !gtk_widget_get_sensitive(slider(0)); })) << "holding repeats";
  test::xdotool({"mouseup", "1"});

  go("one/two/three");
  EXPECT_EQ(shown(), "three*");
  // This removes the active folder and its parent together, so no button is active afterwards and
  // there is no star on "one".
  test::run({"rm", "-r", "one/two"});
  EXPECT_TRUE(test::run_until([&] { return !button("two") && shown() == "one"; })) << shown();
  EXPECT_FALSE(button("three"));
  // Nothing is expected of this click except that it copes with the buttons being gone.
  gtk_button_clicked(GTK_BUTTON(slider(1)));
}

TEST_F(PathBar, TheMenuActsOnItsButtonsFolder) {
  open(1200);
  const auto menu_of = [&](const char* label, std::string_view choice = {}) {
    return run_menu([&] { test::click(button(label), 5, 5, 3); }, choice);
  };
  EXPECT_EQ(menu_of("three"), (Lines{"[Open]", "Open in New Window", "-", "Create Folder...", "-",
                                     "[Paste Into Folder]", "-", "Properties..."}));
  // The reply is arranged first, because the dialog for the name comes up as a result of the menu
  // choice. Accepting it as it stands creates "New Folder".
  const auto answer = test::answer_next_dialog(GTK_RESPONSE_OK);
  menu_of("one", "Create Folder...");
  EXPECT_TRUE(test::run_until([] { return test::exists("one/New Folder"); }));
  menu_of("two", "Open");
  EXPECT_EQ(shown(), "one two* three");

  go("trash:///");
  EXPECT_THAT(menu_of("Trash"), testing::AllOf(testing::Contains("[Empty Trash]"),
                                               testing::Not(testing::Contains("Create Folder..."))));
}

TEST_F(PathBar, AHoveringDragOpensTheFolderAndADropDoesWhatWasShown) {
  const auto known = file(test::write_file("dragged"));  // a move is suggested only for files on show
  open(1200);
  test::Drag drag({"dragged"}, GDK_ACTION_COPY | GDK_ACTION_MOVE);
  drag.move_to(button("two"), 10, 10);
  // The drag has not been dropped yet: resting on the button is enough to open its folder.
  EXPECT_TRUE(test::run_until([&] { return shown() == "one two* three"; }));
  drag.drop();
  EXPECT_TRUE(test::run_until([] { return test::exists("one/two/dragged") && !test::exists("dragged"); }));
}

TEST(PathBarLayout, FitsAndScrolls) {
  // Between the sliders there is room for 100.
  const KestroPathBarLayout layout{{20, 40, 30, 90, 25, 25}, 126, 3, 10};
  // The room is 126 - 2 * (10 + 3) = 100. From 1, 40 + 3 + 30 = 73 fits and the 90 does not, so
  // the range ends before 3. From 5 the end is reached at once, so the range grows backward: 25 +
  // 3 + 25 = 53, and the 90 is again too much. Scrolling on begins at the old end, or stays put
  // when the last button is in view.
  const struct {
    size_t start, first, end, next_start;
  } cases[] = {{5, 4, 6, 4}, {3, 3, 4, 4}, {1, 1, 3, 3}, {0, 0, 3, 3}};
  for (const auto& [start, first, end, next_start] : cases) {
    const auto range = layout.fit(start);
    EXPECT_EQ(std::tuple(range.first, range.end, range.scrolls), std::tuple(first, end, true)) << start;
    EXPECT_EQ(layout.scroll_toward_leaves(range), next_start) << start;
  }
  // Without sliders the full width counts: 20 + 3 + 40 = 63 fits into 66.
  EXPECT_FALSE((KestroPathBarLayout{{20, 40}, 66, 3, 10}.fit(1).scrolls));
  EXPECT_FALSE((KestroPathBarLayout{{20}, 20, 3, 10}.fit(0).scrolls));
}

}  // namespace

/*
 * Checks name matching, mouse gestures, sorting, text sizes and zooming in the icon views. The
 * first two cases call the matching and the gesture rule directly, with tables of inputs. The
 * others open a folder in a view, drive it with keys, pointer movements, actions or property
 * changes, and read back the selection, the activated actions, the stored preferences or the rows
 * in sight. The view and the checks share the preferences, so changing one in the middle of a case
 * changes what the next event does.
 */
#include "support/folder-view.h"

namespace {

using testing::ElementsAre;
using IconView = test::ViewTest;

TEST(NameSearch, IsAGlobFromTheStartWithSmartCase) {
  // A key in small letters ignores case, while a capital in it must match exactly: re finds
  // Readme, but Re does not find report. Normalising lets é match an E followed by a combining
  // accent, and fi match the single ligature character. The name a\xff is not valid UTF-8 and does
  // not match even a.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"re", "Readme", true},    {"re", "report", true},     {"re", "more", false},
      {"Re", "Readme", true},    {"Re", "report", false},    {"*.txt", "a.txt", true},
      {"*.txt", "a.png", false}, {"é", "E\u0301tude", true}, {"fi", "\uFB01le", true},
      {"a", "a\xff", false}};
  KestroNameSearch search;
  for (const auto& [key, name, matches] : cases)
    EXPECT_EQ(search.matches(key, name), matches) << key << " " << name;
}

TEST(Gesture, NeedsALongAndStraightStroke) {
  // One axis has to go beyond 40 pixels and the other to stay under it: -41, 39 is back, but -40,
  // 0 is too short and -90, 40 too slanted.
  const std::tuple<int, int, std::string> cases[] = {
      {-41, 39, "/back"},   {41, 0, "/forward"}, {0, -41, "/open-parent-in-same-window"},
      {-39, 41, "/reload"}, {-40, 0, ""},        {-90, 40, ""}};
  for (const auto& [right, down, action] : cases) {
    const char* path = kestro_abstract_icon_view_gesture_action(right, down);
    EXPECT_EQ(path ? strrchr(path, '/') : "", action) << right << ", " << down;
  }
}

TEST_F(IconView, OpensFilesAndFollowsGestures) {
  test::write_file("d/sub/x");
  test::write_file("d/Readme");
  test::write_file("d/report");
  test::FolderView shown(KESTRO_TYPE_COMPACT_VIEW, "d");

  // Nothing is selected yet, so this key adds no entry to the list of actions.
  test::press_keys("Return");
  shown.select({"d/sub"});
  test::press_keys("Return ctrl+Return");
  // With this preference the middle button opens the folder in the same window.
  g_object_set(preferences.get(), "always-new-window", TRUE, nullptr);
  shown.click_on("d/sub", 2);
  shown.select({"d/sub", "d/Readme"});
  test::press_keys("Return");
  test::move_pointer(shown.child(), 500, 330);
  // The -- keeps xdotool from reading -50 as an option.
  test::xdotool({"mousedown", "2", "mousemove_relative", "--", "-50", "10"});
  test::xdotool({"mouseup", "2"});
  EXPECT_THAT(shown.activated, ElementsAre("open-in-same-window", "open-in-new-window", "open-in-same-window",
                                           "open", "back"));

  test::type_text("*t");
  EXPECT_THAT(shown.selection(), ElementsAre("d/report"));
}

TEST_F(IconView, TheArrangeMenuAndTheModelFollowEachOther) {
  test::write_file("d/a", "123");
  test::write_file("d/b", "1");
  test::write_file("d/c", "12");
  // The menu has no entry for the owner column, so changing the direction must leave the column as
  // it is and mark none of the entries.
  g_object_set(preferences.get(), "last-sort-column", KESTRO_COLUMN_OWNER, nullptr);
  const test::FolderView shown(KESTRO_TYPE_ICON_VIEW, "d");
  const auto stored = [&](const char* name) { return glue::get_property<int>(preferences.get(), name); };

  shown.activate("sort-descending");
  EXPECT_EQ(stored("last-sort-column"), KESTRO_COLUMN_OWNER) << "a column that the menu lacks stays";
  for (const char* entry :
       {"sort-by-natural-order", "sort-by-name", "sort-by-size", "sort-by-type", "sort-by-mtime"})
    EXPECT_FALSE(glue::get_property<bool>(shown.action(entry), "active")) << entry << " is not the order";
  shown.activate("sort-by-natural-order");
  EXPECT_EQ(stored("last-sort-column"), KESTRO_COLUMN_NONE);
  shown.activate("sort-by-size");
  shown.activate("select-all-files");
  // The order is still descending, now by size: 3, 2 and 1 bytes.
  EXPECT_THAT(shown.selection(), ElementsAre("d/a", "d/c", "d/b"));
  EXPECT_EQ(stored("last-sort-column"), KESTRO_COLUMN_SIZE);

  // Sorting through the model alone must update the menu and the preferences.
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(shown.model()), KESTRO_COLUMN_TYPE,
                                       GTK_SORT_ASCENDING);
  EXPECT_TRUE(glue::get_property<bool>(shown.action("sort-by-type"), "active"));
  EXPECT_TRUE(glue::get_property<bool>(shown.action("sort-ascending"), "active"));
  EXPECT_EQ(stored("last-sort-order"), GTK_SORT_ASCENDING);
}

TEST_F(IconView, TextSizesFollowTheZoomLevel) {
  const test::FolderView shown(KESTRO_TYPE_THUMBNAILS_VIEW, "");
  EXPECT_EQ(kestro_view_get_zoom_level(KESTRO_VIEW(shown.widget())), KESTRO_ZOOM_LEVEL_WAV2);
  const std::tuple<bool, int, int, int> cases[] = {
      {false, 1, 8, 64}, {false, 5, 10, 112}, {false, 6, 10, 128}, {false, 8, 16, 384}, {true, 5, 20, 260}};
  for (const auto& [beside, level, points, wrap_width] : cases) {
    g_object_set(shown.widget(), "zoom-level", level, nullptr);
    g_object_set(preferences.get(), "misc-text-beside-icons", beside, nullptr);
    EXPECT_EQ(pango_font_description_get_size(shown.child()->style->font_desc), points * PANGO_SCALE)
        << level;
    EXPECT_EQ(glue::get_property<int>(shown.view->state.name_renderer.get(), "wrap-width"), wrap_width)
        << level;
  }
}

TEST_F(IconView, ZoomingKeepsTheCentralItemInSight) {
  for (int i = 0; i < 600; ++i) test::write_file(glue::format("d/%d", i));
  const test::FolderView shown(KESTRO_TYPE_ICON_VIEW, "d");
  KestroView* view = KESTRO_VIEW(shown.widget());
  const auto row_300_is_in_sight = [&] {
    glue::Ref<KestroFile> first;
    glue::Ref<KestroFile> last;
    return kestro_view_get_visible_range(view, &first, &last) &&
           kestro_list_model_get_index(shown.model(), first.get()) < 300 &&
           kestro_list_model_get_index(shown.model(), last.get()) > 300;
  };
  kestro_view_scroll_to_file(view, test::file_object("d/300").get(), false, true, 0.5, 0.5);
  ASSERT_TRUE(test::run_until(row_300_is_in_sight));

  kestro_view_set_zoom_level(view, KESTRO_ZOOM_LEVEL_LARGER);
  // Settling first keeps the next check from passing on the layout from before the zoom.
  test::settle();
  EXPECT_TRUE(test::run_until(row_300_is_in_sight));

  kestro_view_set_zoom_level(view, KESTRO_ZOOM_LEVEL_SMALL);
  gtk_widget_destroy(shown.widget());  // with its idle pending
  // A callback that outlived the view would run here.
  test::settle();
}

}  // namespace

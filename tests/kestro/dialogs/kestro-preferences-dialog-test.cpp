/*
 * Checks that the preferences dialog and the stored preferences follow each other: a press or a
 * choice must reach the preferences object, and a value set from outside must reach the widget.
 * Values that the dialog has no row for must survive being shown and closed. The remaining tests
 * cover placement over a parent window and the titled dialog, whose heading takes title, subtitle
 * and icon from its window.
 */
#include "kestro/dialogs/kestro-preferences-dialog.h"

#include <span>

#include "dialog-fixture.h"
#include "kestro/dialogs/mivo-titled-dialog.h"

namespace {

class PreferencesDialog : public test::DialogTest {
 protected:
  // The values are indexes into the combo boxes as part() finds them, here without the reversal
  // that a table needs. A combo box added to the dialog shifts those after it.
  enum Combo { kView, kDate, kShortcutsSize, kTreeSize, kRecursion };

  void open() { show(kestro_preferences_dialog_new(nullptr)); }
  GtkComboBox* combo(Combo which) const { return part<GtkComboBox>(GTK_TYPE_COMBO_BOX, which); }

  // Reads the preferences object itself, so a test sees what was stored and not what a widget
  // shows.
  template <typename T>
  T stored(const char* property) const {
    return glue::get_property<T>(preferences.get(), property);
  }
};

TEST_F(PreferencesDialog, EveryCheckSetsAndFollowsItsPreference) {
  open();
  // The first pair fixes the element type, and the plain braces after it convert to that.
  for (const auto& [label, property] :
       {std::pair{"Sort folders before files", "misc-folders-first"},
        {"Show thumbnails", "misc-show-thumbnails"},
        {"Text beside icons", "misc-text-beside-icons"},
        {"Show Icon Emblems", "shortcuts-icon-emblems"},
        {"Single click to activate items", "misc-single-click"},
        {"Always open in new window", "always-new-window"},
        {"Open each window in a new process", "in-new-process"},
        {"Backspace behaves as in ROX for URL bar", "rox-backspace"},
        {"Only releasing right mouse button pops up context menu", "mouseup-menu"},
        {"CTRL+MOUSE WHEEL UP zooms in rather than CTRL+MOUSE WHEEL DOWN", "sane-wheel-zoom"}}) {
    // Starting from the present value keeps the test independent of defaults. The press must flip
    // the preference, and writing the old value back must flip the button, which also restores the
    // state for the next round.
    const bool before = stored<bool>(property);
    test::press_button(window.get(), label);
    EXPECT_NE(stored<bool>(property), before) << property;
    kestro_preferences_set_boolean(property, before);
    EXPECT_EQ(glue::get_property<bool>(test::find_labelled(window.get(), label), "active"), before)
        << property;
  }
  // None of the presses above may switch this one on as a side effect.
  EXPECT_FALSE(stored<bool>("misc-volume-management"));
}

TEST_F(PreferencesDialog, RowsStandForNamedValues) {
  open();
  // Row texts are tied to named constants in both directions, so reordering the rows without their
  // values is noticed.
  test::choose_text(combo(kRecursion), "Apply to Folder Only");
  EXPECT_EQ(stored<int>("misc-recursive-permissions"), KESTRO_RECURSIVE_PERMISSIONS_NEVER);
  g_object_set(preferences.get(), "misc-recursive-permissions", KESTRO_RECURSIVE_PERMISSIONS_ALWAYS, nullptr);
  EXPECT_EQ(test::chosen_text(combo(kRecursion)), "Apply to Folder and Contents");

  test::choose_text(combo(kTreeSize), "Large");
  EXPECT_EQ(stored<int>("tree-icon-size"), KESTRO_ICON_SIZE_LARGE);
  gtk_combo_box_set_active(combo(kDate), 3);
  EXPECT_EQ(stored<int>("misc-date-style"), KESTRO_DATE_STYLE_ISO);
  // This preference holds the name of a type. The row for the last active view stores "void",
  // which is GLib's name for no type.
  for (const auto& [row, name] :
       {std::pair{"Detailed List View", "KestroDetailsView"}, {"Last Active View", "void"}}) {
    test::choose_text(combo(kView), row);
    EXPECT_EQ(stored<std::string>("default-view"), name);
  }
}

TEST_F(PreferencesDialog, ValuesWithoutARowStayStored) {
  // Showing a value that has no row must not write a substitute back. Three values are set before
  // the dialog is built and one while it is open, as the two take different paths.
  g_object_set(preferences.get(), "default-view", "KestroThumbnailsView", "shortcuts-icon-size",
               KESTRO_ICON_SIZE_WAV, "misc-single-click-timeout", 5000, nullptr);
  open();
  g_object_set(preferences.get(), "tree-icon-size", KESTRO_ICON_SIZE_WAV2, nullptr);
  // An unlisted view falls back to the last row's text, whereas an unlisted icon size leaves its
  // combo box without a choice.
  EXPECT_EQ(test::chosen_text(combo(kView)), "Last Active View");
  EXPECT_EQ(test::chosen_text(combo(kTreeSize)), "");
  // The stored values are read after closing, so a write during teardown would be caught too.
  test::press_keys("ctrl+w");
  EXPECT_FALSE(window);

  EXPECT_EQ(stored<std::string>("default-view"), "KestroThumbnailsView");
  EXPECT_EQ(stored<int>("shortcuts-icon-size"), KESTRO_ICON_SIZE_WAV);
  EXPECT_EQ(stored<int>("tree-icon-size"), KESTRO_ICON_SIZE_WAV2);
  EXPECT_EQ(stored<int>("misc-single-click-timeout"), 5000);
}

TEST_F(PreferencesDialog, TheDelayIsSetOnlyWithSingleClicks) {
  open();
  GtkWidget* slider = part(GTK_TYPE_SCALE);
  EXPECT_FALSE(gtk_widget_is_sensitive(slider));
  test::press_button(window.get(), "Single click to activate items");
  EXPECT_TRUE(gtk_widget_is_sensitive(slider));
  // Moving to the start of the range is a change by the user, so the delay's lowest value, 0, is
  // stored.
  g_signal_emit_by_name(slider, "move-slider", GTK_SCROLL_START);
  EXPECT_EQ(stored<int>("misc-single-click-timeout"), 0);
  test::press_button(window.get(), "Double click to activate items");
  EXPECT_FALSE(stored<bool>("misc-single-click"));
}

TEST_F(PreferencesDialog, IsCentredOverItsParentButStaysOnTheMonitor) {
  GtkWidget* parent = test::show_in_window(gtk_label_new(""), 200, 200);
  // One position leaves room on both sides and two run into an edge. For a dialog 400 wide, 500
  // gives 500 + (200 - 400) / 2 = 400, while 0 gives -100 and is held at 0. At the right edge the
  // dialog is pushed left until it fits.
  for (const int left : {500, gdk_screen_width() - 200, 0}) {
    gtk_window_move(GTK_WINDOW(parent), left, 400);
    // The move has to be processed first, as the dialog takes its place from where the parent is.
    test::settle();
    show(kestro_preferences_dialog_new(GTK_WINDOW(parent)));
    int x = 0;
    gtk_window_get_position(GTK_WINDOW(window.get()), &x, nullptr);
    const int width = window->allocation.width;
    EXPECT_EQ(x, std::clamp(left + (200 - width) / 2, 0, gdk_screen_width() - width));
  }
  gtk_widget_destroy(parent);
}

using TitledDialog = test::DialogTest;

TEST_F(TitledDialog, TheHeadingFollowsTheWindow) {
  show(
      mivo_titled_dialog_new_with_buttons("First", nullptr, GTK_DIALOG_MODAL, "_One", 1, "_Two", 2, nullptr));
  auto* heading = part<MivoHeading>(MIVO_TYPE_HEADING);
  const auto size = [heading] {
    GtkRequisition wanted;
    gtk_widget_size_request(GTK_WIDGET(heading), &wanted);
    return wanted;
  };
  EXPECT_EQ(size().height, 60);
  // The width of the text depends on the font, so the icon is judged by what it adds: 48 + 12 =
  // 60.
  const int plain_width = size().width;
  gtk_window_set_icon_name(GTK_WINDOW(window.get()), "mivo-filemanager");
  EXPECT_EQ(size().width, plain_width + 48 + 12);

  g_object_set(window.get(), "title", "Second", "subtitle", "Below", nullptr);
  // The byte 0xff is not UTF-8. The setter logs a failed check and leaves the old subtitle, and
  // the log has to be expected before the call.
  const test::ExpectedLog refusal("g_utf8_validate");
  mivo_titled_dialog_set_subtitle(MIVO_TITLED_DIALOG(window.get()), "\xff");
  EXPECT_STREQ(mivo_heading_get_title(heading), "Second");
  EXPECT_STREQ(mivo_heading_get_subtitle(heading), "Below");
  EXPECT_EQ(atk_object_get_role(gtk_widget_get_accessible(GTK_WIDGET(heading))), ATK_ROLE_HEADER);

  std::vector<int> responses;
  glue::on(window.get(), "response", [&](int response) { responses.push_back(response); });
  // Alt+t is the mnemonic of the second button and gives 2. The dialog stays open after that
  // response, so ctrl+w still reaches it and is reported as a delete event.
  test::press_keys("alt+t ctrl+w");
  EXPECT_THAT(responses, testing::ElementsAre(2, GTK_RESPONSE_DELETE_EVENT));
}

TEST_F(TitledDialog, TheIconStandsWhereReadingStarts) {
  const auto red = glue::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, false, 8, 20, 20));
  gdk_pixbuf_fill(red.get(), 0xff0000ff);
  show(glue::create<GtkWidget>(MIVO_TYPE_TITLED_DIALOG, "icon", red.get(), "title", "Some title"));
  GtkWidget* heading = part(MIVO_TYPE_HEADING);
  // The two points mirror each other: x = 6 has six pixels to its left, and width - 7 has six to
  // its right. The icon must cover the first in left-to-right text and the second in right-to-left
  // text.
  for (const auto& [direction, x] :
       {std::pair{GTK_TEXT_DIR_LTR, 6}, {GTK_TEXT_DIR_RTL, heading->allocation.width - 7}}) {
    gtk_widget_set_direction(heading, direction);
    test::settle();
    const auto pixel =
        glue::adopt(gdk_pixbuf_get_from_drawable(nullptr, heading->window, nullptr, x, 30, 0, 0, 1, 1));
    // The image has no alpha channel, so one pixel is the three bytes of red, green and blue.
    EXPECT_THAT(std::span(gdk_pixbuf_read_pixels(pixel.get()), 3), testing::ElementsAre(255, 0, 0)) << x;
  }
}

}  // namespace

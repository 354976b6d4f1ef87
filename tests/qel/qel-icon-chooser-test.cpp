// The icon chooser with its model, preview and renderers, on a small theme of their own.
#include <sys/stat.h>

#include "qel/icon-view/qel-icon-view.h"
#include "qel/qel-cell-renderer-ellipsized-text.h"
#include "qel/qel-cell-renderer-icon.h"
#include "qel/qel-icon-chooser-dialog.h"
#include "qel/qel-icon-chooser-model.h"
#include "qel/qel-thumbnail-preview.h"
#include "qel/qel-utils.h"
#include "support/leaks.h"
#include "support/support.h"

namespace {

using testing::Contains;
using testing::ElementsAre;

// Colours are RGBA with alpha in the lowest byte, as gdk_pixbuf_fill takes them.
constexpr guint32 kRed = 0xff0000ff;
constexpr guint32 kWhite = 0xffffffff;

// Creates the file first to get its path, then overwrites it with a one-colour square PNG. A
// colour whose last byte is below 0xff makes a translucent image.
std::string write_image(const std::string& name, int size, guint32 color) {
  std::string file = test::write_file(name);
  const auto image = glue::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size));
  gdk_pixbuf_fill(image.get(), color);
  EXPECT_TRUE(gdk_pixbuf_save(image.get(), file.c_str(), "png", nullptr, nullptr));
  return file;
}

// Writes a small icon theme to disk, points GTK's default theme at it and opens a chooser dialog
// on it. The theme files come first so that GTK finds them complete when it loads the theme. The
// tests then work through the dialog's functions, the widgets found inside it, or real key
// presses.
class IconChooser : public testing::Test {
 protected:
  IconChooser() {
    // The "odd" directory names no Context, so its icon must turn up under the Other category. The
    // two directories for devices differ in size, which gives one icon name two sizes to choose
    // from.
    test::write_file("icons/Tiny/index.theme",
                     "[Icon Theme]\nName=Tiny\nDirectories=apps,devices,big,odd\n"
                     "[apps]\nSize=16\nType=Fixed\nContext=Applications\n"
                     "[devices]\nSize=22\nType=Fixed\nContext=Devices\n"
                     "[big]\nSize=32\nType=Fixed\nContext=Devices\n"
                     "[odd]\nSize=16\nType=Fixed\n");
    // GTK falls back to hicolor whatever the theme, so an empty one keeps icons from elsewhere out
    // of the lists.
    test::write_file("icons/hicolor/index.theme", "[Icon Theme]\nName=Fallback\nDirectories=\n");
    // Three of the names differ only in case, which tests both the sorting and that such icons
    // stay separate.
    for (const char* name :
         {"apps/Zed", "apps/editor", "apps/Editor", "apps/mail", "odd/EDITOR", "apps/folder"})
      write_image(glue::format("icons/Tiny/%s.png", name), 16, kRed);
    write_image("icons/Tiny/devices/disk.png", 22, kWhite);
    write_image("icons/Tiny/big/disk.png", 32, kWhite);

    test::start_display();
    const std::string folder = test::path("icons");
    const char* search_path[] = {folder.c_str()};
    // Replaces the whole search path, so the icons installed on the machine can't change what the
    // tests see.
    gtk_icon_theme_set_search_path(gtk_icon_theme_get_default(), search_path, 1);
    g_object_set(gtk_settings_get_default(), "gtk-icon-theme-name", "Tiny", nullptr);
    window = test::excusing_leaks([] {
      return qel_icon_chooser_dialog_new("Icon", nullptr, {{"_OK", GTK_RESPONSE_OK}});
    });
    dialog = QEL_ICON_CHOOSER_DIALOG(window);
    // Takes the first combo box and the first icon view in the window, so a combo box placed ahead
    // of the context list would break these tests.
    sources = GTK_COMBO_BOX(test::find_widgets(window, GTK_TYPE_COMBO_BOX)[0]);
    view = QEL_ICON_VIEW(test::find_widgets(window, QEL_TYPE_ICON_VIEW)[0]);
  }
  ~IconChooser() override {
    test::excusing_leaks([this] { gtk_widget_destroy(window); });
  }

  // Reads the names row by row until no row is left, in the order of the model, so comparing them
  // checks the sorting as well. The model is fetched on each call because the view may have been
  // given another one.
  std::vector<std::string> shown_icons() const {
    std::vector<std::string> names;
    GtkTreeModel* model = qel_icon_view_get_model(view);
    GtkTreeIter iter;
    for (int row = 0; gtk_tree_model_iter_nth_child(model, &iter, nullptr, row); ++row)
      names.push_back(glue::get_cell<std::string>(model, &iter, QEL_ICON_CHOOSER_MODEL_COLUMN_ICON_NAME));
    return names;
  }
  // The button was created as "_OK", but it is looked up by the text without the mnemonic
  // underscore.
  bool can_accept() const { return gtk_widget_get_sensitive(test::find_labelled(window, "OK")); }

  // How many pixels of a black 40 by 40 area the renderer turns to that colour.
  int pixels_drawn(GtkCellRenderer* renderer, guint32 color, GtkCellRendererState flags = {}) const {
    // Realizing creates the GdkWindow and the graphics contexts that the pixmap and the black fill
    // need; the window need not be on screen.
    gtk_widget_realize(window);
    const GdkRectangle area{0, 0, 40, 40};
    const auto pixmap = glue::adopt(gdk_pixmap_new(window->window, 40, 40, -1));
    // Black is the known background: asking for colour 0 afterwards counts the pixels that stayed
    // untouched.
    gdk_draw_rectangle(pixmap.get(), window->style->black_gc, TRUE, 0, 0, 40, 40);
    gtk_cell_renderer_render(renderer, pixmap.get(), window, &area, &area, &area, flags);
    const auto image =
        glue::adopt(gdk_pixbuf_get_from_drawable(nullptr, pixmap.get(), nullptr, 0, 0, 0, 0, 40, 40));
    int count = 0;
    const guchar* pixel = gdk_pixbuf_get_pixels(image.get());
    // The image has no alpha, so a pixel takes 3 bytes and a row 120. That is a multiple of 4, so
    // the rows have no padding and can be read as one run; a width of 41 would add a byte to each
    // row. Shifting the wanted colour by 8 drops its alpha, so 0xff0000ff is compared as 0xff0000.
    for (int i = 0; i < 40 * 40; ++i, pixel += 3)
      count += guint32(pixel[0] << 16 | pixel[1] << 8 | pixel[2]) == color >> 8;
    return count;
  }

  // The dialog, sources and view pointers all point into this window and hold no references, so
  // they are dead once the destructor has destroyed it.
  GtkWidget* window = nullptr;
  QelIconChooserDialog* dialog = nullptr;
  GtkComboBox* sources = nullptr;
  QelIconView* view = nullptr;
};

TEST_F(IconChooser, ListsTheIconsOfAContext) {
  // Letter case is ignored in sorting, since plain byte order would put "Zed" before "editor".
  // "EDITOR" is missing because its directory has no context.
  EXPECT_THAT(shown_icons(), ElementsAre("Editor", "editor", "folder", "mail", "Zed"));
  // The positions in the combo box match the context constants, so a constant can be used as the
  // active index.
  gtk_combo_box_set_active(sources, QEL_ICON_CHOOSER_CONTEXT_OTHER);
  EXPECT_THAT(shown_icons(), testing::AllOf(Contains("EDITOR"), testing::Not(Contains("mail"))));
  gtk_combo_box_set_active(sources, QEL_ICON_CHOOSER_CONTEXT_DEVICES);
  EXPECT_THAT(shown_icons(), ElementsAre("disk"));

  write_image("icons/Tiny/devices/camera.png", 22, kRed);
  // Adding a search path makes GTK reload the theme and announce the change, which is how the new
  // camera icon gets noticed. The lists follow later from the main loop, hence the wait.
  gtk_icon_theme_append_search_path(gtk_icon_theme_get_default(), test::path("more").c_str());
  EXPECT_TRUE(test::run_until([&] { return shown_icons() == std::vector<std::string>{"camera", "disk"}; }));
  // Compares pointers: the dialog and the view inside it must share one model.
  EXPECT_EQ(qel_icon_chooser_model_get_for_widget(window),
            qel_icon_chooser_model_get_for_widget(GTK_WIDGET(view)));
}

TEST_F(IconChooser, ShowsAndReturnsThemeIconsAndFiles) {
  // An unknown name is refused and leaves nothing to accept.
  EXPECT_FALSE(qel_icon_chooser_dialog_set_icon(dialog, "no-such-icon"));
  EXPECT_FALSE(can_accept());
  // Setting an icon also switches the list to the context that holds it.
  EXPECT_TRUE(qel_icon_chooser_dialog_set_icon(dialog, "disk"));
  EXPECT_EQ(gtk_combo_box_get_active(sources), QEL_ICON_CHOOSER_CONTEXT_DEVICES);
  EXPECT_EQ(qel_icon_chooser_dialog_get_icon(dialog), "disk");
  EXPECT_TRUE(can_accept());

  const std::string file = write_image("pictures/photo.png", 8, kRed);
  EXPECT_TRUE(qel_icon_chooser_dialog_set_icon(dialog, file.c_str()));
  test::present(window);
  // The file chooser loads its folder in the background, so the file counts as chosen only after
  // the main loop has run for a while.
  EXPECT_TRUE(
      test::run_until([&] { return qel_icon_chooser_dialog_get_icon(dialog) == file && can_accept(); }));
  EXPECT_FALSE(gtk_widget_get_mapped(GTK_WIDGET(view)));
  EXPECT_THAT(test::visible_text(window), testing::HasSubstr("Preview\nphoto.png"));

  EXPECT_TRUE(qel_icon_chooser_dialog_set_icon(dialog, "mail"));
  EXPECT_EQ(qel_icon_chooser_dialog_get_icon(dialog), "mail") << "the file must not win over it";

  int response = 0;
  const auto on_response = glue::connect(window, "response", [&](int id) { response = id; });
  // GtkDialog's own handler has turned the delete event into a response by the time this one runs.
  // Returning true then stops GTK from destroying the window, which the destructor still needs.
  const auto keep = glue::connect(window, "delete-event", [] { return true; });
  test::press_keys("ctrl+w");
  EXPECT_EQ(response, GTK_RESPONSE_DELETE_EVENT);
}

// The file list beside the preview tells sizes in its own way, and the preview says the same.
TEST_F(IconChooser, TheListAndThePreviewTellOneSize) {
  const std::string file = write_image("pictures/photo.png", 8, kRed);
  // Stretches the file to a round million bytes, enough to need a unit and rounding. The image
  // data at its start stays as it was.
  ASSERT_EQ(truncate(file.c_str(), 1000000), 0);
  ASSERT_TRUE(qel_icon_chooser_dialog_set_icon(dialog, file.c_str()));
  test::present(window);
  // Gathers the texts in the "Size" column of every tree view in the window. Empty texts are left
  // out, so the result stays empty until a size is listed, and the wait below depends on that.
  const auto listed_sizes = [&] {
    std::vector<std::string> texts;
    for (GtkWidget* list : test::find_widgets(window, GTK_TYPE_TREE_VIEW)) {
      GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(list));
      for (GtkTreeViewColumn* column :
           glue::take_list<GtkTreeViewColumn>(gtk_tree_view_get_columns(GTK_TREE_VIEW(list)))) {
        // g_strcmp0 copes with columns that have no title.
        if (!model || g_strcmp0(gtk_tree_view_column_get_title(column), "Size") != 0) continue;
        GtkTreeIter iter;
        for (bool more = gtk_tree_model_get_iter_first(model, &iter); more;
             more = gtk_tree_model_iter_next(model, &iter)) {
          // A renderer holds the values of one row at a time, so each row has to be loaded into
          // the cells before their text is read.
          gtk_tree_view_column_cell_set_cell_data(column, model, &iter, FALSE, FALSE);
          for (auto* cell :
               glue::take_list<GtkCellRenderer>(gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column))))
            if (const auto text = glue::get_property<std::string>(cell, "text"); !text.empty())
              texts.push_back(text);
        }
      }
    }
    return texts;
  };
  ASSERT_TRUE(test::run_until([&] { return !listed_sizes().empty(); }));
  // The size is the last label in the preview.
  const std::string shown = gtk_label_get_text(GTK_LABEL(
      test::find_widgets(test::find_widgets(window, QEL_TYPE_THUMBNAIL_PREVIEW).at(0), GTK_TYPE_LABEL)
          .back()));
  EXPECT_THAT(listed_sizes(), ElementsAre(shown));
}

TEST_F(IconChooser, SteppingThroughContextsKeepsTheChosenIcon) {
  ASSERT_TRUE(qel_icon_chooser_dialog_set_icon(dialog, "disk"));
  test::present(window);
  gtk_widget_grab_focus(GTK_WIDGET(sources));
  test::press_keys("Down");
  EXPECT_EQ(gtk_combo_box_get_active(sources), QEL_ICON_CHOOSER_CONTEXT_DEVICES + 1);
  // The list now shows another context without "disk", yet the dialog still remembers the choice.
  EXPECT_EQ(qel_icon_chooser_dialog_get_icon(dialog), "disk");
  EXPECT_TRUE(can_accept());
  test::press_keys("Up");
  EXPECT_EQ(gtk_combo_box_get_active(sources), QEL_ICON_CHOOSER_CONTEXT_DEVICES);
  // Back in its own context, the remembered icon is selected again.
  EXPECT_EQ(qel_icon_view_get_selected_items(view).size(), 1u);

  // Choosing nothing is a choice too.
  qel_icon_view_unselect_all(view);
  // Unselecting by hand forgets the icon, whereas changing the context, which also takes it off
  // the list, does not.
  EXPECT_EQ(qel_icon_chooser_dialog_get_icon(dialog), std::nullopt);
}

TEST_F(IconChooser, AFolderTypedIntoTheFileChooserIsEnteredNotChosen) {
  write_image("pictures/photo.png", 8, kRed);
  write_image("pictures/inner/a.png", 8, kRed);
  write_image("pictures/inner/b.png", 8, kRed);
  ASSERT_TRUE(qel_icon_chooser_dialog_set_icon(dialog, test::path("pictures/photo.png").c_str()));
  // With a default response set, a Return that got past the location entry would answer the
  // dialog; the count of responses must therefore stay 0.
  gtk_dialog_set_default_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
  int responses = 0;
  const auto on_response = glue::connect(window, "response", [&] { ++responses; });
  auto* chooser = GTK_FILE_CHOOSER(test::find_widgets(window, GTK_TYPE_FILE_CHOOSER)[0]);
  test::excusing_leaks([&] {  // the chooser's file list and location entry
    test::present(window);
    // A failed ASSERT inside a lambda leaves only the lambda, so the check after it still runs.
    ASSERT_TRUE(test::run_until([&] { return can_accept(); }));
    test::press_keys("ctrl+l");
    // Relative to the folder shown: GTK's own completion trips over a space or an accent in a typed path,
    // which the sandbox's may hold.
    test::type_text("inner/");
    test::press_keys("Return");
    EXPECT_TRUE(test::run_until([&] {
      return glue::take_string(gtk_file_chooser_get_current_folder(chooser)) == test::path("pictures/inner");
    }));
  });
  EXPECT_EQ(responses, 0);
}

TEST_F(IconChooser, IconsAreDrawnAtADrawnSizeAndInTheRowsState) {
  const auto renderer = glue::sink(qel_cell_renderer_icon_new());
  // 28 lies between the two sizes of "disk", 22 and 32, so the renderer has to settle on one of
  // them.
  const auto draw = [&](const char* icon, guint32 color, GtkCellRendererState flags = {}) {
    g_object_set(renderer.get(), "icon", icon, "size", 28, nullptr);
    return pixels_drawn(renderer.get(), color, flags);
  };
  // 484 white pixels mean the 22 pixel version was drawn as it is, neither enlarged to 28 nor
  // replaced by a shrunken 32 one.
  EXPECT_EQ(draw("disk", kWhite), 22 * 22);
  EXPECT_EQ(draw("gnome-fs-directory", kRed), 16 * 16) << "by its successor's name";
  // An image file of 300 pixels covers the entire area of 40 by 40.
  EXPECT_EQ(draw(write_image("big.png", 300, kRed).c_str(), kRed), 40 * 40);
  // With nothing to draw, all 1600 pixels stay black.
  for (const char* nothing : {"no-such-icon", static_cast<const char*>(nullptr)})
    EXPECT_EQ(draw(nothing, 0), 40 * 40);

  const GdkColor red{0, 0xffff, 0, 0};
  // A selected icon is tinted with the base colour of the active state, so white turns to pure red
  // and can be counted.
  gtk_widget_modify_base(window, GTK_STATE_ACTIVE, &red);
  EXPECT_EQ(draw("disk", kRed, GTK_CELL_RENDERER_SELECTED), 22 * 22);
  // With follow-state off, the same selected row leaves the icon white.
  g_object_set(renderer.get(), "follow-state", FALSE, nullptr);
  EXPECT_EQ(draw("disk", kWhite, GTK_CELL_RENDERER_SELECTED), 22 * 22);

  // The log must exist before the drawing that causes the warning.
  const test::ExpectedLog warning("Failed to load");
  draw(test::write_file("broken.png", "no image").c_str(), 0);
}

TEST_F(IconChooser, ASelectedLabelGetsABoxWithCutCorners) {
  const GdkColor red{0, 0xffff, 0, 0};
  gtk_widget_modify_base(window, GTK_STATE_ACTIVE, &red);
  const auto renderer = glue::sink(qel_cell_renderer_ellipsized_text_new());
  // Blanks give the box a width without any glyphs that would hide part of its colour.
  g_object_set(renderer.get(), "text", "  ", nullptr);
  int width = 0;
  int height = 0;
  gtk_cell_renderer_get_size(renderer.get(), window, nullptr, nullptr, nullptr, &width, &height);
  // Without follow-state, a selected label gets no box at all.
  EXPECT_EQ(pixels_drawn(renderer.get(), kRed, GTK_CELL_RENDERER_SELECTED), 0);

  g_object_set(renderer.get(), "follow-state", TRUE, nullptr);
  // What the box lacks of its full rectangle is its corners: at least one pixel, and at most 12,
  // or three for each corner.
  EXPECT_THAT(width * height - pixels_drawn(renderer.get(), kRed, GTK_CELL_RENDERER_SELECTED),
              testing::AllOf(testing::Gt(0), testing::Le(12)));
}

class ThumbnailPreview : public testing::Test {
 protected:
  ThumbnailPreview() {
    test::start_display();
    preview = qel_thumbnail_preview_new();
    window = test::show_in_window(preview, 200, 260);
  }
  ~ThumbnailPreview() override { gtk_widget_destroy(window); }

  std::string show(const std::string& uri) {
    qel_thumbnail_preview_show_uri(QEL_THUMBNAIL_PREVIEW(preview), glue::or_null(uri));
    return test::visible_text(preview);
  }

  // The thumbnail shown, or null while an icon stands in for it.
  GdkPixbuf* shown_image() const {
    GtkImage* image = GTK_IMAGE(test::find_widgets(preview, GTK_TYPE_IMAGE)[0]);
    return gtk_image_get_storage_type(image) == GTK_IMAGE_PIXBUF ? gtk_image_get_pixbuf(image) : nullptr;
  }

  GtkWidget* window = nullptr;
  GtkWidget* preview = nullptr;
};

TEST_F(ThumbnailPreview, TellsNameAndSize) {
  // truncate sets the length without writing data, so even the 5 GB file is made at once.
  const auto sized = [](off_t bytes) {
    const std::string file = test::write_file("file");
    EXPECT_EQ(truncate(file.c_str(), bytes), 0);
    return test::uri(file);
  };
  EXPECT_EQ(show(sized(999)), "Preview\nfile\n999 bytes");
  // The units are powers of 1000: 1536 bytes give 1.5 kB, and 5368709120 bytes give 5.4 GB. A
  // no-break space keeps number and unit on one line.
  EXPECT_EQ(show(sized(1536)), "Preview\nfile\n1.5\u00a0kB");
  EXPECT_EQ(show(sized(off_t{5} << 30)), "Preview\nfile\n5.4\u00a0GB");
  // Something that isn't a regular file shows its kind in place of a size.
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  EXPECT_EQ(show(test::uri(test::path("pipe"))), "Preview\npipe\nFIFO");
  // The name is unescaped even if the file doesn't exist, and the size line stays empty. The next
  // address has no file name, so it is shown whole.
  EXPECT_EQ(show("file:///no/such%20file"), "Preview\nsuch file\n");
  EXPECT_EQ(show("ftp://example.org/"), "Preview\nftp://example.org/\n");
  EXPECT_EQ(show(""), "Preview\nNo file selected\n");
}

TEST_F(ThumbnailPreview, FramesOnlyBigOpaqueImages) {
  // Puts a frame picture where the preview looks for one below the data directory.
  write_image("data/pixmaps/ostranel/qel-thumbnail-frame.png", 20, kWhite);
  qel_set_data_directory(test::path("data").c_str());
  const auto width_shown = [&](const char* name, int size, guint32 color) {
    show(test::uri(write_image(name, size, color)));
    EXPECT_TRUE(test::run_until([&] { return shown_image() != nullptr; }));
    // Returns 0 if no thumbnail came, so the comparison fails instead of a null image being read.
    return shown_image() ? gdk_pixbuf_get_width(shown_image()) : 0;
  };
  // The image shrinks from 200 to 128 pixels, and the frame adds 3 and 6 at its sides, 137 in all.
  // The translucent one gets no frame, and the one of 50 pixels is neither enlarged nor framed.
  EXPECT_EQ(width_shown("photo.png", 200, kRed), 3 + 128 + 6);
  EXPECT_EQ(width_shown("glass.png", 200, 0xff000080), 128);
  EXPECT_EQ(width_shown("small.png", 50, kRed), 50);
}

// GTK lays a file chooser's preview out again only some time after the first file shows, if ever: the texts
// must be centred without waiting for that.
TEST_F(ThumbnailPreview, TextsAreCentredBeforeTheLayoutCatchesUp) {
  const std::string file = test::write_file("file");
  ASSERT_EQ(truncate(file.c_str(), 1000000), 0);
  show(test::uri(file));
  // The second file changes "1.0 MB" to "FIFO", a text of another width, so offsets kept from the
  // first file would show.
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  show(test::uri(test::path("pipe")));
  for (GtkWidget* widget : test::find_widgets(preview, GTK_TYPE_LABEL)) {
    if (gtk_widget_get_ancestor(widget, GTK_TYPE_BUTTON)) continue;  // the header
    int x = 0;
    gtk_label_get_layout_offsets(GTK_LABEL(widget), &x, nullptr);
    PangoRectangle text;
    pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(widget)), nullptr, &text);
    GtkAllocation box;
    gtk_widget_get_allocation(widget, &box);
    // Both centres are in window coordinates; halving whole numbers can put them a pixel apart.
    EXPECT_NEAR(x + text.x + text.width / 2, box.x + box.width / 2, 1)
        << gtk_label_get_text(GTK_LABEL(widget));
  }
}

// However long an image takes to read, the window goes on answering meanwhile.
TEST_F(ThumbnailPreview, ImagesAreReadOffTheMainThread) {
  const std::string first = test::uri(write_image("first.png", 200, kRed));
  const std::string second = test::uri(write_image("second.png", 300, kWhite));
  show(first);
  // The second request comes while the first image may still be loading. Name and size must be
  // there at once, before any picture.
  EXPECT_THAT(show(second), testing::MatchesRegex("Preview\nsecond.png\n[0-9.]+.+kB"));
  EXPECT_EQ(shown_image(), nullptr) << "the thumbnail is still being made";
  ASSERT_TRUE(test::run_until([&] { return shown_image() != nullptr; }));
  test::settle();
  // Byte 1 is the green of the first pixel: 0xff in the white second image, 0 in the red first
  // one.
  EXPECT_EQ(gdk_pixbuf_get_pixels(shown_image())[1], 0xff) << "the first one's came too late";
  // Clearing the preview must also hold after pending work has finished.
  show("");
  test::settle();
  EXPECT_EQ(shown_image(), nullptr);
}

}  // namespace

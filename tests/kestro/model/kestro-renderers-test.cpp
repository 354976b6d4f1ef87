/*
 * Draws cell renderers for icons, text and metadata and looks at the pixels, sizes and properties
 * that result. The fixture shows a tree view in a window, which lends its style and drawable to
 * single cells and also hosts real edits. Input and loading run through the main loop, so tests
 * let it settle or wait for a condition before they check.
 */
#include "kestro/model/kestro-icon-renderer.h"
#include "kestro/model/kestro-meta-renderer.h"
#include "model-fixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Renderers : public test::VfsTest {
 protected:
  Renderers() {
    test::start_display();
    window = test::show_in_window(view = gtk_tree_view_new(), 300, 200);
  }
  ~Renderers() override { gtk_widget_destroy(window); }

  // Draws one cell on white.
  glue::Ref<GdkPixbuf> draw(GtkCellRenderer* cell, int size, GtkCellRendererState flags = {}) {
    // The depth of -1 is taken from the window of the view, which must therefore exist. The new
    // pixmap has undefined contents, so it is painted white before the cell is drawn; faded
    // colours are measured against that white.
    GdkRectangle area{0, 0, size, size};
    const auto canvas = glue::adopt(gdk_pixmap_new(gtk_widget_get_window(view), size, size, -1));
    gdk_draw_rectangle(canvas.get(), gtk_widget_get_style(view)->white_gc, true, 0, 0, size, size);
    gtk_cell_renderer_render(cell, canvas.get(), view, &area, &area, &area, flags);
    return glue::adopt(gdk_pixbuf_get_from_drawable(nullptr, canvas.get(), nullptr, 0, 0, 0, 0, size, size));
  }

  // A launcher whose icon is a red square.
  static glue::Ref<KestroFile> red_file(const char* name) {
    test::write_image("red.png", 48, 48);
    return test::file(test::write_file(name, "[Desktop Entry]\nIcon=" + test::path("red.png") + "\n"));
  }

  // Starts editing the one row of the view, and returns the entry.
  GtkWidget* edit(const char* text) {
    const auto store = glue::adopt(gtk_list_store_new(1, G_TYPE_STRING));
    gtk_list_store_insert_with_values(store.get(), nullptr, 0, 0, text, -1);
    gtk_tree_view_set_model(GTK_TREE_VIEW(view), GTK_TREE_MODEL(store.get()));
    // The column is made on the first call only and serves later stores too. A second one would
    // connect another handler, and edits could be recorded twice.
    if (!gtk_tree_view_get_column(GTK_TREE_VIEW(view), 0)) {
      GtkCellRenderer* cell = kestro_text_renderer_new();
      g_object_set(cell, "mode", GTK_CELL_RENDERER_MODE_EDITABLE, nullptr);
      glue::on(cell, "edited", [this](const std::string& path, const std::string& name) {
        edits.push_back(path + ":" + name);
      });
      gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), 0, "Name", cell, "text", 0, nullptr);
    }
    test::settle();
    gtk_widget_grab_focus(view);
    // The last argument starts the edit. The view has to be laid out and focused before, and the
    // entry exists only once the cell is being edited.
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(view), glue::own(gtk_tree_path_new_first()).get(),
                             gtk_tree_view_get_column(GTK_TREE_VIEW(view), 0), true);
    test::settle();
    return test::find_widgets(view, GTK_TYPE_ENTRY).at(0);
  }

  GtkWidget* window;
  GtkWidget* view;
  std::vector<std::string> edits;
};

TEST_F(Renderers, IconsFadeWhenHiddenOrCutAndTakeTheSelectionsTint) {
  const auto cell = glue::sink(kestro_icon_renderer_new());
  const auto middle = [&](const char* name, GtkCellRendererState flags = {}) {
    g_object_set(cell.get(), "file", red_file(name).get(), "follow-state", TRUE, nullptr);
    return test::colour_at(draw(cell.get(), 38, flags).get(), 19, 19);
  };
  // The function is set for the renderers as a whole, not for this cell, so it must tell files
  // apart by itself, here by name.
  kestro_icon_renderer_set_cut_test([](GdkDisplay*, KestroFile* file) -> bool {
    return g_str_has_prefix(kestro_file_get_display_name(file), "cut");
  });
  EXPECT_EQ(middle("plain.desktop"), 0xff0000);
  // Pure red has no blue, so the blue channel shows how much white comes through: 64 of 255 is a
  // quarter for a hidden file, 128 is half for a cut one.
  EXPECT_NEAR(middle(".hidden.desktop") & 0xff, 64, 2);
  EXPECT_NEAR(middle("cut.desktop") & 0xff, 128, 2);
  EXPECT_LT(middle("plain.desktop", GTK_CELL_RENDERER_SELECTED), 0xf00000);
  g_object_set(cell.get(), "sensitive", FALSE, nullptr);
  EXPECT_NE(middle("plain.desktop"), 0xff0000);
}

TEST_F(Renderers, EmblemsFillAsManyCornersAsTheSizeAllows) {
  test::write_image("blue.png", 8, 8, 0x0000ffff);
  const std::string blue = test::path("blue.png");
  const auto file = red_file("a.desktop");
  kestro_file_set_emblem_names(file.get(), {blue, "no-such-emblem", blue, blue});
  const auto cell = glue::sink(kestro_icon_renderer_new());
  const auto blue_corners = [&](int size, bool emblems) {
    g_object_set(cell.get(), "file", file.get(), "size", size, "emblems", static_cast<gboolean>(emblems),
                 nullptr);
    const auto image = draw(cell.get(), size);
    std::string corners;
    // The corners are read in the order in which emblems fill them: bottom right, bottom left, top
    // left, top right. Three of the four names have an image, so the last corner stays free at
    // size 48, while at 36 only two emblems are drawn.
    for (const auto& [x, y] : {std::pair{size - 1, size - 1}, {0, size - 1}, {0, 0}, {size - 1, 0}})
      corners += test::colour_at(image.get(), x, y) == 0x0000ff ? 'x' : '-';
    return corners;
  };
  EXPECT_EQ(blue_corners(36, true), "xx--");
  EXPECT_EQ(blue_corners(48, true), "xxx-");
  EXPECT_EQ(blue_corners(48, false), "----");
}

TEST_F(Renderers, TextWrapsAtItsWidth) {
  const auto cell = glue::sink(kestro_text_renderer_new());
  g_object_set(cell.get(), "text", "a rather long name for a file", nullptr);
  GtkRequisition line;
  gtk_cell_renderer_get_size(cell.get(), view, nullptr, nullptr, nullptr, &line.width, &line.height);
  g_object_set(cell.get(), "wrap-width", 60, nullptr);
  GtkRequisition wrapped;
  gtk_cell_renderer_get_size(cell.get(), view, nullptr, nullptr, nullptr, &wrapped.width, &wrapped.height);
  // At more than 120 pixels the line cannot fit into two lines of 60, which is why the height is
  // expected to exceed two lines.
  EXPECT_GT(line.width, 120);
  EXPECT_LE(wrapped.width, 60);
  EXPECT_GT(wrapped.height, 2 * line.height);
}

TEST_F(Renderers, MetadataIsReadOnlyForRowsThatAreDrawn) {
  test::write_image("a.png", 40, 30);
  const auto file = test::file("a.png");
  const auto cell = glue::sink(kestro_meta_renderer_new(KESTRO_META_RENDERER_METADATA));
  const auto text = [&] {
    g_object_set(cell.get(), "file", file.get(), nullptr);
    return glue::get_property<std::string>(cell.get(), "text");
  };
  const test::Counter changed(file.get(), "changed");
  // Setting the file and asking for the text must not start any loading. Drawing the cell does,
  // and the file then reports the change once.
  EXPECT_EQ(text(), "");
  draw(cell.get(), 100);
  ASSERT_TRUE(test::run_until([&] { return changed.count == 1; }));
  EXPECT_EQ(text(), "40x30 " + kestro_file_get_size_string(file.get()));
}

TEST_F(Renderers, AnEditKeepsTheExtensionAndEndsAsTheUserSays) {
  edit("archive.tar.gz");
  test::type_text("new");
  test::press_keys("Return");
  edit("cancelled");
  test::press_keys("x Escape");
  edit("taken away");
  gtk_tree_view_set_model(GTK_TREE_VIEW(view), nullptr);
  edit(".profile");
  test::type_text("left");
  gtk_widget_grab_focus(view);
  test::settle();
  // Typing replaces the selected part, which leaves out the last extension: archive.tar.gz becomes
  // new.gz. The dot that begins .profile starts no extension, so the whole name is replaced.
  // Escape and the loss of the model report nothing, while the loss of focus stores the text like
  // Return.
  EXPECT_THAT(edits, ElementsAre("0:new.gz", "0:left"));
  EXPECT_THAT(test::find_widgets(view, GTK_TYPE_ENTRY), IsEmpty());
}

TEST_F(Renderers, TheEntrysMenuDoesNotEndTheEdit) {
  GtkWidget* entry = edit("name");
  glue::Weak<GtkWidget> menu;
  glue::on(entry, "populate-popup", [&](GtkWidget* shown) { menu.reset(shown); });
  test::click(entry, 10, 5, 3);
  ASSERT_TRUE(test::run_until([&] { return menu && gtk_widget_get_mapped(menu.get()); }));
  // The first Escape belongs to the menu and leaves the edit open. Only Return ends it, and it
  // reports the name even though it is unchanged.
  test::press_keys("Escape");
  EXPECT_THAT(edits, IsEmpty());
  test::press_keys("Return");
  EXPECT_THAT(edits, ElementsAre("0:name"));
}

}  // namespace

// The small things that tell about the window's state: statusbar, throbber and trash icon.
#include "kestro/window/kestro-statusbar.h"
#include "kestro/window/kestro-throbber.h"
#include "kestro/window/kestro-trash-action.h"
#include "support/places.h"

namespace {

// Drawn output is compared as raw bytes, so a test needs no knowledge of which picture a widget
// loads.
class Indicators : public test::PlacesTest {
 protected:
  static std::string pixels_of(GtkWidget* widget) {
    // Pending redraws have to be carried out first, or the copy would still show the previous
    // frame.
    gdk_window_process_all_updates();
    // The offsets are needed because a widget without a window of its own draws into its parent's.
    const auto image =
        glue::adopt(gdk_pixbuf_get_from_drawable(nullptr, gtk_widget_get_window(widget), nullptr,
                                                 widget->allocation.x, widget->allocation.y, 0, 0, 16, 16));
    return {reinterpret_cast<const char*>(gdk_pixbuf_get_pixels(image.get())),
            gdk_pixbuf_get_byte_length(image.get())};
  }
};

TEST_F(Indicators, TheStatusbarKeepsOnlyTheLastText) {
  GtkWidget* bar = kestro_statusbar_new();
  show(bar, 200, -1);
  g_object_set(bar, "text", "first", "text", "second", nullptr);
  EXPECT_EQ(test::visible_text(bar), "second");
  // Had "second" been stacked on "first", this single pop would bring "first" back.
  gtk_statusbar_pop(GTK_STATUSBAR(bar), gtk_statusbar_get_context_id(GTK_STATUSBAR(bar), "Main text"));
  EXPECT_EQ(test::visible_text(bar), "");
}

TEST_F(Indicators, TheThrobberShowsItsIdleFrameOnlyWhenIdle) {
  GtkWidget* throbber = kestro_throbber_new();
  show(throbber, 16, 16);
  const std::string idle = pixels_of(throbber);
  kestro_throbber_set_animated(KESTRO_THROBBER(throbber), true);
  const std::string first = pixels_of(throbber);
  EXPECT_NE(first, idle);
  const auto next_frame = [&] {
    test::outlast(25);
    return pixels_of(throbber);
  };
  // Polls, since one wait need not be enough for a different frame to appear.
  EXPECT_TRUE(test::run_until([&] { return next_frame() != first; }));
  kestro_throbber_set_animated(KESTRO_THROBBER(throbber), false);
  // Waits once more before comparing, so an animation that ran on after the stop would show.
  EXPECT_EQ(next_frame(), idle);
}

TEST_F(Indicators, TheTrashIconFollowsTheTrash) {
  const auto action = kestro_trash_action_new();
  // The view makes the comparison one of text, not of pointers.
  const auto icon = [&] { return std::string_view(gtk_action_get_stock_id(action.get())); };
  EXPECT_EQ(icon(), KESTRO_STOCK_TRASH_EMPTY);
  kestro_application_unlink_files(kestro_application_get().get(), nullptr, {file(test::write_file("waste"))});
  EXPECT_TRUE(test::run_until([&] { return icon() == KESTRO_STOCK_TRASH_FULL; }));
}

}  // namespace

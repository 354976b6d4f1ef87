// A window's Go menu over a big bookmarks file.
#include "bench/support/bench.h"
#include "kestro/window/kestro-window-private.h"
#include "support/application.h"

namespace {

constexpr int kBookmarks = 10'000;

class Window : public test::ApplicationTest {
 protected:
  static std::string bookmarks_file(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i)
      lines += test::uri(test::home(glue::format("marks/%d", i))) + glue::format(" mark %d\n", i);
    return lines;
  }

  size_t entries() const { return KESTRO_WINDOW(window)->state.bookmarks.size(); }

  GtkWidget* window = nullptr;
};

TEST_F(Window, BookmarksEditedByAnotherProgram) {
  // The bound is inclusive because the longer file names one folder more, marks/10000.
  for (int i = 0; i <= kBookmarks; ++i) test::make_folder(test::home(glue::format("marks/%d", i)));
  const std::string lines = bookmarks_file(kBookmarks), more_lines = bookmarks_file(kBookmarks + 1);
  test::write_file(test::home(".gtk-bookmarks"), lines);

  // At start-up the file is read and the menu built once.
  const double starting = bench::best_seconds(
      [&] {
        window = open_window("shown");
        test::settle();
      },
      [&] {
        // `window` is null until the first opening, so there may be nothing to destroy yet.
        if (window) gtk_widget_destroy(window);
        test::settle();
      });
  ASSERT_EQ(entries(), size_t{kBookmarks});

  bool longer = false;
  const double editing = bench::best_seconds([&] {
    // Flipping between the two files makes each run change the count, 10,000 to 10,001 and back.
    // Rewriting the same lines would leave the loop below nothing to wait for.
    longer = !longer;
    test::write_file(test::home(".gtk-bookmarks"), longer ? more_lines : lines);
    // The loop blocks in the main context until the window's own list reaches this count, so the
    // time covers the reload as well as the write.
    const size_t wanted = longer ? kBookmarks + 1 : kBookmarks;
    while (entries() != wanted) g_main_context_iteration(nullptr, true);
  });
  bench::report({"Go menu: another program edits 10,000 bookmarks", editing},
                {"reading them at start-up", starting}, 2);
}

}  // namespace

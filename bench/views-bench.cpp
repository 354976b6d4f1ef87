// Work on the whole of a big folder in each view, until the window has been drawn again.
#include "bench/support/bench.h"
#include "support/folder-view.h"

namespace {

constexpr int kFiles = 100'000;
constexpr int kRemoved = 10'000;

class Views : public test::ViewTest {
 protected:
  void measure(const char* name, GType type) {
    // The view starts on an empty folder, so that building it is not counted as part of opening
    // the big one.
    const test::FolderView shown(type, test::make_folder("empty"));
    // Opening is timed once; the rows below all work on the view that it leaves open.
    const double opening = bench::seconds([&] {
      shown.open(folder);
      test::settle();
    });
    bench::report({glue::format("%s, 100,000 files: open", name), opening}, listing, 1);

    const auto row = [&](const char* what, const std::function<void()>& work,
                         const std::function<void()>& prepare) {
      // Settling after prepare matters as much as after work: otherwise drawing left over from the
      // preparation would be charged to the operation. With a listing of 400 ms, the target of 0.5
      // allows 200 ms.
      const double seconds = bench::best_seconds(
          [&] {
            work();
            test::settle();
          },
          [&] {
            prepare();
            test::settle();
          });
      bench::report({glue::format("%s, 100,000 files: %s", name, what), seconds}, listing, 0.5);
    };
    const auto select_none = [&] { shown.select({}); };
    const auto select_all = [&] { shown.activate("select-all-files"); };
    const auto select_some = [&] { standard_view::select_pattern(shown.view.get(), "*1*"); };
    const auto sort_by = [&](KestroColumn column) {
      // The column is copied because the returned function outlives this call; shown lives until
      // measure() ends.
      return [&shown, column] {
        gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(shown.model()), column, GTK_SORT_ASCENDING);
      };
    };

    row("select all", select_all, select_none);
    // The last round of a row ends with its work, so the selection checked here is the one that
    // was timed.
    ASSERT_EQ(shown.selected_files().size(), kFiles);
    row(
        "copy the selection", [&] { shown.activate("copy"); }, select_all);
    row("select by pattern", select_some, select_none);
    // Of the numbers 0 to 99,999, 40,951 contain a 1, and no stem or extension does. Inverting
    // that selection should therefore leave 59,049 files.
    const size_t some = shown.selected_files().size();
    row(
        "invert the selection", [&] { shown.activate("invert-selection"); }, select_some);
    ASSERT_EQ(shown.selected_files().size(), kFiles - some);

    select_none();
    // The first sort by size also has to read every file, which later ones are spared.
    const double first_sort = bench::seconds([&] {
      sort_by(KESTRO_COLUMN_SIZE)();
      test::settle();
    });
    bench::report({glue::format("%s, 100,000 files: first sort by size", name), first_sort}, listing, 0.5);
    // Each preparation sorts by another column, so that the timed sort has rows to move and does
    // not meet its own order from the round before.
    row("sort by date", sort_by(KESTRO_COLUMN_DATE_MODIFIED), sort_by(KESTRO_COLUMN_NAME));
    row("sort by name", sort_by(KESTRO_COLUMN_NAME), sort_by(KESTRO_COLUMN_TYPE));

    // Or the next view would find the files already read.
    kestro_clipboard_manager_copy_files(shown.view->state.clipboard.get(), {});
  }

  // Must stay above listing: members are initialized in the order of their declaration, and
  // listing needs the filled folder. GoogleTest builds a new fixture for each test, so both are
  // made anew for each.
  const std::string folder = bench::folder_with_files("big", kFiles);
  const bench::Timing listing = bench::time_ls(folder);
};

TEST_F(Views, WholeFolderOperations) {
  alarm(600);
  measure("icon view", KESTRO_TYPE_ICON_VIEW);
  measure("compact view", KESTRO_TYPE_COMPACT_VIEW);
  measure("thumbnails view", KESTRO_TYPE_THUMBNAILS_VIEW);
  measure("detailed list", KESTRO_TYPE_DETAILS_VIEW);
}

TEST_F(Views, RemovingSelectedRows) {
  for (const auto& [name, type] :
       {std::pair{"icon view", KESTRO_TYPE_ICON_VIEW}, {"detailed list", KESTRO_TYPE_DETAILS_VIEW}}) {
    const test::FolderView shown(type, test::make_folder("empty"));
    shown.open(folder);
    shown.activate("select-all-files");
    test::settle();
    // A single round, since the rows are gone afterwards.
    const double seconds = bench::seconds([&] {
      for (int i = 0; i < kRemoved; ++i)
        kestro_file_destroy(kestro_list_model_get_nth_file(shown.model(), i));
      test::settle();
    });
    // Removed rows have to leave the selection too, which makes 100,000 - 10,000 = 90,000 files.
    ASSERT_EQ(shown.selected_files().size(), kFiles - kRemoved);
    bench::report({glue::format("%s, 100,000 files: 10,000 selected rows removed", name), seconds}, listing,
                  0.5);
    // The view that follows opens the same folder and expects all 100,000 files in it again.
    kestro_folder_reload(kestro_list_model_get_folder(shown.model()));
  }
}

}  // namespace

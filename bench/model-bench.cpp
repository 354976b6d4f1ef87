// From a path to a sorted list model, and what a big model costs afterwards.
#include <malloc.h>

#include "bench/support/bench.h"
#include "kestro/model/kestro-list-model.h"
#include "support/vfs.h"

namespace {

constexpr int kFiles = 100'000;
constexpr int kBatch = 10'000;
// The number of lookups is the same for small and big models, so their times compare directly.
constexpr int kLookups = 100'000;

// Adds the blocks that glibc maps separately, where a big model's large arrays may live, to those
// in its ordinary heap.
size_t heap_in_use() {
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

// Keeps the model under test in `model`. `open` and `seconds_to_open` both leave it loaded, so
// that the helpers after them can work on it; they need a model to be there.
class Model : public test::VfsTest {
 protected:
  void sort(KestroColumn column) {
    gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(model.get()), column, GTK_SORT_ASCENDING);
  }

  // The sort column and case rule are set before the folder, so the time to open includes sorting
  // by name and no second sort follows.
  void open(const std::string& name) {
    model = kestro_list_model_new();
    kestro_list_model_set_case_sensitive(model.get(), false);
    sort(KESTRO_COLUMN_NAME);
    const auto directory = kestro_file_get_for_uri(name, nullptr);
    kestro_list_model_set_folder(model.get(), kestro_folder_get_for_file(directory.get()).get());
  }

  // The old model is released before each round, outside the timing. The last round's model stays
  // for later steps.
  double seconds_to_open(const std::string& name) {
    return bench::best_seconds([&] { open(name); }, [&] { model.reset(); });
  }

  // Rows found by index, by iterator and by file, and files by path, all over the model.
  double seconds_for_lookups() {
    GtkTreeModel* tree = GTK_TREE_MODEL(model.get());
    KestroFolder* folder = kestro_list_model_get_folder(model.get());
    const int count = rows();
    return bench::best_seconds([&] {
      // The stride 7919 shares no factor with 100,000 or 1,000,000, so no row comes up twice in
      // 100,000 steps. The indices jump about: 0, 7919 and so on to 95,028, then 2,947. An empty
      // model would divide by zero here.
      for (int i = 0, index = 0; i < kLookups; ++i, index = (index + 7919) % count) {
        GtkTreeIter iter;
        ASSERT_TRUE(gtk_tree_model_iter_nth_child(tree, &iter, nullptr, index));
        ASSERT_EQ(gtk_tree_path_get_indices(glue::own(gtk_tree_model_get_path(tree, &iter)).get())[0], index);
        KestroFile* file = kestro_list_model_get_nth_file(model.get(), index);
        ASSERT_EQ(kestro_list_model_get_index(model.get(), file), index);
        // The cache has to return the very same object, not an equal one.
        ASSERT_EQ(kestro_file_cache_lookup(kestro_file_get_path(file)), file);
        ASSERT_TRUE(kestro_folder_contains(folder, file));
      }
    });
  }

  void reload() { kestro_folder_reload(kestro_list_model_get_folder(model.get())); }
  int rows() { return kestro_list_model_get_num_files(model.get()); }

  glue::Ref<KestroListModel> model;
};

TEST_F(Model, Opening) {
  const std::string folder = bench::folder_with_files("big", kFiles);
  const size_t heap_before = heap_in_use();
  open(folder);
  const auto bytes_per_entry = [&] { return static_cast<double>(heap_in_use() - heap_before) / kFiles; };
  bench::report_amount("heap per entry of a list model", bytes_per_entry(), 500, "B");
  // Finding a file's row and taking a file out come between the two memory figures, so the second
  // includes whatever the model builds to answer them. The file is dropped only from memory: the
  // reopened folder below has all 100,000 again.
  ASSERT_EQ(kestro_list_model_get_index(model.get(), kestro_list_model_get_nth_file(model.get(), 7)), 7);
  kestro_file_destroy(kestro_list_model_get_nth_file(model.get(), 7));
  bench::report_amount("the same with its lookup tables built", bytes_per_entry(), 500, "B");

  const bench::Timing big{"path to sorted list model, 100,000 files", seconds_to_open(folder)};
  ASSERT_EQ(rows(), kFiles);
  bench::report(big, bench::time_ls(folder), 0.5);
  // Has to run before the huge folder replaces the model.
  const bench::Timing lookups{"the same among 100,000", seconds_for_lookups()};

  const bench::Timing huge{"path to sorted list model, 1,000,000 files",
                           seconds_to_open(bench::folder_with_files("huge", 10 * kFiles))};
  ASSERT_EQ(rows(), 10 * kFiles);
  bench::report(huge, {"100,000 files", big.seconds}, 12);
  bench::report({"100,000 rows and files looked up in every way among 1,000,000", seconds_for_lookups()},
                lookups, 2);
}

TEST_F(Model, Sorting) {
  const std::string folder = bench::folder_with_files("big", kFiles);
  const bench::Timing ls = bench::time_ls(folder);
  for (const auto& [column, name] : {std::pair{KESTRO_COLUMN_SIZE, "size"}, {KESTRO_COLUMN_TYPE, "type"}}) {
    // Each round starts from a newly opened model sorted by name, so it measures a first sort and
    // not one helped by an earlier round.
    const auto fresh = [&] {
      model.reset();
      open(folder);
    };
    const double seconds = bench::best_seconds([this, by = column] { sort(by); }, fresh);
    bench::report({glue::format("list model of 100,000 files, first sort by %s", name), seconds}, ls, 0.5);
  }
}

// The steps build on one another, so each is timed once and the order is fixed: the additions are
// needed for hiding, and the removals bring the rows back to their first number.
TEST_F(Model, Changes) {
  const std::string folder = bench::folder_with_files("big", kFiles);
  const bench::Timing ls = bench::time_ls(folder);
  const auto report = [&](const char* what, const std::function<void()>& work) {
    bench::report({glue::format("list model of 100,000 files, %s", what), bench::seconds(work)}, ls, 0.5);
  };
  open(folder);
  report("reload", [&] { reload(); });

  for (int i = 0; i < kBatch; ++i) test::write_file(glue::format("big/scan%d~", i * 7));
  // The names ending in "~" count as hidden. Showing them before the reload makes the additions
  // become rows.
  kestro_list_model_set_show_hidden(model.get(), true);
  report("reload with 10,000 additions", [&] { reload(); });
  ASSERT_EQ(rows(), kFiles + kBatch);
  report("hiding and showing 10,000", [&] {
    kestro_list_model_set_show_hidden(model.get(), false);
    kestro_list_model_set_show_hidden(model.get(), true);
  });
  report("10,000 single removals", [&] {
    // Each removal moves the later rows up by one, so index `i * 9` is the row that was at `i *
    // 10` to begin with: after removing rows 0 and 10, old row 20 is at 18. This takes out every
    // tenth row up to 99,990.
    for (int i = 0; i < kBatch; ++i) kestro_file_destroy(kestro_list_model_get_nth_file(model.get(), i * 9));
  });
  ASSERT_EQ(rows(), kFiles);
}

}  // namespace

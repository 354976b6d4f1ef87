// The bulk renamer on long lists: its preview, and how adding, clearing and renaming grow.
#include <algorithm>
#include <filesystem>

#include "bench/support/bench.h"
#include "kestro-sbr/kestro-sbr-date-renamer.h"
#include "kestro-sbr/kestro-sbr-number-renamer.h"
#include "kestro-sbr/kestro-sbr-replace-renamer.h"
#include "kestro/renamer/kestro-renamer-model.h"
#include "kestro/renamer/kestro-renamer-progress.h"
#include "support/jpeg.h"
#include "support/vfs.h"

namespace {

// Results of one measure() call, in seconds. The run is timed once, while add, clear and the two
// previews are the best of several rounds.
struct Times {
  double add = 0;
  double preview = 0;
  // The longest single turn of the main loop in the last preview round, which need not be the
  // round that gave the best preview time.
  double longest_slice = 0;
  double run = 0;
  double clear = 0;
  double clashing_preview = 0;
};

// The order is whatever the directory iterator yields, so the list is not sorted by name.
KestroFileList files_in(const std::string& folder) {
  KestroFileList files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files.push_back(kestro_file_get_for_uri(entry.path(), nullptr));
  return files;
}

Times measure(const std::string& folder) {
  const KestroFileList files = files_in(folder);
  const auto model = kestro_renamer_model_new();
  const auto renamer = glue::sink(KESTRO_SBR_NUMBER_RENAMER(kestro_sbr_number_renamer_new()));
  kestro_renamer_model_set_renamer(model.get(), KESTROX_RENAMER(renamer.get()));
  const auto add = [&] {
    for (const auto& file : files) kestro_renamer_model_insert(model.get(), file.get(), -1);
  };
  const auto clear = [&] { kestro_renamer_model_clear(model.get()); };

  Times times;
  // The order of these two timings matters. Timing clear runs add and then clear in each round and
  // leaves the model empty; timing add runs clear and then add and leaves it full, which is the
  // state that the previews below need.
  times.clear = bench::best_seconds(clear, add);
  times.add = bench::best_seconds(add, clear);

  std::string text;
  // The text grows by one dash a round, from "-" to seven dashes, so no round asks for the same
  // names as the one before it.
  times.preview = bench::best_seconds(
      [&] {
        kestro_sbr_number_renamer_set_text(renamer.get(), (text += '-').c_str());
        times.longest_slice = 0;
        // Each turn of the main loop is timed on its own, because a long turn is what would hold
        // up the window even if the whole preview were fast.
        while (!kestro_renamer_model_get_can_rename(model.get()))
          times.longest_slice =
              std::max(times.longest_slice, bench::seconds([] { g_main_context_iteration(nullptr, TRUE); }));
      },
      {}, 7);

  // Without their digits, the names of each stem and extension are all the same: every row clashes.
  const auto digits = glue::sink(KESTRO_SBR_REPLACE_RENAMER(kestro_sbr_replace_renamer_new()));
  // The digits hold the only difference between files of the same stem and extension:
  // "report0.txt" and "report63.txt" both become "report-.txt" in the first round. With 7 stems
  // and 9 extensions, 63 different names remain for the whole list.
  g_object_set(digits.get(), "regexp", TRUE, "pattern", "[0-9]+", nullptr);
  kestro_renamer_model_set_renamer(model.get(), KESTROX_RENAMER(digits.get()));
  std::string replacement;
  times.clashing_preview = bench::best_seconds(
      [&] {
        // The end of this preview is an idle main context and not can_rename, which the other
        // loops wait for, since these names end in conflict.
        kestro_sbr_replace_renamer_set_replacement(digits.get(), (replacement += '-').c_str());
        while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
      },
      {}, 7);
  GtkTreeIter last;
  const int rows = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(model.get()), nullptr);
  // The conflict is looked up in the last row, so a preview that stopped partway down the list
  // would show here.
  EXPECT_TRUE(gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(model.get()), &last, nullptr, rows - 1));
  EXPECT_TRUE(glue::get_cell<bool>(GTK_TREE_MODEL(model.get()), &last, KESTRO_RENAMER_MODEL_COLUMN_CONFLICT));
  // The number renamer comes back before the pairs are read, because the run needs names that do
  // not clash.
  kestro_renamer_model_set_renamer(model.get(), KESTROX_RENAMER(renamer.get()));
  while (!kestro_renamer_model_get_can_rename(model.get())) g_main_context_iteration(nullptr, TRUE);

  const KestroRenamerPairList pairs = kestro_renamer_model_get_pairs(model.get());
  EXPECT_EQ(pairs.size(), files.size());
  kestro_renamer_model_set_frozen(model.get(), true);
  const auto progress = glue::sink(KESTRO_RENAMER_PROGRESS(kestro_renamer_progress_new()));
  // Timed only once: renaming changes the files on disk, so a second round with the same pairs
  // would no longer find the old names. The pairs were collected before this, outside the timing.
  times.run = bench::seconds([&] { kestro_renamer_progress_run(progress.get(), pairs); });
  EXPECT_TRUE(test::exists(folder + "/" + pairs.back().name));
  return times;
}

// Until the model offers every new name.
void await_preview(KestroRenamerModel* model) {
  while (!kestro_renamer_model_get_can_rename(model)) g_main_context_iteration(nullptr, TRUE);
}

// Compares a preview that follows a change of format with the very first one. At a target of 0.3,
// a first reading of 2 s allows the later preview 0.6 s, which leaves no room for reading the
// pictures again.
TEST(Renamer, DatesTakenAreReadOncePerPicture) {
  test::start_display();
  const test::RunningVfs vfs;
  const std::string folder = test::make_folder("pictures");
  const std::string picture = test::jpeg_with_texts({{0x9003, "2009:05:06 12:00:00"}});
  for (int i = 0; i < 10'000; ++i) test::write_file(glue::format("pictures/IMG_%d.jpg", i), picture);
  const KestroFileList files = files_in(folder);
  const auto model = kestro_renamer_model_new();
  const auto renamer = glue::sink(KESTRO_SBR_DATE_RENAMER(kestro_sbr_date_renamer_new()));
  kestro_sbr_date_renamer_set_mode(renamer.get(), KESTRO_SBR_DATE_MODE_TAKEN);
  for (const auto& file : files) kestro_renamer_model_insert(model.get(), file.get(), -1);

  // A single round, as only the first preview can find the dates still unread. The files are
  // already in the model, so their insertion is not counted.
  const double first = bench::seconds([&] {
    kestro_renamer_model_set_renamer(model.get(), KESTROX_RENAMER(renamer.get()));
    await_preview(model.get());
  });
  std::string format = "%Y";
  // Each round adds a dash to the format ("%Y-", "%Y--", "%Y---"), so the names change while the
  // dates behind them stay the same.
  const double again = bench::best_seconds([&] {
    kestro_sbr_date_renamer_set_format(renamer.get(), (format += '-').c_str());
    await_preview(model.get());
  });
  EXPECT_EQ(kestro_renamer_model_get_pairs(model.get()).size(), files.size());
  bench::report({"Preview 10,000 dates taken after a keystroke", again}, {"their first reading", first}, 0.3);
}

TEST(Renamer, LongLists) {
  test::start_display();
  const test::RunningVfs vfs;
  const std::string folder = bench::folder_with_files("long", 10'000);
  // Taken before measure() renames the files in this folder. It is the yardstick for the previews
  // of 10,000 names, and the small results are in turn the yardstick for the big ones.
  const bench::Timing ls = bench::time_ls(folder);
  const Times small = measure(folder);
  const Times big = measure(bench::folder_with_files("longer", 100'000));

  bench::report({"Preview 10,000 new names", small.preview}, ls, 2);
  bench::report({"Preview 100,000 new names", big.preview}, {"10,000", small.preview}, 12);
  // The slice is held in seconds, so 0.012 becomes 12.0 ms and meets the limit of 16.
  bench::report_amount("Longest slice of that preview", big.longest_slice * 1000, 16, "ms");
  bench::report({"Preview 10,000 clashing new names", small.clashing_preview}, ls, 2);
  bench::report({"Preview 100,000 clashing new names", big.clashing_preview},
                {"10,000", small.clashing_preview}, 12);
  // Quadratic work would take 100 times as long; the allowance above 10 is for the processor's caches.
  bench::report({"Add 100,000 files to the renamer", big.add}, {"10,000", small.add}, 20);
  bench::report({"Clear 100,000 files from the renamer", big.clear}, {"10,000", small.clear}, 20);
  bench::report({"Rename 100,000 files", big.run}, {"10,000", small.run}, 20);
}

}  // namespace

// Custom actions for a big selection: each file's kind comes from its type, which is classified once.
#include <filesystem>

#include "bench/support/bench.h"
#include "kestro-uca/kestro-uca-match.h"
#include "kestro/model/kestro-file.h"
#include "support/vfs.h"

namespace {

constexpr int kFiles = 100'000;

KestroUcaFiles files_in(const std::string& folder) {
  KestroUcaFiles files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const auto file = kestro_file_get_for_uri(entry.path(), nullptr);
    files.push_back(glue::retain(KESTROX_FILE_INFO(file.get())));
  }
  return files;
}

TEST(CustomActions, OfferThemForABigSelection) {
  const test::RunningVfs vfs;
  const std::string folder = bench::folder_with_files("files", kFiles);
  const bench::Timing ls = bench::time_ls(folder);

  // Every action takes all files and fits every kind, so that none drops out early.
  const auto model = glue::adopt(glue::create<KestroUcaModel>(KESTRO_UCA_TYPE_MODEL));
  for (int i = 0; i < 10; ++i) {
    GtkTreeIter iter;
    kestro_uca_model_append(model.get(), &iter);
    kestro_uca_model_update(
        model.get(), &iter,
        {.command = "run %F", .patterns = {"*.nothing", "*"}, .types = KestroUcaTypes(63)});
  }
  const KestroUcaFiles files = files_in(folder);
  // The first match completes the records, as listing the folder in detail would.
  ASSERT_EQ(kestro_uca_model_match(model.get(), files).size(), 10);

  const double match =
      bench::best_seconds([&] { ASSERT_EQ(kestro_uca_model_match(model.get(), files).size(), 10); });
  bench::report({"Match 10 custom actions to 100,000 selected files", match}, ls, 0.1);
}

}  // namespace

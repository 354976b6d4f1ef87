// Names that break programs which take names for text or for words of a command, all in one job at a time.
#include <algorithm>

#include "kestro-vfs/io/kestro-vfs-io-trash.h"
#include "support/hostile-names.h"
#include "support/jobs.h"

namespace {

using namespace test;
using testing::IsEmpty;

class HostileNames : public VfsTest {
 protected:
  HostileNames() {
    for (const auto& name : names) tree[name] = name;
    write_tree("from", tree);
  }

  static KestroVfsPathList children(const std::string& folder, const std::vector<std::string>& names) {
    const auto parent = vfs_path(folder);
    KestroVfsPathList paths;
    for (const auto& name : names) paths.push_back(_kestro_vfs_path_child(parent.get(), name));
    return paths;
  }

  // Moves or copies every name from one folder into another, in one job.
  void transfer(decltype(kestro_vfs_move_files)* start, const std::string& from, const std::string& to,
                const std::vector<std::string>& which) {
    make_folder(to);
    const JobReport report = run_job(start(children(from, which), children(to, which), nullptr));
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(report.new_files.size(), which.size()) << from << " to " << to;
  }

  OtherFileSystem other{"far"};
  const std::vector<std::string> names = test::hostile_names();
  Tree tree;
};

TEST_F(HostileNames, ComeThroughCopiesMovesTheTrashAndBackWhole) {
  ASSERT_GT(names.size(), 300u);
  transfer(kestro_vfs_copy_files, "from", "far/copied", names);
  EXPECT_EQ(read_tree("far/copied"), tree);
  transfer(kestro_vfs_move_files, "far/copied", "moved", names);
  EXPECT_EQ(read_tree("moved"), tree);
  EXPECT_THAT(list_folder("far/copied"), IsEmpty());
  EXPECT_EQ(read_tree("from"), tree);

  // A copy's name and the trash's record add to a name's length, which the longest names have no room for.
  std::vector<std::string> trashable;
  std::ranges::copy_if(names, std::back_inserter(trashable),
                       [](const auto& name) { return name.size() < 200; });
  transfer(kestro_vfs_copy_files, "moved", "moved", trashable);  // onto themselves
  EXPECT_EQ(list_folder("moved").size(), names.size() + trashable.size());
  const JobReport trashed = run_job(kestro_vfs_move_files(
      children("from", trashable), KestroVfsPathList(trashable.size(), vfs_path("trash:///any")), nullptr));
  EXPECT_EQ(trashed.error, "");
  ASSERT_EQ(trashed.new_files.size(), trashable.size());
  EXPECT_EQ(list_folder("from").size(), names.size() - trashable.size());

  // Back where each came from, as the window restores them.
  KestroVfsPathList sources;
  KestroVfsPathList targets;
  for (const auto& uri : trashed.new_files) {
    sources.push_back(vfs_path(uri));
    const auto record = kestro_vfs_io_trash_read_info(sources.back().get(), nullptr);
    ASSERT_TRUE(record) << uri;
    targets.push_back(kestro_vfs_path_new(record->original_file_name, nullptr));
  }
  EXPECT_EQ(run_job(kestro_vfs_move_files(sources, targets, nullptr)).error, "");
  EXPECT_EQ(read_tree("from"), tree);
  EXPECT_EQ(read_tree(home(".local/share/Trash")), (Tree{{"files/", ""}, {"info/", ""}}));
}

}  // namespace

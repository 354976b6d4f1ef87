/*
 * Checks a list model against real folders on disk and, at the end, the sequence and file cache
 * beneath it. Tests write files, open the folder in the model and compare its rows as text.
 * Handlers on the row signals keep a second list in step, so a row that is right in the model but
 * announced wrongly fails too. Later changes reach the model through a reload, a rename, a destroy
 * or the main loop, so one of these has to come before the next comparison.
 */
#include "kestro/model/kestro-list-model.h"

#include <random>

#include "kestro/model/kestro-file-private.h"
#include "kestro/model/kestro-file-sequence.h"
#include "model-fixture.h"

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::StartsWith;

// The constructor connects before a folder is set, so the first fill is mirrored as well. Tests
// use mirror[n] as the file in row n.
class ListModel : public test::VfsTest {
 protected:
  // `mirror` is what a view would make of the signals alone; rows() checks it against the model.
  ListModel() {
    // Rows have no children, so the first index of the path is the place in the mirror. The file
    // is read within the handler, so the row must already be in the model.
    glue::on(model.get(), "row-inserted", [this](GtkTreePath* path, GtkTreeIter* iter) {
      mirror.insert(mirror.begin() + *gtk_tree_path_get_indices(path),
                    kestro_list_model_get_file(model.get(), iter));
    });
    glue::on(model.get(), "row-deleted",
             [this](GtkTreePath* path) { mirror.erase(mirror.begin() + *gtk_tree_path_get_indices(path)); });
    // old_rows[i] tells where the row now at i stood before: with {2, 0, 1} the former last row
    // comes first. The copy is needed because the loop overwrites entries that later rounds still
    // read.
    glue::on(model.get(), "rows-reordered", [this](GtkTreePath*, GtkTreeIter*, const int* old_rows) {
      const KestroFileList old = mirror;
      for (size_t i = 0; i < old.size(); ++i) mirror[i] = old[old_rows[i]];
    });
  }

  void open(KestroColumn column = KESTRO_COLUMN_NAME) {
    sort(column);
    folder = kestro_folder_get_for_file(test::file(test::make_folder("dir")).get());
    kestro_list_model_set_folder(model.get(), folder.get());
  }

  void sort(KestroColumn column, GtkSortType direction = GTK_SORT_ASCENDING) {
    gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(model.get()), column, direction);
  }

  std::string rows() {
    std::vector<std::string> names;
    GtkTreeIter iter;
    for (bool more = gtk_tree_model_get_iter_first(tree(), &iter); more;
         more = gtk_tree_model_iter_next(tree(), &iter))
      names.push_back(glue::get_cell<std::string>(tree(), &iter, KESTRO_COLUMN_NAME));
    EXPECT_EQ(names, test::names(mirror));
    return glue::join(names, " ");
  }

  std::string cell(int row, KestroColumn column) {
    GtkTreeIter iter;
    gtk_tree_model_iter_nth_child(tree(), &iter, nullptr, row);
    return glue::get_cell<std::string>(tree(), &iter, column);
  }

  std::string status(const KestroFileList& selected = {}) {
    return kestro_list_model_get_statusbar_text(model.get(), selected);
  }

  GtkTreeModel* tree() { return GTK_TREE_MODEL(model.get()); }

  KestroFileList mirror;
  glue::Ref<KestroFolder> folder;
  // Members are destroyed in reverse, so this reference goes before the mirror, and handlers that
  // run meanwhile still have a live list to change.
  glue::Ref<KestroListModel> model = kestro_list_model_new();
};

TEST_F(ListModel, SortsOnTrueValuesWithFoldersFirst) {
  test::write_file("dir/a10.txt", "123", 0600);
  test::write_file("dir/a9.png", "12345", 0666);
  test::write_file("dir/B.c", "1", 0644);
  test::make_folder("dir/z");
  test::set_modified("dir/a10.txt", 100);
  test::set_modified("dir/a9.png", 300);
  test::set_modified("dir/B.c", 200);
  open();
  EXPECT_EQ(rows(), "z B.c a9.png a10.txt");
  // Row 1 is B.c. Sorting by name must not load the details of a file, which has to be checked
  // before the loop sorts by size and date.
  EXPECT_TRUE(kestro_file_is_lazy(mirror[1].get()));

  // By size, 1, 3 and 5 bytes give B.c, a10.txt, a9.png; the dates 100, 200, 300 give a10.txt,
  // B.c, a9.png, and so do the modes 0600, 0644, 0666. The owner is the same throughout, so that
  // column falls back to the order by name.
  const std::pair<KestroColumn, const char*> kOrders[]{{KESTRO_COLUMN_SIZE, "z B.c a10.txt a9.png"},
                                                       {KESTRO_COLUMN_DATE_MODIFIED, "z a10.txt B.c a9.png"},
                                                       {KESTRO_COLUMN_OWNER, "z B.c a9.png a10.txt"},
                                                       {KESTRO_COLUMN_PERMISSIONS, "z a10.txt B.c a9.png"},
                                                       {KESTRO_COLUMN_MIME_TYPE, "z a9.png a10.txt B.c"},
                                                       {KESTRO_COLUMN_METAINFO, "z a9.png a10.txt B.c"},
                                                       {KESTRO_COLUMN_FILE_NAME, "z B.c a10.txt a9.png"},
                                                       {KESTRO_COLUMN_TYPE, "z B.c a10.txt a9.png"}};
  for (const auto& [column, expected] : kOrders) {
    sort(column);
    EXPECT_EQ(rows(), expected) << "column " << column;
  }

  sort(KESTRO_COLUMN_NAME, GTK_SORT_DESCENDING);
  EXPECT_EQ(rows(), "z a10.txt a9.png B.c");
  sort(KESTRO_COLUMN_NAME);
  g_object_set(model.get(), "case-sensitive", FALSE, "folders-first", FALSE, nullptr);
  EXPECT_EQ(rows(), "a9.png a10.txt B.c z");
}

// A listing does not follow links, but folders first must know where they lead, when sorting and when adding.
TEST_F(ListModel, LinksToFoldersGoWithTheFolders) {
  test::make_folder("dir/b");
  test::write_file("dir/a");
  test::make_link("dir/c", "b");
  test::make_link("dir/d", "a");
  open();
  EXPECT_EQ(rows(), "b c a d");
  // Taken for a plain file, 0 would come just before a; taken for the folder it leads to, it comes
  // before b.
  test::make_link("dir/0", "b");
  kestro_folder_reload(folder.get());
  EXPECT_EQ(rows(), "0 b c a d");
}

TEST_F(ListModel, NewFilesTakeTheirPlaceAndIteratorsPersist) {
  test::write_file("dir/small", "1");
  test::write_file("dir/large", "12345");
  open(KESTRO_COLUMN_SIZE);
  // Taken while large is row 1. The reload removes one row and adds two, so large ends in row 2,
  // yet this iterator must still lead to it.
  GtkTreeIter large;
  gtk_tree_model_iter_nth_child(tree(), &large, nullptr, 1);

  test::write_file("dir/medium", "123");
  test::write_file("dir/empty");
  unlink("dir/small");
  kestro_folder_reload(folder.get());
  EXPECT_EQ(rows(), "empty medium large");
  EXPECT_EQ(glue::get_cell<std::string>(tree(), &large, KESTRO_COLUMN_NAME), "large");
}

// After the rename z stays in row 4, so the rows are no longer sorted. A binary search for h2 over
// the nine rows would start at just that row, find z greater and turn to the front, while the
// right place is between h and i.
TEST_F(ListModel, AChangedRowStaysAndMisleadsNoNewcomer) {
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i"})
    test::write_file(std::string("dir/") + name);
  open();
  const test::Counter changed(model.get(), "row-changed");
  ASSERT_TRUE(kestro_file_rename(test::file("dir/e").get(), "z", nullptr));
  EXPECT_EQ(changed.count, 1);
  test::write_file("dir/h2");
  kestro_folder_reload(folder.get());
  EXPECT_EQ(rows(), "a b c d z f g h h2 i");
}

TEST_F(ListModel, HiddenFilesComeAndGoOnceEach) {
  // The raw index fixes the order of the listing, and a trailing slash marks a folder. Hidden are
  // .b, by its leading dot, and a~, by its trailing tilde.
  test::write_file("dir/this-directory-raw-index", "c\n.b\nfolder/\na~\na\n");
  open(KESTRO_COLUMN_NONE);
  const std::string natural = rows();
  EXPECT_EQ(natural, "c folder a");
  sort(KESTRO_COLUMN_NAME);
  kestro_list_model_set_show_hidden(model.get(), true);
  EXPECT_EQ(rows(), "folder .b a a~ c");
  kestro_list_model_set_show_hidden(model.get(), false);
  EXPECT_EQ(glue::get_property<int>(model.get(), "num-files"), 3);

  sort(KESTRO_COLUMN_NONE);
  EXPECT_EQ(rows(), natural);
  kestro_list_model_set_show_hidden(model.get(), true);
  // Files shown later are appended, not put back where the index lists them, which would give c .b
  // folder a~ a.
  EXPECT_EQ(rows(), natural + " .b a~");
}

TEST_F(ListModel, AFileRenamedToAHiddenNameIsHidden) {
  for (const char* name : {"a", "b", "c"}) test::write_file(std::string("dir/") + name);
  open();
  ASSERT_TRUE(kestro_file_rename(test::file("dir/a").get(), ".a", nullptr));
  ASSERT_TRUE(kestro_file_rename(test::file("dir/b").get(), "b~", nullptr));
  EXPECT_EQ(rows(), "c");
  EXPECT_EQ(glue::get_property<int>(model.get(), "num-files"), 1);
  ASSERT_TRUE(kestro_file_rename(test::file("dir/b~").get(), "b", nullptr));
  EXPECT_EQ(rows(), "b c");
}

TEST_F(ListModel, AnUnreadableFolderReportsItsErrorAndADeletedOneEmptiesTheModel) {
  // Root may read a folder of mode 0, so such rights have to be given up first.
  test::drop_privileges();
  test::write_file("dir/a");
  chmod("dir", 0);
  int code = -1;
  glue::on(model.get(), "error", [&](const GError* error) { code = error->code; });
  open();
  // The model lets go of a folder it cannot list, which is what the wait looks for; the error must
  // have been told by then.
  ASSERT_TRUE(test::run_until([&] { return !kestro_list_model_get_folder(model.get()); }));
  EXPECT_EQ(code, G_FILE_ERROR_ACCES);

  chmod("dir", 0755);
  open();
  EXPECT_EQ(rows(), "a");
  kestro_file_destroy(test::file("dir").get());
  EXPECT_EQ(rows(), "");
}

TEST_F(ListModel, ColumnsAndTheTextsForOneFile) {
  test::write_image("dir/a.png", 40, 30);
  test::write_file("dir/b.txt", "hello");
  test::make_link("dir/c", "b.txt");
  test::make_link("dir/d", "nowhere");
  open();
  const std::string text_type = cell(1, KESTRO_COLUMN_TYPE);
  EXPECT_EQ(cell(1, KESTRO_COLUMN_MIME_TYPE), "text/plain");
  // Size and type of c come from its target, b.txt with its 5 bytes; d has no target, so its
  // status names no size.
  EXPECT_EQ(cell(2, KESTRO_COLUMN_METAINFO), "5 B");
  EXPECT_EQ(cell(2, KESTRO_COLUMN_TYPE), "link to " + text_type);
  EXPECT_EQ(cell(3, KESTRO_COLUMN_TYPE), "broken link");
  EXPECT_THAT(cell(0, KESTRO_COLUMN_OWNER), testing::HasSubstr(g_get_user_name()));

  EXPECT_THAT(status({mirror[0]}), EndsWith(", Image Size: 40x30"));
  EXPECT_EQ(status({mirror[1]}), "\"b.txt\" (5 B) " + text_type);
  EXPECT_EQ(status({mirror[2]}), "\"c\" (5 B) link to " + text_type);
  EXPECT_EQ(status({mirror[3]}), "\"d\" broken link");
}

TEST_F(ListModel, SumsArriveFromTheBackgroundAndFollowChanges) {
  // Thirty files of 2 bytes make 60 B. Names compare as numbers, so the first 20 rows are 0 to 19
  // with 40 B, and 599 is empty.
  for (int i = 0; i < 600; ++i) test::write_file(glue::format("dir/%d", i), i < 30 ? "ab" : "");
  open();
  const KestroFileList some(mirror.begin(), mirror.begin() + 20);
  const test::Counter news(model.get(), "statusbar-changed");
  EXPECT_THAT(status(), StartsWith("600 items, Free space: "));
  // Twenty files are not added up on the spot, so the text lacks a sum until the background has
  // one; two files are summed at once.
  EXPECT_EQ(status(some), "20 items selected");
  EXPECT_EQ(status({mirror[0], mirror[1]}), "2 items selected (4 B)");

  ASSERT_TRUE(test::run_until([&] { return news.count == 1; }));
  EXPECT_THAT(status(), StartsWith("600 items (60 B), Free space: "));
  EXPECT_EQ(status(some), "20 items selected (40 B)");
  EXPECT_TRUE(kestro_file_is_lazy(mirror[0].get()));

  test::write_file("dir/599", "xyz");
  ASSERT_TRUE(test::run_until([&] { return news.count == 2; }));
  EXPECT_THAT(status(), StartsWith("600 items (63 B)"));
}

TEST_F(ListModel, LeavingAFolderAbandonsItsSum) {
  test::write_file("dir/a", "abc");
  open();
  EXPECT_THAT(status(), StartsWith("1 item, Free space"));
  kestro_list_model_set_folder(model.get(), nullptr);
  test::settle();
  EXPECT_EQ(status(), "0 items");
}

TEST_F(ListModel, FindsRowsByFileAndByPattern) {
  for (const char* name : {"dir/a.txt", "dir/b.TXT", "dir/c.txt", "dir/.d.txt"}) test::write_file(name);
  open();
  const auto numbers = [](const std::vector<glue::Owned<GtkTreePath>>& paths) {
    std::vector<int> result;
    for (const auto& path : paths) result.push_back(*gtk_tree_path_get_indices(path.get()));
    return result;
  };
  EXPECT_THAT(numbers(kestro_list_model_get_paths_for_pattern(model.get(), "*.txt")), ElementsAre(2, 0));
  // The hidden file has no row and is left out. Rows come back from last to first, although the
  // files were given the other way round.
  EXPECT_THAT(numbers(kestro_list_model_get_paths_for_files(
                  model.get(), {mirror[0], test::file("dir/.d.txt"), mirror[1]})),
              ElementsAre(1, 0));
}

TEST_F(ListModel, TheRowSequenceAndTheFileCacheKeepTrackThroughGrowthAndDecay) {
  const auto parent = test::vfs_path("dir");
  int count = 0;
  const auto make = [&] {
    const auto info = _kestro_vfs_info_new(kestro_vfs_path_relative(parent.get(), std::to_string(count++)));
    return kestro_file_get_for_info(info.get());
  };
  // The lookup of positions is built when first needed, or ahead in part, or whole.
  for (const size_t prepared : {size_t{0}, size_t{300}, size_t{700}}) {
    SCOPED_TRACE(prepared);
    std::mt19937 random(3);
    KestroFileList expected(700);
    std::generate(expected.begin(), expected.end(), make);
    KestroFileSequence sequence;
    sequence.assign(expected);
    if (prepared > 0) {
      EXPECT_EQ(sequence.prepare_index(prepared), prepared >= expected.size());
    }

    // Grows past several splits, then shrinks to nothing.
    for (int step = 0; !expected.empty(); ++step) {
      // Four steps in five insert during the first 3000, a gain of about 1800, so the sequence
      // peaks near 2500 files; after that each step removes one.
      const bool grow = step < 3000 && random() % 5 != 0;
      // Inserting may go behind the last file, so grow adds one to the range; removing must hit a
      // file that exists.
      const int position = static_cast<int>(random() % (expected.size() + grow));
      if (grow) {
        sequence.insert(position, *expected.insert(expected.begin() + position, make()));
      } else {
        ASSERT_EQ(sequence.remove(position), expected[position]);
        // The file is still held by expected, so its pointer is valid for this lookup; the erase
        // has to come after.
        ASSERT_EQ(sequence.position_of(expected[position].get()), -1);
        expected.erase(expected.begin() + position);
      }
      for (int i = step % 97; i < std::ssize(expected); i += 97) {
        ASSERT_EQ(sequence.at(i), expected[i].get());
        ASSERT_EQ(sequence.position_of(expected[i].get()), i);
        ASSERT_EQ(kestro_file_cache_lookup(kestro_file_get_path(expected[i].get())), expected[i].get());
      }
    }
    EXPECT_TRUE(sequence.empty());
  }
}

}  // namespace

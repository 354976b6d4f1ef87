/*
 * Tests the model behind the renamer's preview without any dialog. A test adds files, gives the
 * model a renamer through one of the use functions, and compares rows() with the expected old and
 * new names; can_rename() tells whether the model would let a run start. Afterwards it changes the
 * settings, the order or the files themselves and checks that the preview follows. The rows read
 * as in the dialog's tests, with "!" after a name that cannot be used.
 */
#include <utime.h>

#include "kestro-sbr/kestro-sbr-date-renamer.h"
#include "kestro-sbr/kestro-sbr-number-renamer.h"
#include "kestro-sbr/kestro-sbr-replace-renamer.h"
#include "kestro-vfs/core/kestro-vfs-util.h"
#include "kestro/model/kestro-file-monitor.h"
#include "renamer-fixture.h"
#include "support/jpeg.h"

using testing::ElementsAre;

namespace {

class RenamerModel : public RenamerTest {
 protected:
  void add(const KestroFileList& list) {
    // Position -1 appends, so the rows keep the order of the list.
    for (const auto& one : list) kestro_renamer_model_insert(model.get(), one.get(), -1);
  }

  template <typename... Settings>
  void use(GtkWidget* widget, Settings... settings) {
    // A new widget has a floating reference, which sinking turns into one held by the fixture.
    renamer = glue::sink(KESTROX_RENAMER(widget));
    // Settings are pairs of property name and value; the closing null is added here. They are set
    // before the model sees the renamer.
    g_object_set(widget, settings..., nullptr);
    kestro_renamer_model_set_renamer(model.get(), renamer.get());
  }

  // An empty text puts the number directly before the name, as in "a>1a".
  void use_numbers() { use(kestro_sbr_number_renamer_new(), "text", ""); }

  void use_regex(const char* pattern, const char* replacement) {
    use(kestro_sbr_replace_renamer_new(), "regexp", TRUE, "pattern", pattern, "replacement", replacement);
  }

  Names rows() { return preview(model.get()); }
  bool can_rename() { return kestro_renamer_model_get_can_rename(model.get()); }

  glue::Ref<KestroRenamerModel> model = kestro_renamer_model_new();
  glue::Ref<KestroxRenamer> renamer;
};

TEST_F(RenamerModel, TheModeChoosesThePartOfTheName) {
  add(create({"a.tar.gz", ".rc", "end."}));
  // "$&" stands for the whole match, so the angle brackets show which part of the name the renamer
  // was given.
  use_regex(".*", "<$&>");
  // Only the last dot starts a suffix, and one at the very start or end of a name does not. In
  // suffix mode ".rc" and "end." thus have nothing to change.
  EXPECT_THAT(rows(), ElementsAre("a.tar.gz><a.tar>.gz", ".rc><.rc>", "end.><end.>"));
  kestro_renamer_model_set_mode(model.get(), KESTRO_RENAMER_MODE_SUFFIX);
  EXPECT_THAT(rows(), ElementsAre("a.tar.gz>a.tar.<gz>", ".rc>", "end.>"));
  kestro_renamer_model_set_mode(model.get(), KESTRO_RENAMER_MODE_BOTH);
  EXPECT_EQ(rows().front(), "a.tar.gz><a.tar.gz>");
}

TEST_F(RenamerModel, ClashesAreFoundWithinAFolderAndEndWithTheirCause) {
  add(create({"a", "b", "c", "other/a"}));
  use_regex("^a$", "b");
  // "b" is flagged although it keeps its name, as both sides of a clash are marked. The last "a"
  // is in another folder, where "b" is free.
  EXPECT_THAT(rows(), ElementsAre("a>b!", "b>b!", "c>", "a>b"));
  EXPECT_FALSE(can_rename());

  ASSERT_TRUE(kestro_file_rename(file("b").get(), "d", nullptr));
  EXPECT_THAT(rows(), ElementsAre("a>b", "d>", "c>", "a>b"));
  EXPECT_TRUE(can_rename());

  g_object_set(renamer.get(), "pattern", "[ac]", nullptr);
  // Now "a" and "c" both want "b", a name that no file in the folder has any more. Removing either
  // of them ends the clash.
  EXPECT_THAT(rows(), ElementsAre("a>b!", "d>", "c>b!", "a>b"));
  kestro_file_destroy(file("c").get());
  EXPECT_THAT(rows(), ElementsAre("a>b", "d>", "a>b"));
}

TEST_F(RenamerModel, LaunchersGoByTheirShownNameAndMayShareIt) {
  for (const char* name : {"1.desktop", "2.desktop"}) {
    const std::string file_name =
        test::write_file(name, "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\n");
    ASSERT_TRUE(kestro_vfs_mark_executable(file_name, nullptr));  // the user's own, which show their names
  }
  add(files({"1.desktop", "2.desktop"}));
  use_regex("x", "y");
  // The shown names are equal but the files are not, so this is no clash. Renaming is off merely
  // because the pattern changes nothing.
  EXPECT_THAT(rows(), ElementsAre("Tool>", "Tool>"));
  EXPECT_FALSE(can_rename());
}

TEST_F(RenamerModel, NumbersFollowEveryChangeOfOrder) {
  add(create({"a", "b", "c", "d", "e"}));
  use_numbers();
  GtkTreeIter first;
  ASSERT_TRUE(gtk_tree_model_get_iter_first(GTK_TREE_MODEL(model.get()), &first));
  // Positions count before the move: "a" and "d" go in front of row 2, which is "c". They keep
  // their order in the list, not the order in which the indices were given.
  kestro_renamer_model_reorder(model.get(), {3, 0}, 2);
  EXPECT_THAT(rows(), ElementsAre("b>1b", "a>2a", "d>3d", "c>4c", "e>5e"));
  // An iterator stays with its file: "a" is now at row 1.
  EXPECT_EQ(glue::take_string(gtk_tree_model_get_string_from_iter(GTK_TREE_MODEL(model.get()), &first)), "1");
  // Takes "c" and "b" to the end, which gives a, d, e, b, c before "a" is removed.
  kestro_renamer_model_reorder(model.get(), {3, 0}, -1);
  kestro_renamer_model_remove(model.get(), 0);
  EXPECT_THAT(rows(), ElementsAre("d>1d", "e>2e", "b>3b", "c>4c"));

  // A file can be in the model only once; a second insertion is refused and moves nothing.
  EXPECT_FALSE(kestro_renamer_model_insert(model.get(), file("c").get(), 0));
  EXPECT_TRUE(kestro_renamer_model_insert(model.get(), file("a").get(), 1));
  EXPECT_THAT(rows(), ElementsAre("d>1d", "a>2a", "e>3e", "b>4b", "c>5c"));
  kestro_renamer_model_clear(model.get());
  EXPECT_THAT(rows(), ElementsAre());
  EXPECT_FALSE(can_rename());
}

TEST_F(RenamerModel, AStaleNameIsNeverOffered) {
  const KestroFileList list = create({"a"});
  add(list);
  use_numbers();
  bool notified = false;
  // Stores the state as it is when the signal arrives, so `notified` follows can-rename only as
  // far as the model announces it.
  const auto watch = glue::connect(model.get(), "notify::can-rename", [&] { notified = can_rename(); });
  EXPECT_THAT(rows(), ElementsAre("a>1a"));
  EXPECT_TRUE(notified);

  kestro_file_monitor_set_blocked(true);
  ASSERT_TRUE(kestro_file_rename(list[0].get(), "b", nullptr));
  kestro_file_monitor_set_blocked(false);
  EXPECT_FALSE(notified);
  // No pairs are handed out until the preview has been computed anew; otherwise "1a" could be
  // given to the file now called "b".
  EXPECT_TRUE(kestro_renamer_model_get_pairs(model.get()).empty());
  EXPECT_THAT(rows(), ElementsAre("b>1b"));

  kestro_renamer_model_set_frozen(model.get(), true);
  ASSERT_TRUE(kestro_file_rename(list[0].get(), "c", nullptr));
  // While frozen, the model follows the file's current name but leaves the new name as it was, and
  // keeps renaming off. Thawing computes it again.
  EXPECT_THAT(rows(), ElementsAre("c>1b"));
  EXPECT_FALSE(notified);
  kestro_renamer_model_set_frozen(model.get(), false);
  EXPECT_THAT(rows(), ElementsAre("c>1c"));
}

TEST_F(RenamerModel, NamesThatCannotBeMadeAreFlaggedLikeClashes) {
  add(create({"a", "b"}));
  // One byte more than the 255 that common file systems allow for a name.
  const std::string too_long(256, 'x');
  for (const char* bad : {"x/y", "..", ".", "", too_long.c_str()}) {
    use_regex("^a$", bad);
    // An empty new name is shown as the old one, so that row reads "a>a!".
    EXPECT_THAT(rows(), ElementsAre(std::string("a>") + (*bad ? bad : "a") + "!", "b>")) << bad;
    EXPECT_FALSE(can_rename()) << bad;
  }
  use_regex("^a$", "x_y");
  EXPECT_THAT(rows(), ElementsAre("a>x_y", "b>"));
  EXPECT_TRUE(can_rename());
}

TEST_F(RenamerModel, FilesFollowTheDiskWithNoFolderShown) {
  add(create({"a", "b", "c", "e"}));
  use_numbers();
  EXPECT_THAT(rows(), ElementsAre("a>1a", "b>2b", "c>3c", "e>4e"));
  ASSERT_EQ(unlink("a"), 0);
  ASSERT_EQ(rename("c", "d"), 0);
  ASSERT_EQ(rename("e", test::make_folder("elsewhere").append("/e").c_str()), 0);
  // News from the disk arrives through the main loop, so the rows change some time after the calls
  // above.
  EXPECT_TRUE(test::run_until([&] {
    return rows() == Names{"b>1b", "d>2d"};
  })) << "a renamed file keeps its row; one that went or moved away leaves: "
      << testing::PrintToString(rows());
}

TEST_F(RenamerModel, DatesComeFromCompleteRecordsAndAPictureIsReadOnce) {
  test::write_file("p.jpg", test::jpeg_with_texts({{0x9003, "2009:05:06 12:00:00"}}));
  test::write_file("t.txt");
  // The two times fall in different years, 2017 and 2011, so taking the wrong one would show.
  const utimbuf times{.actime = 1'500'000'000, .modtime = 1'300'000'000};
  for (const char* name : {"p.jpg", "t.txt"}) ASSERT_EQ(utime(name, &times), 0);
  add(files({"p.jpg", "t.txt"}));
  use(kestro_sbr_date_renamer_new(), "mode", KESTRO_SBR_DATE_MODE_MTIME, "format", "%Y_");
  EXPECT_THAT(rows(), ElementsAre("p.jpg>2011_p.jpg", "t.txt>2011_t.txt"));
  g_object_set(renamer.get(), "mode", KESTRO_SBR_DATE_MODE_TAKEN, nullptr);
  // The text file has no date taken, so it gets no new name instead of falling back to another
  // date.
  EXPECT_THAT(rows(), ElementsAre("p.jpg>2009_p.jpg", "t.txt>"));

  test::write_file("p.jpg", test::jpeg_with_texts({{0x9003, "2020:05:06 12:00:00"}}));
  // The new setting forces a fresh preview, yet the year stays 2009: the picture is not read again
  // until the file is reloaded.
  g_object_set(renamer.get(), "offset-mode", KESTRO_SBR_OFFSET_MODE_RIGHT, nullptr);
  EXPECT_EQ(rows().front(), "p.jpg>p2009_.jpg");
  kestro_file_reload(file("p.jpg").get());
  EXPECT_EQ(rows().front(), "p.jpg>p2020_.jpg");
}

}  // namespace

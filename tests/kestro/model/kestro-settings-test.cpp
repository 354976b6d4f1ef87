// The preferences and the metadata store.
#include <sys/types.h>
// tdb.h needs <sys/types.h> first.
#include <tdb.h>

#include <functional>

#include "kestro/model/kestro-preferences.h"
#include "model-fixture.h"

namespace {

using namespace std::string_literals;
using testing::HasSubstr;

class Preferences : public test::VfsTest {
 protected:
  // Set up after the base fixture is constructed, so the path follows any configuration folder
  // chosen there.
  const std::string rc = g_get_user_config_dir() + "/Kestro/kestrorc"s;
};

TEST_F(Preferences, OnlyWhatChangedIsWrittenIntoTheFileAsItIsAndSurvivesARestart) {
  auto preferences = kestro_preferences_get();
  g_object_set(preferences.get(), "last-window-width", 640, nullptr);  // the default
  // Writes are delayed, so the test has to let one happen before it can say that there was none.
  test::settle();
  EXPECT_FALSE(test::exists(rc));

  // Another process writes meanwhile; its entries stay, and are taken up.
  g_object_set(preferences.get(), "misc-date-style", KESTRO_DATE_STYLE_ISO, "last-view", "KestroDetailsView",
               nullptr);
  // Written while our own changes still wait. The store has to merge: our LastView wins over the
  // other one, ShowToolbar stays although we never set it, and MiscDateStyle is added.
  test::write_file(rc, "[Configuration]\nLastView=KestroIconView\nShowToolbar=TRUE\n");
  test::settle();
  EXPECT_EQ(test::read_file(rc),
            "[Configuration]\nLastView=KestroDetailsView\nShowToolbar=TRUE\n"
            "MiscDateStyle=KESTRO_DATE_STYLE_ISO\n\n");
  EXPECT_TRUE(kestro_preferences_get_boolean("show-toolbar"));

  kestro_preferences_set_boolean("misc-folders-first", false);
  preferences.reset();  // with the write still pending
  // The new object can know the value only from the file, so letting go of the old one has to
  // carry out the write that was pending.
  preferences = kestro_preferences_get();
  EXPECT_FALSE(kestro_preferences_get_boolean("misc-folders-first"));
  EXPECT_EQ(glue::get_property<int>(preferences.get(), "misc-date-style"), KESTRO_DATE_STYLE_ISO);
  EXPECT_EQ(glue::get_property<std::string>(preferences.get(), "last-view"), "KestroDetailsView");
}

TEST_F(Preferences, OddValuesReadAsTheRulesSay) {
  // The line before the group is skipped. A lower case false is not taken for FALSE and reads as
  // true, wide has no digits and gives the default of 640, and 300px gives the number it begins
  // with.
  test::write_file(rc,
                   "\xff\xfe junk\n[Configuration]\nMiscCaseSensitive=false\nLastIconViewZoomLevel=normal\n"
                   "LastWindowWidth=wide\nLastWindowHeight=300px\n");
  const auto preferences = kestro_preferences_get();
  const std::pair<const char*, int> kExpected[]{{"misc-case-sensitive", true},
                                                {"last-icon-view-zoom-level", KESTRO_ZOOM_LEVEL_WAV4},
                                                {"last-window-width", 640},
                                                {"last-window-height", 300}};
  for (const auto& [name, value] : kExpected)
    EXPECT_EQ(glue::get_property<int>(preferences.get(), name), value) << name;
}

TEST_F(Preferences, AnEditByHandIsTakenUpAndNotWrittenBack) {
  const auto preferences = kestro_preferences_get();
  const test::Counter notified(preferences.get(), "notify::show-toolbar");
  test::write_file(rc, "[Configuration]\nShowToolbar=TRUE\n");
  ASSERT_TRUE(test::run_until([&] { return notified.count > 0; }));
  // Leaves time for a write that should not happen. A store ends the group with an empty line, as
  // the first test shows, so even one with the same values would change the text.
  test::settle();
  EXPECT_TRUE(kestro_preferences_get_boolean("show-toolbar"));
  EXPECT_EQ(test::read_file(rc), "[Configuration]\nShowToolbar=TRUE\n");
}

// Each store reads the file back, and so does each outside change: a setting that stays the same is not told
// of, or every view that follows it would lay itself out anew, in the middle of a drag.
TEST_F(Preferences, AReReadTellsOnlyOfWhatChanged) {
  test::write_file(rc, "[Configuration]\nShowToolbar=TRUE\n");
  const auto preferences = kestro_preferences_get();
  // The counters start after the file was first read, so they see only what the later store and
  // the outside change cause.
  const test::Counter kept(preferences.get(), "notify::show-toolbar");
  const test::Counter ours(preferences.get(), "notify::last-view");
  const test::Counter theirs(preferences.get(), "notify::misc-single-click");
  g_object_set(preferences.get(), "last-view", "KestroDetailsView", nullptr);
  ASSERT_TRUE(test::run_until([&] { return test::read_file(rc).find("LastView") != std::string::npos; }));

  // Repeats the two known values and adds one. The count of 1 for last-view comes from our own
  // call above, so reading the same value back must add nothing.
  test::write_file(rc,
                   "[Configuration]\nShowToolbar=TRUE\nLastView=KestroDetailsView\nMiscSingleClick=TRUE\n");
  ASSERT_TRUE(test::run_until([&] { return theirs.count > 0; }));
  test::settle();
  EXPECT_EQ(kept.count, 0);
  EXPECT_EQ(ours.count, 1);
  EXPECT_EQ(theirs.count, 1);
}

TEST_F(Preferences, AFailedWriteWarnsAndKeepsTheOldFile) {
  test::write_file(rc, "[Configuration]\nShowToolbar=TRUE\n");
  const auto preferences = kestro_preferences_get();
  const test::ExpectedLog warning("Failed to store kestro preferences.");
  kestro_preferences_set_boolean("show-toolbar", false);
  // The limit can follow the change because the write is delayed until the loop runs. The text is
  // longer than 10 bytes, so the write fails partway, and the old file survives only if it is not
  // written in place. The limit is lifted before anything else is done.
  test::limit_file_size(10);
  test::settle();
  test::limit_file_size(-1);
  EXPECT_EQ(test::read_file(rc), "[Configuration]\nShowToolbar=TRUE\n");
}

TEST_F(Preferences, AFileThatCannotBeReadOrIsProtectedIsNeverWrittenOver) {
  test::drop_privileges();
  const std::string text = "[Configuration]\nShowToolbar=TRUE\n";
  for (const auto& [mode, message] :
       {std::pair{0000, "Failed to parse file"}, std::pair{0444, "is write-protected"}}) {
    // Both rounds write TRUE, but in mode 0000 it cannot be read, so the default of false applies;
    // in mode 0444 it is read and only storing is refused.
    test::write_file(rc, text);
    ASSERT_EQ(chmod(rc.c_str(), mode), 0);
    const test::ExpectedLog complaint(message);
    auto preferences = kestro_preferences_get();
    EXPECT_EQ(kestro_preferences_get_boolean("show-toolbar"), mode != 0);
    // Two changes, each with time to be stored, must bring a single complaint between them. The
    // last one leaves false, which the check below expects.
    for (const bool shown : {true, false}) {
      kestro_preferences_set_boolean("show-toolbar", shown);
      test::settle();
    }
    EXPECT_FALSE(kestro_preferences_get_boolean("show-toolbar")) << "kept in memory";
    // Letting go may try to store once more, so the count and the text of the file are checked
    // only after it.
    preferences.reset();
    EXPECT_EQ(complaint.count(), 1);
    // The file must be readable for the comparison and writable for the next round.
    ASSERT_EQ(chmod(rc.c_str(), 0600), 0);
    EXPECT_EQ(test::read_file(rc), text) << std::oct << mode;
  }
}

TEST(ZoomLevel, ConvertsToAndFromIconSizes) {
  // Sizes up to 16 share the lowest level and 17 already takes the next one; past 1024 the level
  // stays at 10.
  for (const auto& [pixels, level] : {std::pair{1, 0}, {16, 0}, {17, 1}, {100, 6}, {1024, 10}, {2000, 10}})
    EXPECT_EQ(kestro_zoom_level_for_icon_size(pixels), level) << pixels;
  glue::Value size(KESTRO_TYPE_ICON_SIZE);
  ASSERT_TRUE(
      g_value_transform(glue::Value(KESTRO_TYPE_ZOOM_LEVEL, KESTRO_ZOOM_LEVEL_NORMAL).get(), size.get()));
  EXPECT_EQ(size.as<int>(), 48);
}

// Each call opens the database anew, so whatever it finds came from the file.
class Metafile : public test::VfsTest {
 protected:
  static std::string fetch(const char* name, KestroMetafileKey key) {
    return kestro_metafile_fetch(kestro_metafile_get_default().get(), test::vfs_path(name).get(), key,
                                 "default");
  }

  // Handing in the text that also serves as the default does not keep it as a value but removes
  // the entry, which several tests rely on.
  static void store(const char* name, KestroMetafileKey key, const char* value,
                    KestroMetafileScope scopes = KESTRO_METAFILE_SCOPE_SELF) {
    kestro_metafile_store(kestro_metafile_get_default().get(), test::vfs_path(name).get(), key, value,
                          "default", scopes);
  }

  // Returns the old record, and replaces it when given a new one.
  std::optional<std::string> record(std::string name, std::optional<std::string> replacement = {}) {
    // TDB_DATA only points into the string, so the string has to outlive the call and be open to
    // change. This is why record() takes its arguments by value.
    const auto bytes = [](std::string& text) {
      return TDB_DATA{reinterpret_cast<guchar*>(text.data()), text.size()};
    };
    // No O_CREAT is given, so the database must exist already. The old record is fetched before it
    // is replaced, and the caller has to free the memory that tdb_fetch returns.
    tdb_context* tdb = tdb_open(database.c_str(), 0, TDB_DEFAULT, O_RDWR, 0600);
    const TDB_DATA old = tdb_fetch(tdb, bytes(name));
    if (replacement) tdb_store(tdb, bytes(name), bytes(*replacement), TDB_REPLACE);
    tdb_close(tdb);
    const auto owned = glue::own(old.dptr);
    return owned ? std::optional(std::string(reinterpret_cast<char*>(old.dptr), old.dsize)) : std::nullopt;
  }

  const std::string database = g_get_user_cache_dir() + "/Kestro/metafile.tdb"s;
};

TEST_F(Metafile, FoldersHandDownEverythingButEmblems) {
  // A value for the folder itself, one for its direct children and one for anything deeper are
  // kept apart. The parent /a and the same path under trash: see none of them.
  store("/a/b", KESTRO_METAFILE_KEY_ZOOM, "self");
  store("/a/b", KESTRO_METAFILE_KEY_ZOOM, "children", KESTRO_METAFILE_SCOPE_CHILDREN);
  store("/a/b", KESTRO_METAFILE_KEY_ZOOM, "deeper", KESTRO_METAFILE_SCOPE_DESCENDANTS);
  store("/a/b", KESTRO_METAFILE_KEY_EMBLEMS, "new", KESTRO_METAFILE_SCOPE_ALL);
  const std::pair<const char*, const char*> kExpected[]{
      {"/a", "default"},      {"/a/b", "self"},         {"/a/b/c", "children"},
      {"/a/b/c/d", "deeper"}, {"/a/b/c/d/e", "deeper"}, {"trash:///a/b", "default"}};
  for (const auto& [name, value] : kExpected) EXPECT_EQ(fetch(name, KESTRO_METAFILE_KEY_ZOOM), value) << name;
  EXPECT_EQ(fetch("/a/b", KESTRO_METAFILE_KEY_EMBLEMS), "new");
  EXPECT_EQ(fetch("/a/b/c", KESTRO_METAFILE_KEY_EMBLEMS), "default");
}

TEST_F(Metafile, RecordsKeepTheirFormatAndGoWithTheirLastEntry) {
  store("/a", KESTRO_METAFILE_KEY_ZOOM, "48", KESTRO_METAFILE_SCOPE_ALL);
  store("/a", KESTRO_METAFILE_KEY_EMBLEMS, "new");
  // An entry is a key byte, the text with its final zero, and further zeros up to a multiple of
  // four: 0, new and a zero make 5 bytes, filled up to 8, while 2, 48 and a zero make just 4.
  // Entries stand in order of their keys, so the emblems come first although they were stored
  // last.
  EXPECT_EQ(record("/a"), "\0new\0\0\0\0\00248\0"s);
  // What deeper levels inherit lies in a record of its own under this name, and the emblems stored
  // for /a do not appear in it.
  EXPECT_EQ(record("/a/**/"), "\00248\0"s);
  store("/a", KESTRO_METAFILE_KEY_ZOOM, "default");
  EXPECT_EQ(record("/a"), "\0new\0\0\0\0"s);
  store("/a", KESTRO_METAFILE_KEY_EMBLEMS, "default");
  EXPECT_EQ(record("/a"), std::nullopt);
}

TEST_F(Metafile, DamageReadsAsTheDefault) {
  store("/a", KESTRO_METAFILE_KEY_ZOOM, "48");
  // The first record has 6 bytes, which is no multiple of four, and the text in the second has no
  // final zero. Neither may be read beyond its end.
  for (const std::string& damaged : {"\00248\0\0\0"s, "\002487"s, ""s}) {
    record("/a", damaged);
    EXPECT_EQ(fetch("/a", KESTRO_METAFILE_KEY_ZOOM), "default");
  }
  unlink(database.c_str());
  // A folder in the place of the file cannot be opened as a database, so the store is lost with a
  // warning and the fetch falls back to the default.
  test::make_folder(database);
  const test::ExpectedLog warning("Failed to open metafile database in");
  store("/a", KESTRO_METAFILE_KEY_ZOOM, "64");
  EXPECT_EQ(fetch("/a", KESTRO_METAFILE_KEY_ZOOM), "default");
}

TEST_F(Metafile, RecordsMoveWithTheirPathAndAFoldersWithEverythingBelow) {
  store("/a/f", KESTRO_METAFILE_KEY_EMBLEMS, "x");
  store("/d", KESTRO_METAFILE_KEY_ZOOM, "48", KESTRO_METAFILE_SCOPE_ALL);
  store("/d/e/f", KESTRO_METAFILE_KEY_EMBLEMS, "y");
  // Begins with the same letters as /d but does not lie below it, so a match by mere prefix would
  // move it by mistake.
  store("/dx", KESTRO_METAFILE_KEY_ZOOM, "64");
  const auto move = [](const char* from, const char* to, bool folder) {
    // The paths are passed as bare pointers to temporaries, which live until the end of this
    // statement and so through the call. A missing target stands for removal.
    kestro_metafile_move(kestro_metafile_get_default().get(),
                         {{test::vfs_path(from).get(), to ? test::vfs_path(to).get() : nullptr, folder}});
  };
  move("/a/f", "/a/g", false);
  move("/d", "/n", true);
  const std::tuple<const char*, KestroMetafileKey, const char*> kExpected[]{
      {"/a/g", KESTRO_METAFILE_KEY_EMBLEMS, "x"},    {"/a/f", KESTRO_METAFILE_KEY_EMBLEMS, "default"},
      {"/n/e/f/g", KESTRO_METAFILE_KEY_ZOOM, "48"},  {"/n/e/f", KESTRO_METAFILE_KEY_EMBLEMS, "y"},
      {"/d/e", KESTRO_METAFILE_KEY_ZOOM, "default"}, {"/dx", KESTRO_METAFILE_KEY_ZOOM, "64"}};
  for (const auto& [name, key, value] : kExpected) EXPECT_EQ(fetch(name, key), value) << name;
  move("/n", nullptr, true);
  EXPECT_EQ(fetch("/n/e/f", KESTRO_METAFILE_KEY_EMBLEMS), "default");
  EXPECT_EQ(fetch("/dx", KESTRO_METAFILE_KEY_ZOOM), "64");
}

TEST_F(Metafile, ADatabaseWithADamagedHeaderIsMovedAsideWhole) {
  // Overwrites the beginning and keeps the length, as long as the file is not shorter than the new
  // start.
  const auto damage = [](std::string bytes, std::string_view start) {
    return bytes.replace(0, start.size(), start);
  };
  std::string noise(64, '\0');
  // A fixed pattern rather than random bytes, so the damage is the same in each run.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 37 + 11);
  const std::function<std::string(const std::string&)> kDamages[]{
      [&](const std::string& bytes) { return damage(bytes, std::string(8, '\0')); },
      [&](const std::string& bytes) { return damage(bytes, noise); },
      [](const std::string&) { return "not a database\n"s; },
  };
  for (const auto& damaged : kDamages) {
    // From the second round on, these go into the database that replaced the damaged one, so it
    // has to take many records as well.
    for (int i = 0; i < 100; ++i) store(glue::format("/e/%d", i).c_str(), KESTRO_METAFILE_KEY_EMBLEMS, "x");
    const std::string bytes = damaged(test::read_file(database));
    test::write_file(database, bytes);
    {
      const test::ExpectedLog warning("It has been moved to");
      store("/b", KESTRO_METAFILE_KEY_ZOOM, "64");
      EXPECT_EQ(warning.count(), 1);
    }
    // Each round compares the saved copy with its own bytes, so a copy left by the round before
    // has to be replaced.
    EXPECT_EQ(test::read_file(database + ".damaged"), bytes);
    EXPECT_EQ(fetch("/b", KESTRO_METAFILE_KEY_ZOOM), "64");
    // Old records are not carried over into the new database; they remain only in the file set
    // aside.
    EXPECT_EQ(fetch("/e/0", KESTRO_METAFILE_KEY_EMBLEMS), "default");
  }
}

TEST_F(Metafile, AnEmptyFileBecomesANewDatabaseWithoutAWord) {
  test::write_file(database, "");
  store("/a", KESTRO_METAFILE_KEY_ZOOM, "64");
  EXPECT_EQ(fetch("/a", KESTRO_METAFILE_KEY_ZOOM), "64");
  // An empty file holds nothing worth saving, so it is filled in place and no copy is made.
  EXPECT_FALSE(test::exists(database + ".damaged"));
}

TEST_F(Metafile, ADamagedDatabaseIsMovedAsideOnceAndANewOneKeepsWhatComesAfter) {
  for (int i = 0; i < 200; ++i) store(glue::format("/a/%d", i).c_str(), KESTRO_METAFILE_KEY_ZOOM, "48");
  const auto old_aside = test::write_file(database + ".damaged", "older");
  // A positive length cuts the file there; -1 selects the other kind of damage.
  for (const off_t length : {off_t{300}, off_t{-1}}) {
    // Cut short, or with its records overwritten.
    if (length > 0) {
      ASSERT_EQ(truncate(database.c_str(), length), 0);
    } else {
      std::string bytes = test::read_file(database);
      // The first quarter stays as it is, so the file still begins like a database and the damage
      // lies further in.
      for (size_t i = bytes.size() / 4; i < bytes.size(); i += 7) bytes[i] = '\x5a';
      test::write_file(database, bytes);
    }
    {
      const test::ExpectedLog warning("It has been moved to");
      // Holding a reference keeps one store open across both calls. The second one must go to the
      // new database without another warning.
      const auto store_kept = kestro_metafile_get_default();
      store("/b", KESTRO_METAFILE_KEY_ZOOM, "64");
      store("/c", KESTRO_METAFILE_KEY_ZOOM, "64", KESTRO_METAFILE_SCOPE_ALL);
      EXPECT_EQ(warning.count(), 1);
    }
    // An older copy gives way to the new one, so only the latest damaged file is kept under this
    // name.
    EXPECT_NE(test::read_file(old_aside), "older");
    EXPECT_EQ(fetch("/b", KESTRO_METAFILE_KEY_ZOOM), "64");
    EXPECT_EQ(fetch("/c/d/e", KESTRO_METAFILE_KEY_ZOOM), "64");
    // Fills the new database again, so that the next round has records to damage.
    for (int i = 0; i < 200; ++i) store(glue::format("/a/%d", i).c_str(), KESTRO_METAFILE_KEY_ZOOM, "48");
  }
}

}  // namespace

/*
 * Feeds small texts to the MivoRc functions and compares the values read, or the bytes written
 * back to file.rc, with exact expectations. Changes stay in memory until a flush, a close or the
 * destruction of the owner, so the tests end the owner's life before they read the file. The
 * ConfigRc test repeats this with a system file lying under the user's own.
 */
#include "libmivo4util/mivo-rc.h"

#include "libmivo4util/mivo-i18n.h"
#include "support/support.h"

using testing::ElementsAre;
using testing::Optional;

namespace {

// Replaces file.rc on each call, so a test can afterwards read that name to see what was written
// back.
glue::Owned<MivoRc> open_text(std::string_view text, bool readonly = false) {
  return mivo_rc_simple_open(test::write_file("file.rc", text).c_str(), readonly);
}

TEST(Rc, ReadsEachKindOfLine) {
  // A null value means that no entry "k" may be found. Unknown escapes such as \q and a lone
  // backslash at the end are kept as they stand.
  const std::pair<const char*, const char*> cases[] = {
      {"k=v", "v"},
      {" \t k \t= \t v w \t\r\n", "v w"},
      {"k=a=b # c", "a=b # c"},
      {"k=", ""},
      {R"(k=\ a\tb\nc\rd\\e\ )", " a\tb\nc\rd\\e "},
      {R"(k=\q\)", R"(\q\)"},
      {"k=1\nk=2", "2"},
      {"[unclosed\nk=v", "v"},
      {"#k=v\nk\n=k\nk[]=v\nk]=v\nk[de]=v", nullptr},
  };
  for (const auto& [text, value] : cases)
    EXPECT_STREQ(mivo_rc_read_entry(mivo_rc_simple_from_text(text).get(), "k"), value) << text;
}

TEST(Rc, ReadsTypedValues) {
  // Only the leading digits of "12abc" count, while the number in d exceeds 64 bits and yields the
  // default 5. A present "1" is no true value, even where the default is true.
  const auto rc = mivo_rc_simple_from_text("a=Yes\nb=1\nc=12abc\nd=99999999999999999999\ne=x;;y");
  EXPECT_TRUE(mivo_rc_read_bool_entry(rc.get(), "a", false));
  EXPECT_FALSE(mivo_rc_read_bool_entry(rc.get(), "b", true));
  EXPECT_TRUE(mivo_rc_read_bool_entry(rc.get(), "missing", true));
  EXPECT_EQ(mivo_rc_read_int_entry(rc.get(), "c", 5), 12);
  EXPECT_EQ(mivo_rc_read_int_entry(rc.get(), "d", 5), 5);
  EXPECT_THAT(mivo_rc_read_list_entry(rc.get(), "e", ";"), Optional(ElementsAre("x", "", "y")));
  EXPECT_FALSE(mivo_rc_read_list_entry(rc.get(), "missing"));
}

TEST(Rc, ValuesOfAnyLengthSurviveWritingAndReading) {
  // With "k=" in front, the 8190 letters end at byte 8192, so "Exec=evil" would start a new piece
  // for a reader with a buffer of that size. The check for the single entry "k" would then fail.
  const std::string values[] = {"  a b  ", "ends in \\", "\t\n\r", "   ",
                                std::string(8190, 'x') + "Exec=evil"};
  for (const std::string& value : values) {
    // The owner is a temporary and is destroyed at the end of this statement, which writes the
    // file before it is opened again.
    mivo_rc_write_entry(open_text("").get(), "k", value.c_str());
    const auto rc = mivo_rc_simple_open("file.rc", true);
    EXPECT_EQ(mivo_rc_read_entry(rc.get(), "k", "<none>"), value);
    EXPECT_THAT(mivo_rc_get_entries(rc.get(), nullptr), Optional(ElementsAre("k")));
  }
  mivo_rc_write_entry(open_text("").get(), "k", "  a b  ");
  EXPECT_EQ(test::read_file("file.rc"), "k=\\ \\ a b\\ \\ \n\n");
}

TEST(Rc, WritingBackMergesGroupsAndKeepsWhatItDoesNotUnderstand) {
  auto rc = open_text(
      "top=1\n[A]\nName[fr]=early\nName=x\nName[fr]=f\nName[de]=d\n[B]\nb=1\n[C]\nc=1\n[A]\nList=a\\;"
      "b\\sc\n");
  // Reading leaves the last group header of the text selected, here the second [A].
  EXPECT_STREQ(mivo_rc_get_group(rc.get()), "A");
  // Selecting an unknown group adds it to the list but is no change worth writing, and as it stays
  // empty it does not reach the file.
  mivo_rc_set_group(rc.get(), "Empty");
  EXPECT_FALSE(mivo_rc_is_dirty(rc.get()));
  mivo_rc_delete_group(rc.get(), "C");
  mivo_rc_set_group(rc.get(), "B");
  mivo_rc_delete_entry(rc.get(), "b");
  mivo_rc_write_bool_entry(rc.get(), "on", true);
  // "[NULL]" stands for the entries above the first header.
  EXPECT_THAT(mivo_rc_get_groups(rc.get()), ElementsAre("[NULL]", "A", "B", "Empty"));
  EXPECT_TRUE(mivo_rc_close(rc.release()));
  // Both [A] parts become one, the last Name[fr] wins, and translations follow their plain entry
  // sorted by locale. The escapes in List must come back unaltered.
  EXPECT_EQ(test::read_file("file.rc"),
            "top=1\n\n[A]\nName=x\nName[de]=d\nName[fr]=f\nList=a\\;b\\sc\n\n[B]\non=true\n\n");
}

TEST(Rc, NeitherRollbackNorReadOnlyWrites) {
  auto rc = open_text("k=old");
  mivo_rc_write_entry(rc.get(), "k", "new");
  // Rollback gives up the writing, not the values: "new" can still be read, but the file keeps its
  // text.
  mivo_rc_rollback(rc.get());
  EXPECT_STREQ(mivo_rc_read_entry(rc.get(), "k"), "new");
  rc = mivo_rc_simple_open("file.rc", true);
  mivo_rc_write_entry(rc.get(), "k", "new");
  mivo_rc_delete_entry(rc.get(), "k");
  rc.reset();
  // The text has no final newline, which shows that the file was not even rewritten with equal
  // content.
  EXPECT_EQ(test::read_file("file.rc"), "k=old");
  EXPECT_FALSE(mivo_rc_simple_open("missing", true));
}

TEST(Rc, PicksTheClosestTranslation) {
  // A higher number is a closer match. A translation more specific than the locale counts as none,
  // and so does a mere common beginning as in "den" and "de".
  EXPECT_EQ(mivo_locale_match("de_DE.UTF-8@euro", "de_DE.UTF-8"), 3);
  EXPECT_EQ(mivo_locale_match("de", "de_DE"), 0);
  EXPECT_EQ(mivo_locale_match("den", "de"), 0);

  test::use_messages_locale("de_DE.UTF-8");
  const auto rc = open_text("a=plain\na[de]=de\na[de_DE]=de_DE\na[fr]=fr\nb=plain\nb[fr]=fr", true);
  EXPECT_STREQ(mivo_rc_read_entry(rc.get(), "a"), "de_DE");
  EXPECT_STREQ(mivo_rc_read_entry_untranslated(rc.get(), "a"), "plain");
  EXPECT_STREQ(mivo_rc_read_entry(rc.get(), "b"), "plain");
}

TEST(Rc, AFailedFlushKeepsTheFileAndCanBeTriedAgain) {
  const auto rc = open_text("k=old");
  mivo_rc_write_entry(rc.get(), "k", std::string(1 << 20, 'x').c_str());
  test::limit_file_size(1 << 19);
  {
    // Without an error argument the failure goes to the log; with one, as below, it goes to the
    // caller.
    const test::ExpectedLog log("Unable to write to file");
    EXPECT_FALSE(mivo_rc_flush(rc.get()));
  }
  glue::Error error;
  EXPECT_FALSE(mivo_rc_flush(rc.get(), error.out()));
  EXPECT_TRUE(error);
  EXPECT_EQ(test::read_file("file.rc"), "k=old");
  EXPECT_THAT(test::list_folder("."), ElementsAre("file.rc"));

  // Lifts the limit, so the same unsaved value can now be written. This works only if the failed
  // attempts left the object dirty.
  test::limit_file_size(-1);
  EXPECT_TRUE(mivo_rc_flush(rc.get()));
  EXPECT_FALSE(mivo_rc_is_dirty(rc.get()));

  auto homeless = mivo_rc_simple_open("no/such/folder", false);
  mivo_rc_write_int_entry(homeless.get(), "k", 1);
  // Must exist before the close, which is what logs the message.
  const test::ExpectedLog log("Unable to open file no/such/folder.");
  EXPECT_FALSE(mivo_rc_close(homeless.release()));
}

TEST(ConfigRc, LaysTheUsersCopyOverTheSystems) {
  const std::string system_text = "[G]\nsystem=1\nboth=system\n[S]\ns=1\n";
  const std::string system_file =
      test::write_file(std::string(g_getenv("XDG_CONFIG_DIRS")) + "/App/rc", system_text);
  auto rc = mivo_rc_config_open(MIVO_RESOURCE_CONFIG, "App/rc", false);
  mivo_rc_set_group(rc.get(), "G");
  EXPECT_STREQ(mivo_rc_read_entry(rc.get(), "both"), "system");
  mivo_rc_write_entry(rc.get(), "both", "user");
  // Deleting affects the user's layer only, so "system" is listed again after reopening.
  mivo_rc_delete_entry(rc.get(), "system");
  rc.reset();
  EXPECT_EQ(test::read_file(test::home(".config/App/rc")), "[G]\nboth=user\n\n");
  EXPECT_EQ(test::read_file(system_file), system_text);

  rc = mivo_rc_config_open(MIVO_RESOURCE_CONFIG, "App/rc", true);
  EXPECT_THAT(mivo_rc_get_groups(rc.get()), ElementsAre("[NULL]", "G", "S"));
  EXPECT_THAT(mivo_rc_get_entries(rc.get(), "G"), Optional(ElementsAre("both", "system")));
  EXPECT_FALSE(mivo_rc_get_entries(rc.get(), "None"));
  mivo_rc_set_group(rc.get(), "G");
  EXPECT_STREQ(mivo_rc_read_entry(rc.get(), "both"), "user");
}

}  // namespace

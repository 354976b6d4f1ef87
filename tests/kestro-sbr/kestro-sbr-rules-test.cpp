/*
 * Checks functions that turn one file name into another, and one that reads the date from a photo.
 * Most tests are tables: a name and settings go in, and the returned text must match exactly,
 * including when the settings do not fit and the name has to come back unchanged. Accented letters
 * are in the names because positions count characters, which are longer than one byte there. The
 * date test changes the time zone of the whole process and writes its own small JPEG files.
 */
#include "kestro-sbr/kestro-sbr-rules.h"

#include <sys/stat.h>

#include "kestro-sbr/kestro-sbr-regex.h"
#include "support/jpeg.h"
#include "support/support.h"

namespace {

constexpr KestroSbrPosition front(guint offset) {
  return {offset, KESTRO_SBR_OFFSET_MODE_LEFT};
}

// Counts from the end of the name, so back(0) lies behind the last character and back(1) before
// it.
constexpr KestroSbrPosition back(guint offset) {
  return {offset, KESTRO_SBR_OFFSET_MODE_RIGHT};
}

TEST(Rules, Case) {
  EXPECT_EQ(kestro_sbr_convert_case("ÄbC", KESTRO_SBR_CASE_RENAMER_MODE_LOWER), "äbc");
  EXPECT_EQ(kestro_sbr_convert_case("straße", KESTRO_SBR_CASE_RENAMER_MODE_UPPER), "STRASSE");
  // A blank starts a new word and a hyphen does not. The digit in "2nd" leaves the word still
  // waiting for its first letter, hence "2Nd".
  EXPECT_EQ(kestro_sbr_convert_case("éa wORLD-x 2nd", KESTRO_SBR_CASE_RENAMER_MODE_CAMEL), "Éa World-x 2Nd");
}

TEST(Rules, RemoveCountsCharactersAndLeavesNamesAloneWhenTheRangeDoesNotFit) {
  const struct {
    KestroSbrPosition start, end;
    const char* result;
    // Validity is judged without a name, so a range may be valid and still not fit a short one.
    bool valid;
  } cases[] = {
      {front(0), front(1), "bcdéf", true},   {front(2), back(0), "äb", true},
      {back(3), back(1), "äbcf", true},      {front(0), front(7), "äbcdéf", true},
      {front(4), back(4), "äbcdéf", true},   {back(G_MAXUINT), back(0), "äbcdéf", true},
      {front(3), front(3), "äbcdéf", false}, {back(2), front(5), "äbcdéf", false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(&row - cases);
    EXPECT_EQ(kestro_sbr_remove("äbcdéf", row.start, row.end), row.result);
    EXPECT_EQ(kestro_sbr_range_is_valid(row.start, row.end), row.valid);
  }
}

TEST(Rules, InsertAndOverwrite) {
  const struct {
    KestroSbrPosition position;
    const char *inserted, *overwritten;
  } cases[] = {
      {front(1), "äXÜbçd", "äXÜd"}, {back(1), "äbçXÜd", "äbçXÜ"}, {front(4), "äbçdXÜ", "äbçdXÜ"},
      {back(4), "XÜäbçd", "XÜçd"},  {front(5), "äbçd", "äbçd"},   {back(5), "äbçd", "äbçd"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(kestro_sbr_insert("äbçd", "XÜ", row.position), row.inserted);
    EXPECT_EQ(kestro_sbr_insert("äbçd", "XÜ", row.position, KESTRO_SBR_INSERT_MODE_OVERWRITE),
              row.overwritten);
  }
}

TEST(Rules, PlainReplace) {
  EXPECT_EQ(kestro_sbr_replace("BANana", "a", "x", false), "BxNxnx");
  EXPECT_EQ(kestro_sbr_replace("BANana", "a", "x", true), "BANxnx");
  // Plain replacement takes "$&" literally, and the search goes on behind the first match, where a
  // single "ä" is too short for another.
  EXPECT_EQ(kestro_sbr_replace("äÄä", "ää", "$&", false), "$&ä");
  EXPECT_EQ(kestro_sbr_replace("name", "", "x", false), "name");
}

TEST(Regex, ExpandsEscapesInTheFirstMatch) {
  const struct {
    const char *pattern, *replacement, *result;
  } cases[] = {
      {"([0-9]+)", "<\\1>", "img<123>.p4"},
      {"[0-9]+", "$'", "img.p4.p4"},
      {"[0-9]+", "$`$&$0", "imgimg123123.p4"},
      {"([0-9]+)", "\\9\\q$é$\\", "img.p4"},
      {"[0-9]+", "$+\\\\$$$", "img\\$$.p4"},
      {"(x)?(IMG)(1)(y)?", "[$1|$2|$+]", "[|img|1]23.p4"},
      {"absent", "x", "img123.p4"},
      {"(", "x", "img123.p4"},
  };
  for (const auto& row : cases)
    EXPECT_EQ(KestroSbrRegex(row.pattern, false).replace("img123.p4", row.replacement), row.result);
  EXPECT_EQ(KestroSbrRegex("IMG", true).replace("img", "x"), "img");
  EXPECT_EQ(KestroSbrRegex("^.", true).replace("été", "x"), "été") << "half a character in the C locale";
}

TEST(Rules, Numbering) {
  const auto first_three = [](const KestroSbrNumbering& numbering) {
    std::vector<std::string> names;
    for (guint index : {0, 1, 2}) names.push_back(kestro_sbr_number("n", numbering, index));
    return glue::join(names, "|");
  };
  EXPECT_EQ(first_three({}), "1. n|2. n|3. n");
  EXPECT_EQ(first_three({KESTRO_SBR_NUMBER_MODE_010203, "98", "-", KESTRO_SBR_TEXT_MODE_NT}), "98-|99-|100-");
  EXPECT_EQ(first_three({KESTRO_SBR_NUMBER_MODE_000100020003, "8", "", KESTRO_SBR_TEXT_MODE_OTN}),
            "n0008|n0009|n0010");
  // Letters stop at "Z" instead of running on into other characters.
  EXPECT_EQ(first_three({KESTRO_SBR_NUMBER_MODE_ABC, "Y", "_", KESTRO_SBR_TEXT_MODE_TN}), "_Y|_Z|_Z");
  // An index of 256 would be 0 again if it were cut to one byte, and give "a".
  EXPECT_EQ(kestro_sbr_number("n", {KESTRO_SBR_NUMBER_MODE_ABC, "a"}, 256), "z. n");

  for (const auto mode : {KESTRO_SBR_NUMBER_MODE_123, KESTRO_SBR_NUMBER_MODE_ABC}) {
    for (const char* start : {"", " ", "1a", "-1", " -1", "é"}) {
      EXPECT_FALSE(kestro_sbr_numbering_is_valid({mode, start})) << start;
      EXPECT_EQ(first_three({mode, start}), "n|n|n") << start;
    }
  }
}

TEST(Rules, DateTakenFollowsTheBestTagInLocalTime) {
  // July is summer time in this zone and January is not, so a conversion that ignores the
  // difference shifts an hour in one of them.
  g_setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", TRUE);
  tzset();
  const auto taken = [](const std::vector<std::pair<unsigned, std::string>>& tags) {
    const time_t time =
        kestro_sbr_read_date_taken(test::write_file("p.jpg", test::jpeg_with_texts(tags)).c_str());
    return time ? kestro_sbr_format_date(time, "%Y %T") : "none";
  };
  const std::pair<unsigned, std::string> changed{0x0132, "2013:07:01 10:00:00"};
  const std::pair<unsigned, std::string> original{0x9003, "2012:01:01 11:00:00"};
  const std::pair<unsigned, std::string> digitized{0x9004, "2011:07:01 12:00:00"};
  // The tags stand in the file in the reverse of their rank, so taking the first one found would
  // give 2011.
  EXPECT_EQ(taken({digitized, original, changed}), "2013 10:00:00");
  EXPECT_EQ(taken({original, digitized}), "2012 11:00:00");
  EXPECT_EQ(taken({digitized}), "2011 12:00:00");
  EXPECT_EQ(taken({{0x0132, "0000:00:00 00:00:00"}}), "none");
  // The date lacks its time, and the text of the next tag would complete it if reading ran past
  // the end of the first.
  EXPECT_EQ(taken({{0x0132, "2013:07:01"}, {0x010e, " 10:00:00"}}), "none") << "read beyond its count";

  // Opening a pipe that has no writer blocks, so a reader that does not check the kind of file
  // would hang here.
  ASSERT_EQ(mkfifo("pipe.jpg", 0600), 0);
  EXPECT_EQ(kestro_sbr_read_date_taken("pipe.jpg"), 0);
  EXPECT_EQ(kestro_sbr_format_date(1, "%2000Y"), "");
}

}  // namespace

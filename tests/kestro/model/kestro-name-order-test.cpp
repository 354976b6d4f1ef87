/*
 * Checks a comparison of file names that reads runs of digits as numbers, and a sort built on the
 * same order. Single pairs pin down the comparison first; the sort is then held against a standard
 * stable sort that uses it, on many random names. The last test switches the process to another
 * locale, in which the order has a cycle, and asks only that no name is lost.
 */
#include "kestro/model/kestro-name-order.h"

#include <algorithm>
#include <clocale>
#include <numeric>
#include <random>

#include "support/support.h"

namespace {

std::vector<std::string> random_names(const std::vector<const char*>& pieces, int count) {
  std::mt19937 random(7);
  std::vector<std::string> names(count);
  for (std::string& name : names)
    for (int length = 1 + static_cast<int>(random() % 12); length > 0; --length)
      name += pieces[random() % pieces.size()];
  return names;
}

// The pointers are borrowed, so the names must outlive the result and stay unchanged.
std::vector<const char*> borrow(const std::vector<std::string>& names) {
  std::vector<const char*> pointers;
  for (const std::string& name : names) pointers.push_back(name.c_str());
  return pointers;
}

TEST(NameOrder, WholeRunsOfDigitsCompareAsNumbers) {
  // Byte by byte f105 would follow f1003, as 5 is greater than 0 in the fourth place; as numbers
  // 105 is less than 1003. Equal numbers put fewer leading zeros first, so a12 precedes a012,
  // which still precedes a13. The runs of 23 digits do not fit into 64 bits, so they cannot be
  // compared by conversion to an integer.
  const std::pair<const char*, const char*> kPairs[]{{"file9", "file10"},
                                                     {"f10", "f100"},
                                                     {"f105", "f1003"},
                                                     {"a12", "a012"},
                                                     {"a012", "a13"},
                                                     {"a0", "a00"},
                                                     {"a", "a1"},
                                                     {"v1.9", "v1.10"},
                                                     {"a-", "a1"},
                                                     {"a1", "a_"},
                                                     {"é2", "é10"},
                                                     {"B", "a"},
                                                     {"99999999999999999999998", "99999999999999999999999"},
                                                     {"99999999999999999999999", "100000000000000000000000"}};
  for (const auto& [first, second] : kPairs) {
    EXPECT_LT(kestro_compare_names(first, second, true), 0) << first << " before " << second;
    EXPECT_GT(kestro_compare_names(second, first, true), 0) << second << " after " << first;
  }
}

TEST(NameOrder, CaseCanBeIgnored) {
  EXPECT_EQ(kestro_compare_names("README", "readme", false), 0);
  EXPECT_EQ(kestro_compare_names("ÄRGER 2", "ärger 2", false), 0);
  EXPECT_NE(kestro_compare_names("ÄRGER", "äRGER", true), 0);
  EXPECT_LT(kestro_compare_names("a", "B", false), 0);
}

TEST(NameOrder, SortingAgreesWithTheComparison) {
  auto names = random_names({"a", "A", "b", "0", "0", "1", "9", ".", "_", "longer stem"}, 3000);
  for (const std::string& name : random_names({"a", "1", "é", "Ж"}, 300)) names.push_back(name);
  names.push_back(std::string(254, '9'));
  names.push_back(std::string(249, '9'));
  for (const bool case_sensitive : {true, false}) {
    std::vector<uint32_t> expected(names.size());
    std::iota(expected.begin(), expected.end(), 0);
    // The sort returns indices, not names. Repeated names compare as equal, so the reference has
    // to be stable for both results to match index by index.
    std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) {
      return kestro_compare_names(names[a].c_str(), names[b].c_str(), case_sensitive) < 0;
    });
    EXPECT_EQ(kestro_sort_names(borrow(names), case_sensitive), expected);
  }
}

TEST(NameOrder, SortingSurvivesAnIntransitiveOrder) {
  const std::string locales = test::make_folder("locales");
  if (test::run({"localedef", "-i", "de_DE", "-f", "UTF-8", locales + "/de_DE.UTF-8"}).status != 0)
    GTEST_SKIP() << "the sources of the locales are not installed";
  g_setenv("LOCPATH", locales.c_str(), true);
  ASSERT_TRUE(setlocale(LC_ALL, "de_DE.UTF-8"));
  // Z before a, a before é and é before Z form a cycle, so no arrangement of the three satisfies
  // the comparison.
  ASSERT_LT(kestro_compare_names("Z", "a", true), 0);
  ASSERT_LT(kestro_compare_names("a", "é", true), 0);
  ASSERT_LT(kestro_compare_names("é", "Z", true), 0);

  const auto names = random_names({"Z", "a", "é", "Ж", "7", "\xff", "\xc3"}, 3000);
  auto order = kestro_sort_names(borrow(names), true);
  std::sort(order.begin(), order.end());
  // With a cycle there is no right order to compare with. Sorted and without duplicates, 3000
  // indices must remain, so none was dropped or repeated.
  EXPECT_EQ(std::unique(order.begin(), order.end()) - order.begin(), 3000);
}

}  // namespace

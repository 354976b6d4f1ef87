#include "bench/support/bench.h"
#include "libmivo4util/mivo-rc.h"

namespace {

double parse_and_read_every_key(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glue::format("Key%d=value %d\n", i, i);
  return bench::best_seconds([&] {
    const auto rc = mivo_rc_simple_from_text(text);
    size_t found = 0;
    for (int i = 0; i < count; ++i)
      found += mivo_rc_read_entry(rc.get(), ("Key" + std::to_string(i)).c_str()) != nullptr;
    EXPECT_EQ(found, static_cast<size_t>(count));
  });
}

// Ten times the keys would take a hundred times as long if lookups walked the file.
TEST(RcFile, LookupIsNotQuadratic) {
  bench::report({"parse an rc file of 100,000 keys and read each", parse_and_read_every_key(100'000)},
                {"10,000 keys", parse_and_read_every_key(10'000)}, 30);
}

}  // namespace

// Hostile use of the real program; "./dev monkey" runs it. The seed fixes the files, the preferences and the
// dice, but the timing of three processes is part of the game, so a run repeats only roughly.
#include <gtest/gtest.h>

#include "glue/glue.h"
#include "monkey/cage.h"
#include "monkey/monkey.h"
#include "support/display.h"
#include "support/sandbox.h"

namespace monkey {
namespace {

constexpr long kEventsPerLife = 2500;
constexpr int kMostFaults = 10;

long setting(const char* name, long otherwise) {
  const char* text = g_getenv(name);
  return text && *text ? atol(text) : otherwise;
}

TEST(Monkey, FindsNoFault) {
  alarm(0);
  const long events = setting("MONKEY_EVENTS", 100'000);
  const unsigned seed = setting("MONKEY_SEED", g_random_int_range(1, 1'000'000));
  const gint64 start = g_get_monotonic_time();

  build_cage();
  Hands hands;
  Monkey monkey(hands);
  Dice dice(seed);
  for (int life = 1, faults = 0; hands.count() < events && faults < kMostFaults; ++life) {
    Subject subject{Dice(dice.seed())};
    monkey.play(subject, Dice(dice.seed()), std::min(kEventsPerLife, events - hands.count()));
    if (subject.fault()) {
      const std::string picture = test::build_path(glue::format("monkey-%u-%ld.png", seed, hands.count()));
      test::screenshot(picture);
      ADD_FAILURE() << "Seed " << seed << ", event " << hands.count() << ": " << *subject.fault()
                    << "\nThe screen is in " << picture << ". The last events:\n"
                    << hands.last_events() << "\n"
                    << subject.output();
      ++faults;
    }
    printf("Seed %u: %ld events, %d starts, %d faults, %ld s\n", seed, hands.count(), life, faults,
           (g_get_monotonic_time() - start) / G_TIME_SPAN_SECOND);
  }
  puts(monkey.tour().c_str());
}

}  // namespace
}  // namespace monkey

// Running the main loop from a test. Wait for a condition, never for a time.
#pragma once

#include <functional>

#include "glue/source.h"

namespace test {

// How many times longer than on an idle machine anything takes now: the tests, the programs that they start
// and the display share the processors with whatever else the machine runs.
double slowness();

// Runs the main loop until the condition holds; false when it still does not after a generous while, which
// grows with the machine's load.
[[nodiscard]] bool run_until(const std::function<bool()>& condition);

// Handles everything that is ready now, including all that the display has to say. Timers that are not
// due yet stay pending.
void settle();

// Runs the action once, as soon as the condition holds, also inside a nested main loop: this is how a
// test answers a modal dialog or a menu that the code under test is about to run.
[[nodiscard]] glue::Source when(std::function<bool()> condition, std::function<void()> action);

}  // namespace test

#include "support/main-loop.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <cstdlib>

namespace test {
namespace {

constexpr double kPatienceSeconds = 30;
constexpr guint kPollMilliseconds = 2;

gint64 end_of_patience() {
  return g_get_monotonic_time() + static_cast<gint64>(kPatienceSeconds * slowness() * G_TIME_SPAN_SECOND);
}

}  // namespace

double slowness() {
  // Everything takes about twice as long once as many processes run as there are processors.
  double load = 0;
  if (getloadavg(&load, 1) != 1) return 1;
  return 1 + std::max(0.0, load / std::max(1, get_nprocs()));
}

bool run_until(const std::function<bool()>& condition) {
  const gint64 deadline = end_of_patience();
  // Conditions also come true outside the main loop, on another thread or on the disk.
  const auto wake_up = glue::timeout(G_PRIORITY_LOW + 100, kPollMilliseconds, [] { return true; });
  while (!condition()) {
    if (g_get_monotonic_time() > deadline) return false;
    g_main_context_iteration(nullptr, TRUE);
  }
  return true;
}

void settle() {
  const gint64 deadline = end_of_patience();
  do {
    while (g_main_context_iteration(nullptr, FALSE))
      if (g_get_monotonic_time() > deadline) g_error("The main loop never comes to rest");
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
  } while (g_main_context_pending(nullptr));
}

glue::Source when(std::function<bool()> condition, std::function<void()> action) {
  return glue::timeout(G_PRIORITY_DEFAULT_IDLE, kPollMilliseconds,
                       [condition = std::move(condition), action = std::move(action)] {
                         if (!condition()) return true;
                         action();
                         return false;
                       });
}

}  // namespace test

#include "support/main-loop.h"

namespace test {
namespace {

constexpr gint64 kPatience = 30 * G_TIME_SPAN_SECOND;
constexpr guint kPollMilliseconds = 2;

}  // namespace

bool run_until(const std::function<bool()>& condition) {
  const gint64 deadline = g_get_monotonic_time() + kPatience;
  // Conditions also come true outside the main loop, on another thread or on the disk.
  const auto wake_up = glue::timeout(G_PRIORITY_LOW + 100, kPollMilliseconds, [] { return true; });
  while (!condition()) {
    if (g_get_monotonic_time() > deadline) return false;
    g_main_context_iteration(nullptr, TRUE);
  }
  return true;
}

void settle() {
  const gint64 deadline = g_get_monotonic_time() + kPatience;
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

// GTK's file chooser leaks a little when it is made and when it is hidden. A suppression cannot single that
// out, because stack traces end inside GLib.
#pragma once

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace test {

// Runs a function whose allocations on this thread need not be freed, and returns its result.
template <typename F>
auto excusing_leaks(F function) {
#ifdef __SANITIZE_ADDRESS__
  const __lsan::ScopedDisabler excused;
#endif
  return function();
}

}  // namespace test

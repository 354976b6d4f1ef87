// Idles, timers and watches on the main loop, as lambdas.
//
// A function that returns nothing runs once; one that returns bool runs until it returns false.
// Sources may be made and reset on any thread; they run on the main thread.
#pragma once

#include <functional>
#include <type_traits>

#include "glue/ref.h"

namespace glue {

// Removes its source when replaced or destroyed, which is also safe from inside the function.
class Source {
 public:
  Source() = default;
  Source(GSource* unattached, int priority);
  Source(Source&&) noexcept = default;
  Source& operator=(Source&& other) noexcept;
  ~Source() { reset(); }

  // Whether it will run again. Already false inside a function that runs once, so that can reschedule.
  explicit operator bool() const { return source_ && !g_source_is_destroyed(source_.get()); }

  void reset();

  // Lets the source run without an owner. The function must then own everything it uses.
  void detach() { source_.reset(); }

 private:
  Ref<GSource> source_;
};

namespace detail {

Source start(GSource* source, int priority, std::function<bool()> function);

template <typename F>
std::function<bool()> repeatable(F function) {
  if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
    return [once = std::move(function)]() mutable {
      g_source_destroy(g_main_current_source());
      once();
      return false;
    };
  } else {
    return function;
  }
}

}  // namespace detail

template <typename F>
[[nodiscard]] Source idle(int priority, F function) {
  return detail::start(g_idle_source_new(), priority, detail::repeatable(std::move(function)));
}

template <typename F>
[[nodiscard]] Source timeout(int priority, guint milliseconds, F function) {
  return detail::start(g_timeout_source_new(milliseconds), priority, detail::repeatable(std::move(function)));
}

// Runs whenever the descriptor is readable, closed or broken, until the function returns false.
[[nodiscard]] Source watch_input(int priority, int fd, std::function<bool()> function);

// Reaps the child when it ends and passes its wait status.
[[nodiscard]] Source watch_child(int priority, GPid child, std::function<void(int)> function);

}  // namespace glue

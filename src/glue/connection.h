// Signal handlers as lambdas.
//
// A handler takes the signal's own parameters, without the emitting instance, and may leave out any from
// the end: `[self] {...}` and `[self](GdkEventButton* event) { return true; }`. Parameters are read as
// value_get reads them. A handler that does not fit its signal is refused with a critical message.
#pragma once

#include <initializer_list>
#include <utility>

#include "glue/callable.h"
#include "glue/ref.h"
#include "glue/value.h"

namespace glue {

class Connection;

namespace detail {

// The C++ half of a closure; lives exactly as long as the closure.
struct Slot {
  virtual ~Slot();
  virtual void invoke(const GValue* arguments, GValue* result) = 0;

  unsigned skipped = 0;  // leading values that are not passed on
  gpointer instance = nullptr;
  gulong handler = 0;
  Connection* connection = nullptr;
};

template <typename F, typename = std::make_index_sequence<Signature<F>::kArity>>
struct SlotFor;

template <typename F, size_t... index>
struct SlotFor<F, std::index_sequence<index...>> final : Slot {
  template <size_t i>
  using Parameter = typename Signature<F>::template Parameter<i>;
  static constexpr bool kReturns = !std::is_void_v<typename Signature<F>::Result>;

  explicit SlotFor(F callable) : function(std::move(callable)) {}

  void invoke([[maybe_unused]] const GValue* arguments, [[maybe_unused]] GValue* result) override {
    if constexpr (kReturns) {
      const auto answer = function(value_get<Parameter<index>>(arguments + index)...);
      if (result) value_set(result, answer);
    } else {
      function(value_get<Parameter<index>>(arguments + index)...);
    }
  }

  static Slot* connect(gpointer instance, const char* signal, F callable, bool after, gpointer owner);

  F function;
};

GClosure* new_closure(Slot* slot);

// Takes the slot over; returns it, or null when it does not fit the signal.
Slot* connect_slot(Slot* slot, gpointer instance, const char* signal, bool after, gpointer owner,
                   std::initializer_list<bool> takes_numbers, bool returns);

template <typename F, size_t... index>
Slot* SlotFor<F, std::index_sequence<index...>>::connect(gpointer instance, const char* signal, F callable,
                                                         bool after, gpointer owner) {
  return connect_slot(new SlotFor(std::move(callable)), instance, signal, after, owner,
                      {kIsNumber<Parameter<index>>...}, kReturns);
}

}  // namespace detail

// Disconnects its handler when replaced or destroyed. It may outlive the instance.
class Connection {
 public:
  Connection() = default;
  explicit Connection(detail::Slot* slot) { attach(slot); }
  Connection(Connection&& other) noexcept { attach(std::exchange(other.slot_, nullptr)); }
  Connection& operator=(Connection&& other) noexcept;
  ~Connection() { reset(); }

  explicit operator bool() const;
  void reset();

  // Keeps the handler from running while the result lives; the Connection must stay in place meanwhile.
  [[nodiscard]] auto block() const {
    return Finally([this, handler = begin_block()] { end_block(handler); });
  }

 private:
  friend detail::Slot;

  void attach(detail::Slot* slot);
  gulong begin_block() const;
  void end_block(gulong handler) const;

  detail::Slot* slot_ = nullptr;
};

// Connects for as long as the result is kept.
template <typename F>
[[nodiscard]] Connection connect(gpointer instance, const char* signal, F handler) {
  return Connection(detail::SlotFor<F>::connect(instance, signal, std::move(handler), false, nullptr));
}

template <typename F>
[[nodiscard]] Connection connect_after(gpointer instance, const char* signal, F handler) {
  return Connection(detail::SlotFor<F>::connect(instance, signal, std::move(handler), true, nullptr));
}

// Connects for the life of the instance: for a widget's own children, which cannot outlive it.
template <typename F>
void on(gpointer instance, const char* signal, F handler) {
  detail::SlotFor<F>::connect(instance, signal, std::move(handler), false, nullptr);
}

// Connects until the instance or `owner` is disposed, and keeps `owner` referenced during each call.
template <typename F>
void on(gpointer instance, const char* signal, gpointer owner, F handler) {
  detail::SlotFor<F>::connect(instance, signal, std::move(handler), false, owner);
}

// A closure for APIs that take one. Unlike a handler, the function sees all values from the first on.
template <typename F>
[[nodiscard]] Ref<GClosure> closure(F function) {
  auto made = retain(detail::new_closure(new detail::SlotFor<F>(std::move(function))));
  g_closure_sink(made.get());
  return made;
}

}  // namespace glue

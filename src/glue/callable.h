// Lets the glue see the parameters and the result of a function or lambda.
#pragma once

#include <functional>
#include <tuple>
#include <type_traits>

namespace glue::detail {

template <typename Function>
struct SignatureOf;

template <typename R, typename... Args>
struct SignatureOf<std::function<R(Args...)>> {
  using Result = R;
  static constexpr size_t kArity = sizeof...(Args);
  template <size_t index>
  using Parameter = std::remove_cvref_t<std::tuple_element_t<index, std::tuple<Args...>>>;
};

template <typename F>
using Signature = SignatureOf<decltype(std::function{std::declval<F>()})>;

}  // namespace glue::detail

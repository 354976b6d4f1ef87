// Typed access to GValues.
#pragma once

#include <string>
#include <type_traits>

#include "glue/ref.h"
#include "glue/text.h"

namespace glue {

namespace detail {

bool is_number(GType type);
gint64 get_integer(const GValue* value);
double get_real(const GValue* value);
void set_integer(GValue* value, gint64 number);
void set_real(GValue* value, double number);
void set_pointer(GValue* value, const void* pointer);

template <typename T>
constexpr bool kIsNumber = std::is_arithmetic_v<T> || std::is_enum_v<T>;

}  // namespace detail

// Reads a number, an enumeration, a std::string or a borrowed pointer. Any other T is the C++ object
// behind a boxed or pointer value and comes as a const reference; null reads as a default T.
template <typename T>
decltype(auto) value_get(const GValue* value) {
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(detail::get_real(value));
  } else if constexpr (detail::kIsNumber<T>) {
    return static_cast<T>(detail::get_integer(value));
  } else if constexpr (std::is_pointer_v<T>) {
    return static_cast<T>(g_value_peek_pointer(value));
  } else if constexpr (std::is_same_v<T, std::string>) {
    return std::string(or_empty(g_value_get_string(value)));
  } else {
    static const T kDefault{};
    const auto* object = static_cast<const T*>(g_value_peek_pointer(value));
    return static_cast<const T&>(object ? *object : kDefault);
  }
}

// Stores into an initialised value, which takes its own copy or reference.
template <typename T>
void value_set(GValue* value, const T& content) {
  if constexpr (std::is_floating_point_v<T>)
    detail::set_real(value, content);
  else if constexpr (detail::kIsNumber<T>)
    detail::set_integer(value, static_cast<gint64>(content));
  else if constexpr (std::is_convertible_v<T, const void*>)
    detail::set_pointer(value, content);
  else if constexpr (std::is_same_v<T, std::string>)
    g_value_set_string(value, content.c_str());
  else if constexpr (requires { content.get(); })
    detail::set_pointer(value, content.get());
  else
    g_value_set_boxed(value, &content);
}

// A GValue that unsets itself.
class Value {
 public:
  Value() = default;
  explicit Value(GType type) { g_value_init(&value_, type); }
  template <typename T>
  Value(GType type, const T& content) : Value(type) {
    value_set(&value_, content);
  }
  Value(Value&& other) noexcept : value_(std::exchange(other.value_, GValue{})) {}
  ~Value() {
    if (G_VALUE_TYPE(&value_) != G_TYPE_INVALID) g_value_unset(&value_);
  }

  Value& operator=(Value other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }

  GValue* get() { return &value_; }
  const GValue* get() const { return &value_; }

  template <typename T>
  T as() const {
    return value_get<T>(&value_);
  }

 private:
  GValue value_{};
};

// A property or a model cell as a T. A pointer is borrowed from the object or model that holds it.
template <typename T>
[[nodiscard]] T get_property(gpointer object, const char* name) {
  static_assert(!std::is_same_v<T, const char*>, "the string would dangle: ask for a std::string");
  Value value;
  g_object_get_property(G_OBJECT(object), name, value.get());
  return value.as<T>();
}

template <typename T>
[[nodiscard]] T get_cell(GtkTreeModel* model, GtkTreeIter* iter, int column) {
  static_assert(!std::is_same_v<T, const char*>, "the string would dangle: ask for a std::string");
  Value value;
  gtk_tree_model_get_value(model, iter, column, value.get());
  return value.as<T>();
}

}  // namespace glue

#include "glue/type.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace glue {
namespace {

// The type system keeps pointing into the result for the life of the process, and so does the list that
// holds it. Types may be registered from any thread.
template <typename T>
T* permanent_copy(std::initializer_list<T> values) {
  static std::mutex guard;
  static auto* const kept = new std::vector<std::unique_ptr<T[]>>;
  const std::scoped_lock lock(guard);
  // Value-initialised, so that a zeroed element ends the array.
  T* copy = kept->emplace_back(std::make_unique<T[]>(values.size() + 1)).get();
  std::copy(values.begin(), values.end(), copy);
  return copy;
}

}  // namespace

GType detail::register_type(GType parent, const char* name, size_t class_size, GClassInitFunc class_init,
                            size_t instance_size, GInstanceInitFunc instance_init, GTypeFlags flags,
                            std::initializer_list<Interface> interfaces) {
  GTypeQuery parent_sizes;
  g_type_query(parent, &parent_sizes);
  const GType type = g_type_register_static_simple(parent, g_intern_static_string(name),
                                                   class_size ? class_size : parent_sizes.class_size,
                                                   class_init, instance_size, instance_init, flags);
  for (const Interface& interface : interfaces) {
    const GInterfaceInfo info{interface.init, nullptr, permanent_copy({interface.function})};
    g_type_add_interface_static(type, interface.type, &info);
  }
  return type;
}

GType register_enum(const char* name, std::initializer_list<GEnumValue> values) {
  return g_enum_register_static(g_intern_static_string(name), permanent_copy(values));
}

GType register_flags(const char* name, std::initializer_list<GFlagsValue> values) {
  return g_flags_register_static(g_intern_static_string(name), permanent_copy(values));
}

}  // namespace glue

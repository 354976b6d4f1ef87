// A class's properties as one table of specification, getter and setter.
#pragma once

#include <functional>
#include <variant>
#include <vector>

#include "glue/callable.h"
#include "glue/flags.h"
#include "glue/value.h"

namespace glue {

constexpr GParamFlags kReadable = G_PARAM_READABLE;
constexpr GParamFlags kWritable = G_PARAM_WRITABLE;
constexpr GParamFlags kReadWrite = G_PARAM_READWRITE;

// One row: a new GParamSpec, or the name of an inherited or interface property to override, then
// `T getter(Self*)` and `void setter(Self*, T)` as functions or lambdas. Either may be null.
template <typename Self>
struct Property {
  template <typename Getter, typename Setter = std::nullptr_t>
  Property(std::variant<GParamSpec*, const char*> spec_or_name, Getter getter, Setter setter = nullptr)
      : identity(spec_or_name) {
    if constexpr (!std::is_null_pointer_v<Getter>)
      get = [getter](Self* self, GValue* value) { value_set(value, getter(self)); };
    if constexpr (!std::is_null_pointer_v<Setter>) {
      using T = typename detail::Signature<Setter>::template Parameter<1>;
      set = [setter](Self* self, const GValue* value) { setter(self, value_get<T>(value)); };
    }
  }

  std::variant<GParamSpec*, const char*> identity;
  std::function<void(Self*, GValue*)> get;
  std::function<void(Self*, const GValue*)> set;
};

// Installs the properties, numbered from 1 in table order. Call it once, from the class initialiser.
template <typename Self>
void install_properties(gpointer klass, std::vector<Property<Self>> properties) {
  // Never destroyed: classes outlive static destructors.
  static const auto& table = *new std::vector(std::move(properties));

  GObjectClass* object_class = G_OBJECT_CLASS(klass);
  object_class->get_property = [](GObject* object, guint id, GValue* value, GParamSpec* spec) {
    if (id - 1 < table.size() && table[id - 1].get)
      table[id - 1].get(reinterpret_cast<Self*>(object), value);
    else
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
  };
  object_class->set_property = [](GObject* object, guint id, const GValue* value, GParamSpec* spec) {
    if (id - 1 < table.size() && table[id - 1].set)
      table[id - 1].set(reinterpret_cast<Self*>(object), value);
    else
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
  };

  guint id = 0;
  for (const auto& property : table) {
    if (auto* const* spec = std::get_if<GParamSpec*>(&property.identity))
      g_object_class_install_property(object_class, ++id, *spec);
    else
      g_object_class_override_property(object_class, ++id, std::get<const char*>(property.identity));
  }
}

// The body of a plain setter: stores a different value, notifies, and says whether it did.
template <typename Field, typename T>
bool update_property(gpointer object, const char* name, Field& field, T&& value) {
  if (field == value) return false;
  field = std::forward<T>(value);
  g_object_notify(G_OBJECT(object), name);
  return true;
}

}  // namespace glue

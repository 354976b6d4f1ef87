// Declaring and defining GObject types whose instances carry a C++ object.
//
// An instance struct is its parent followed by one member named `state`. The state is constructed before
// `<prefix>_init` runs and destroyed on finalisation, so its destructor takes the place of a finalize
// function. The class struct needs a definition only when it adds slots. See qel/qel-wrap-table.cpp.
//
// A widget can outlive its destruction, so one with sources or connections to other objects resets them
// in its `destroy` function.
#pragma once

#include <initializer_list>
#include <memory>
#include <new>

#include "glue/ref.h"

namespace glue {

// An interface that a type implements, with the function that fills its slots (or null).
struct Interface {
  Interface(GType interface_type, std::nullptr_t) : type(interface_type) {}
  template <typename Iface>
  Interface(GType interface_type, void (*init_function)(Iface*))
      : type(interface_type),
        init([](gpointer iface, gpointer data) {
          reinterpret_cast<void (*)(Iface*)> (*static_cast<GCallback*>(data))(static_cast<Iface*>(iface));
        }),
        function(reinterpret_cast<GCallback>(init_function)) {}

  GType type;
  GInterfaceInitFunc init = nullptr;
  GCallback function = nullptr;
};

namespace detail {

// A class size of 0 stands for the parent's.
GType register_type(GType parent, const char* name, size_t class_size, GClassInitFunc class_init,
                    size_t instance_size, GInstanceInitFunc instance_init, GTypeFlags flags,
                    std::initializer_list<Interface> interfaces);

template <typename T, typename Class, void (*class_init)(Class*), void (*init)(T*), gpointer* parent_class>
struct Definition {
  static constexpr bool kHasState = requires(T * self) { self->state; };

  static GType define(const char* name, GType parent, GTypeFlags flags,
                      std::initializer_list<Interface> interfaces) {
    size_t class_size = 0;
    if constexpr (requires { sizeof(Class); }) class_size = sizeof(Class);
    return register_type(parent, name, class_size, init_class, sizeof(T), init_instance, flags, interfaces);
  }

  static void init_class(gpointer klass, gpointer) {
    *parent_class = g_type_class_peek_parent(klass);
    class_init(static_cast<Class*>(klass));
    g_assert(G_OBJECT_CLASS(klass)->finalize == G_OBJECT_CLASS(*parent_class)->finalize);
    G_OBJECT_CLASS(klass)->finalize = finalize;
  }

  static void init_instance(GTypeInstance* instance, gpointer) {
    auto* self = reinterpret_cast<T*>(instance);
    if constexpr (kHasState) new (&self->state) decltype(self->state)();
    init(self);
  }

  static void finalize(GObject* object) {
    if constexpr (kHasState) std::destroy_at(&reinterpret_cast<T*>(object)->state);
    G_OBJECT_CLASS(*parent_class)->finalize(object);
  }
};

}  // namespace detail

// Registers an interface whose implementers must be of the prerequisite type.
template <typename Iface, void (*default_init)(Iface*)>
GType register_interface(const char* name, GType prerequisite) {
  const GType type = g_type_register_static_simple(
      G_TYPE_INTERFACE, g_intern_static_string(name), sizeof(Iface),
      [](gpointer iface, gpointer) { default_init(static_cast<Iface*>(iface)); }, 0, nullptr, GTypeFlags{});
  g_type_interface_add_prerequisite(type, prerequisite);
  return type;
}

// Registers a copyable C++ type as a boxed type, so that properties and signals can carry it.
template <typename T>
GType register_boxed(const char* name) {
  return g_boxed_type_register_static(
      g_intern_static_string(name), [](gpointer value) -> gpointer { return new T(*static_cast<T*>(value)); },
      [](gpointer value) { delete static_cast<T*>(value); });
}

// The same for a GLUE_REFCOUNTED type: a copy is another reference.
template <typename T>
GType register_refcounted(const char* name) {
  return g_boxed_type_register_static(
      g_intern_static_string(name),
      [](gpointer value) -> gpointer { return retain(static_cast<T*>(value)).release(); },
      [](gpointer value) { RefTraits<T>::unref(static_cast<T*>(value)); });
}

// These keep their own copy of the values and add the closing entry.
GType register_enum(const char* name, std::initializer_list<GEnumValue> values);
GType register_flags(const char* name, std::initializer_list<GFlagsValue> values);

// The class struct of an instance, for calling a slot.
template <typename Class>
Class* class_of(gconstpointer instance) {
  return reinterpret_cast<Class*>(static_cast<const GTypeInstance*>(instance)->g_class);
}

// The slots with which an instance implements an interface.
template <typename Iface>
Iface* interface_of(gconstpointer instance, GType interface_type) {
  return static_cast<Iface*>(g_type_interface_peek(class_of<GTypeClass>(instance), interface_type));
}

}  // namespace glue

// A row for register_enum or register_flags.
#define GLUE_ENUM_VALUE(value, nick) \
  { value, #value, nick }

// Declares the type function, the cast MODULE_NAME() and the test MODULE_IS_NAME() of a class or interface.
#define GLUE_DECLARE_TYPE(Type, prefix, MODULE, NAME)                     \
  struct Type;                                                            \
  GType prefix##_get_type();                                              \
  inline Type* MODULE##_##NAME(gpointer object) {                         \
    return G_TYPE_CHECK_INSTANCE_CAST(object, prefix##_get_type(), Type); \
  }                                                                       \
  inline bool MODULE##_IS_##NAME(gconstpointer object) {                  \
    return G_TYPE_CHECK_INSTANCE_TYPE(object, prefix##_get_type());       \
  }

// Defines the type function. The file supplies `<prefix>_class_init` and `<prefix>_init`, and chains up
// through `<prefix>_parent_class`. Interfaces follow the parent type: `{GTK_TYPE_EDITABLE, editable_init}`.
#define GLUE_DEFINE_TYPE(Type, prefix, PARENT_TYPE, ...) \
  GLUE_DEFINE_TYPE_WITH_FLAGS(Type, prefix, PARENT_TYPE, GTypeFlags{}, __VA_ARGS__)

#define GLUE_DEFINE_ABSTRACT_TYPE(Type, prefix, PARENT_TYPE, ...) \
  GLUE_DEFINE_TYPE_WITH_FLAGS(Type, prefix, PARENT_TYPE, G_TYPE_FLAG_ABSTRACT, __VA_ARGS__)

#define GLUE_DEFINE_TYPE_WITH_FLAGS(Type, prefix, PARENT_TYPE, flags, ...)                                  \
  struct Type##Class;                                                                                       \
  static gpointer prefix##_parent_class;                                                                    \
  static void prefix##_class_init(Type##Class* klass);                                                      \
  static void prefix##_init(Type* self);                                                                    \
  GType prefix##_get_type() {                                                                               \
    static const GType type =                                                                               \
        glue::detail::Definition<Type, Type##Class, prefix##_class_init, prefix##_init,                     \
                                 &prefix##_parent_class>::define(#Type, PARENT_TYPE, flags, {__VA_ARGS__}); \
    return type;                                                                                            \
  }

// Defines the type function of an interface with the slots `<Type>Iface`; the file supplies
// `<prefix>_default_init`, which creates its signals and properties.
#define GLUE_DEFINE_INTERFACE(Type, prefix, PREREQUISITE_TYPE)                                  \
  static void prefix##_default_init(Type##Iface* iface);                                        \
  GType prefix##_get_type() {                                                                   \
    static const GType type =                                                                   \
        glue::register_interface<Type##Iface, prefix##_default_init>(#Type, PREREQUISITE_TYPE); \
    return type;                                                                                \
  }

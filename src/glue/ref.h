// Ownership of reference-counted and singly owned C objects. A raw pointer is always borrowed.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

namespace glue {

// How a T is counted: as a GObject, unless GLUE_REFCOUNTED says otherwise.
template <typename T>
struct RefTraits {
  static void ref(T* object) { (g_object_ref)(object); }
  static void unref(T* object) { g_object_unref(object); }
};

// One reference, or none. Made by saying where the reference comes from: adopt, retain or sink.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const Ref& other) : object_(other.object_) {
    if (object_) RefTraits<T>::ref(object_);
  }
  Ref(Ref&& other) noexcept : object_(other.release()) {}
  ~Ref() { reset(); }

  // The old object goes last, so whatever its finalisation triggers already sees the new one.
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

  void reset() {
    if (T* old = release()) RefTraits<T>::unref(old);
  }

  // Hands the reference to C code that takes it over.
  [[nodiscard]] T* release() { return std::exchange(object_, nullptr); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.object_ == b.object_; }
  friend bool operator==(const Ref& a, const T* b) { return a.object_ == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.object_ == nullptr; }

 private:
  template <typename U>
  friend Ref<U> adopt(U* object);

  T* object_ = nullptr;
};

// Takes over a reference that the caller already owns. Like retain and sink, it accepts null.
template <typename T>
[[nodiscard]] Ref<T> adopt(T* object) {
  Ref<T> ref;
  ref.object_ = object;
  return ref;
}

// Takes a new reference to a borrowed object.
template <typename T>
[[nodiscard]] Ref<T> retain(T* object) {
  if (object) RefTraits<T>::ref(object);
  return adopt(object);
}

// Claims the floating reference of a new widget or renderer, or takes a new one if it is not floating.
template <typename T>
[[nodiscard]] Ref<T> sink(T* object) {
  if (object) (g_object_ref_sink)(object);
  return adopt(object);
}

// g_object_new with a typed result and without the closing null. Wrap it in adopt or sink, or hand a
// floating widget straight to its container.
template <typename T, typename... Properties>
[[nodiscard]] T* create(GType type, Properties... names_and_values) {
  return static_cast<T*>(g_object_new(type, names_and_values..., nullptr));
}

// A pointer to a GObject that turns null when the object is disposed. A GtkObject is disposed when it
// is destroyed, so this is also how to learn whether a widget survived a nested main loop.
template <typename T>
class Weak {
 public:
  Weak() = default;
  explicit Weak(T* object) { reset(object); }
  Weak(const Weak& other) { reset(other.get()); }
  ~Weak() { reset(); }

  Weak& operator=(const Weak& other) {
    if (this != &other) reset(other.get());
    return *this;
  }

  void reset(T* object = nullptr) {
    if (object_) g_object_remove_weak_pointer(static_cast<GObject*>(object_), &object_);
    object_ = object;
    if (object_) g_object_add_weak_pointer(static_cast<GObject*>(object_), &object_);
  }

  T* get() const { return static_cast<T*>(object_); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  gpointer object_ = nullptr;
};

// The process-wide T: created on first use, gone with its last reference. Main thread only.
template <typename T>
[[nodiscard]] Ref<T> shared_instance(GType type) {
  static gpointer instance = nullptr;
  if (instance) return retain(static_cast<T*>(instance));
  auto created = adopt(create<T>(type));
  instance = created.get();
  g_object_add_weak_pointer(static_cast<GObject*>(instance), &instance);
  return created;
}

// How a singly owned T is freed; GLUE_OWNED supplies it.
template <typename T>
struct Free;

template <typename T>
using Owned = std::unique_ptr<T, Free<T>>;

template <typename T>
[[nodiscard]] Owned<T> own(T* object) {
  return Owned<T>(object);
}

// Hangs a C++ value on an object until the object is finalised or the key is set again.
template <typename T>
T& set_data(gpointer object, const char* key, T value) {
  auto* stored = new T(std::move(value));
  g_object_set_data_full(G_OBJECT(object), key, stored, [](gpointer data) { delete static_cast<T*>(data); });
  return *stored;
}

template <typename T>
T* get_data(gpointer object, const char* key) {
  return static_cast<T*>(g_object_get_data(G_OBJECT(object), key));
}

// Runs a function when the scope ends, for C pairs such as freeze and thaw.
template <typename F>
class [[nodiscard]] Finally {
 public:
  explicit Finally(F action) : action_(std::move(action)) {}
  Finally(const Finally&) = delete;
  Finally& operator=(const Finally&) = delete;
  ~Finally() { action_(); }

 private:
  F action_;
};

}  // namespace glue

// Hashes by identity.
template <typename T>
struct std::hash<glue::Ref<T>> {
  size_t operator()(const glue::Ref<T>& ref) const noexcept { return std::hash<T*>{}(ref.get()); }
};

// Lets Ref<Type> hold a counted type that is not a GObject. Must precede the first Ref<Type> object.
#define GLUE_REFCOUNTED(Type, ref_function, unref_function)     \
  template <>                                                   \
  struct glue::RefTraits<Type> {                                \
    static void ref(Type* object) { ref_function(object); }     \
    static void unref(Type* object) { unref_function(object); } \
  }

// Lets Owned<Type> hold a Type.
#define GLUE_OWNED(Type, free_function)                            \
  template <>                                                      \
  struct glue::Free<Type> {                                        \
    void operator()(Type* object) const { free_function(object); } \
  }

GLUE_REFCOUNTED(GClosure, g_closure_ref, g_closure_unref);
GLUE_REFCOUNTED(GMainLoop, g_main_loop_ref, g_main_loop_unref);
GLUE_REFCOUNTED(GSource, g_source_ref, g_source_unref);
GLUE_REFCOUNTED(GdkCursor, gdk_cursor_ref, gdk_cursor_unref);
GLUE_REFCOUNTED(GtkIconSet, gtk_icon_set_ref, gtk_icon_set_unref);
GLUE_REFCOUNTED(GtkTargetList, gtk_target_list_ref, gtk_target_list_unref);
GLUE_REFCOUNTED(PangoAttrList, pango_attr_list_ref, pango_attr_list_unref);
GLUE_REFCOUNTED(PangoFontMetrics, pango_font_metrics_ref, pango_font_metrics_unref);

GLUE_OWNED(char, g_free);
GLUE_OWNED(guchar, g_free);
GLUE_OWNED(GChecksum, g_checksum_free);
GLUE_OWNED(GDir, g_dir_close);
GLUE_OWNED(GError, g_error_free);
GLUE_OWNED(GKeyFile, g_key_file_free);
GLUE_OWNED(GMarkupParseContext, g_markup_parse_context_free);
GLUE_OWNED(GPatternSpec, g_pattern_spec_free);
GLUE_OWNED(GdkEvent, gdk_event_free);
GLUE_OWNED(GdkRegion, gdk_region_destroy);
GLUE_OWNED(GtkIconInfo, gtk_icon_info_free);
GLUE_OWNED(GtkIconSource, gtk_icon_source_free);
GLUE_OWNED(GtkSelectionData, gtk_selection_data_free);
GLUE_OWNED(GtkTreePath, gtk_tree_path_free);
GLUE_OWNED(GtkTreeRowReference, gtk_tree_row_reference_free);
GLUE_OWNED(PangoFontDescription, pango_font_description_free);
GLUE_OWNED(cairo_t, cairo_destroy);

#include <glib.h>
#include <sanitizer/lsan_interface.h>

#ifdef __SANITIZE_ADDRESS__
// GTK 2 never frees this string when it loads a themed icon. A suppression cannot single that out, because
// stack traces end inside GLib, so this stands in for GIO's function (a copy, on Unix) and excuses it.
extern "C" gchar* g_content_type_get_mime_type(const gchar* type) {
  const __lsan::ScopedDisabler excused;
  return g_strdup(type);
}

// Nor does it free the list of matches when a mnemonic is pressed in a menu. Sorting is the last that happens
// to that list, and our own code sorts none.
extern "C" GSList* g_slist_sort(GSList* list, GCompareFunc compare) {
  list = g_slist_sort_with_data(
      list,
      [](gconstpointer a, gconstpointer b, gpointer data) {
        return (*static_cast<GCompareFunc*>(data))(a, b);
      },
      &compare);
  if (list) __lsan_ignore_object(list);
  return list;
}
#endif

/*
 * Puts thin wrappers around GLib calls and keeps one process-wide pointer, the data folder. The
 * allocators first pass size and count through checked_size, so GLib is handed only a product that
 * was checked. The data folder has no lock, so it has to be set before other threads read it.
 */
#include "qel/qel-utils.h"

#include "libmivo4util/mivo-i18n.h"
#include "qel/qel-string.h"

namespace {

const char* data_directory = nullptr;

gsize checked_size(const char* function, gsize size, gsize count) {
  // Dividing instead of multiplying keeps the test itself from overflowing. For size 16 the limit
  // is 4294967295 / 16 = 268435455 objects; one more ends the process in g_error. A size of 0
  // skips the division and gives 0 bytes.
  if (size != 0 && count > G_MAXUINT32 / size)
    g_error("%s: OOM: Allocation of too many objects or too big objects: %lu objects of size %lu", function,
            static_cast<gulong>(count), static_cast<gulong>(size));
  return size * count;
}

}  // namespace

gpointer qel_malloc_n(gsize size, gsize count) {
  return g_malloc(checked_size("qel_malloc_n", size, count));
}

gpointer qel_malloc0_n(gsize size, gsize count) {
  return g_malloc0(checked_size("qel_malloc_n", size, count));
}

gpointer qel_realloc_n(gpointer block, gsize size, gsize count) {
  return g_realloc(block, checked_size("qel_realloc_n", size, count));
}

void qel_slist_free_full(GSList* list, GDestroyNotify free_function) {
  g_slist_free_full(list, free_function);
}

GType qel_type_register_derived(GType parent_type, const char* type_name, guint class_size,
                                GClassInitFunc class_init, guint instance_size,
                                GInstanceInitFunc instance_init) {
  return g_type_register_static_simple(parent_type, qel_str_intern_static(type_name), class_size, class_init,
                                       instance_size, instance_init, GTypeFlags{});
}

void qel_type_attach_interface(GType type, GType interface_type, GInterfaceInitFunc interface_init) {
  const GInterfaceInfo info{interface_init, nullptr, nullptr};
  g_type_add_interface_static(type, interface_type, &info);
}

void qel_bind_text_domain_once() {
  _mivo_i18n_init();
}

void qel_set_data_directory(const char* directory) {
  // Interned strings live until the process ends, so the caller may free its own, and pointers
  // handed out earlier outlast a later change.
  data_directory = g_intern_string(directory);
}

const char* qel_get_data_directory() {
  return data_directory;
}

void qel_stub_void() {}

gpointer qel_stub_null() {
  return nullptr;
}

gboolean qel_stub_true() {
  return TRUE;
}

gboolean qel_stub_false() {
  return FALSE;
}

// Checked allocation, type registration and the library's run-time settings.
#pragma once

#include <glib-object.h>

// Blocks for C code to free with g_free. More than 4 GiB in all ends the process.
gpointer qel_malloc_n(gsize size, gsize count);
gpointer qel_malloc0_n(gsize size, gsize count);
gpointer qel_realloc_n(gpointer block, gsize size, gsize count);

void qel_slist_free_full(GSList* list, GDestroyNotify free_function);

// For plain C structs; a class with C++ state uses GLUE_DEFINE_TYPE.
GType qel_type_register_derived(GType parent_type, const char* type_name, guint class_size,
                                GClassInitFunc class_init, guint instance_size,
                                GInstanceInitFunc instance_init);
void qel_type_attach_interface(GType type, GType interface_type, GInterfaceInitFunc interface_init);

// Makes the library's texts come in UTF-8, from whichever folder start-up bound the domain to.
void qel_bind_text_domain_once();

// The installation's data folder, in which the library finds its images. Null until start-up sets it.
void qel_set_data_directory(const char* directory);
const char* qel_get_data_directory();

// For C interfaces that insist on a function.
void qel_stub_void();
gpointer qel_stub_null();
gboolean qel_stub_true();
gboolean qel_stub_false();

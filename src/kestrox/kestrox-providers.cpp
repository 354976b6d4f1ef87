/*
 * Defines four GObject interfaces through which extensions offer actions, property pages and
 * renamers, and the functions that query them. Each query checks its arguments, then goes through
 * ask(), which looks up the slot in the provider's interface table and treats an empty slot as an
 * empty list. Results pass through kestrox_object_list_take_reference(), which settles floating
 * references and ties each object to its provider. A null result can therefore mean a refused
 * argument, an empty slot or a provider with nothing to offer; only the first logs a critical.
 */
#include "kestrox/kestrox-providers.h"

#include "glue/glue.h"
#include "kestrox/kestrox-private.h"

GLUE_DEFINE_INTERFACE(KestroxMenuProvider, kestrox_menu_provider, G_TYPE_OBJECT)
GLUE_DEFINE_INTERFACE(KestroxPreferencesProvider, kestrox_preferences_provider, G_TYPE_OBJECT)
GLUE_DEFINE_INTERFACE(KestroxPropertyPageProvider, kestrox_property_page_provider, G_TYPE_OBJECT)
GLUE_DEFINE_INTERFACE(KestroxRenamerProvider, kestrox_renamer_provider, G_TYPE_OBJECT)

static void kestrox_menu_provider_default_init(KestroxMenuProviderIface*) {}
// There are no properties or signals to install. GObject hands out the table zeroed, so slots that
// an extension leaves alone stay null, which ask() relies on.
static void kestrox_preferences_provider_default_init(KestroxPreferencesProviderIface*) {}
static void kestrox_property_page_provider_default_init(KestroxPropertyPageProviderIface*) {}
static void kestrox_renamer_provider_default_init(KestroxRenamerProviderIface*) {}

namespace {

template <typename Iface, typename Slot, typename Provider, typename... Arguments>
GList* ask(GType interface_type, Slot Iface::*slot, Provider* provider, Arguments... arguments) {
  // The member pointer selects the slot, so one template serves all signatures; the provider is
  // passed as the first argument, before the others.
  const Slot function = glue::interface_of<Iface>(provider, interface_type)->*slot;
  return function ? kestrox_object_list_take_reference(function(provider, arguments...), provider) : nullptr;
}

}  // namespace

// Changes the elements in place and returns the same list, so ownership of the list passes
// straight through. Null is the empty list and comes back as null.
GList* kestrox_object_list_take_reference(GList* objects, gpointer provider) {
  for (GObject* object : glue::list_items<GObject>(objects)) {
    // Sinking turns a floating reference into an ordinary one without raising the count. On an
    // object that is not floating it would add a second reference that nobody drops, hence the
    // test.
    if (g_object_is_floating(object)) g_object_ref_sink(object);
    // The provider's reference is dropped when the object is finalized or the key is set again. A
    // provider that itself holds a strong reference to a returned object forms a cycle, and
    // neither is freed until it lets go.
    g_object_set_data_full(object, "kestrox-object-list", g_object_ref(provider), g_object_unref);
  }
  return objects;
}

GList* kestrox_menu_provider_get_file_actions(KestroxMenuProvider* provider, GtkWidget* window,
                                              GList* files) {
  g_return_val_if_fail(KESTROX_IS_MENU_PROVIDER(provider), nullptr);
  g_return_val_if_fail(GTK_IS_WINDOW(window), nullptr);
  // A null GList is an empty one, so callers have to skip the query when nothing is selected.
  g_return_val_if_fail(files != NULL, nullptr);
  return ask(KESTROX_TYPE_MENU_PROVIDER, &KestroxMenuProviderIface::get_file_actions, provider, window,
             files);
}

GList* kestrox_menu_provider_get_folder_actions(KestroxMenuProvider* provider, GtkWidget* window,
                                                KestroxFileInfo* folder) {
  g_return_val_if_fail(KESTROX_IS_MENU_PROVIDER(provider), nullptr);
  g_return_val_if_fail(GTK_IS_WINDOW(window), nullptr);
  g_return_val_if_fail(KESTROX_IS_FILE_INFO(folder), nullptr);
  // Comes after the type check, because it asks the folder object itself.
  g_return_val_if_fail(kestrox_file_info_is_directory(folder), nullptr);
  return ask(KESTROX_TYPE_MENU_PROVIDER, &KestroxMenuProviderIface::get_folder_actions, provider, window,
             folder);
}

GList* kestrox_menu_provider_get_dnd_actions(KestroxMenuProvider* provider, GtkWidget* window,
                                             KestroxFileInfo* folder, GList* files) {
  g_return_val_if_fail(KESTROX_IS_MENU_PROVIDER(provider), nullptr);
  g_return_val_if_fail(GTK_IS_WINDOW(window), nullptr);
  g_return_val_if_fail(KESTROX_IS_FILE_INFO(folder), nullptr);
  g_return_val_if_fail(kestrox_file_info_is_directory(folder), nullptr);
  g_return_val_if_fail(files != NULL, nullptr);
  return ask(KESTROX_TYPE_MENU_PROVIDER, &KestroxMenuProviderIface::get_dnd_actions, provider, window, folder,
             files);
}

GList* kestrox_preferences_provider_get_actions(KestroxPreferencesProvider* provider, GtkWidget* window) {
  g_return_val_if_fail(KESTROX_IS_PREFERENCES_PROVIDER(provider), nullptr);
  g_return_val_if_fail(GTK_IS_WINDOW(window), nullptr);
  return ask(KESTROX_TYPE_PREFERENCES_PROVIDER, &KestroxPreferencesProviderIface::get_actions, provider,
             window);
}

GList* kestrox_property_page_provider_get_pages(KestroxPropertyPageProvider* provider, GList* files) {
  g_return_val_if_fail(KESTROX_IS_PROPERTY_PAGE_PROVIDER(provider), nullptr);
  // As with the menu queries, an empty selection is refused rather than passed on.
  g_return_val_if_fail(files != NULL, nullptr);
  return ask(KESTROX_TYPE_PROPERTY_PAGE_PROVIDER, &KestroxPropertyPageProviderIface::get_pages, provider,
             files);
}

GList* kestrox_renamer_provider_get_renamers(KestroxRenamerProvider* provider) {
  g_return_val_if_fail(KESTROX_IS_RENAMER_PROVIDER(provider), nullptr);
  return ask(KESTROX_TYPE_RENAMER_PROVIDER, &KestroxRenamerProviderIface::get_renamers, provider);
}

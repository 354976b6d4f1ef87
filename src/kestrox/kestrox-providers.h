// What an extension can offer. Every slot is optional.
//
// `files` is a borrowed list of KestroxFileInfo. A result is the caller's, with one reference on each
// element, and each element keeps its provider alive.
#pragma once

#include <gtk/gtk.h>

#include "kestrox/kestrox-file-info.h"

// C linkage lets modules written in plain C implement and call these interfaces.
G_BEGIN_DECLS

// GtkActions for context menus and the drop menu.
typedef struct KestroxMenuProvider KestroxMenuProvider;
GType kestrox_menu_provider_get_type(void);
#define KESTROX_TYPE_MENU_PROVIDER (kestrox_menu_provider_get_type())
// Logs a warning on a wrong type but does not stop the caller or return null.
#define KESTROX_MENU_PROVIDER(object) \
  G_TYPE_CHECK_INSTANCE_CAST(object, KESTROX_TYPE_MENU_PROVIDER, KestroxMenuProvider)
// False for null too, which is why the query functions can use it as their only check of the
// provider.
#define KESTROX_IS_MENU_PROVIDER(object) G_TYPE_CHECK_INSTANCE_TYPE(object, KESTROX_TYPE_MENU_PROVIDER)

// An extension's class fills this in when it implements the interface. Compiled modules depend on
// the position of each slot, so reordering them breaks those modules.
typedef struct KestroxMenuProviderIface {
  // The base struct comes first so that GObject can use the table as a GTypeInterface.
  GTypeInterface parent;

  // The implementation hands over a new list with one reference per element, or floating elements;
  // null means no actions. It must not free `files` or keep the list after returning.
  GList* (*get_file_actions)(KestroxMenuProvider* provider, GtkWidget* window, GList* files);
  GList* (*get_folder_actions)(KestroxMenuProvider* provider, GtkWidget* window, KestroxFileInfo* folder);
  // `folder` is the drop target and `files` are what was dropped on it.
  GList* (*get_dnd_actions)(KestroxMenuProvider* provider, GtkWidget* window, KestroxFileInfo* folder,
                            GList* files);
} KestroxMenuProviderIface;

// `window` has to be a GtkWindow although its type is GtkWidget, and `files` must not be empty.
GList* kestrox_menu_provider_get_file_actions(KestroxMenuProvider* provider, GtkWidget* window, GList* files);
// `folder` has to be a directory; for anything else the result is null and the slot is not called.
GList* kestrox_menu_provider_get_folder_actions(KestroxMenuProvider* provider, GtkWidget* window,
                                                KestroxFileInfo* folder);
GList* kestrox_menu_provider_get_dnd_actions(KestroxMenuProvider* provider, GtkWidget* window,
                                             KestroxFileInfo* folder, GList* files);

// GtkActions for the window's Edit menu.
typedef struct KestroxPreferencesProvider KestroxPreferencesProvider;
GType kestrox_preferences_provider_get_type(void);
#define KESTROX_TYPE_PREFERENCES_PROVIDER (kestrox_preferences_provider_get_type())
#define KESTROX_PREFERENCES_PROVIDER(object) \
  G_TYPE_CHECK_INSTANCE_CAST(object, KESTROX_TYPE_PREFERENCES_PROVIDER, KestroxPreferencesProvider)
#define KESTROX_IS_PREFERENCES_PROVIDER(object) \
  G_TYPE_CHECK_INSTANCE_TYPE(object, KESTROX_TYPE_PREFERENCES_PROVIDER)

typedef struct KestroxPreferencesProviderIface {
  GTypeInterface parent;

  // Gets no files, so the actions can depend on the window alone.
  GList* (*get_actions)(KestroxPreferencesProvider* provider, GtkWidget* window);
} KestroxPreferencesProviderIface;

// Free the result by dropping the reference on each element and then freeing the list.
GList* kestrox_preferences_provider_get_actions(KestroxPreferencesProvider* provider, GtkWidget* window);

// KestroxPropertyPages for the properties dialog. The slot may return them floating; the caller gets them
// sunk.
typedef struct KestroxPropertyPageProvider KestroxPropertyPageProvider;
GType kestrox_property_page_provider_get_type(void);
#define KESTROX_TYPE_PROPERTY_PAGE_PROVIDER (kestrox_property_page_provider_get_type())
#define KESTROX_PROPERTY_PAGE_PROVIDER(object) \
  G_TYPE_CHECK_INSTANCE_CAST(object, KESTROX_TYPE_PROPERTY_PAGE_PROVIDER, KestroxPropertyPageProvider)
#define KESTROX_IS_PROPERTY_PAGE_PROVIDER(object) \
  G_TYPE_CHECK_INSTANCE_TYPE(object, KESTROX_TYPE_PROPERTY_PAGE_PROVIDER)

typedef struct KestroxPropertyPageProviderIface {
  GTypeInterface parent;

  // Called once for the whole selection, not once per file.
  GList* (*get_pages)(KestroxPropertyPageProvider* provider, GList* files);
} KestroxPropertyPageProviderIface;

// An empty `files` list is refused and gives null.
GList* kestrox_property_page_provider_get_pages(KestroxPropertyPageProvider* provider, GList* files);

// KestroxRenamers for the bulk renamer, likewise sunk.
typedef struct KestroxRenamerProvider KestroxRenamerProvider;
GType kestrox_renamer_provider_get_type(void);
#define KESTROX_TYPE_RENAMER_PROVIDER (kestrox_renamer_provider_get_type())
#define KESTROX_RENAMER_PROVIDER(object) \
  G_TYPE_CHECK_INSTANCE_CAST(object, KESTROX_TYPE_RENAMER_PROVIDER, KestroxRenamerProvider)
#define KESTROX_IS_RENAMER_PROVIDER(object) G_TYPE_CHECK_INSTANCE_TYPE(object, KESTROX_TYPE_RENAMER_PROVIDER)

typedef struct KestroxRenamerProviderIface {
  GTypeInterface parent;

  // Takes no context, since a renamer receives its files later, through kestrox_renamer_process().
  GList* (*get_renamers)(KestroxRenamerProvider* provider);
} KestroxRenamerProviderIface;

// The provider stays alive for as long as any of the returned renamers does.
GList* kestrox_renamer_provider_get_renamers(KestroxRenamerProvider* provider);

G_END_DECLS

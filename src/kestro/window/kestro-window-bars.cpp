// What surrounds the view of a KestroWindow: location bars, toolbar, side pane and statusbar.
#include "kestro/location/kestro-location-buttons.h"
#include "kestro/location/kestro-location-entry.h"
#include "kestro/side-pane/kestro-shortcuts-pane.h"
#include "kestro/side-pane/kestro-tree-pane.h"
#include "kestro/views/kestro-component.h"
#include "kestro/views/kestro-standard-view.h"
#include "kestro/window/kestro-statusbar.h"
#include "kestro/window/kestro-window-private.h"
#include "qel/qel-binding.h"
#include "qel/qel-gtk-extensions.h"

namespace {

// From the top down. Of those that are shown, the last goes into the toolbar.
constexpr struct {
  // A function and not a value, because GObject assigns type numbers at run time and a constexpr
  // table cannot hold them.
  GType (*type)();
  const char* preference;
  // The action that read_toggle sets to the value of the preference, so both names in a row have
  // to belong together.
  const char* toggle;
} kLocationBars[] = {
    {kestro_location_buttons_get_type, "show-buttons-location-bar", "view-location-selector-pathbar"},
    {kestro_location_entry_get_type, "show-entry-location-bar", "view-location-selector-toolbar"},
};

// last_side_pane accepts only types that are listed here, so a new pane needs a row to be
// restored.
constexpr struct {
  GType (*type)();
  const char* toggle;
} kSidePanes[] = {
    {kestro_shortcuts_pane_get_type, "view-side-pane-shortcuts"},
    {kestro_tree_pane_get_type, "view-side-pane-tree"},
};

// A visible component that follows the window's folder and the view's selection.
GtkWidget* new_component(KestroWindow* self, GType type) {
  auto& s = self->state;
  auto* component = glue::create<GtkWidget>(type, "visible", TRUE);
  kestro_component_set_ui_manager(KESTRO_COMPONENT(component), s.ui_manager.get());
  kestro_window_drive(self, component);
  // Without a view yet, as before the first folder, create_view makes this binding later for the
  // bars and the pane it finds.
  if (s.view) qel_binding_new(s.view, "selected-files", component, "selected-files");
  return component;
}

GtkWidget* new_location_bar(KestroWindow* self, GType type) {
  GtkWidget* bar = new_component(self, type);
  glue::on(bar, "popup-folder-menu", self, [self] {
    // The reference keeps the view alive during the call, even if the window replaces it
    // meanwhile. The type check also covers a missing view.
    if (const auto view = glue::retain(self->state.view); KESTRO_IS_STANDARD_VIEW(view.get()))
      kestro_standard_view_context_menu_folder(KESTRO_STANDARD_VIEW(view.get()));
  });
  return bar;
}

// A toolbar takes only tool items, so the bar is wrapped in one that expands. Separator and holder
// are noted in toolbar_items, because the toolbar is used again and they have to be taken out of
// it before the next rebuild.
void put_into_toolbar(KestroWindow* self, GtkWidget* bar) {
  GtkToolItem* holder = gtk_tool_item_new();
  gtk_tool_item_set_expand(holder, TRUE);
  gtk_container_add(GTK_CONTAINER(holder), bar);
  for (GtkToolItem* item : {gtk_separator_tool_item_new(), holder}) {
    gtk_toolbar_insert(GTK_TOOLBAR(self->state.toolbar), item, -1);
    gtk_widget_show(GTK_WIDGET(item));
    self->state.toolbar_items.push_back(GTK_WIDGET(item));
  }
}

// Shows a preference in its toggle, since another window may have changed it, and returns it.
bool read_toggle(KestroWindow* self, const char* toggle, const char* preference) {
  const bool active = kestro_preferences_get_boolean(preference);
  kestro_window_show_toggle(self, toggle, active);
  return active;
}

// Compares names with the table instead of asking GObject for the type, which would not find one
// that is not registered yet. The "void" stored for no pane matches no row and gives
// G_TYPE_INVALID.
GType last_side_pane(KestroWindow* self) {
  const auto name = glue::get_property<std::string>(self->state.preferences.get(), "last-side-pane");
  for (const auto& pane : kSidePanes)
    if (name == g_type_name(pane.type())) return pane.type();
  return G_TYPE_INVALID;
}

}  // namespace

void kestro_window_restore_bars(KestroWindow* self) {
  auto& s = self->state;
  gtk_paned_set_position(GTK_PANED(s.paned),
                         glue::get_property<int>(s.preferences.get(), "last-separator-position"));
  // Bound after the stored position is set, so that the paned's initial position does not
  // overwrite it.
  qel_binding_new(s.paned, "position", s.preferences.get(), "last-separator-position");

  kestro_window_rebuild_location_bars(self);
  // G_TYPE_INVALID is 0, so without a stored pane nothing is opened.
  if (const GType pane = last_side_pane(self)) kestro_window_set_side_pane(self, pane);
  kestro_window_show_statusbar(self, read_toggle(self, "view-statusbar", "last-statusbar-visible"));
}

// The lists are emptied before their widgets are destroyed, so code that runs meanwhile finds no
// dying bar in the state. With nothing shown, it does nothing.
void kestro_window_destroy_location_bars(KestroWindow* self) {
  auto& s = self->state;
  for (GtkWidget* bar : std::exchange(s.location_bars, {})) kestro_window_destroy_child(bar);
  for (GtkWidget* item : std::exchange(s.toolbar_items, {})) kestro_window_destroy_child(item);
  // The toolbar itself is the UI manager's.
  if (s.toolbar) gtk_container_remove(GTK_CONTAINER(s.table), std::exchange(s.toolbar, nullptr));
}

void kestro_window_rebuild_location_bars(KestroWindow* self) {
  auto& s = self->state;
  kestro_window_destroy_location_bars(self);
  if (read_toggle(self, "view-toolbar", "show-toolbar")) {
    s.toolbar = gtk_ui_manager_get_widget(s.ui_manager.get(), "/location-toolbar");
    kestro_window_attach(self, s.toolbar, KESTRO_WINDOW_ROW_TOOLBAR);
  }

  for (const auto& row : kLocationBars)
    if (read_toggle(self, row.toggle, row.preference))
      s.location_bars.push_back(new_location_bar(self, row.type()));
  // A second loop, because the last bar is known only when all are made. With toolbar and both
  // bars on, the buttons go into the box and the entry into the toolbar; without the toolbar both
  // go into the box.
  for (GtkWidget* bar : s.location_bars) {
    if (s.toolbar && bar == s.location_bars.back())
      put_into_toolbar(self, bar);
    else
      gtk_box_pack_start(GTK_BOX(s.view_box), bar, FALSE, FALSE, 0);
  }
}

void kestro_window_set_side_pane(KestroWindow* self, GType type) {
  auto& s = self->state;
  // Sets both toggles, so at most the one of the new pane stays active.
  for (const auto& pane : kSidePanes) kestro_window_show_toggle(self, pane.toggle, pane.type() == type);
  kestro_window_destroy_child(s.side_pane);
  if (type != G_TYPE_INVALID) {
    s.side_pane = new_component(self, type);
    qel_binding_new(self, "show-hidden", s.side_pane, "show-hidden");
    gtk_paned_pack1(GTK_PANED(s.paned), s.side_pane, FALSE, FALSE);
  }
  // The name is stored because type numbers can differ from one run to the next.
  g_object_set(s.preferences.get(), "last-side-pane", type != G_TYPE_INVALID ? g_type_name(type) : "void",
               nullptr);
}

bool kestro_window_toggle_side_pane(KestroWindow* self) {
  auto& s = self->state;
  if (s.desktop) return true;
  if (s.side_pane) {
    // Kept in the window, because hiding the pane overwrites the preference with "void".
    s.hidden_side_pane = G_OBJECT_TYPE(s.side_pane);
    kestro_window_set_side_pane(self, G_TYPE_INVALID);
    return true;
  }
  // Nothing was hidden in this window so far, so the stored pane is tried, and then the shortcuts.
  if (s.hidden_side_pane == G_TYPE_INVALID) s.hidden_side_pane = last_side_pane(self);
  if (s.hidden_side_pane == G_TYPE_INVALID) s.hidden_side_pane = KESTRO_TYPE_SHORTCUTS_PANE;
  kestro_window_set_side_pane(self, s.hidden_side_pane);
  return true;
}

void kestro_window_show_statusbar(KestroWindow* self, bool visible) {
  auto& s = self->state;
  kestro_window_destroy_child(s.statusbar);
  if (visible) {
    s.statusbar = kestro_statusbar_new();
    kestro_window_attach(self, s.statusbar, KESTRO_WINDOW_ROW_STATUSBAR);
    if (s.view) qel_binding_new(s.view, "statusbar-text", s.statusbar, "text");
  }
  kestro_preferences_set_boolean("last-statusbar-visible", visible);
}

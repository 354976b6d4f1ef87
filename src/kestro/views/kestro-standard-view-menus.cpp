// The view's share of the window's menus, and the two context menus.
#include <optional>

#include "glue/actions.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/views/kestro-provider-actions.h"
#include "kestro/views/kestro-standard-view-private.h"

namespace standard_view {

namespace {

using Self = KestroStandardView;

// Merges the view's items into the window's UI manager and runs the context menus for selected
// files and for the folder. set_ui_manager moves the action group and the merged items from one
// manager to the next, with optional hooks for subclasses. Before a context menu opens,
// run_context_menu swaps in the providers' actions for its target, sets the state that the actions
// depend on, and then blocks until the menu closes. The providers' actions stay merged after that,
// until the next context menu or a change of manager removes them.
constexpr const char* kMenus = R"(<ui>
  <menubar name="main-menu">
    <menu action="file-menu">
      <placeholder name="placeholder-create-actions">
        <menuitem action="create-folder"/>
        <menuitem action="create-document"/>
      </placeholder>
      <placeholder name="placeholder-file-properties">
        <menuitem action="properties"/>
      </placeholder>
    </menu>
    <menu action="edit-menu">
      <placeholder name="placeholder-edit-clipboard-actions">
        <menuitem action="cut"/>
        <menuitem action="copy"/>
        <menuitem action="paste"/>
        <menuitem action="paste-links"/>
        <menuitem action="delete"/>
      </placeholder>
      <placeholder name="placeholder-edit-select-actions">
        <menuitem action="select-all-files"/>
        <menuitem action="invert-selection"/>
        <menuitem action="select-by-pattern"/>
      </placeholder>
      <placeholder name="placeholder-edit-alter-actions">
        <menuitem action="duplicate"/>
        <menuitem action="make-link"/>
        <menuitem action="rename"/>
        <menuitem action="restore"/>
      </placeholder>
    </menu>
  </menubar>
  <popup action="file-context-menu">
    <placeholder name="placeholder-clipboard-actions">
      <menuitem action="cut"/>
      <menuitem action="copy"/>
      <menuitem action="paste-into-folder"/>
      <menuitem action="delete"/>
    </placeholder>
    <placeholder name="placeholder-edit-actions">
      <menuitem action="rename"/>
      <menuitem action="restore"/>
    </placeholder>
    <placeholder name="placeholder-file-actions">
      <menuitem action="properties"/>
      <menuitem action="add-folder-bookmark"/>
    </placeholder>
  </popup>
  <popup action="folder-context-menu">
    <menuitem action="create-folder"/>
    <menuitem action="create-document"/>
    <menuitem action="empty-trash"/>
    <separator/>
    <menuitem action="paste"/>
    <separator/>
    <placeholder name="placeholder-custom-actions"/>
    <separator/>
    <placeholder name="placeholder-view-items-actions"/>
    <separator/>
    <menuitem action="zoom-in"/>
    <menuitem action="zoom-out"/>
    <menuitem action="zoom-reset"/>
    <separator/>
    <menuitem action="properties"/>
  </popup>
</ui>)";

void remove_custom_actions(Self* self) {
  auto& s = self->state;
  // A null group also means that custom_merge_id is out of date and must not be used.
  if (!s.custom_actions) return;
  gtk_ui_manager_remove_ui(s.ui_manager.get(), s.custom_merge_id);
  gtk_ui_manager_ensure_update(s.ui_manager.get());  // or an item of the same name would keep its old action
  // The exchange empties the state first, while its temporary result keeps the group alive for the
  // duration of the call.
  gtk_ui_manager_remove_action_group(s.ui_manager.get(), std::exchange(s.custom_actions, nullptr).get());
}

void replace_custom_actions(Self* self, const std::string& menu_path, const KestroActionList& actions) {
  auto& s = self->state;
  remove_custom_actions(self);
  // Checked only after the removal, so a menu without provider actions does not show those of the
  // menu before.
  if (actions.empty()) return;

  s.custom_actions = glue::new_action_group("kestro-standard-view-custom-actions");
  gtk_ui_manager_insert_action_group(s.ui_manager.get(), s.custom_actions.get(), -1);
  // One id covers all the items, which lets remove_custom_actions take them out in a single call.
  s.custom_merge_id = gtk_ui_manager_new_merge_id(s.ui_manager.get());
  const std::string placeholder = menu_path + "/placeholder-custom-actions";
  for (const auto& action : actions) {
    const char* name = gtk_action_get_name(action.get());
    gtk_action_group_add_action(s.custom_actions.get(), action.get());
    // The action's name serves as item name and as action name, so it must be the one under which
    // the group holds it. FALSE appends, which keeps the providers' order.
    gtk_ui_manager_add_ui(s.ui_manager.get(), s.custom_merge_id, placeholder.c_str(), name, name,
                          GTK_UI_MANAGER_MENUITEM, FALSE);
  }
}

// Updates the actions only on a real change: a folder menu causes one update on opening and one on
// closing, a file menu none while the flag is already false.
void set_menu_for_folder(Self* self, bool for_folder) {
  if (std::exchange(self->state.menu_for_folder, for_folder) != for_folder) update_actions(self);
}

// From the keyboard, the menu opens below the first selected item in sight, or at the view's corner, on
// the screen: the pointer may be anywhere, even outside the window.
std::optional<GdkPoint> keyboard_menu_spot(Self* self, bool for_folder) {
  const auto event = glue::own(gtk_get_current_event());
  GtkWidget* child = self->state.child.get();
  // Without a key press as the current event there is no spot, and the menu is run without a
  // position function. An unrealized child has no window to measure from.
  if (!event || event->type != GDK_KEY_PRESS || !gtk_widget_get_realized(child)) return std::nullopt;

  const GtkAllocation& box = child->allocation;
  GdkPoint spot{0, 0};
  GdkRectangle area{};
  for (const auto& path :
       for_folder ? std::vector<KestroTreePath>{} : slots(self)->get_selected_items(self)) {
    // Of a row wider than the view, the part in sight.
    GdkRectangle seen{};
    const GdkRectangle view{0, 0, box.width, box.height};
    // Items scrolled out of sight do not intersect the view and are skipped; if none is left, the
    // spot stays at the corner.
    if (!slots(self)->get_item_area(self, path.get(), &area) || !gdk_rectangle_intersect(&area, &view, &seen))
      continue;
    // In a view 300 by 200, a row 500 wide at y 40 and 20 high is seen 300 wide, giving (150, 60).
    // A row cut off by the bottom edge would give y 200, which is limited to 199 to stay inside.
    spot = {seen.x + seen.width / 2, std::min(seen.y + seen.height, box.height - 1)};
    break;
  }
  GdkPoint origin{};
  gdk_window_get_origin(gtk_widget_get_window(child), &origin.x, &origin.y);
  // A child without a window of its own reports its parent's, so its place in that window is
  // added. With the window at (400, 300), the child at (10, 50) and a spot of (150, 60), the menu
  // opens at (560, 410).
  if (!gtk_widget_get_has_window(child)) origin = {origin.x + box.x, origin.y + box.y};
  return GdkPoint{origin.x + spot.x, origin.y + spot.y};
}

void run_context_menu(Self* self, bool for_folder, guint button, guint32 time) {
  auto& s = self->state;
  // Events are handled while the menu is up, so the view and the manager are both held here:
  // either could otherwise be released, or the manager replaced, before the loop returns.
  const auto held = glue::retain(self);
  const auto ui_manager = s.ui_manager;
  if (!ui_manager) return;

  GtkWidget* widget = GTK_WIDGET(self);
  KestroActionList custom;
  if (!for_folder)
    custom = kestro_provider_actions_for_files(widget, KestroFileList(selected_files(self)));
  else if (s.directory && kestro_file_is_directory(s.directory.get()))  // it may just have become a file
    custom = kestro_provider_actions_for_folder(widget, s.directory.get());
  const std::string menu_path = for_folder ? "/folder-context-menu" : "/file-context-menu";
  // Done before the menu widget is fetched, so that the new items are part of it.
  replace_custom_actions(self, menu_path, custom);

  // The chosen action runs before the menu's loop returns.
  set_menu_for_folder(self, for_folder);
  // Comes after the providers have been asked about the selection and before the loop, in which
  // the chosen action runs.
  if (!for_folder) pin_selection(self);
  std::optional<GdkPoint> spot = keyboard_menu_spot(self, for_folder);
  const GtkMenuPositionFunc at_spot = [](GtkMenu*, int* x, int* y, gboolean* push_in, gpointer data) {
    *x = static_cast<GdkPoint*>(data)->x;
    *y = static_cast<GdkPoint*>(data)->y;
    *push_in = TRUE;
  };
  // The position function gets a pointer to the local spot, which is valid because this call
  // returns only when the menu has closed.
  kestro_gtk_menu_run(GTK_MENU(gtk_ui_manager_get_widget(ui_manager.get(), menu_path.c_str())), widget,
                      spot ? at_spot : nullptr, spot ? &*spot : nullptr, button, time);
  unpin_selection(self);
  set_menu_for_folder(self, false);
}

}  // namespace

guint merge_ui(GtkUIManager* ui_manager, const char* definition, const char* owner) {
  glue::Error error;
  const guint merge_id = gtk_ui_manager_add_ui_from_string(ui_manager, definition, -1, error.out());
  // GTK returns 0 for a failed merge and g_error aborts the program, so an id that is returned can
  // later be passed to gtk_ui_manager_remove_ui.
  if (merge_id == 0) g_error("Failed to merge %s menus: %s", owner, error.message());
  return merge_id;
}

// Setting the same manager again changes nothing and sends no notification; null only detaches the
// view from its current one.
void set_ui_manager(Self* self, GtkUIManager* ui_manager) {
  auto& s = self->state;
  if (s.ui_manager == ui_manager) return;
  if (GtkUIManager* old = s.ui_manager.get()) {
    // Must run while the state still refers to the old manager, since the custom items are removed
    // through it. That reference also keeps the old manager alive until the assignment below.
    remove_custom_actions(self);
    gtk_ui_manager_remove_action_group(old, s.action_group.get());
    if (slots(self)->disconnect_ui_manager) slots(self)->disconnect_ui_manager(self, old);
    gtk_ui_manager_remove_ui(old, s.ui_merge_id);
  }
  s.ui_manager = glue::retain(ui_manager);
  if (ui_manager) {
    gtk_ui_manager_insert_action_group(ui_manager, s.action_group.get(), -1);
    s.ui_merge_id = merge_ui(ui_manager, kMenus, "KestroStandardView");
    // Called after the view's own menus are merged, so a subclass can add to their placeholders;
    // on the way out, its disconnect hook runs before they are removed.
    if (slots(self)->connect_ui_manager) slots(self)->connect_ui_manager(self, ui_manager);
  }
  g_object_notify(G_OBJECT(self), "ui-manager");
}

GtkAction* action_at(Self* self, const char* menu_path) {
  GtkUIManager* ui_manager = self->state.ui_manager.get();
  return ui_manager ? gtk_ui_manager_get_action(ui_manager, menu_path) : nullptr;
}

// Does nothing when there is no manager or no action of that name, and the caller is not told.
void activate_named(Self* self, const char* name) {
  GtkUIManager* ui_manager = self->state.ui_manager.get();
  if (GtkAction* named = ui_manager ? kestro_gtk_ui_manager_get_action_by_name(ui_manager, name) : nullptr)
    gtk_action_activate(named);
}

}  // namespace standard_view

// The selection decides which menu opens: with nothing selected it is the folder's, otherwise the
// files'.
void kestro_standard_view_context_menu(KestroStandardView* view, guint button, guint32 time) {
  standard_view::run_context_menu(view, standard_view::selected_files(view).empty(), button, time);
}

// Opens the folder's menu even while files are selected. Button 0 tells GTK that no held mouse
// button started it.
void kestro_standard_view_context_menu_folder(KestroStandardView* view) {
  standard_view::run_context_menu(view, true, 0, gtk_get_current_event_time());
}

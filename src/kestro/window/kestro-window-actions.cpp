// The actions and the menus of KestroWindow.
#include "glue/actions.h"
#include "kestro/app/kestro-application.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/dialogs/kestro-preferences-dialog.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/model/kestro-stock.h"
#include "kestro/side-pane/kestro-shortcuts-pane.h"
#include "kestro/side-pane/kestro-tree-pane.h"
#include "kestro/views/kestro-view.h"
#include "kestro/window/kestro-window-private.h"
#include "kestrox/kestrox-cxx.h"

namespace {

// Fills a window's action group from static tables and builds its menus from an embedded UI
// description that refers to those actions by name. Plain rows call their handler with the window,
// while toggle rows are wired through a filter, so that a toggle set from code does not count as a
// choice. The actions have to be created first, since the menus are built from their group and
// extension items are merged into both. Menu items are followed as the UI manager connects them,
// for tooltips in the statusbar and for the right-click menu of bookmarks.
void emit(KestroWindow* self, const char* signal) {
  // A signal with a return value needs a location for it as the last argument of the emission. The
  // answer makes no difference to a menu item, so it is dropped.
  gboolean handled = FALSE;
  g_signal_emit_by_name(self, signal, &handled);
}

// The parameter has no name because the action concerns the application's windows and not the one
// it was chosen in. It is there to fit the handler type of the table.
void close_all_windows(KestroWindow*) {
  for (GtkWidget* window : kestro_application_get_windows(kestro_application_get().get()))
    gtk_widget_destroy(window);
}

// A function of its own, because the dialog takes a GtkWindow while the table's handlers receive a
// KestroWindow.
void show_preferences(KestroWindow* self) {
  kestro_show_preferences_dialog(GTK_WINDOW(self));
}

void show_about(KestroWindow* self) {
  // The text goes through "%s", so a percent sign in a translation is printed as it stands and not
  // taken for a conversion.
  kestro_dialogs_show_about(self, "Ostranel", "%s",
                            _("Ostranel is a fast and easy to use file manager\nforked from Kestro."));
}

// The places of the Go menu and the kinds of view have tables of their own.
const glue::Action<KestroWindow> kActions[] = {
    {"file-menu", nullptr, N_("_File")},
    {"open-new-window", nullptr, N_("Open New _Window"), "<control>N",
     N_("Open a new Kestro window for the displayed location"), kestro_window_open_new_window},
    {"sendto-menu", nullptr, N_("_Send To")},
    {"empty-trash", nullptr, N_("_Empty Trash"), nullptr, N_("Delete all files and folders in the Trash"),
     [](KestroWindow* self) { kestro_application_empty_trash(kestro_application_get().get(), self); }},
    {"close-all-windows", nullptr, N_("Close _All Windows"), "<control><shift>W",
     N_("Close all Kestro windows"), close_all_windows},
    {"close", GTK_STOCK_CLOSE, N_("_Close"), "", N_("Close this window"),
     [](KestroWindow* self) { gtk_widget_destroy(GTK_WIDGET(self)); }},

    {"edit-menu", nullptr, N_("_Edit")},
    {"preferences", GTK_STOCK_PREFERENCES, N_("Pr_eferences..."), nullptr, N_("Edit Kestros Preferences"),
     show_preferences},

    {"view-menu", nullptr, N_("_View")},
    {"reload", GTK_STOCK_REFRESH, N_("_Reload"), "<control>R", N_("Reload the current folder"),
     [](KestroWindow* self) { emit(self, "reload"); }},
    {"save-folder-settings", GTK_STOCK_SAVE, N_("_Save folder settings"), "",
     N_("Save view mode settings bound to this folder URI"),
     [](KestroWindow* self) { kestro_window_save_folder_settings(self, KESTRO_METAFILE_SCOPE_SELF); }},
    {"save-folder-settings-recursively", GTK_STOCK_SAVE, N_("Save folder settings recursively"), "",
     N_("Save view mode settings bound to this folder URI and all sub-URIs"),
     [](KestroWindow* self) { kestro_window_save_folder_settings(self, KESTRO_METAFILE_SCOPE_ALL); }},
    {"view-location-selector-menu", nullptr, N_("_Location Selector")},
    {"view-side-pane-menu", nullptr, N_("_Side Pane")},
    {"zoom-in", GTK_STOCK_ZOOM_IN, N_("Zoom I_n"), "<control>plus", N_("Show the contents in more detail"),
     [](KestroWindow* self) { emit(self, "zoom-in"); }},
    {"zoom-out", GTK_STOCK_ZOOM_OUT, N_("Zoom _Out"), "<control>minus",
     N_("Show the contents in less detail"), [](KestroWindow* self) { emit(self, "zoom-out"); }},
    {"zoom-reset", GTK_STOCK_ZOOM_100, N_("Normal Si_ze"), "<control>equal",
     N_("Show the contents at the normal size"), [](KestroWindow* self) { emit(self, "zoom-reset"); }},

    {"go-menu", nullptr, N_("_Go")},
    {"open-parent", GTK_STOCK_GO_UP, N_("Open _Parent"), "<alt>Up", N_("Open the parent folder"),
     [](KestroWindow* self) { emit(self, "go-up"); }},
    {"open-parent-in-same-window", GTK_STOCK_GO_UP, N_("Open _parent in same window"), nullptr, nullptr,
     [](KestroWindow* self) { kestro_window_open_parent(self, true); }},
    {"open-home", KESTRO_STOCK_HOME, N_("_Home"), "<alt>Home", N_("Go to the home folder"),
     kestro_window_open_home},
    {"open-location", nullptr, N_("_Open Location..."), "<control>L", N_("Specify a location to open"),
     [](KestroWindow* self) { kestro_window_open_location(self, nullptr); }},
    {"add-bookmark", GTK_STOCK_ADD, N_("A_dd bookmark"), "<control>D",
     N_("Add current directory to bookmarks"), kestro_window_add_bookmark},
    {"bookmark-context-menu", nullptr, N_("Bookmark Context Menu")},
    {"remove-this-bookmark", GTK_STOCK_REMOVE, N_("_Remove this bookmark"), "",
     N_("Remove the selected bookmark")},
    {"rename-this-bookmark", GTK_STOCK_EDIT, N_("Re_name this bookmark"), "",
     N_("Rename the selected bookmark")},

    {"help-menu", nullptr, N_("_Help")},
    {"contents", GTK_STOCK_HELP, N_("_Contents"), "F1", N_("Display Kestro user manual"),
     [](KestroWindow* self) { kestro_dialogs_show_help(self, nullptr, nullptr); }},
    {"about", GTK_STOCK_ABOUT, N_("_About"), nullptr, N_("Display information about Kestro"), show_about},
};

// Stores the choice before the rebuild, because the rebuild reads the preferences again to decide
// which bars exist. In the other order the old value would win: switching the pathbar on would
// rebuild the window without it and reset the toggle.
void choose_bars(KestroWindow* self, const char* preference, bool active) {
  kestro_preferences_set_boolean(preference, active);
  kestro_window_rebuild_location_bars(self);
}

// The type function is a template argument, so each instance is a plain function without a capture
// and fits the handler pointer of the table.
template <GType (*pane_type)()>
void choose_side_pane(KestroWindow* self, bool active) {
  // Switching a toggle off asks for no pane, and switching one on replaces the present pane, so
  // the two toggles behave as a choice of at most one. With the shortcuts open, choosing the tree
  // passes the tree's type, and kestro_window_set_side_pane then clears the toggle of the
  // shortcuts.
  kestro_window_set_side_pane(self, active ? pane_type() : G_TYPE_INVALID);
}

// Changes one bit of the view's flags. The flag is fixed at compile time, again so that the
// instance fits the table.
template <int flag>
void choose_view_flag(KestroWindow* self, bool active) {
  // The toggle need not keep the state that the user gave it: kestro_window_set_view_flag refuses
  // to take away both icon and name, and then sets the toggles back from the view.
  kestro_window_set_view_flag(self, flag, active);
}

// The handlers for bars, panes and statusbar also store the choice in the preferences, so it lasts
// beyond this window. Those for the view flags change the current view alone, and
// kestro_window_save_folder_settings is what stores them. The one for "show-hidden" only announces
// the property, and the view and the side pane follow it through their bindings.
const glue::ToggleAction<KestroWindow> kToggles[] = {
    {"show-hidden", nullptr, N_("Show _Hidden Files"), "<control>H",
     N_("Toggles the display of hidden files in the current window"),
     [](KestroWindow* self, bool) { g_object_notify(G_OBJECT(self), "show-hidden"); }},
    {"view-location-selector-pathbar", nullptr, N_("_Pathbar Style"), nullptr,
     N_("Modern approach with buttons that correspond to folders"),
     [](KestroWindow* self, bool active) { choose_bars(self, "show-buttons-location-bar", active); }},
    {"view-location-selector-toolbar", nullptr, N_("_URL Style"), nullptr,
     N_("Traditional approach with location bar and navigation buttons"),
     [](KestroWindow* self, bool active) { choose_bars(self, "show-entry-location-bar", active); }},
    {"view-side-pane-shortcuts", nullptr, N_("_Shortcuts"), "<control>B",
     N_("Toggles the visibility of the shortcuts pane"), choose_side_pane<kestro_shortcuts_pane_get_type>},
    {"view-side-pane-tree", nullptr, N_("_Tree"), "<control>T", N_("Toggles the visibility of the tree pane"),
     choose_side_pane<kestro_tree_pane_get_type>},
    {"view-statusbar", nullptr, N_("St_atusbar"), nullptr,
     N_("Change the visibility of this window's statusbar"), kestro_window_show_statusbar},
    {"view-toolbar", nullptr, N_("_Toolbar"), nullptr, N_("Show the toolbar in this window"),
     [](KestroWindow* self, bool active) { choose_bars(self, "show-toolbar", active); }},
    {"show-icon", nullptr, N_("Show icons"), nullptr, N_("Show icons in view"),
     choose_view_flag<KESTRO_VIEW_FLAG_ICON>, true},
    {"show-name", nullptr, N_("Show file names"), nullptr, N_("Show file names in view"),
     choose_view_flag<KESTRO_VIEW_FLAG_NAME>, true},
    {"show-thumbnail", nullptr, N_("Show image thumbnails"), nullptr, N_("Show file thumbnails in view"),
     choose_view_flag<KESTRO_VIEW_FLAG_THUMBNAILS>},
    {"show-metadata", nullptr, N_("Show image metadata"), nullptr, N_("Show file and image sizes in view"),
     choose_view_flag<KESTRO_VIEW_FLAG_METADATA>},
};

// The view, the launcher and the side pane fill the placeholders.
constexpr const char* kMenus = R"(
<ui>
  <menubar name="main-menu">
    <menu action="file-menu">
      <menuitem action="open-new-window"/>
      <placeholder name="placeholder-create-actions"/>
      <separator/>
      <placeholder name="placeholder-launcher"/>
      <separator/>
      <menu action="sendto-menu">
        <placeholder name="placeholder-sendto-sidepane"/>
        <placeholder name="placeholder-sendto-actions"/>
      </menu>
      <separator/>
      <placeholder name="placeholder-file-properties"/>
      <separator/>
      <menuitem action="empty-trash"/>
      <separator/>
      <menuitem action="close-all-windows"/>
      <menuitem action="close"/>
    </menu>
    <menu action="edit-menu">
      <placeholder name="placeholder-edit-clipboard-actions"/>
      <separator/>
      <placeholder name="placeholder-edit-select-actions"/>
      <separator/>
      <placeholder name="placeholder-edit-alter-actions"/>
      <separator/>
      <placeholder name="placeholder-custom-preferences"/>
      <menuitem action="preferences"/>
    </menu>
    <menu action="view-menu">
      <menuitem action="reload"/>
      <menuitem action="save-folder-settings"/>
      <menuitem action="save-folder-settings-recursively"/>
      <separator/>
      <menu action="view-location-selector-menu">
        <menuitem action="view-location-selector-pathbar"/>
        <menuitem action="view-location-selector-toolbar"/>
      </menu>
      <menu action="view-side-pane-menu">
        <menuitem action="view-side-pane-shortcuts"/>
        <menuitem action="view-side-pane-tree"/>
      </menu>
      <menuitem action="view-statusbar"/>
      <menuitem action="view-toolbar"/>
      <separator/>
      <menuitem action="show-hidden"/>
      <separator/>
      <placeholder name="placeholder-view-items-actions"/>
      <separator/>
      <menuitem action="zoom-in"/>
      <menuitem action="zoom-out"/>
      <menuitem action="zoom-reset"/>
      <separator/>
      <menuitem action="show-icon"/>
      <menuitem action="show-name"/>
      <menuitem action="show-metadata"/>
      <menuitem action="show-thumbnail"/>
      <separator/>
      <menuitem action="view-as-icons"/>
      <menuitem action="view-as-detailed-list"/>
      <menuitem action="view-as-compact-list"/>
      <menuitem action="view-as-thumbnails"/>
    </menu>
    <menu action="go-menu">
      <menuitem action="open-parent"/>
      <menuitem action="open-parent-in-same-window"/>
      <menuitem action="back"/>
      <menuitem action="forward"/>
      <menuitem action="open-location"/>
      <separator/>
      <menuitem action="open-home"/>
      <menuitem action="open-trash"/>
      <menuitem action="open-desktop"/>
      <menuitem action="open-documents"/>
      <menuitem action="open-downloads"/>
      <menuitem action="open-music"/>
      <menuitem action="open-pictures"/>
      <menuitem action="open-videos"/>
      <menuitem action="open-public"/>
      <menuitem action="open-templates"/>
      <separator/>
      <placeholder name="placeholder-bookmarks"/>
      <separator/>
      <menuitem action="add-bookmark"/>
    </menu>
    <menu action="help-menu">
      <menuitem action="contents"/>
      <menuitem action="about"/>
    </menu>
  </menubar>

  <popup action="file-context-menu">
    <placeholder name="placeholder-launcher"/>
    <separator/>
    <menu action="sendto-menu">
      <placeholder name="placeholder-sendto-sidepane"/>
      <placeholder name="placeholder-sendto-actions"/>
    </menu>
    <separator/>
    <placeholder name="placeholder-clipboard-actions"/>
    <separator/>
    <placeholder name="placeholder-edit-actions"/>
    <separator/>
    <placeholder name="placeholder-custom-actions"/>
    <separator/>
    <placeholder name="placeholder-file-actions"/>
  </popup>

  <popup action="bookmark-context-menu">
    <menuitem action="remove-this-bookmark"/>
    <menuitem action="rename-this-bookmark"/>
  </popup>

  <toolbar name="location-toolbar">
    <toolitem action="back"/>
    <toolitem action="forward"/>
    <toolitem action="open-parent"/>
    <toolitem action="reload"/>
    <separator/>
    <toolitem action="open-home"/>
  </toolbar>
</ui>)";

// Creates the action without its handler and connects the handler afterwards, behind a check of
// setting_toggles. The row is taken by value because it is changed here, while kToggles is
// constant and serves each new window.
void add_toggle(KestroWindow* self, glue::ToggleAction<KestroWindow> row) {
  // Reads the handler and clears it in the copy in one step. Left in the row, it would reach
  // glue::add_action as well and could run without the check below.
  const auto toggled = std::exchange(row.toggled, nullptr);
  auto* action = GTK_TOGGLE_ACTION(glue::add_action(self->state.action_group.get(), self, row));
  // Rows for the desktop arrive without a handler, since row_for has cleared it, and need no
  // connection.
  if (!toggled) return;
  // Setting a toggle from code emits "toggled" too. Without the check, a rebuild of the bars that
  // corrects a toggle would lead through choose_bars to another rebuild inside the first.
  glue::on(action, "toggled", self, [self, action, toggled] {
    if (!self->state.setting_toggles) toggled(self, gtk_toggle_action_get_active(action));
  });
}

// The desktop's actions exist only so that the menus which others merge into can be built.
template <typename Row, typename Callback>
Row row_for(KestroWindow* self, Row row, Callback Row::*callback) {
  if (self->state.desktop) {
    // A GTK action group takes an empty accelerator as none, but null as the one of the stock
    // item. Null would therefore leave some of the desktop's actions with a shortcut.
    row.accelerator = "";
    // The member comes as a pointer because the two kinds of row name it differently, activate in
    // one and toggled in the other.
    row.*callback = nullptr;
  }
  return row;
}

// Shows the tooltip of an action, or takes the last one away if the action is null. The pop comes
// before the push, so there is at most one such message: moving from Reload to Zoom In replaces
// the text, and leaving the menu only removes it.
void show_menu_tooltip(KestroWindow* self, GtkAction* action) {
  // The statusbar comes and goes with its toggle, so it is looked up at each call and may be
  // missing.
  if (!self->state.statusbar) return;
  auto* statusbar = GTK_STATUSBAR(self->state.statusbar);
  // GTK returns the same id for the same description. A pop with this id takes away only messages
  // of this context, and does nothing if there are none.
  const guint context = gtk_statusbar_get_context_id(statusbar, "Menu tooltip");
  gtk_statusbar_pop(statusbar, context);
  // An action without a tooltip, such as "file-menu", ends here like a null action, with the old
  // message popped and none pushed.
  if (const char* tooltip = action ? gtk_action_get_tooltip(action) : nullptr)
    gtk_statusbar_push(statusbar, context, tooltip);
}

// The UI manager reuses an item for other actions, so the handlers ask for its action each time.
void follow_menu_item(KestroWindow* self, GtkWidget* item) {
  // The mark is kept on the item itself and so lasts as long as the item does.
  constexpr const char* kFollowed = "kestro-window-followed";
  // Toolbar buttons are proxies as well, and an item can be connected again when it gets another
  // action. Only menu items go on, and the mark keeps them from collecting a further set of
  // handlers each time.
  if (!GTK_IS_MENU_ITEM(item) || glue::get_data<bool>(item, kFollowed)) return;
  glue::set_data(item, kFollowed, true);
  kestro_gtk_menu_item_shorten_names(item);  // bookmarks, applications, actions of extensions

  // The lambda may hold the bare item, since the handlers that use it are connected to that same
  // item and go with it.
  const auto action = [item] { return gtk_activatable_get_related_action(GTK_ACTIVATABLE(item)); };
  glue::on(item, "select", self, [self, action] { show_menu_tooltip(self, action()); });
  // Leaving an item clears the message whatever its action is by then, so the action is not asked
  // for.
  glue::on(item, "deselect", self, [self] { show_menu_tooltip(self, nullptr); });
  glue::on(item, "button-release-event", self, [self, action](GdkEventButton* event) {
    // Returning false for the other buttons lets GTK carry on and activate the item as usual.
    if (event->button != 3) return false;
    // Called for bookmarks and other items alike. kestro_window_run_bookmark_menu returns at once
    // if the action carries no bookmark.
    kestro_window_run_bookmark_menu(self, action(), event->time);
    // Ends the handling of the event, so a release of the right button does not go on to the menu
    // and activate the item, bookmark or not.
    return true;
  });
}

}  // namespace

// Has to run before kestro_window_create_menus, which hands the group to the UI manager, and
// before anything that asks for an action by name.
void kestro_window_create_actions(KestroWindow* self) {
  auto& s = self->state;
  s.action_group = glue::new_action_group("KestroWindow");
  // row_for works on a copy of the row, so what it changes for the desktop does not reach the
  // windows that are created later.
  for (const auto& row : kActions)
    glue::add_action(s.action_group.get(), self, row_for(self, row, &glue::Action<KestroWindow>::activate));
  for (const auto& row : kToggles)
    add_toggle(self, row_for(self, row, &glue::ToggleAction<KestroWindow>::toggled));
  kestro_window_create_place_actions(self);
  // These go into the same group, where the UI description looks for names such as "view-as-icons"
  // that are in neither table above.
  kestro_window_create_view_actions(self);

  // Only there for the views, which activate it from the pointer.
  gtk_action_set_visible(kestro_window_get_action(self, "open-parent-in-same-window"), FALSE);
}

// Builds the menus from the actions that exist by now. The handler for new proxies is connected
// before the group and the description go in, or items made in between would get neither tooltips
// nor the right-click menu.
void kestro_window_create_menus(KestroWindow* self) {
  auto& s = self->state;
  // gtk_ui_manager_new returns a reference that belongs to the caller. Adopting it takes that
  // reference over without adding another, which would keep the manager from being freed.
  s.ui_manager = glue::adopt(gtk_ui_manager_new());
  glue::on(s.ui_manager.get(), "connect-proxy", self,
           [self](GtkAction*, GtkWidget* proxy) { follow_menu_item(self, proxy); });
  // The manager searches its groups in order. At position 0 the window's actions come before those
  // of the same name in groups that are inserted behind it.
  gtk_ui_manager_insert_action_group(s.ui_manager.get(), s.action_group.get(), 0);
  // The length -1 means that the string ends with a null byte. The description holds only names
  // and their order, so a menu text is changed in the tables and not there.
  gtk_ui_manager_add_ui_from_string(s.ui_manager.get(), kMenus, -1, nullptr);
  // Without this the menus would show the shortcuts, but pressing the keys would do nothing.
  gtk_window_add_accel_group(GTK_WINDOW(self), gtk_ui_manager_get_accel_group(s.ui_manager.get()));
}

// Replaces the items that extensions add to the Edit menu. The reset comes first, so that another
// call does not show them twice. It needs the manager and the group, so it has to follow
// kestro_window_create_menus.
void kestro_window_merge_extension_actions(KestroWindow* self) {
  auto& s = self->state;
  s.extension_items.reset(s.ui_manager.get(), s.action_group.get());
  for (const auto& provider :
       kestrox_providers<KestroxPreferencesProvider>(KESTROX_TYPE_PREFERENCES_PROVIDER)) {
    // The window goes along as the widget the actions are meant for. The returned list is adopted,
    // so it is released after the loop, and what is to stay has to be held by extension_items or
    // the group.
    for (const auto& action : glue::adopt_list<GtkAction>(
             kestrox_preferences_provider_get_actions(provider.get(), GTK_WIDGET(self)))) {
      // The action is added before its item, because the manager finds the action of an item by
      // name. The empty accelerator gives it no shortcut that could compete with the window's own.
      s.extension_items.add_action(action.get(), "");
      s.extension_items.add_item("/main-menu/edit-menu/placeholder-custom-preferences", action.get());
    }
  }
}

#include <gdk/gdkkeysyms.h>

#include "kestro/app/kestro-program.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/views/kestro-component.h"
#include "kestro/views/kestro-view.h"
#include "kestro/window/kestro-throbber.h"
#include "kestro/window/kestro-window-private.h"
#include "qel/qel-binding.h"
#include "qel/qel-gtk-extensions.h"

GLUE_DEFINE_TYPE(KestroWindow, kestro_window, GTK_TYPE_WINDOW)

namespace {

// After the first paint, and after the deferred work that is due with it.
constexpr int kExtensionMergePriority = G_PRIORITY_LOW + 20;

gboolean go_back(KestroWindow* self) {
  GtkAction* back = kestro_gtk_ui_manager_get_action_by_name(self->state.ui_manager.get(), "back");
  if (back) gtk_action_activate(back);
  return back != nullptr;
}

gboolean go_up(KestroWindow* self) {
  kestro_window_open_parent(self, !kestro_preferences_get_boolean("always-new-window"));
  return TRUE;
}

template <void (*operation)(KestroView*)>
gboolean ask_view(KestroWindow* self) {
  if (!self->state.view) return FALSE;
  operation(KESTRO_VIEW(self->state.view));
  return TRUE;
}

template <int step>
gboolean zoom(KestroWindow* self) {
  const int level = self->state.zoom_level + step;
  if (level < 0 || level >= KESTRO_ZOOM_N_LEVELS) return FALSE;
  kestro_window_set_zoom_level(self, static_cast<KestroZoomLevel>(level));
  return TRUE;
}

const struct {
  const char* name;
  gboolean (*handler)(KestroWindow*);
} kSignals[] = {
    {"back", go_back},
    {"reload", ask_view<kestro_view_reload>},
    {"toggle-sidepane", [](KestroWindow* self) -> gboolean { return kestro_window_toggle_side_pane(self); }},
    {"zoom-in", zoom<1>},
    {"zoom-out", zoom<-1>},
    {"zoom-reset", ask_view<kestro_view_reset_zoom_level>},
    {"go-up", go_up},
};

constexpr struct {
  guint key;
  GdkModifierType modifiers;
  const char* signal;
} kKeyBindings[] = {
    {GDK_F5, {}, "reload"},
    {GDK_F9, {}, "toggle-sidepane"},
    {GDK_KP_Add, GDK_CONTROL_MASK, "zoom-in"},
    {GDK_KP_Subtract, GDK_CONTROL_MASK, "zoom-out"},
    {GDK_KP_0, GDK_CONTROL_MASK, "zoom-reset"},
    {GDK_KP_Insert, GDK_CONTROL_MASK, "zoom-reset"},
    {GDK_BackSpace, {}, "go-up"},
};

void create_launcher(KestroWindow* self) {
  auto& s = self->state;
  s.launcher = kestro_launcher_new(s.desktop, nullptr);
  kestro_launcher_set_widget(s.launcher.get(), GTK_WIDGET(self));
  kestro_component_set_ui_manager(KESTRO_COMPONENT(s.launcher.get()), s.ui_manager.get());
  kestro_window_drive(self, s.launcher.get());
}

void create_layout(KestroWindow* self) {
  auto& s = self->state;
  s.table = gtk_table_new(6, 1, FALSE);
  s.paned = gtk_hpaned_new();
  s.view_box = gtk_vbox_new(FALSE, 6);
  gtk_paned_pack2(GTK_PANED(s.paned), s.view_box, TRUE, FALSE);
  kestro_window_attach(self, s.paned, KESTRO_WINDOW_ROW_PANED);
  gtk_container_add(GTK_CONTAINER(self), s.table);
  gtk_widget_show_all(s.table);
}

void add_menu_bar(KestroWindow* self) {
  auto& s = self->state;
  GtkWidget* menu_bar = gtk_ui_manager_get_widget(s.ui_manager.get(), "/main-menu");
  kestro_window_attach(self, menu_bar, KESTRO_WINDOW_ROW_MENU_BAR);

  s.throbber = kestro_throbber_new();
  auto* item = glue::create<GtkWidget>(GTK_TYPE_MENU_ITEM, "sensitive", FALSE, "right-justified", TRUE);
  gtk_container_add(GTK_CONTAINER(item), s.throbber);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu_bar), item);
  gtk_widget_show_all(item);
}

void cover_screen(GtkWindow* window) {
  const int width = gdk_screen_get_width(gtk_window_get_screen(window));
  const int height = gdk_screen_get_height(gtk_window_get_screen(window));
  GdkGeometry geometry{width, height, width, height, width, height};
  gtk_window_set_geometry_hints(window, nullptr, &geometry,
                                GDK_HINT_POS | GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE | GDK_HINT_BASE_SIZE);
  gtk_window_resize(window, width, height);
}

void become_desktop(KestroWindow* self) {
  GtkWindow* window = GTK_WINDOW(self);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DESKTOP);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  cover_screen(window);
  glue::on(window, "notify::screen", [window] { cover_screen(window); });
}

void realize(GtkWidget* widget) {
  GTK_WIDGET_CLASS(kestro_window_parent_class)->realize(widget);
  auto& s = KESTRO_WINDOW(widget)->state;
  s.clipboard = kestro_clipboard_manager_get_for_display(gtk_widget_get_display(widget));
  // Files that have been cut are drawn differently.
  s.clipboard_changed =
      glue::connect(s.clipboard.get(), "changed", [widget] { gtk_widget_queue_draw(widget); });
}

void unrealize(GtkWidget* widget) {
  auto& s = KESTRO_WINDOW(widget)->state;
  s.clipboard_changed.reset();
  s.clipboard.reset();
  GTK_WIDGET_CLASS(kestro_window_parent_class)->unrealize(widget);
}

gboolean configure_event(GtkWidget* widget, GdkEventConfigure* event) {
  if (event->width != widget->allocation.width || event->height != widget->allocation.height)
    kestro_window_schedule_size_save(KESTRO_WINDOW(widget));
  return GTK_WIDGET_CLASS(kestro_window_parent_class)->configure_event(widget, event);
}

// GTK tries accelerators first, so Ctrl+V in a text field would paste files instead of text.
gboolean key_press_event(GtkWidget* widget, GdkEventKey* event) {
  const auto focus = glue::retain(gtk_window_get_focus(GTK_WINDOW(widget)));
  if (GTK_IS_EDITABLE(focus.get()) && gtk_widget_event(focus.get(), reinterpret_cast<GdkEvent*>(event)))
    return TRUE;
  return GTK_WIDGET_CLASS(kestro_window_parent_class)->key_press_event(widget, event);
}

// Everything that has merged menu items leaves while the menus still exist: the UI manager would otherwise
// update destroyed widgets from its idle.
void dismantle(KestroWindow* self) {
  auto& s = self->state;
  s.save_size.reset();
  s.extension_merge.reset();
  s.extension_items.clear();
  s.bookmarks_update.reset();
  s.bookmark_items.clear();
  kestro_component_set_ui_manager(KESTRO_COMPONENT(s.launcher.get()), nullptr);
  kestro_window_destroy_child(s.view);
  kestro_window_destroy_child(s.side_pane);
  kestro_window_destroy_child(s.statusbar);
  kestro_window_destroy_location_bars(self);
  kestro_window_set_current_directory(self, nullptr);
  gtk_ui_manager_ensure_update(s.ui_manager.get());
}

void dispose(GObject* object) {
  auto* self = KESTRO_WINDOW(object);
  if (!std::exchange(self->state.disposed, true)) {
    gtk_widget_hide(GTK_WIDGET(self));
    dismantle(self);
  }
  G_OBJECT_CLASS(kestro_window_parent_class)->dispose(object);
}

bool get_show_hidden(KestroWindow* self) {
  return gtk_toggle_action_get_active(GTK_TOGGLE_ACTION(kestro_window_get_action(self, "show-hidden")));
}

}  // namespace

static void kestro_window_class_init(KestroWindowClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = dispose;
  GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
  widget_class->realize = realize;
  widget_class->unrealize = unrealize;
  widget_class->configure_event = configure_event;
  widget_class->key_press_event = key_press_event;

  glue::install_properties<KestroWindow>(
      klass,
      {{g_param_spec_object("current-directory", "current-directory", "current-directory", KESTRO_TYPE_FILE,
                            glue::kReadWrite),
        kestro_window_get_current_directory, kestro_window_set_current_directory},
       {g_param_spec_boolean("show-hidden", "show-hidden", "show-hidden", FALSE, glue::kReadable),
        get_show_hidden},
       {g_param_spec_object("ui-manager", "ui-manager", "ui-manager", GTK_TYPE_UI_MANAGER, glue::kReadable),
        [](KestroWindow* self) { return self->state.ui_manager.get(); }},
       {g_param_spec_enum("zoom-level", "zoom-level", "zoom-level", KESTRO_TYPE_ZOOM_LEVEL,
                          KESTRO_ZOOM_LEVEL_NORMAL, glue::kReadWrite | G_PARAM_EXPLICIT_NOTIFY),
        [](KestroWindow* self) { return self->state.zoom_level; }, kestro_window_set_zoom_level},
       {g_param_spec_boolean("desktop-window", "desktop-window", "desktop-window", FALSE, glue::kReadable),
        [](KestroWindow* self) { return self->state.desktop; }}});

  for (const auto& signal : kSignals) {
    g_signal_new_class_handler(signal.name, G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
                               G_CALLBACK(signal.handler), g_signal_accumulator_true_handled, nullptr,
                               nullptr, G_TYPE_BOOLEAN, 0);
  }
  GtkBindingSet* bindings = gtk_binding_set_by_class(klass);
  for (const auto& binding : kKeyBindings)
    gtk_binding_entry_add_signal(bindings, binding.key, binding.modifiers, binding.signal, 0);
}

static void kestro_window_init(KestroWindow* self) {
  auto& s = self->state;
  s.desktop = std::exchange(kestro_program_wants_desktop, false);
  s.preferences = kestro_preferences_get();
  s.icon_factory = kestro_icon_factory_get_default();
  s.volume_manager = kestro_vfs_volume_manager_get_default();
  glue::on(s.volume_manager.get(), "volume-pre-unmount", self,
           [self](KestroVfsVolume* volume) { kestro_window_leave_volume(self, volume); });

  kestro_window_create_actions(self);
  kestro_window_show_toggle(self, "show-hidden", kestro_preferences_get_boolean("last-show-hidden"));
  qel_binding_new(self, "show-hidden", s.preferences.get(), "last-show-hidden");
  s.history =
      glue::adopt(glue::create<KestroHistory>(KESTRO_TYPE_HISTORY, "action-group", s.action_group.get()));
  kestro_window_drive(self, s.history.get());

  kestro_window_create_menus(self);
  kestro_window_follow_bookmarks(self);
  create_launcher(self);

  create_layout(self);
  if (s.desktop) {
    become_desktop(self);
  } else {
    kestro_window_restore_geometry(self);
    add_menu_bar(self);
    kestro_window_restore_bars(self);
  }
  s.extension_merge =
      glue::idle(kExtensionMergePriority, [self] { kestro_window_merge_extension_actions(self); });
}

GtkAction* kestro_window_get_action(KestroWindow* self, const char* name) {
  return gtk_action_group_get_action(self->state.action_group.get(), name);
}

void kestro_window_show_toggle(KestroWindow* self, const char* name, bool active) {
  const bool was_setting = std::exchange(self->state.setting_toggles, true);
  gtk_toggle_action_set_active(GTK_TOGGLE_ACTION(kestro_window_get_action(self, name)), active);
  self->state.setting_toggles = was_setting;
}

void kestro_window_drive(KestroWindow* self, gpointer navigator) {
  glue::on(navigator, "change-directory", self,
           [self](KestroFile* directory) { kestro_window_set_current_directory(self, directory); });
  qel_binding_new(self, "current-directory", navigator, "current-directory");
}

void kestro_window_attach(KestroWindow* self, GtkWidget* child, KestroWindowRow row) {
  constexpr GtkAttachOptions kGrow = GTK_EXPAND | GTK_FILL;
  gtk_table_attach(GTK_TABLE(self->state.table), child, 0, 1, row, row + 1, kGrow,
                   row == KESTRO_WINDOW_ROW_PANED ? kGrow : GTK_FILL, 0, 0);
  gtk_widget_show(child);
}

void kestro_window_destroy_child(GtkWidget*& child) {
  if (!child) return;
  gtk_widget_destroy(std::exchange(child, nullptr));
}

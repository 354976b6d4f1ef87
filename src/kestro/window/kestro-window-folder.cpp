// The folder of a KestroWindow: changing it, choosing its view, and the settings that are stored with it.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/views/kestro-compact-view.h"
#include "kestro/views/kestro-details-view.h"
#include "kestro/views/kestro-icon-view.h"
#include "kestro/views/kestro-thumbnails-view.h"
#include "kestro/views/kestro-view.h"
#include "kestro/window/kestro-window-private.h"
#include "qel/qel-binding.h"
#include "qel/qel-gtk-extensions.h"

namespace {

// Takes a window from one folder to another and keeps its view, title, zoom and geometry in step.
// A new folder is checked first, then recorded in the state, then given a view, and after the
// window has announced it, its own zoom and scroll position are restored. What is stored with a
// folder goes before the general preferences, and is written only on request. A view is replaced
// only when its kind changes; otherwise the present one goes on with the new folder.
constexpr int kAllViewFlags =
    KESTRO_VIEW_FLAGS_DEFAULT | KESTRO_VIEW_FLAG_METADATA | KESTRO_VIEW_FLAG_THUMBNAILS;
constexpr int kWindowIconSize = 48;
constexpr guint kSizeSaveMilliseconds = 1000;

struct ViewKind {
  GType (*type)();
  const char* action;
  const char* label;
  const char* tooltip;
  const char* accelerator;
  // Used when the folder has no flags of its own. A kind that needs more than the default
  // overrides it, as the thumbnails do.
  int flags = KESTRO_VIEW_FLAGS_DEFAULT;
};

// A radio action's value is its index here. The first is the fallback.
constexpr ViewKind kViews[] = {
    {kestro_icon_view_get_type, "view-as-icons", N_("View as _Icons"),
     N_("Display folder content in an icon view"), "<control><alt>i"},
    {kestro_details_view_get_type, "view-as-detailed-list", N_("View as _Detailed List"),
     N_("Display folder content in a detailed list view"), "<control><alt>d"},
    {kestro_compact_view_get_type, "view-as-compact-list", N_("View as _Compact List"),
     N_("Display folder content in a compact list view"), "<control><alt>l"},
    {kestro_thumbnails_view_get_type, "view-as-thumbnails", N_("View as _Thumbnails"),
     N_("Display folder content with one thumbnail for each file"), "<control><alt>t", kAllViewFlags},
};

// Lets show_view_flags set the toggles from one number. A new flag needs a row here and a place in
// kAllViewFlags, or initial_view_flags would mask it out of what is stored.
constexpr std::pair<const char*, int> kFlagToggles[] = {
    {"show-icon", KESTRO_VIEW_FLAG_ICON},
    {"show-name", KESTRO_VIEW_FLAG_NAME},
    {"show-metadata", KESTRO_VIEW_FLAG_METADATA},
    {"show-thumbnail", KESTRO_VIEW_FLAG_THUMBNAILS},
};

// Empty when nothing is stored for the folder.
std::string stored(KestroWindow* self, KestroMetafileKey key) {
  KestroFile* folder = self->state.current_directory.get();
  return folder ? kestro_file_get_metadata(folder, key, "") : std::string();
}

// Reads the number at the start of the text, so "48 " gives 48. Empty text, text that starts with
// something else and a number too large for int give nothing.
std::optional<int> parse_number(const std::string& text) {
  int number = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc()) return std::nullopt;
  return number;
}

// The view

int view_flags(KestroWindow* self) {
  GtkWidget* view = self->state.view;
  return view ? glue::get_property<int>(view, "view-flags") : KESTRO_VIEW_FLAGS_DEFAULT;
}

// Also called after a refused change, since the toggle that the user clicked then differs from the
// view.
void show_view_flags(KestroWindow* self) {
  const int flags = view_flags(self);
  for (const auto& [toggle, flag] : kFlagToggles) kestro_window_show_toggle(self, toggle, flags & flag);
}

int initial_view_flags(KestroWindow* self, const ViewKind& kind) {
  const std::string text = stored(self, KESTRO_METAFILE_KEY_VIEW_FLAGS);
  // The mask belongs to the stored number alone, as & binds more tightly than the conditional.
  // With nothing stored the kind's own flags are used, text that is no number gives the default,
  // and bits outside kAllViewFlags are dropped.
  return text.empty() ? kind.flags : parse_number(text).value_or(KESTRO_VIEW_FLAGS_DEFAULT) & kAllViewFlags;
}

void show_busy_cursor(KestroWindow* self) {
  GtkWidget* widget = GTK_WIDGET(self);
  // An unrealized widget has no GDK window that could take a cursor.
  if (!gtk_widget_get_realized(widget)) return;
  // Stays empty unless the view is loading. GDK takes a null cursor as the wish to go back to the
  // inherited one.
  glue::Ref<GdkCursor> cursor;
  if (self->state.view && kestro_view_get_loading(KESTRO_VIEW(self->state.view)))
    cursor = glue::adopt(gdk_cursor_new_for_display(gtk_widget_get_display(widget), GDK_WATCH));
  gdk_window_set_cursor(gtk_widget_get_window(widget), cursor.get());
}

void create_view(KestroWindow* self, const ViewKind& kind) {
  auto& s = self->state;
  // The state is set at once, because the handlers below read the view from there and not from a
  // parameter.
  GtkWidget* view = s.view = glue::create<GtkWidget>(kind.type(), "ui-manager", s.ui_manager.get());
  glue::on(view, "notify::loading", self, [self] { show_busy_cursor(self); });
  glue::on(view, "start-open-location", self,
           [self](const char* text) { kestro_window_open_location(self, text); });
  glue::on(view, "notify::view-flags", self, [self] { show_view_flags(self); });
  g_object_set(view, "view-flags", initial_view_flags(self, kind), nullptr);
  // Needed even if the view had these flags already and reports no change: the toggles may still
  // show those of the previous view.
  show_view_flags(self);

  // Before the folder, so that the view need not filter it twice.
  qel_binding_new(self, "show-hidden", view, "show-hidden");
  kestro_window_drive(self, view);
  // Works both ways, because the view can change its own zoom, while restore_zoom_and_position
  // sets that of the window.
  qel_mutual_binding_new(view, "zoom-level", self, "zoom-level");
  qel_binding_new(view, "selected-files", s.launcher.get(), "selected-files");
  // Bars, pane, statusbar and throbber can be older than the view, and their bindings to a
  // previous view ended with it. Those that are created later are bound where they are made.
  for (GtkWidget* bar : s.location_bars) qel_binding_new(view, "selected-files", bar, "selected-files");
  if (s.side_pane) qel_binding_new(view, "selected-files", s.side_pane, "selected-files");
  if (s.statusbar) qel_binding_new(view, "statusbar-text", s.statusbar, "text");
  if (s.throbber) qel_binding_new(view, "loading", s.throbber, "animated");

  // Packed from the end, because the location bars are packed from the start of the same box. Bars
  // that are rebuilt later thus still land above the view.
  gtk_box_pack_end(GTK_BOX(s.view_box), view, TRUE, TRUE, 0);
  gtk_widget_show(view);
  gtk_widget_grab_focus(view);
}

void switch_view(KestroWindow* self, const ViewKind& kind) {
  auto& s = self->state;
  // Makes a repeated request harmless, which enter_folder relies on when it sets the radio action
  // afterwards.
  if (s.view && G_OBJECT_TYPE(s.view) == kind.type()) return;
  // Asked for while the old view still exists, so that the new one can be scrolled to the same
  // file.
  const auto first_visible = kestro_window_get_first_visible_file(self);
  if (s.view) {
    kestro_window_destroy_child(s.view);
    // The UI manager puts off its changes to an idle handler. This carries them out now, so the
    // old view's menu items are gone before the new view adds its own.
    gtk_ui_manager_ensure_update(s.ui_manager.get());
  }
  create_view(self, kind);
  kestro_window_scroll_to_file(self, first_visible.get());

  // A kind that comes from a folder's settings is not the user's general choice and must not
  // become the one for other folders.
  if (!s.desktop && !s.view_type_from_metadata)
    g_object_set(s.preferences.get(), "last-view", g_type_name(kind.type()), nullptr);
}

// The index of the kind of view for the current folder.
int choose_view(KestroWindow* self) {
  // Asks in turn for the kind stored with the folder, the "default-view" and the "last-view",
  // where "void" counts as no answer. With nothing stored, a default of "void" and a last view
  // that names the details view, the result is 1. A name that matches no row gives 0.
  auto& s = self->state;
  if (s.desktop) return 0;
  std::string name = stored(self, KESTRO_METAFILE_KEY_VIEW_TYPE);
  if (name.empty())
    name = glue::get_property<std::string>(s.preferences.get(), "default-view");
  else
    s.view_type_from_metadata = true;
  if (name.empty() || name == "void")
    name = glue::get_property<std::string>(s.preferences.get(), "last-view");

  // Calling type() registers the type if need be, so a kind that was not used yet can be compared
  // by name too.
  for (const ViewKind& kind : kViews)
    if (name == g_type_name(kind.type())) return static_cast<int>(&kind - kViews);
  return 0;
}

// The folder

void show_title(KestroWindow* self) {
  auto& s = self->state;
  KestroFile* folder = s.current_directory.get();
  GtkAction* empty_trash = kestro_window_get_action(self, "empty-trash");
  // The action is visible only at the root of the trash, and there it is insensitive while the
  // size is 0.
  gtk_action_set_sensitive(empty_trash, kestro_file_get_size(folder) > 0);
  gtk_action_set_visible(empty_trash, kestro_file_is_trashed(folder) && kestro_file_is_root(folder));

  // The folder changes with each file that a job adds, and the window manager redraws for each setting.
  GtkWindow* window = GTK_WINDOW(self);
  const std::string title = glue::format("%s - %s", kestro_file_get_display_name(folder), _("File Manager"));
  // GTK returns null for a window without a title, which has to be made a string before the
  // comparison.
  if (title != glue::or_empty(gtk_window_get_title(window))) gtk_window_set_title(window, title.c_str());
  const auto icon = kestro_icon_factory_load_file_icon(s.icon_factory.get(), folder,
                                                       KESTRO_FILE_ICON_STATE_DEFAULT, kWindowIconSize);
  if (icon != gtk_window_get_icon(window)) gtk_window_set_icon(window, icon.get());
}

// Opens the nearest ancestor that is still a directory. If there is none, the window keeps its
// folder.
void retreat_to_ancestor(KestroWindow* self) {
  // The path is retained because changing the folder may release the file that it came from.
  const auto gone = glue::retain(kestro_file_get_path(self->state.current_directory.get()));
  // The step to the parent is part of the condition, so the search begins above the lost folder
  // and ends when a path has no parent. If /a/b/c is gone together with /a/b, the second step
  // finds /a.
  for (KestroVfsPath* path = gone.get(); (path = kestro_vfs_path_get_parent(path));) {
    // Asks the disk: the file objects of the ancestors may not have heard of the deletion yet.
    const auto info = kestro_vfs_info_new_for_path(path, nullptr);
    if (info && info->type == KESTRO_VFS_FILE_TYPE_DIRECTORY)
      return kestro_window_set_current_directory(self, kestro_file_get_for_info(info.get()).get());
  }
}

// Returns false after telling the user. It runs before the state is changed, so a refused folder
// leaves the window where it was.
bool accept_folder(KestroWindow* self, KestroFile* folder) {
  kestro_file_mark_incomplete(folder);
  if (kestro_file_is_directory(folder)) return true;

  // A dialog shows its parent, and a window without a folder has nothing to show.
  GtkWidget* widget = GTK_WIDGET(self);
  // Held as an untyped pointer, because the parent is either a widget or a screen.
  const gpointer parent = self->state.view ? static_cast<gpointer>(widget) : gtk_widget_get_screen(widget);
  kestro_dialogs_show_error(parent, nullptr, _("Failed to open folder \"%s\""),
                            kestro_file_dup_uri(folder).c_str());
  return false;
}

void enter_folder(KestroWindow* self, bool first) {
  auto& s = self->state;
  KestroFile* folder = s.current_directory.get();
  s.directory_connections = {glue::connect(folder, "changed", [self] { show_title(self); }),
                             glue::connect(folder, "destroy", [self] { retreat_to_ancestor(self); })};
  show_title(self);
  // Only for the first folder, so that going from folder to folder does not move or resize the
  // window.
  if (first && !s.desktop) kestro_window_restore_geometry(self);

  const int index = choose_view(self);
  switch_view(self, kViews[index]);
  // Setting the value can emit "changed", which calls switch_view again. As the view already has
  // this kind, that call returns at once; set before the switch, the action would do the switching
  // itself.
  qel_gtk_radio_action_set_current_value(GTK_RADIO_ACTION(kestro_window_get_action(self, kViews[0].action)),
                                         index);
  // switch_view gives the focus only to a view that it creates, so one that was kept gets it here.
  gtk_widget_grab_focus(s.view);
}

// Only once the view knows the folder, or it would take the folder's zoom for the user's general choice.
void restore_zoom_and_position(KestroWindow* self) {
  auto& s = self->state;
  if (const auto icon_size = parse_number(stored(self, KESTRO_METAFILE_KEY_ZOOM)))
    kestro_window_set_zoom_level(self, kestro_zoom_level_for_icon_size(*icon_size));
  // Looked up with find, because the subscript would add an empty entry for each folder without a
  // remembered position.
  if (const auto entry = s.first_visible_files.find(s.current_directory);
      entry != s.first_visible_files.end())
    kestro_window_scroll_to_file(self, entry->second.get());
}

void save_size(KestroWindow* self) {
  GtkWidget* widget = GTK_WIDGET(self);
  if (!gtk_widget_get_visible(widget) || !kestro_preferences_get_boolean("misc-remember-geometry")) return;
  // A folder with a stored geometry gave the window that size, which should not become the size
  // for all others.
  if (!stored(self, KESTRO_METAFILE_KEY_GEOMETRY).empty()) return;
  const GdkWindowState state = gdk_window_get_state(gtk_widget_get_window(widget));
  // The size of a maximized or fullscreen window is that of the screen and of no use for an
  // ordinary one.
  if (state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) return;

  int width = 0;
  int height = 0;
  gtk_window_get_size(GTK_WINDOW(self), &width, &height);
  g_object_set(self->state.preferences.get(), "last-window-width", width, "last-window-height", height,
               nullptr);
}

}  // namespace

// The reference stays with the window, so a caller that keeps the folder beyond its next change
// has to retain it.
KestroFile* kestro_window_get_current_directory(KestroWindow* self) {
  return self->state.current_directory.get();
}

// Null takes the folder away and is accepted even after disposal, while a new folder is not. The
// same folder again does nothing.
void kestro_window_set_current_directory(KestroWindow* self, KestroFile* directory) {
  auto& s = self->state;
  if (s.current_directory == directory || (directory && s.disposed)) return;
  // The caller's reference may go with the old folder, and the window with a dialog's main loop.
  const auto folder = glue::retain(directory);
  const glue::Weak<KestroWindow> alive(self);
  if (folder && !accept_folder(self, directory)) return;

  const auto previous = std::exchange(s.current_directory, folder);
  // The view still shows the old folder here, although the state already names the new one, so
  // this is the last chance to note the topmost file. No folder before means nothing to note.
  if (auto first_visible = previous ? kestro_window_get_first_visible_file(self) : nullptr)
    s.first_visible_files[previous] = std::move(first_visible);
  // Disconnects from the old folder. This also covers the change to null, where enter_folder is
  // not called to replace the connections.
  s.directory_connections = {};
  if (folder) enter_folder(self, !previous);

  gtk_action_set_sensitive(kestro_window_get_action(self, "open-new-window"), directory != nullptr);
  gtk_action_set_sensitive(kestro_window_get_action(self, "open-parent"),
                           directory && !kestro_file_is_root(directory));
  g_object_notify(G_OBJECT(self), "current-directory");
  // The weak reference is asked first because the window may have been destroyed since the start
  // of this call.
  if (alive && folder) restore_zoom_and_position(self);
}

void kestro_window_create_view_actions(KestroWindow* self) {
  GSList* group = nullptr;
  for (const ViewKind& kind : kViews) {
    const auto action = glue::adopt(gtk_radio_action_new(kind.action, _(kind.label), _(kind.tooltip), nullptr,
                                                         static_cast<int>(&kind - kViews)));
    // GTK puts each new member at the head of the list, so the group is fetched again after each
    // action. The null at the start opens a new group.
    gtk_radio_action_set_group(action.get(), group);
    group = gtk_radio_action_get_group(action.get());
    gtk_action_group_add_action_with_accel(self->state.action_group.get(), GTK_ACTION(action.get()),
                                           kind.accelerator);
  }
  // The desktop keeps the first kind of view, as choose_view does for it, so its radio actions
  // lead nowhere.
  if (self->state.desktop) return;
  // GTK emits "changed" on each member of the group, so one connection is enough and does not
  // switch twice.
  glue::on(kestro_window_get_action(self, kViews[0].action), "changed", self,
           [self](GtkRadioAction* current) {
             // Before the first folder there is no view to replace, and enter_folder will choose
             // one.
             if (self->state.view) switch_view(self, kViews[gtk_radio_action_get_current_value(current)]);
           });
}

void kestro_window_set_view_flag(KestroWindow* self, int flag, bool active) {
  // With icon and name on, taking away the icon leaves the name and is accepted. Taking away the
  // name as well leaves neither, so the view is not changed and show_view_flags checks the toggle
  // again.
  const int flags = active ? view_flags(self) | flag : view_flags(self) & ~flag;
  // An item must keep its icon or its name.
  if (self->state.view && (flags & (KESTRO_VIEW_FLAG_ICON | KESTRO_VIEW_FLAG_NAME)))
    g_object_set(self->state.view, "view-flags", flags, nullptr);
  else
    show_view_flags(self);
}

void kestro_window_set_zoom_level(KestroWindow* self, KestroZoomLevel level) {
  // Levels start at KESTRO_ZOOM_LEVEL_SMALLEST and end one below KESTRO_ZOOM_N_LEVELS, so each
  // action is switched off at its own end.
  gtk_action_set_sensitive(kestro_window_get_action(self, "zoom-in"), level < KESTRO_ZOOM_N_LEVELS - 1);
  gtk_action_set_sensitive(kestro_window_get_action(self, "zoom-out"), level > KESTRO_ZOOM_LEVEL_SMALLEST);
  glue::update_property(self, "zoom-level", self->state.zoom_level, level);
}

void kestro_window_save_folder_settings(KestroWindow* self, KestroMetafileScope scope) {
  auto& s = self->state;
  KestroFile* folder = s.current_directory.get();
  if (!folder) return;
  kestro_file_set_metadata(folder, KESTRO_METAFILE_KEY_VIEW_TYPE, G_OBJECT_TYPE_NAME(s.view), "void", scope);
  // Stored as an icon size and not as a level; restore_zoom_and_position turns it back into a
  // level.
  kestro_file_set_metadata(folder, KESTRO_METAFILE_KEY_ZOOM,
                           std::to_string(kestro_zoom_level_to_icon_size(s.zoom_level)), "32", scope);
  kestro_file_set_metadata(folder, KESTRO_METAFILE_KEY_VIEW_FLAGS, std::to_string(view_flags(self)), "3",
                           scope);
  // Geometry is stored for the folder alone. With the wider scope only kind, zoom and flags are
  // passed on.
  if (scope != KESTRO_METAFILE_SCOPE_SELF) return;

  GdkRectangle place{};
  gtk_window_get_position(GTK_WINDOW(self), &place.x, &place.y);
  gtk_window_get_size(GTK_WINDOW(self), &place.width, &place.height);
  // Has to keep the format that kestro_window_restore_geometry reads: 10x20,800x600 is the
  // position 10, 20 and a size of 800 by 600.
  kestro_file_set_metadata(folder, KESTRO_METAFILE_KEY_GEOMETRY,
                           glue::format("%dx%d,%dx%d", place.x, place.y, place.width, place.height), "",
                           scope);
}

void kestro_window_restore_geometry(KestroWindow* self) {
  GdkRectangle place{};
  const std::string text = stored(self, KESTRO_METAFILE_KEY_GEOMETRY);
  // Takes all four numbers or none. A text that breaks off may have filled some of them, so all
  // are set back.
  if (sscanf(text.c_str(), "%dx%d,%dx%d", &place.x, &place.y, &place.width, &place.height) != 4)
    place = {-1, -1, -1, -1};

  KestroPreferences* preferences = self->state.preferences.get();
  // Each missing or impossible dimension is replaced on its own, since GTK cannot resize a window
  // to zero or less.
  if (place.width <= 0) place.width = glue::get_property<int>(preferences, "last-window-width");
  if (place.height <= 0) place.height = glue::get_property<int>(preferences, "last-window-height");
  gtk_window_resize(GTK_WINDOW(self), place.width, place.height);
  // A coordinate of -1 means that no position is known, and the window manager then places the
  // window.
  if (place.x != -1 && place.y != -1) gtk_window_move(GTK_WINDOW(self), place.x, place.y);
}

// Dropping the pending timer starts the wait again, so while a window is being resized nothing is
// written, and its size is saved once, a second after the last change.
void kestro_window_schedule_size_save(KestroWindow* self) {
  auto& s = self->state;
  s.save_size.reset();
  if (!s.desktop && gtk_widget_get_visible(GTK_WIDGET(self)))
    s.save_size = glue::timeout(G_PRIORITY_LOW, kSizeSaveMilliseconds, [self] { save_size(self); });
}

// The result is null without a view and when the view has no visible file to report.
glue::Ref<KestroFile> kestro_window_get_first_visible_file(KestroWindow* self) {
  glue::Ref<KestroFile> first;
  if (self->state.view) kestro_view_get_visible_range(KESTRO_VIEW(self->state.view), &first, nullptr);
  return first;
}

// Ignores a null file, so the result of kestro_window_get_first_visible_file can be passed on
// unchecked.
void kestro_window_scroll_to_file(KestroWindow* self, KestroFile* file) {
  if (file && self->state.view)
    kestro_view_scroll_to_file(KESTRO_VIEW(self->state.view), file, false, true, 0, 0);
}

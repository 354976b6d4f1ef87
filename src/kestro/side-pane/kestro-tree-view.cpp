/*
 * Shows the shared folder tree, keeps its cursor near the current folder and lets the user open,
 * edit and drop into folders. A new current directory is stored, the model is refiltered if the
 * way there is hidden, and an idle handler then opens row after row until the folder is reached or
 * the way ends. A folder that the user picks is requested through the navigator instead of being
 * set here. The view lends the model a visibility function and takes it back when destroyed; from
 * then on the model reference is null.
 */
#include "kestro/side-pane/kestro-tree-view.h"

#include <gdk/gdkkeysyms.h>

#include "glue/glue.h"
#include "kestro/app/kestro-application.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/side-pane/kestro-places-view.h"
#include "kestro/side-pane/kestro-tree-model.h"
#include "kestro/views/kestro-clipboard-manager.h"
#include "kestro/views/kestro-component-support.h"
#include "kestro/views/kestro-drop-target.h"

struct KestroTreeView {
  KestroPlacesView parent;
  struct State {
    glue::Ref<KestroTreeModel> model;             // until destroyed
    glue::Ref<KestroClipboardManager> clipboard;  // while realized
    glue::Ref<KestroFile> current_directory;
    bool show_hidden = false;
    // What the latest job that creates a folder will call; invalidated once the user goes
    // elsewhere.
    glue::Ref<GClosure> new_files_closure;
    // Repeats advance_cursor for as long as that returns true.
    glue::Source cursor_idle;
    glue::Source expand_timer;
  } state;
};

// Declared early because the type definition takes it as a template argument.
static void set_current_directory(KestroTreeView* self, KestroFile* directory);
GLUE_DEFINE_TYPE(KestroTreeView, kestro_tree_view, KESTRO_TYPE_PLACES_VIEW,
                 {KESTRO_TYPE_NAVIGATOR, kestro_navigator_init_slots<KestroTreeView, set_current_directory>})

namespace {

using View = KestroTreeView;

constexpr guint kExpandMilliseconds = 750;

// Following the current folder

bool is_visible(View* self, KestroFile* folder) {
  const auto& s = self->state;
  // The current folder and those above it are shown even if hidden, or the cursor could not get
  // there. In /home/me/.config/app, the row of .config appears while a hidden folder beside it
  // does not.
  if (s.show_hidden || !kestro_file_is_hidden(folder) || s.current_directory == folder) return true;
  return s.current_directory && kestro_vfs_path_is_ancestor(kestro_file_get_path(s.current_directory.get()),
                                                            kestro_file_get_path(folder));
}

// Goes up from the file itself to the topmost folder, so one hidden folder anywhere on the way is
// enough.
bool is_or_lies_in_hidden_folder(KestroFile* file) {
  for (auto folder = glue::retain(file); folder; folder = kestro_file_get_parent(folder.get(), nullptr))
    if (kestro_file_is_hidden(folder.get())) return true;
  return false;
}

void set_show_hidden(View* self, bool show_hidden) {
  auto& s = self->state;
  // The model asks is_visible again for its rows, so the flag must have its new value by now.
  // After destroy there is no model left to ask.
  if (glue::update_property(self, "show-hidden", s.show_hidden, show_hidden) && s.model)
    kestro_tree_model_refilter(s.model.get());
}

// Takes the cursor as near to the current folder as the loaded rows allow; true while more are on their way.
bool advance_cursor(View* self) {
  const auto& s = self->state;
  auto* tree_view = GTK_TREE_VIEW(self);
  if (!s.current_directory) return false;
  GtkTreePath* cursor = nullptr;
  gtk_tree_view_get_cursor(tree_view, &cursor, nullptr);
  GtkTreeIter iter;
  // Passing the cursor as the place to stay near keeps the search in the branch the user is in.
  const auto match =
      kestro_tree_model_find(s.model.get(), s.current_directory.get(), glue::own(cursor).get(), &iter);
  if (match == KestroTreeMatch::kNone) return false;

  const auto path = glue::own(gtk_tree_model_get_path(GTK_TREE_MODEL(s.model.get()), &iter));
  const auto expanded = glue::own(gtk_tree_path_copy(path.get()));
  // The current folder itself is not opened, only those above it: for an exact match at 0:2:1, the
  // path to expand is 0:2. For an exact top-level row nothing remains, hence the depth test. A row
  // that is merely on the way is opened too, which gets its children loaded.
  if (match == KestroTreeMatch::kExact) gtk_tree_path_up(expanded.get());
  if (gtk_tree_path_get_depth(expanded.get()) > 0) gtk_tree_view_expand_to_path(tree_view, expanded.get());
  // Comes after the expansion, since a row inside a closed one cannot take the cursor.
  gtk_tree_view_set_cursor(tree_view, path.get(), nullptr, FALSE);
  // A row that refused to open will not load its children, and waiting for it would keep the idle
  // handler running without end.
  return match == KestroTreeMatch::kUnloadedAncestor && gtk_tree_view_row_expanded(tree_view, path.get());
}

void forget_new_files(View* self) {
  // An invalidated closure does nothing when called, so a job that still holds it can finish
  // without moving the view. Having none is fine.
  if (const auto closure = std::move(self->state.new_files_closure)) g_closure_invalidate(closure.get());
}

// Enters the folder that a job is about to create, unless the user has moved on by then.
GClosure* expect_new_folder(View* self) {
  // Only the latest job is waited for, so starting a second one gives up on entering the folder of
  // the first.
  forget_new_files(self);
  self->state.new_files_closure = glue::closure([self](gpointer /*job*/, const KestroVfsPathList& paths) {
    // A job that reports several paths, or none, gives no single folder to enter.
    const auto folder = paths.size() == 1 ? kestro_file_get_for_path(paths[0].get(), nullptr) : nullptr;
    if (folder && kestro_file_is_directory(folder.get()))
      kestro_navigator_change_directory(KESTRO_NAVIGATOR(self), folder.get());
  });
  // The state keeps its reference; the caller gets a bare pointer.
  return self->state.new_files_closure.get();
}

// The context menu and the keyboard

bool is_removable(const KestroPlace& place) {
  // Removing a folder changes its parent, so it is the parent that must be writable. A root has no
  // parent and a volume is no plain folder, so neither qualifies.
  if (!place.file || place.volume) return false;
  const auto parent = kestro_file_get_parent(place.file.get(), nullptr);
  return parent && kestro_file_is_writable(parent.get());
}

void delete_folder(View* self, const glue::Ref<KestroFile>& folder) {
  kestro_application_unlink_files(kestro_application_get().get(), self, {folder});
}

// The place must have a file, which fill_menu checks. The actions run after this function has
// returned, so they capture copies of the file and clipboard references, not the local names.
void add_editing_items(View* self, KestroFolderMenu& menu) {
  auto* widget = GTK_WIDGET(self);
  const KestroPlace& place = menu.place();
  const auto& file = place.file;
  const auto clipboard = kestro_clipboard_manager_get_for_display(gtk_widget_get_display(widget));
  // Whether something can be put into the folder or its name changed. Cutting and deleting depend
  // on the parent instead, through is_removable.
  const bool writable = kestro_file_is_writable(file.get());
  const bool trashed = kestro_file_is_trashed(file.get());

  if (!trashed) {
    menu.add(_("Create _Folder..."), nullptr, writable, [=] {
      kestro_folder_menu_create_folder(widget, file.get(), [self] { return expect_new_folder(self); });
    });
    menu.add_separator();
  }
  if (!place.volume) {
    menu.add(_("Cu_t"), GTK_STOCK_CUT, is_removable(place),
             [=] { kestro_clipboard_manager_cut_files(clipboard.get(), {file}); });
    menu.add(_("_Copy"), GTK_STOCK_COPY, !kestro_file_is_root(file.get()),
             [=] { kestro_clipboard_manager_copy_files(clipboard.get(), {file}); });
  }
  menu.add(_("_Paste Into Folder"), GTK_STOCK_PASTE, writable && kestro_folder_menu_can_paste(widget),
           [=] { kestro_folder_menu_paste(widget, file.get()); });
  if (!place.volume)
    menu.add(_("_Delete"), GTK_STOCK_DELETE, is_removable(place), [=] { delete_folder(self, file); });
  if (!place.volume && !trashed) {
    menu.add_separator();
    menu.add(_("_Rename..."), nullptr, writable,
             [=] { kestro_dialogs_show_rename_file(widget, file.get()); });
  }
  menu.add_separator();
}

// A row without a file, such as an unmounted volume, gets no editing items and a disabled entry
// for its properties, but extensions may still add theirs.
void fill_menu(KestroPlacesView* view, KestroFolderMenu& menu, GtkTreePath* /*path*/) {
  const auto& file = menu.place().file;
  if (file) add_editing_items(KESTRO_TREE_VIEW(view), menu);
  menu.add_extension_items();
  menu.add(_("P_roperties..."), GTK_STOCK_PROPERTIES, static_cast<bool>(file),
           [view, file] { kestro_folder_menu_show_properties(GTK_WIDGET(view), file.get()); });
}

// A user who gave "Delete" an accelerator with modifiers wants the plain key to do nothing.
bool delete_key_is_disarmed() {
  GtkAccelKey key;
  GdkModifierType modifiers{};
  gtk_get_current_event_state(&modifiers);
  // With the accelerator on Ctrl+Delete, plain Delete does nothing here but Shift+Delete still
  // works. An accelerator without modifiers, or none at all, leaves the plain key alive.
  return gtk_accel_map_lookup_entry("<Actions>/KestroStandardView/delete", &key) && key.accel_key != 0 &&
         key.accel_mods != 0 && !(modifiers & GDK_SHIFT_MASK);
}

// FALSE passes the key on to other handlers. TRUE claims it even when the selected row cannot be
// removed, so that nothing else acts on it.
gboolean delete_selected_files(View* self) {
  if (delete_key_is_disarmed()) return FALSE;
  const KestroPlace place =
      kestro_places_view_get_place(&self->parent, kestro_places_view_get_selected_path(&self->parent).get());
  if (is_removable(place)) delete_folder(self, place.file);
  return TRUE;
}

// Rows

gboolean may_toggle_selection(GtkTreeSelection* /*selection*/, GtkTreeModel* /*model*/, GtkTreePath* path,
                              gboolean selected, gpointer view) {
  const KestroPlace place = kestro_places_view_get_place(KESTRO_PLACES_VIEW(view), path);
  // Giving up a selection is allowed for each row, or the old one could get stuck. Taking it needs
  // a file or volume, which keeps it off the placeholder.
  return selected || place.file || place.volume;
}

// Toggles the row: collapsing fails if it is not open, and then it is expanded. Either can run
// handlers that destroy the view, so the parent class is called only if it survives.
void row_activated(GtkTreeView* tree_view, GtkTreePath* path, GtkTreeViewColumn* column) {
  const glue::Weak survivor(tree_view);
  if (!gtk_tree_view_collapse_row(tree_view, path)) gtk_tree_view_expand_row(tree_view, path, FALSE);
  if (survivor) GTK_TREE_VIEW_CLASS(kestro_tree_view_parent_class)->row_activated(tree_view, path, column);
}

// True refuses the expansion.
gboolean test_expand_row(GtkTreeView* tree_view, GtkTreeIter* /*iter*/, GtkTreePath* path) {
  const KestroPlace place = kestro_places_view_get_place(KESTRO_PLACES_VIEW(tree_view), path);
  // Rows without a volume open at once. One with a volume opens only if the mount call succeeds.
  if (!place.volume || kestro_folder_menu_mount(GTK_WIDGET(tree_view), place.volume.get())) return FALSE;
  // The cursor was perhaps on its way through this row, so its walk ends with the refusal.
  KESTRO_TREE_VIEW(tree_view)->state.cursor_idle.reset();
  return TRUE;
}

// The model waits a moment and then checks for itself which rows are out of use, so a row still
// open in another view is not touched.
void row_collapsed(GtkTreeView* tree_view, GtkTreeIter* /*iter*/, GtkTreePath* /*path*/) {
  kestro_tree_model_cleanup(KESTRO_TREE_VIEW(tree_view)->state.model.get());
}

// Drops

void expand_drop_row(View* self) {
  // Opening the row moves those below it, which should not happen while the view scrolls as well.
  kestro_drop_target_stop_scrolling(GTK_WIDGET(self));
  GtkTreePath* path = nullptr;
  gtk_tree_view_get_drag_dest_row(GTK_TREE_VIEW(self), &path, nullptr);
  if (const auto row = glue::own(path)) gtk_tree_view_expand_row(GTK_TREE_VIEW(self), row.get(), FALSE);
}

KestroDropSpot mark_drop(View* self, GdkDragContext* context, const KestroVfsPathList& paths, int x, int y) {
  // The pointer position is relative to the widget, but rows are looked up in the coordinates of
  // the window that holds them.
  gtk_tree_view_convert_widget_to_bin_window_coords(GTK_TREE_VIEW(self), x, y, &x, &y);
  const auto path = kestro_places_view_get_path_at(&self->parent, x, y);
  const KestroPlace place = kestro_places_view_get_place(&self->parent, path.get());
  auto spot = kestro_drop_spot_for_file(place.file.get(), paths, context);
  kestro_places_view_mark_drop(&self->parent, path.get(), GTK_TREE_VIEW_DROP_INTO_OR_BEFORE, spot.file.get());
  // Each call replaces the timer, so a row opens only after 750 milliseconds without another call.
  // Away from the rows, the empty source cancels a wait that was under way.
  self->state.expand_timer =
      path ? glue::timeout(G_PRIORITY_LOW, kExpandMilliseconds, [self] { expand_drop_row(self); })
           : glue::Source();
  return spot;
}

void unmark_drop(View* self) {
  // Otherwise the timer could still open a row after the drag has left.
  self->state.expand_timer.reset();
  kestro_places_view_mark_drop(&self->parent, nullptr, {}, nullptr);
}

// Life

void realize(GtkWidget* widget) {
  GTK_WIDGET_CLASS(kestro_tree_view_parent_class)->realize(widget);
  // Held so that it knows whether there is anything to paste by the time a menu asks.
  KESTRO_TREE_VIEW(widget)->state.clipboard =
      kestro_clipboard_manager_get_for_display(gtk_widget_get_display(widget));
}

void unrealize(GtkWidget* widget) {
  KESTRO_TREE_VIEW(widget)->state.clipboard.reset();
  GTK_WIDGET_CLASS(kestro_tree_view_parent_class)->unrealize(widget);
}

// GTK may run this more than once, so each step must bear repeating. The sources and the closure
// hold the bare view and go first.
void destroy(GtkObject* object) {
  auto* self = KESTRO_TREE_VIEW(object);
  auto& s = self->state;
  s.cursor_idle.reset();
  s.expand_timer.reset();
  forget_new_files(self);
  GTK_OBJECT_CLASS(kestro_tree_view_parent_class)->destroy(object);

  // Kept until the parent class is done, as handlers of this class use the model while rows are
  // taken down. Moving it out makes a second run end here.
  const auto model = std::move(s.model);
  if (!model) return;
  // The function holds the bare view, so the model must not keep it longer than the view lasts.
  kestro_tree_model_unset_visible_func(model.get(), self);
  kestro_tree_model_cleanup(model.get());
}

void add_delete_keys(KestroTreeViewClass* klass) {
  g_signal_new_class_handler("delete-selected-files", G_TYPE_FROM_CLASS(klass),
                             G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION, G_CALLBACK(delete_selected_files),
                             g_signal_accumulator_true_handled, nullptr, nullptr, G_TYPE_BOOLEAN, 0);
  // A key binding matches its modifiers exactly, so Delete with Shift needs an entry of its own,
  // and so do the keys of the number pad.
  constexpr std::pair<guint, GdkModifierType> kKeys[] = {{GDK_KEY_BackSpace, GDK_CONTROL_MASK},
                                                         {GDK_KEY_Delete, {}},
                                                         {GDK_KEY_Delete, GDK_SHIFT_MASK},
                                                         {GDK_KEY_KP_Delete, {}},
                                                         {GDK_KEY_KP_Delete, GDK_SHIFT_MASK}};
  for (const auto& [key, modifiers] : kKeys)
    gtk_binding_entry_add_signal(gtk_binding_set_by_class(klass), key, modifiers, "delete-selected-files", 0);
}

}  // namespace

static void set_current_directory(KestroTreeView* self, KestroFile* directory) {
  auto& s = self->state;
  if (s.current_directory == directory) return;
  // Stored before the refilter and the idle handler, since is_visible and advance_cursor both read
  // it from the state.
  s.current_directory = glue::retain(directory);
  if (directory && s.model) {
    // Needed only if the way to the folder has rows that the filter left out so far.
    if (!s.show_hidden && is_or_lies_in_hidden_folder(directory)) kestro_tree_model_refilter(s.model.get());
    // A handler already waiting reads the current directory anew each time it runs, so it will
    // follow the change without being replaced.
    if (!s.cursor_idle) s.cursor_idle = glue::idle(G_PRIORITY_LOW, [self] { return advance_cursor(self); });
    forget_new_files(self);
  }
  g_object_notify(G_OBJECT(self), "current-directory");
}

static void kestro_tree_view_class_init(KestroTreeViewClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = destroy;
  GTK_WIDGET_CLASS(klass)->realize = realize;
  GTK_WIDGET_CLASS(klass)->unrealize = unrealize;
  GTK_TREE_VIEW_CLASS(klass)->row_activated = row_activated;
  GTK_TREE_VIEW_CLASS(klass)->test_expand_row = test_expand_row;
  GTK_TREE_VIEW_CLASS(klass)->row_collapsed = row_collapsed;

  // The class structure begins with that of the parent class, whose fields tell the shared code
  // which columns and preferences to use.
  auto* places = reinterpret_cast<KestroPlacesViewClass*>(klass);
  places->file_column = KESTRO_TREE_MODEL_COLUMN_FILE;
  places->name_column = KESTRO_TREE_MODEL_COLUMN_NAME;
  places->volume_column = KESTRO_TREE_MODEL_COLUMN_VOLUME;
  places->icon_size_preference = "tree-icon-size";
  places->icon_emblems_preference = "tree-icon-emblems";
  places->activates_on_double_click = true;
  places->fill_menu = fill_menu;
  // Asks for the change only; the view follows when its own current directory is set.
  places->open = [](KestroPlacesView* view, KestroFile* folder) {
    kestro_navigator_change_directory(KESTRO_NAVIGATOR(view), folder);
  };

  glue::install_properties<View>(
      klass, {kestro_navigator_property<View>(),
              {g_param_spec_boolean("show-hidden", "show-hidden", "show-hidden", FALSE, glue::kReadWrite),
               [](View* self) { return self->state.show_hidden; }, set_show_hidden}});
  add_delete_keys(klass);
}

static void kestro_tree_view_init(KestroTreeView* self) {
  auto& s = self->state;
  s.model = kestro_tree_model_get_default();
  // In place before the view is attached. Rows the model already has are not tested again until
  // the next refilter.
  kestro_tree_model_set_visible_func(s.model.get(), std::bind_front(is_visible, self), self);
  kestro_places_view_set_up(&self->parent, GTK_TREE_MODEL(s.model.get()));
  gtk_tree_view_column_add_attribute(self->parent.state.column, self->parent.state.text_renderer,
                                     "attributes", KESTRO_TREE_MODEL_COLUMN_ATTR);
  // The view is passed without a destroy function, as the selection belongs to it and holds no
  // reference.
  gtk_tree_selection_set_select_function(gtk_tree_view_get_selection(GTK_TREE_VIEW(self)),
                                         may_toggle_selection, self, nullptr);

  auto* widget = GTK_WIDGET(self);
  // No default handling is asked of GTK, since the drop target marks rows, scrolls and answers the
  // drag itself. The target list starts empty and gets the URI types next.
  gtk_drag_dest_set(widget, GtkDestDefaults{}, nullptr, 0,
                    GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK);
  gtk_drag_dest_add_uri_targets(widget);
  kestro_drop_target_attach(widget, {.mark = std::bind_front(mark_drop, self),
                                     .unmark = std::bind_front(unmark_drop, self),
                                     .scroll = KESTRO_DROP_SCROLL_VERTICAL});
}

GtkWidget* kestro_tree_view_new() {
  return glue::create<GtkWidget>(KESTRO_TYPE_TREE_VIEW);
}

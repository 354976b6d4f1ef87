/*
 * Shows the default shortcuts model as a list whose rows can be opened, renamed, removed and
 * reordered, and which takes folders dropped on it. Two kinds of drag meet here: drag_motion and
 * drag_drop handle a row of this same list, and leave the rest to the attached drop target. Both
 * kinds find a place between rows through get_drop_position, so the mark shown and the position
 * used follow one rule. Edits go to the model, which the side pane shares.
 */
#include "kestro/side-pane/kestro-shortcuts-view.h"

#include <cstring>

#include "glue/glue.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/side-pane/kestro-places-view.h"
#include "kestro/side-pane/kestro-shortcuts-model.h"
#include "kestro/views/kestro-drop-target.h"

struct KestroShortcutsView {
  KestroPlacesView parent;
  struct State {
    glue::Ref<KestroShortcutsModel> model;
    GdkDragAction bookmark_action{};  // the one last shown for a drop between rows
  } state;
};
GLUE_DEFINE_TYPE(KestroShortcutsView, kestro_shortcuts_view, KESTRO_TYPE_PLACES_VIEW)

namespace {

using View = KestroShortcutsView;

constexpr const char* kRowKey = "kestro-shortcuts-row";

// The row target must stay first: is_row_drag compares with entry 0, and the drag source is
// enabled with a count of 1, so that a dragged row offers nothing else. GTK_TARGET_SAME_WIDGET
// keeps out rows of other lists.
const GtkTargetEntry kTargets[] = {
    {const_cast<char*>("GTK_TREE_MODEL_ROW"), GTK_TARGET_SAME_WIDGET, 0},
    {const_cast<char*>("text/uri-list"), 0, 1},
};

guint shortcut_activated_signal;

GtkTreeModel* model_of(View* self) {
  return GTK_TREE_MODEL(self->state.model.get());
}

int count_rows(View* self) {
  return gtk_tree_model_iter_n_children(model_of(self), nullptr);
}

glue::Owned<GtkTreePath> path_for(int index) {
  return glue::own(gtk_tree_path_new_from_indices(index, -1));
}

// Renaming and removing

// Editable only for the length of one renaming, or a click on any selected row would start another.
void set_editable(View* self, bool editable) {
  g_object_set(self->parent.state.text_renderer, "editable", editable, nullptr);
}

// The cell must be editable before the cursor is set on it, or GTK does not start the editing.
void start_renaming(View* self, GtkTreePath* path) {
  set_editable(self, true);
  gtk_tree_view_set_cursor_on_cell(GTK_TREE_VIEW(self), path, self->parent.state.column,
                                   self->parent.state.text_renderer, TRUE);
}

// The path is a string from the renderer's signal. If it no longer leads to a row, the new name is
// dropped, but the cell is locked again in either case.
void finish_renaming(View* self, const char* path, const char* name) {
  set_editable(self, false);
  GtkTreeIter iter;
  if (gtk_tree_model_get_iter_from_string(model_of(self), &iter, path))
    kestro_shortcuts_model_rename(self->state.model.get(), &iter, name);
}

void remove_bookmark(View* self, GtkTreePath* path) {
  kestro_shortcuts_model_remove(self->state.model.get(), path);
}

// The row may move or go while the menu is open.
void add_bookmark_item(View* self, KestroFolderMenu& menu, GtkTreePath* path, const char* label,
                       const char* stock_id, void (*command)(View*, GtkTreePath*)) {
  auto row = glue::own(gtk_tree_row_reference_new(model_of(self), path));
  // Whether the model lets the row be dragged serves as the test for a bookmark; for other rows
  // the item is added with false.
  const bool is_bookmark = gtk_tree_drag_source_row_draggable(GTK_TREE_DRAG_SOURCE(model_of(self)), path);
  // The handler only borrows the row reference. The item receives ownership below, so the pointer
  // must be taken before the move empties the owner. Once the row is gone, the reference yields no
  // path and the command is skipped.
  GtkWidget* item = menu.add(label, stock_id, is_bookmark, [self, row = row.get(), command] {
    if (const auto current = glue::own(gtk_tree_row_reference_get_path(row))) command(self, current.get());
  });
  glue::set_data(item, kRowKey, std::move(row));
}

void fill_menu(KestroPlacesView* view, KestroFolderMenu& menu, GtkTreePath* path) {
  auto* self = KESTRO_SHORTCUTS_VIEW(view);
  menu.add_extension_items();
  add_bookmark_item(self, menu, path, _("_Remove Shortcut"), GTK_STOCK_REMOVE, remove_bookmark);
  add_bookmark_item(self, menu, path, _("Re_name Shortcut"), nullptr, start_renaming);
}

// Drops

struct RowHit {
  glue::Owned<GtkTreePath> path;
  int offset = 0;  // from the top of the row
  int height = 0;
};

// Without a row at the point, the path is null and the numbers stay 0, so callers test the path
// first. For a row that starts at y 40 and is 24 high, a pointer at y 55 gives offset 15.
RowHit hit_row(View* self, int x, int y) {
  RowHit hit{kestro_places_view_get_path_at(&self->parent, x, y)};
  if (!hit.path) return hit;
  GdkRectangle area;
  gtk_tree_view_get_background_area(GTK_TREE_VIEW(self), hit.path.get(), self->parent.state.column, &area);
  hit.offset = y - area.y;
  hit.height = area.height;
  return hit;
}

// The first place at or after the pointer where a bookmark may stand.
int get_drop_position(View* self, int x, int y) {
  const RowHit hit = hit_row(self, x, y);
  if (!hit.path) return count_rows(self);
  // The lower half of a row means the place after it: over row 3 with height 24, offset 11 gives 3
  // and offset 12 gives 4. If the model refuses 4, then 5 is tried, and so on. The loop has no
  // bound of its own and counts on the model accepting a later position.
  int index = gtk_tree_path_get_indices(hit.path.get())[0] + (hit.offset >= hit.height / 2);
  while (!kestro_shortcuts_model_drop_possible(self->state.model.get(), path_for(index).get())) ++index;
  return index;
}

GdkDragAction choose_bookmark_action(GdkDragContext* context) {
  const GdkDragAction offered =
      gdk_drag_context_get_actions(context) | gdk_drag_context_get_suggested_action(context);
  // The order is the preference: a source that offers copy and move gets copy. A row of this list
  // offers only move and so ends there. With none of the three the result is empty, and no mark is
  // drawn.
  for (const GdkDragAction action : {GDK_ACTION_LINK, GDK_ACTION_COPY, GDK_ACTION_MOVE})
    if (offered & action) return action;
  return {};
}

GdkDragAction mark_between_rows(View* self, GdkDragContext* context, int x, int y) {
  // Kept because drop_between_rows receives only paths and coordinates, yet its result depends on
  // the action.
  const GdkDragAction action = self->state.bookmark_action = choose_bookmark_action(context);
  const int position = get_drop_position(self, x, y);
  // No row follows the end, so the mark goes after the last one instead. With 5 rows, position 5
  // marks row 4 with "after", while position 2 marks row 2 with "before".
  const bool at_end = position == count_rows(self);
  kestro_places_view_mark_drop(&self->parent, action ? path_for(position - at_end).get() : nullptr,
                               at_end ? GTK_TREE_VIEW_DROP_AFTER : GTK_TREE_VIEW_DROP_BEFORE, nullptr);
  return action;
}

KestroDropSpot mark_files(View* self, GdkDragContext* context, const KestroVfsPathList& paths, int x, int y) {
  const RowHit hit = hit_row(self, x, y);
  // The middle of a row means the folder itself, its edges the gap beside it. At height 24 the
  // offsets 5 to 19 count as the middle. If the row gives no file to drop on, the drop also falls
  // through to the gap.
  if (hit.path && hit.offset > hit.height / 6 && hit.offset < hit.height * 5 / 6) {
    const KestroPlace place = kestro_places_view_get_place(&self->parent, hit.path.get());
    // The mount point of an unmounted volume is a folder on some other disk.
    const bool absent = place.volume && !kestro_vfs_volume_is_mounted(place.volume.get());
    auto spot = kestro_drop_spot_for_file(absent ? nullptr : place.file.get(), paths, context);
    if (spot.file) {
      kestro_places_view_mark_drop(&self->parent, hit.path.get(), GTK_TREE_VIEW_DROP_INTO_OR_AFTER,
                                   spot.file.get());
      return spot;
    }
  }
  const GdkDragAction action = mark_between_rows(self, context, x, y);
  return {nullptr, action, action};
}

// Stops at the first path that fails and sets the error; folders added before it stay in the
// model.
[[nodiscard]] bool add_bookmarks(View* self, const KestroVfsPathList& paths, int position, GError** error) {
  for (const auto& path : paths) {
    const auto file = kestro_file_get_for_path(path.get(), error);
    if (!file) return false;
    if (!kestro_file_is_directory(file.get())) {
      const auto name =
          glue::take_string(g_filename_display_name(kestro_vfs_path_dup_string(path.get()).c_str()));
      g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_NOTDIR,
                  _("The path \"%s\" does not refer to a directory"), name.c_str());
      return false;
    }
    // Moves on only by what the add reports, which keeps the folders in the order given. Starting
    // at 3 with results 1, 0 and 1, the three folders are tried at 3, 4 and 4.
    position += kestro_shortcuts_model_add(self->state.model.get(), path_for(position).get(), file.get());
  }
  return true;
}

// False does not always mean that nothing was added: a move also gives false after its bookmarks
// are in place.
bool drop_between_rows(View* self, const KestroVfsPathList& paths, int x, int y) {
  glue::Error error;
  if (!add_bookmarks(self, paths, get_drop_position(self, x, y), error.out())) {
    kestro_dialogs_show_error(self, error.get(), _("Failed to add new shortcut"));
    return false;
  }
  // Some sources delete their files when told that a move succeeded.
  return self->state.bookmark_action != GDK_ACTION_MOVE;
}

// The null list makes GTK search the targets given to gtk_drag_dest_set.
bool is_row_drag(GtkWidget* widget, GdkDragContext* context) {
  return gtk_drag_dest_find_target(widget, context, nullptr) ==
         gdk_atom_intern_static_string(kTargets[0].target);
}

gboolean drag_motion(GtkWidget* widget, GdkDragContext* context, int x, int y, guint time) {
  if (!is_row_drag(widget, context)) return FALSE;
  gdk_drag_status(context, mark_between_rows(KESTRO_SHORTCUTS_VIEW(widget), context, x, y), time);
  return TRUE;
}

gboolean drag_drop(GtkWidget* widget, GdkDragContext* context, int x, int y, guint time) {
  if (!is_row_drag(widget, context)) return FALSE;
  auto* self = KESTRO_SHORTCUTS_VIEW(widget);
  // The dragged row is taken to be the selected one; with no selection nothing moves, but the drag
  // is still finished.
  if (const auto source = kestro_places_view_get_selected_path(&self->parent)) {
    const int position = get_drop_position(self, x, y);
    // Taking out a row from above shifts the target up by one. Row 1 dropped at position 4 ends at
    // index 3, whereas row 4 dropped at position 1 ends at 1.
    const bool from_above = gtk_tree_path_get_indices(source.get())[0] < position;
    kestro_shortcuts_model_move(self->state.model.get(), source.get(), path_for(position - from_above).get());
  }
  // The model has moved the row already. Asking for deletion here would make the drag source
  // remove a row as well.
  gtk_drag_finish(context, TRUE, FALSE, time);
  return TRUE;
}

void set_up_drag_and_drop(View* self) {
  gtk_tree_view_enable_model_drag_source(GTK_TREE_VIEW(self), GDK_BUTTON1_MASK, kTargets, 1, GDK_ACTION_MOVE);
  // No default behaviour is requested, so highlighting, status replies and finishing are left to
  // the handlers.
  gtk_drag_dest_set(GTK_WIDGET(self), GtkDestDefaults{}, kTargets, G_N_ELEMENTS(kTargets),
                    GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK);
  kestro_drop_target_attach(
      GTK_WIDGET(self),
      {.mark = std::bind_front(mark_files, self),
       .unmark = [self] { kestro_places_view_mark_drop(&self->parent, nullptr, {}, nullptr); },
       .drop_without_file = std::bind_front(drop_between_rows, self)});
}

gboolean is_separator(GtkTreeModel* model, GtkTreeIter* iter, gpointer /*data*/) {
  return glue::get_cell<bool>(model, iter, KESTRO_SHORTCUTS_MODEL_COLUMN_SEPARATOR);
}

}  // namespace

static void kestro_shortcuts_view_class_init(KestroShortcutsViewClass* klass) {
  GTK_WIDGET_CLASS(klass)->drag_motion = drag_motion;
  GTK_WIDGET_CLASS(klass)->drag_drop = drag_drop;

  auto* places = reinterpret_cast<KestroPlacesViewClass*>(klass);
  places->file_column = KESTRO_SHORTCUTS_MODEL_COLUMN_FILE;
  places->name_column = KESTRO_SHORTCUTS_MODEL_COLUMN_NAME;
  places->volume_column = KESTRO_SHORTCUTS_MODEL_COLUMN_VOLUME;
  places->icon_size_preference = "shortcuts-icon-size";
  places->icon_emblems_preference = "shortcuts-icon-emblems";
  places->fill_menu = fill_menu;
  places->open = [](KestroPlacesView* view, KestroFile* folder) {
    g_signal_emit(view, shortcut_activated_signal, 0, folder);
  };

  shortcut_activated_signal = g_signal_new("shortcut-activated", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST,
                                           0, nullptr, nullptr, nullptr, G_TYPE_NONE, 1, KESTRO_TYPE_FILE);
}

static void kestro_shortcuts_view_init(KestroShortcutsView* self) {
  self->state.model = kestro_shortcuts_model_get_default();
  kestro_places_view_set_up(&self->parent, model_of(self));
  gtk_tree_view_set_row_separator_func(GTK_TREE_VIEW(self), is_separator, nullptr, nullptr);

  GtkCellRenderer* renderer = self->parent.state.text_renderer;
  // Long names are cut with an ellipsis, which suits a pane without a horizontal scrollbar. The
  // requested width comes from the translated "File System", 11 for the English text.
  g_object_set(renderer, "ellipsize-set", TRUE, "ellipsize", PANGO_ELLIPSIZE_END, "width-chars",
               static_cast<int>(std::strlen(_("File System"))), nullptr);
  // An edit ends either here or in the cancel handler below, and both must make the cell read-only
  // again.
  glue::on(renderer, "edited", self,
           [self](const char* path, const char* name) { finish_renaming(self, path, name); });
  glue::on(renderer, "editing-canceled", self, [self] { set_editable(self, false); });
  set_up_drag_and_drop(self);
}

GtkWidget* kestro_shortcuts_view_new() {
  return glue::create<GtkWidget>(KESTRO_TYPE_SHORTCUTS_VIEW);
}

void kestro_shortcuts_view_select_by_file(KestroShortcutsView* view, KestroFile* file) {
  GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
  // Clearing first covers null and unknown folders alike, since only a row that is found gets
  // selected afterwards.
  gtk_tree_selection_unselect_all(selection);
  GtkTreeIter iter;
  if (file && kestro_shortcuts_model_iter_for_file(view->state.model.get(), file, &iter))
    gtk_tree_selection_select_iter(selection, &iter);
}

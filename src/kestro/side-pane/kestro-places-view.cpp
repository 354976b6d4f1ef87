/*
 * A tree view base for side panes whose rows stand for a file, a volume or both. The subclass
 * supplies column numbers, preference names and the open and fill_menu hooks in its class
 * structure, then calls kestro_places_view_set_up with its model. Clicks, the keyboard and the
 * menu all end in open, which mounts a volume if need be and shows the folder in this window or a
 * new one. A plain click opens on release: the press handler notes the button in
 * state.pressed_button, and the release handler uses it up.
 */
#include "kestro/side-pane/kestro-places-view.h"

#include "glue/glue.h"
#include "kestro/app/kestro-application.h"
#include "kestro/side-pane/kestro-removable-volumes.h"
#include "kestro/side-pane/kestro-shortcuts-icon-renderer.h"
#include "qel/qel-binding.h"

GLUE_DEFINE_ABSTRACT_TYPE(KestroPlacesView, kestro_places_view, GTK_TYPE_TREE_VIEW)

namespace {

enum class Window { kThis, kNew };

KestroPlacesViewClass* class_of(KestroPlacesView* self) {
  return glue::class_of<KestroPlacesViewClass>(self);
}

// With a volume, place.file is disregarded: the folder is asked of the volume once it is mounted,
// since before that there may be none. Mounting can take long enough for the view to be destroyed,
// which ends the matter.
void open(KestroPlacesView* self, const KestroPlace& place, Window window) {
  auto folder = place.file;
  if (place.volume) {
    const glue::Weak survivor(self);
    if (!kestro_folder_menu_mount(GTK_WIDGET(self), place.volume.get()) || !survivor) return;
    folder = kestro_volume_get_folder(place.volume.get(), nullptr);
  }
  if (!folder) return;
  if (window == Window::kThis) {
    class_of(self)->open(self, folder.get());
  } else {
    kestro_application_open_folder(kestro_application_get().get(), folder.get(),
                                   gtk_widget_get_screen(GTK_WIDGET(self)));
  }
}

// With nothing selected the path is null, the place comes back empty, and open returns without
// doing anything.
void open_selected(KestroPlacesView* self, Window window) {
  open(self, kestro_places_view_get_place(self, kestro_places_view_get_selected_path(self).get()), window);
}

void run_menu(KestroPlacesView* self, GtkTreePath* path, const GdkEventButton* event) {
  KestroFolderMenu menu(GTK_WIDGET(self), kestro_places_view_get_place(self, path));
  const KestroPlace& place = menu.place();
  const bool opens = place.file || place.volume;
  // The commands capture place by value and so hold their own references to its file and volume.
  menu.add(_("_Open"), GTK_STOCK_OPEN, opens, [self, place] { open(self, place, Window::kThis); });
  menu.add(_("Open in New Window"), nullptr, opens, [self, place] { open(self, place, Window::kNew); });
  menu.add_separator();
  menu.add_volume_and_trash_items();
  // The subclass adds its items last, below the common ones. The path is still that of the row for
  // which the menu was made.
  class_of(self)->fill_menu(self, menu, path);
  menu.run(event);
}

gboolean button_press_event(GtkWidget* widget, GdkEventButton* event) {
  auto* self = KESTRO_PLACES_VIEW(widget);
  auto* tree_view = GTK_TREE_VIEW(widget);
  // A double click arrives as press, release, press, 2BUTTON_PRESS, release. The first release
  // opens the row; clearing the button on 2BUTTON_PRESS keeps the second release from opening it
  // again.
  self->state.pressed_button = 0;
  // Returning here keeps GtkTreeView from activating the row. A double click with the middle
  // button never gets through; others do only if the subclass asks for it.
  if (event->type == GDK_2BUTTON_PRESS && (event->button == 2 || !class_of(self)->activates_on_double_click))
    return TRUE;

  const glue::Weak survivor(self);
  // The parent runs first, because it moves the selection to the clicked row, on which the code
  // below and the release handler rely. Its signal handlers may destroy the view, hence the weak
  // reference.
  const bool handled = GTK_WIDGET_CLASS(kestro_places_view_parent_class)->button_press_event(widget, event);
  if (!survivor || event->type != GDK_BUTTON_PRESS ||
      event->window != gtk_tree_view_get_bin_window(tree_view))
    return handled;
  // The event's coordinates fit this lookup only because events from windows other than the bin
  // window were turned away above.
  const auto path =
      kestro_places_view_get_path_at(self, static_cast<int>(event->x), static_cast<int>(event->y));
  if (!path) return handled;

  if (event->button == 3) {
    // The menu is for the row under the pointer, which need not be the selected one.
    run_menu(self, path.get(), event);
    return TRUE;
  }
  // A click that did not select its row, as on an expander, must not open whatever else is selected.
  if (event->button <= 2 && !(event->state & gtk_accelerator_get_default_mod_mask()) &&
      gtk_tree_selection_path_is_selected(gtk_tree_view_get_selection(tree_view), path.get()))
    self->state.pressed_button = event->button;
  return handled;
}

gboolean button_release_event(GtkWidget* widget, GdkEventButton* event) {
  auto* self = KESTRO_PLACES_VIEW(widget);
  const glue::Weak survivor(self);
  // The button is cleared before opening, as opening can run a dialog in which further events
  // arrive. Press 1 and release 1 open here, press 2 and release 2 in a new window; a release that
  // does not match its press opens nothing.
  if (std::exchange(self->state.pressed_button, 0) == event->button)
    open_selected(self, event->button == 1 ? Window::kThis : Window::kNew);
  // If the view was destroyed while opening, the event counts as handled and the parent is not
  // called.
  return !survivor || GTK_WIDGET_CLASS(kestro_places_view_parent_class)->button_release_event(widget, event);
}

// The keyboard's way to the menu, for the selected row. Without a selection it returns FALSE, so
// the key press is not claimed.
gboolean popup_menu(GtkWidget* widget) {
  auto* self = KESTRO_PLACES_VIEW(widget);
  const auto path = kestro_places_view_get_selected_path(self);
  if (path) run_menu(self, path.get(), nullptr);
  return path != nullptr;
}

void drag_begin(GtkWidget* widget, GdkDragContext* context) {
  // A press that turns into a drag must not open the row when the button is let go.
  KESTRO_PLACES_VIEW(widget)->state.pressed_button = 0;
  GTK_WIDGET_CLASS(kestro_places_view_parent_class)->drag_begin(widget, context);
}

// Reached by the keyboard, or by a double click where the subclass allows it. It goes by the
// selection and not by the path it is given.
void row_activated(GtkTreeView* tree_view, GtkTreePath* /*path*/, GtkTreeViewColumn* /*column*/) {
  open_selected(KESTRO_PLACES_VIEW(tree_view), Window::kThis);
}

}  // namespace

static void kestro_places_view_class_init(KestroPlacesViewClass* klass) {
  GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
  widget_class->button_press_event = button_press_event;
  widget_class->button_release_event = button_release_event;
  widget_class->popup_menu = popup_menu;
  widget_class->drag_begin = drag_begin;
  GTK_TREE_VIEW_CLASS(klass)->row_activated = row_activated;

  // GtkTreeView's own handlers are for models that take drops.
  widget_class->drag_motion = nullptr;
  widget_class->drag_drop = nullptr;
  widget_class->drag_data_received = nullptr;
}

static void kestro_places_view_init(KestroPlacesView* self) {
  self->state.preferences = kestro_preferences_get();
  gtk_tree_view_set_enable_search(GTK_TREE_VIEW(self), FALSE);
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(self), FALSE);
}

// To be called once for a view, as a second call would append another column. The class fields
// have to be filled in by then, since they are read here.
void kestro_places_view_set_up(KestroPlacesView* view, GtkTreeModel* model) {
  auto& s = view->state;
  const KestroPlacesViewClass* klass = class_of(view);
  gtk_tree_view_set_model(GTK_TREE_VIEW(view), model);
  s.column = glue::create<GtkTreeViewColumn>(GTK_TYPE_TREE_VIEW_COLUMN, "reorderable", FALSE, "resizable",
                                             FALSE, "sizing", GTK_TREE_VIEW_COLUMN_AUTOSIZE, "spacing", 2);
  gtk_tree_view_append_column(GTK_TREE_VIEW(view), s.column);

  s.icon_renderer = kestro_shortcuts_icon_renderer_new();
  gtk_tree_view_column_pack_start(s.column, s.icon_renderer, FALSE);
  gtk_tree_view_column_set_attributes(s.column, s.icon_renderer, "file", klass->file_column, "volume",
                                      klass->volume_column, nullptr);
  // The bindings carry the two preferences over to the renderer's properties, and the handlers
  // below react to the change there.
  qel_binding_new(s.preferences.get(), klass->icon_size_preference, s.icon_renderer, "size");
  qel_binding_new(s.preferences.get(), klass->icon_emblems_preference, s.icon_renderer, "emblems");
  // A new size alters the width and height of rows, so the column must be measured again. Emblems
  // need only a redraw.
  glue::on(s.icon_renderer, "notify::size", view,
           [column = s.column] { gtk_tree_view_column_queue_resize(column); });
  glue::on(s.icon_renderer, "notify::emblems", view, [view] { gtk_widget_queue_draw(GTK_WIDGET(view)); });

  s.text_renderer = gtk_cell_renderer_text_new();
  gtk_tree_view_column_pack_start(s.column, s.text_renderer, TRUE);
  gtk_tree_view_column_add_attribute(s.column, s.text_renderer, "text", klass->name_column);
}

// A null path, or one that no longer leads to a row, gives an empty place, so callers need not
// check beforehand.
KestroPlace kestro_places_view_get_place(KestroPlacesView* view, GtkTreePath* path) {
  GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(view));
  GtkTreeIter iter;
  if (!path || !gtk_tree_model_get_iter(model, &iter, path)) return {};
  return {glue::retain(glue::get_cell<KestroFile*>(model, &iter, class_of(view)->file_column)),
          glue::retain(glue::get_cell<KestroVfsVolume*>(model, &iter, class_of(view)->volume_column))};
}

glue::Owned<GtkTreePath> kestro_places_view_get_selected_path(KestroPlacesView* view) {
  GtkTreeModel* model = nullptr;
  GtkTreeIter iter;
  // This call works only while the selection mode allows at most one row; GTK does not support it
  // for multiple selection.
  if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), &model, &iter))
    return nullptr;
  return glue::own(gtk_tree_model_get_path(model, &iter));
}

// Takes coordinates of the bin window, not of the widget. The path stays null where there is no
// row.
glue::Owned<GtkTreePath> kestro_places_view_get_path_at(KestroPlacesView* view, int x, int y) {
  GtkTreePath* path = nullptr;
  gtk_tree_view_get_path_at_pos(GTK_TREE_VIEW(view), x, y, &path, nullptr, nullptr, nullptr);
  return glue::own(path);
}

// The renderer learns which file is the target, and the tree view marks the row; a null path
// removes that mark. The redraw is requested explicitly because a cell renderer is not a widget
// and cannot ask for one itself.
void kestro_places_view_mark_drop(KestroPlacesView* view, GtkTreePath* path, GtkTreeViewDropPosition position,
                                  KestroFile* file) {
  g_object_set(view->state.icon_renderer, "drop-file", file, nullptr);
  gtk_tree_view_set_drag_dest_row(GTK_TREE_VIEW(view), path, position);
  gtk_widget_queue_draw(GTK_WIDGET(view));
}

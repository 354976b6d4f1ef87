// The drop target, and drag and drop of model rows. The handlers keep still unless that was enabled.
#include <algorithm>

#include "qel/icon-view/qel-icon-view-private.h"

namespace qel::icon_view {
namespace {

constexpr guint kScrollInterval = 50;
constexpr int kScrollZone = 30;

// What a drag context carries between signals.
constexpr char kSourceRowKey[] = "qel-icon-view-source-row";
constexpr char kDestRowKey[] = "qel-icon-view-dest-row";
constexpr char kStatusPendingKey[] = "qel-icon-view-status-pending";

using RowReference = glue::Owned<GtkTreeRowReference>;

// Before the row; without one, after all rows.
struct DestRow {
  RowReference row;
};

GdkAtom row_target() {
  return gdk_atom_intern_static_string("GTK_TREE_MODEL_ROW");
}

void forget(GdkDragContext* context, const char* key) {
  g_object_set_data(G_OBJECT(context), key, nullptr);
}

RowReference reference_to(QelIconView* self, int index) {
  if (!self->state.items.contains(index)) return nullptr;
  return glue::own(gtk_tree_row_reference_new(self->state.model.get(), path_of(index).get()));
}

Path source_row(GdkDragContext* context) {
  const auto* row = glue::get_data<RowReference>(context, kSourceRowKey);
  return row ? glue::own(gtk_tree_row_reference_get_path(row->get())) : nullptr;
}

bool model_supports(QelIconView* self, GType interface, const char* signal) {
  GtkTreeModel* model = self->state.model.get();
  if (!model) return false;
  if (G_TYPE_CHECK_INSTANCE_TYPE(model, interface)) return true;
  g_warning(
      "You must override the default '%s' handler on QelIconView when using models that don't support the %s "
      "interface and enabling drag-and-drop. Connect to '%s' and stop its emission in your handler.",
      signal, g_type_name(interface), signal);
  return false;
}

QelIconViewDropPosition drop_position_in(const GdkRectangle& item, GdkPoint point) {
  if (point.x < item.x + item.width / 4) return QEL_ICON_VIEW_DROP_LEFT;
  if (point.x > item.x + item.width * 3 / 4) return QEL_ICON_VIEW_DROP_RIGHT;
  if (point.y < item.y + item.height / 4) return QEL_ICON_VIEW_DROP_ABOVE;
  if (point.y > item.y + item.height * 3 / 4) return QEL_ICON_VIEW_DROP_BELOW;
  return QEL_ICON_VIEW_DROP_INTO;
}

void set_drop_target(QelIconView* self, int index, QelIconViewDropPosition position) {
  auto& s = self->state;
  redraw_item(self, std::exchange(s.marks.drop_target, s.items.contains(index) ? index : kNone));
  redraw_item(self, index);
  s.drop_position = position;
}

void clear_drop_target(QelIconView* self) {
  set_drop_target(self, kNone, QEL_ICON_VIEW_DROP_LEFT);
}

// The number that a row dropped now would get.
int insertion_index(QelIconView* self) {
  const auto& s = self->state;
  if (s.marks.drop_target == kNone) return s.items.size();
  const bool after =
      s.drop_position == QEL_ICON_VIEW_DROP_RIGHT || s.drop_position == QEL_ICON_VIEW_DROP_BELOW;
  return s.marks.drop_target + (after ? 1 : 0);
}

// Marks where a drop at the point would go, and returns the target to ask for; none if the view takes
// nothing.
GdkAtom set_destination(QelIconView* self, GdkDragContext* context, int x, int y) {
  const auto& s = self->state;
  if (!s.drag.dest_targets) return GDK_NONE;
  GdkAtom target = gtk_drag_dest_find_target(GTK_WIDGET(self), context, s.drag.dest_targets.get());
  if (target == GDK_NONE) return GDK_NONE;

  const GdkPoint point = to_icon_coords(self, x, y);
  if (const auto hit = item_at(self, point))
    set_drop_target(self, hit->place.index, drop_position_in(hit->place.rect, point));
  else
    set_drop_target(self, s.items.size() - 1, QEL_ICON_VIEW_DROP_BELOW);
  return target;
}

GdkDragAction suggested_action(GtkWidget* widget, GdkDragContext* context) {
  const bool can_move_within = gtk_drag_get_source_widget(context) == widget &&
                               (gdk_drag_context_get_actions(context) & GDK_ACTION_MOVE);
  return can_move_within ? GDK_ACTION_MOVE : gdk_drag_context_get_suggested_action(context);
}

bool scroll_near_edges(QelIconView* self) {
  GtkWidget* widget = GTK_WIDGET(self);
  if (!gtk_widget_get_realized(widget)) return false;
  const auto distance = [](int pointer, int length) {
    return pointer < kScrollZone ? pointer - kScrollZone : std::max(0, pointer + kScrollZone - length);
  };
  GdkPoint pointer;
  gdk_window_get_pointer(gtk_widget_get_window(widget), &pointer.x, &pointer.y, nullptr);
  scroll_by(self->state.vertical.adjustment.get(), distance(pointer.y, widget->allocation.height));
  scroll_by(self->state.horizontal.adjustment.get(), distance(pointer.x, widget->allocation.width));
  return true;
}

void drag_begin(GtkWidget* widget, GdkDragContext* context) {
  auto* self = QEL_ICON_VIEW(widget);
  auto& s = self->state;
  s.marks.pressed = kNone;  // a drag is no click, whoever started it
  clear_prelight(self);
  if (!s.drag.source_targets && !s.drag.dest_targets) return;
  const auto hit = cell_at(self, s.press);
  if (!hit) return;
  const auto icon = qel_icon_view_create_drag_icon(self, path_of(hit->place.index).get());
  gtk_drag_set_icon_pixmap(context, gdk_drawable_get_colormap(icon.get()), icon.get(), nullptr,
                           s.press.x - hit->place.rect.x + 1, s.press.y - hit->place.rect.y + 1);
}

void drag_data_get(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data, guint /*info*/,
                   guint /*time*/) {
  const auto& s = QEL_ICON_VIEW(widget)->state;
  GtkTreeModel* model = s.model.get();
  const Path row = source_row(context);
  if (!model || !s.drag.source_targets || !row) return;
  if (GTK_IS_TREE_DRAG_SOURCE(model) &&
      gtk_tree_drag_source_drag_data_get(GTK_TREE_DRAG_SOURCE(model), row.get(), data))
    return;
  if (gtk_selection_data_get_target(data) == row_target()) gtk_tree_set_row_drag_data(data, model, row.get());
}

void drag_data_delete(GtkWidget* widget, GdkDragContext* context) {
  auto* self = QEL_ICON_VIEW(widget);
  if (!self->state.drag.source_targets ||
      !model_supports(self, GTK_TYPE_TREE_DRAG_SOURCE, "drag_data_delete"))
    return;
  if (const Path row = source_row(context))
    gtk_tree_drag_source_drag_data_delete(GTK_TREE_DRAG_SOURCE(self->state.model.get()), row.get());
  forget(context, kSourceRowKey);
}

gboolean drag_motion(GtkWidget* widget, GdkDragContext* context, int x, int y, guint time) {
  auto* self = QEL_ICON_VIEW(widget);
  auto& s = self->state;
  GdkAtom target = set_destination(self, context, x, y);
  if (target == GDK_NONE) return FALSE;
  if (!s.auto_scroll)
    s.auto_scroll =
        glue::timeout(G_PRIORITY_DEFAULT, kScrollInterval, [self] { return scroll_near_edges(self); });

  if (target == row_target()) {
    // The answer waits until the model has seen the row.
    glue::set_data(context, kStatusPendingKey, suggested_action(widget, context));
    gtk_drag_get_data(widget, context, target, time);
  } else {
    forget(context, kStatusPendingKey);
    gdk_drag_status(context, suggested_action(widget, context), time);
  }
  return TRUE;
}

void drag_leave(GtkWidget* widget, GdkDragContext* /*context*/, guint /*time*/) {
  clear_drop_target(QEL_ICON_VIEW(widget));
  QEL_ICON_VIEW(widget)->state.auto_scroll.reset();
}

gboolean drag_drop(GtkWidget* widget, GdkDragContext* context, int x, int y, guint time) {
  auto* self = QEL_ICON_VIEW(widget);
  self->state.auto_scroll.reset();
  if (!self->state.drag.dest_targets || !model_supports(self, GTK_TYPE_TREE_DRAG_DEST, "drag_drop"))
    return FALSE;
  GdkAtom target = set_destination(self, context, x, y);
  if (target == GDK_NONE) return FALSE;

  forget(context, kStatusPendingKey);
  glue::set_data(context, kDestRowKey, DestRow{reference_to(self, insertion_index(self))});
  clear_drop_target(self);
  gtk_drag_get_data(widget, context, target, time);
  return TRUE;
}

void drag_data_received(GtkWidget* widget, GdkDragContext* context, int /*x*/, int /*y*/,
                        GtkSelectionData* data, guint /*info*/, guint time) {
  auto* self = QEL_ICON_VIEW(widget);
  const auto& s = self->state;
  if (!s.drag.dest_targets || !model_supports(self, GTK_TYPE_TREE_DRAG_DEST, "drag_data_received")) return;
  auto* model = GTK_TREE_DRAG_DEST(s.model.get());

  if (const auto* pending = glue::get_data<GdkDragAction>(context, kStatusPendingKey)) {
    const bool possible =
        gtk_tree_drag_dest_row_drop_possible(model, path_of(insertion_index(self)).get(), data);
    gdk_drag_status(context, possible ? *pending : GdkDragAction{}, time);
    if (!possible) clear_drop_target(self);
    return;
  }

  const auto* dest = glue::get_data<DestRow>(context, kDestRowKey);
  if (!dest) return;
  const Path path =
      dest->row ? glue::own(gtk_tree_row_reference_get_path(dest->row.get())) : path_of(s.items.size());
  const bool accepted = path && gtk_selection_data_get_length(data) >= 0 &&
                        gtk_tree_drag_dest_drag_data_received(model, path.get(), data);
  forget(context, kDestRowKey);
  gtk_drag_finish(context, accepted, gdk_drag_context_get_selected_action(context) == GDK_ACTION_MOVE, time);
}

void end_reorderable(QelIconView* self) {
  glue::update_property(self, "reorderable", self->state.drag.reorderable, false);
}

}  // namespace

void init_drag_and_drop(GtkWidgetClass* klass) {
  klass->drag_begin = drag_begin;
  klass->drag_data_get = drag_data_get;
  klass->drag_data_delete = drag_data_delete;
  klass->drag_motion = drag_motion;
  klass->drag_leave = drag_leave;
  klass->drag_drop = drag_drop;
  klass->drag_data_received = drag_data_received;
}

void maybe_begin_drag(QelIconView* self, GdkEventMotion* event) {
  auto& s = self->state;
  const GdkPoint pointer = point_of(event->x, event->y);
  if (!s.drag.source_targets || s.pressed_button == 0 ||
      !gtk_drag_check_threshold(GTK_WIDGET(self), s.press.x, s.press.y, pointer.x, pointer.y))
    return;

  const int button = static_cast<int>(std::exchange(s.pressed_button, 0));
  const int index = s.marks.pressed;
  if (index == kNone || !GTK_IS_TREE_DRAG_SOURCE(s.model.get()) ||
      !gtk_tree_drag_source_row_draggable(GTK_TREE_DRAG_SOURCE(s.model.get()), path_of(index).get()))
    return;
  GdkDragContext* context = gtk_drag_begin(GTK_WIDGET(self), s.drag.source_targets.get(),
                                           s.drag.source_actions, button, reinterpret_cast<GdkEvent*>(event));
  if (context) glue::set_data(context, kSourceRowKey, reference_to(self, index));
}

}  // namespace qel::icon_view

using namespace qel::icon_view;

void qel_icon_view_set_drag_dest_item(QelIconView* icon_view, GtkTreePath* path,
                                      QelIconViewDropPosition pos) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  set_drop_target(icon_view, index_of(path), pos);
}

void qel_icon_view_get_drag_dest_item(QelIconView* icon_view, glue::Owned<GtkTreePath>* path,
                                      QelIconViewDropPosition* pos) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  give(path, path_of(icon_view->state.marks.drop_target));
  give(pos, icon_view->state.drop_position);
}

bool qel_icon_view_get_dest_item_at_pos(QelIconView* icon_view, int drag_x, int drag_y,
                                        glue::Owned<GtkTreePath>* path, QelIconViewDropPosition* pos) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), false);
  g_return_val_if_fail(drag_x >= 0, false);
  g_return_val_if_fail(drag_y >= 0, false);
  g_return_val_if_fail(icon_view->state.bin_window != NULL, false);
  const GdkPoint point = to_icon_coords(icon_view, drag_x, drag_y);
  const auto hit = item_at(icon_view, point);
  give(path, hit ? path_of(hit->place.index) : nullptr);
  if (hit) give(pos, drop_position_in(hit->place.rect, point));
  return hit.has_value();
}

void qel_icon_view_enable_model_drag_source(QelIconView* icon_view, GdkModifierType /*start_button_mask*/,
                                            const GtkTargetEntry* targets, int n_targets,
                                            GdkDragAction actions) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  // No button starts a drag by GTK's doing: only a press on a draggable row may.
  gtk_drag_source_set(GTK_WIDGET(icon_view), GdkModifierType{}, nullptr, 0, actions);
  icon_view->state.drag.source_targets = glue::adopt(gtk_target_list_new(targets, n_targets));
  icon_view->state.drag.source_actions = actions;
  end_reorderable(icon_view);
}

void qel_icon_view_enable_model_drag_dest(QelIconView* icon_view, const GtkTargetEntry* targets,
                                          int n_targets, GdkDragAction actions) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  gtk_drag_dest_set(GTK_WIDGET(icon_view), GtkDestDefaults{}, nullptr, 0, actions);
  icon_view->state.drag.dest_targets = glue::adopt(gtk_target_list_new(targets, n_targets));
  end_reorderable(icon_view);
}

void qel_icon_view_unset_model_drag_source(QelIconView* icon_view) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  if (std::exchange(icon_view->state.drag.source_targets, nullptr))
    gtk_drag_source_unset(GTK_WIDGET(icon_view));
  end_reorderable(icon_view);
}

void qel_icon_view_unset_model_drag_dest(QelIconView* icon_view) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  if (std::exchange(icon_view->state.drag.dest_targets, nullptr)) gtk_drag_dest_unset(GTK_WIDGET(icon_view));
  end_reorderable(icon_view);
}

bool qel_icon_view_get_reorderable(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), false);
  return icon_view->state.drag.reorderable;
}

void qel_icon_view_set_reorderable(QelIconView* icon_view, bool reorderable) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  if (reorderable == icon_view->state.drag.reorderable) return;
  if (reorderable) {
    const GtkTargetEntry row{const_cast<char*>("GTK_TREE_MODEL_ROW"), GTK_TARGET_SAME_WIDGET, 0};
    qel_icon_view_enable_model_drag_source(icon_view, GDK_BUTTON1_MASK, &row, 1, GDK_ACTION_MOVE);
    qel_icon_view_enable_model_drag_dest(icon_view, &row, 1, GDK_ACTION_MOVE);
  } else {
    qel_icon_view_unset_model_drag_source(icon_view);
    qel_icon_view_unset_model_drag_dest(icon_view);
  }
  glue::update_property(icon_view, "reorderable", icon_view->state.drag.reorderable, reorderable);
}

// Dragging the rows of the bulk renamer to a new place, and dropping more files among them.
#include "kestro/renamer/kestro-renamer-dialog-private.h"

namespace {

// The values serve twice, as the info number of a target and as its index in kTargets, so the two
// orders must agree.
enum Target : guint { kRow, kUriList };

// Rows are accepted from this same list only, while URI lists may come from other programs.
const GtkTargetEntry kTargets[] = {
    {const_cast<char*>("GTK_TREE_MODEL_ROW"), GTK_TARGET_SAME_WIDGET, kRow},
    {const_cast<char*>("text/uri-list"), 0, kUriList},
};

struct DropPlace {
  int row;  // -1 in an empty list
  bool after;

  // The position in front of which to insert. Before row 3 gives 3, after it 4; an empty list,
  // with row -1 and after set, gives 0.
  int index() const { return after ? row + 1 : row; }
};

// A point over no row means the end of the list: with 5 rows that is row 4 and after, so index 5.
DropPlace place_at(KestroRenamerDialog* self, int x, int y) {
  GtkTreePath* path = nullptr;
  GtkTreeViewDropPosition side{};
  if (x < 0 || y < 0 || !gtk_tree_view_get_dest_row_at_pos(self->state.tree_view, x, y, &path, &side))
    return {gtk_tree_model_iter_n_children(GTK_TREE_MODEL(self->state.model.get()), nullptr) - 1, true};
  return {gtk_tree_path_get_indices(glue::own(path).get())[0],
          side == GTK_TREE_VIEW_DROP_AFTER || side == GTK_TREE_VIEW_DROP_INTO_OR_AFTER};
}

std::optional<Target> find_target(KestroRenamerDialog* self, GdkDragContext* context) {
  GtkWidget* view = GTK_WIDGET(self->state.tree_view);
  guint info = 0;
  // When the drag offers none of the view's targets the lookup fails, and the empty result tells
  // the callers to leave the drag alone.
  if (!gtk_target_list_find(gtk_drag_dest_get_target_list(view),
                            gtk_drag_dest_find_target(view, context, nullptr), &info))
    return std::nullopt;
  return static_cast<Target>(info);
}

// An empty list has no row to mark, so its frame is highlighted.
void mark(KestroRenamerDialog* self, std::optional<DropPlace> place) {
  auto& s = self->state;
  const bool highlight = place && place->row < 0;
  // Only a change of state calls GTK, since each gtk_drag_highlight connects a drawing handler
  // that must be paired with one unhighlight.
  if (std::exchange(s.drag_highlight, highlight) != highlight)
    (highlight ? gtk_drag_highlight : gtk_drag_unhighlight)(gtk_widget_get_parent(GTK_WIDGET(s.tree_view)));

  const auto path = glue::own(place && !highlight ? gtk_tree_path_new_from_indices(place->row, -1) : nullptr);
  gtk_tree_view_set_drag_dest_row(
      s.tree_view, path.get(), place && place->after ? GTK_TREE_VIEW_DROP_AFTER : GTK_TREE_VIEW_DROP_BEFORE);
}

bool on_motion(KestroRenamerDialog* self, GdkDragContext* context, int x, int y, guint time) {
  const auto target = find_target(self, context);
  if (!target) {
    mark(self, std::nullopt);
    return false;
  }
  mark(self, place_at(self, x, y));
  gdk_drag_status(context, target == kRow ? GDK_ACTION_MOVE : GDK_ACTION_COPY, time);
  return true;
}

bool on_drop(KestroRenamerDialog* self, GdkDragContext* context, int x, int y, guint time) {
  const auto target = find_target(self, context);
  if (target == kRow) {
    kestro_renamer_model_reorder(self->state.model.get(), kestro_renamer_dialog_get_selected_rows(self),
                                 place_at(self, x, y).index());
    // The model has moved the rows itself, so the source is not asked to delete anything.
    gtk_drag_finish(context, TRUE, FALSE, time);
  } else if (target == kUriList) {
    // The files arrive later in drag-data-received, and the drag is finished there.
    gtk_drag_get_data(GTK_WIDGET(self->state.tree_view), context,
                      gdk_atom_intern_static_string(kTargets[kUriList].target), time);
  }
  return target.has_value();
}

// Returns whether the data named any file.
bool insert_dropped(KestroRenamerDialog* self, GtkSelectionData* data, int position) {
  const int length = gtk_selection_data_get_length(data);
  // URI text comes in units of 8 bits; a failed transfer has a negative length.
  if (gtk_selection_data_get_format(data) != 8 || length <= 0) return false;
  // GTK ends the data with a zero byte, and some senders count one in.
  const auto* text = reinterpret_cast<const char*>(gtk_selection_data_get_data(data));
  const KestroVfsPathList paths =
      kestro_vfs_path_list_from_string(text, nullptr).value_or(KestroVfsPathList());
  // The position advances only past files that went in, which keeps the dropped order. Dropping a,
  // b and c at 2 with b refused puts a at 2 and c at 3.
  for (const auto& path : paths) {
    const auto file = kestro_file_get_for_path(path.get(), nullptr);
    if (file && kestro_renamer_model_insert(self->state.model.get(), file.get(), position)) ++position;
  }
  return !paths.empty();
}

}  // namespace

void kestro_renamer_dialog_enable_dnd(KestroRenamerDialog* self) {
  GtkWidget* view = GTK_WIDGET(self->state.tree_view);
  // No default behaviour is asked for: the handlers below mark the place, answer the motion and
  // fetch the data themselves.
  gtk_drag_dest_set(view, GtkDestDefaults{}, kTargets, G_N_ELEMENTS(kTargets),
                    GDK_ACTION_COPY | GDK_ACTION_MOVE);
  gtk_drag_source_set(view, GDK_BUTTON1_MASK, &kTargets[kRow], 1, GDK_ACTION_MOVE);

  glue::on(view, "drag-leave", self, [self] { mark(self, std::nullopt); });
  glue::on(view, "drag-motion", self, [self](GdkDragContext* context, int x, int y, guint time) {
    return on_motion(self, context, x, y, time);
  });
  glue::on(view, "drag-drop", self, [self](GdkDragContext* context, int x, int y, guint time) {
    return on_drop(self, context, x, y, time);
  });
  glue::on(view, "drag-data-received", self,
           [self, view](GdkDragContext* context, int x, int y, GtkSelectionData* data, guint /*info*/,
                        guint time) {
             gtk_drag_finish(context, insert_dropped(self, data, place_at(self, x, y).index()), FALSE, time);
             // The tree view's own handler expects a model that takes drops.
             g_signal_stop_emission_by_name(view, "drag-data-received");
           });
}

// The renderers: packing them, giving them a row, and activating and editing in them.
#include <algorithm>

#include "qel/icon-view/qel-icon-view-private.h"
#include "qel/qel-cell-renderer-utils.h"

namespace qel::icon_view {
namespace {

// Does nothing for a renderer that is not packed.
template <typename Change>
void change_cell(GtkCellLayout* layout, GtkCellRenderer* renderer, Change change) {
  auto* self = QEL_ICON_VIEW(layout);
  const int position = position_of_cell(self, renderer);
  if (position == kNone) return;
  change(self->state.cells[position]);
  qel_icon_view_invalidate_sizes(self);
}

void pack(GtkCellLayout* layout, GtkCellRenderer* renderer, bool at_end) {
  auto* self = QEL_ICON_VIEW(layout);
  g_return_if_fail(position_of_cell(self, renderer) == kNone);
  self->state.cells.push_back({glue::sink(renderer), at_end});
  qel_icon_view_invalidate_sizes(self);
}

void add_attribute(GtkCellLayout* layout, GtkCellRenderer* renderer, const char* attribute, int column) {
  change_cell(layout, renderer, [&](QelIconViewCellInfo& cell) {
    cell.attributes.emplace(cell.attributes.begin(), attribute, column);
  });
}

void set_cell_data_func(GtkCellLayout* layout, GtkCellRenderer* renderer, GtkCellLayoutDataFunc function,
                        gpointer data, GDestroyNotify destroy) {
  change_cell(layout, renderer, [&](QelIconViewCellInfo& cell) {
    cell.data_function = function;
    cell.data.reset(
        data, destroy ? destroy : [](gpointer) {});
  });
}

void clear_attributes(GtkCellLayout* layout, GtkCellRenderer* renderer) {
  change_cell(layout, renderer, [](QelIconViewCellInfo& cell) { cell.attributes.clear(); });
}

void clear(GtkCellLayout* layout) {
  auto* self = QEL_ICON_VIEW(layout);
  stop_editing(self, true);
  self->state.cells.clear();
  self->state.text_cell = self->state.pixbuf_cell = nullptr;
  qel_icon_view_invalidate_sizes(self);
}

void reorder(GtkCellLayout* layout, GtkCellRenderer* renderer, int position) {
  auto* self = QEL_ICON_VIEW(layout);
  auto& cells = self->state.cells;
  const int old_position = position_of_cell(self, renderer);
  if (old_position == kNone) return;
  QelIconViewCellInfo cell = std::move(cells[old_position]);
  cells.erase(cells.begin() + old_position);
  const bool is_inside = position >= 0 && position < std::ssize(cells);
  cells.insert(is_inside ? cells.begin() + position : cells.end(), std::move(cell));
  qel_icon_view_invalidate_sizes(self);
}

GList* get_cells(GtkCellLayout* layout) {
  GList* renderers = nullptr;
  for (const QelIconViewCellInfo& cell : QEL_ICON_VIEW(layout)->state.cells)
    renderers = g_list_append(renderers, cell.renderer.get());
  return renderers;
}

// Makes, binds or removes one of the renderers that the view packs itself.
void update_own_cell(QelIconView* self, GtkCellRenderer*& renderer, GtkCellRenderer* (*make)(), bool at_end,
                     const char* attribute, int column) {
  if (column == -1) {
    std::erase_if(self->state.cells,
                  [renderer](const QelIconViewCellInfo& cell) { return cell.renderer == renderer; });
    renderer = nullptr;
    return;
  }
  if (!renderer) {
    renderer = make();
    pack(GTK_CELL_LAYOUT(self), renderer, at_end);
  }
  gtk_cell_layout_set_attributes(GTK_CELL_LAYOUT(self), renderer, attribute, column, nullptr);
}

void update_column(QelIconView* self, const char* name, int& field, int column) {
  auto& s = self->state;
  if (field == column) return;
  stop_editing(self, true);
  field = column;
  const bool has_markup = s.markup_column != -1;
  update_own_cell(self, s.text_cell, gtk_cell_renderer_text_new, true, has_markup ? "markup" : "text",
                  has_markup ? s.markup_column : s.text_column);
  update_own_cell(self, s.pixbuf_cell, gtk_cell_renderer_pixbuf_new, false, "pixbuf", s.pixbuf_column);
  qel_icon_view_invalidate_sizes(self);
  g_object_notify(G_OBJECT(self), name);
}

// The type of a model column, or `wanted` where there is nothing to check.
GType column_type_or(QelIconView* self, int column, GType wanted) {
  GtkTreeModel* model = self->state.model.get();
  return model && column != -1 ? gtk_tree_model_get_column_type(model, column) : wanted;
}

GdkRectangle cell_area(const Place& place, int position) {
  for (const CellPlace& cell : place.cells)
    if (cell.position == position) return cell.area;
  return place.rect;
}

void finish_editing(QelIconView* self) {
  // The editor is forgotten first: losing the focus makes it ask for its removal once more.
  const auto editable = self->state.editing.editable;
  self->state.editing.remove_widget.reset();
  self->state.editing.renderer.reset();
  if (gtk_widget_is_focus(editable.get())) gtk_widget_grab_focus(GTK_WIDGET(self));
  if (self->state.editing.editable == editable) gtk_container_remove(GTK_CONTAINER(self), editable.get());
}

}  // namespace

void init_cell_layout(GtkCellLayoutIface* iface) {
  iface->pack_start = [](GtkCellLayout* layout, GtkCellRenderer* cell, gboolean) {
    pack(layout, cell, false);
  };
  iface->pack_end = [](GtkCellLayout* layout, GtkCellRenderer* cell, gboolean) { pack(layout, cell, true); };
  iface->clear = clear;
  iface->add_attribute = add_attribute;
  iface->set_cell_data_func = set_cell_data_func;
  iface->clear_attributes = clear_attributes;
  iface->reorder = reorder;
  iface->get_cells = get_cells;
}

int position_of_cell(QelIconView* self, GtkCellRenderer* renderer) {
  const auto& cells = self->state.cells;
  const auto found = std::find_if(cells.begin(), cells.end(), [renderer](const QelIconViewCellInfo& cell) {
    return cell.renderer == renderer;
  });
  return found == cells.end() ? kNone : static_cast<int>(found - cells.begin());
}

GtkCellRenderer* renderer_at(QelIconView* self, int position) {
  const auto& cells = self->state.cells;
  return position >= 0 && position < std::ssize(cells) ? cells[position].renderer.get() : nullptr;
}

std::vector<CellStyle> cell_styles(QelIconView* self) {
  std::vector<CellStyle> styles;
  for (const QelIconViewCellInfo& cell : self->state.cells) {
    CellStyle& style = styles.emplace_back();
    style.at_end = cell.at_end;
    gtk_cell_renderer_get_alignment(cell.renderer.get(), &style.xalign, &style.yalign);
    gtk_cell_renderer_get_padding(cell.renderer.get(), &style.xpad, &style.ypad);
  }
  return styles;
}

bool set_cell_data(QelIconView* self, int index) {
  GtkTreeModel* model = self->state.model.get();
  for (const QelIconViewCellInfo& cell : self->state.cells) {
    // Looked up for each cell: a renderer that finds its file gone may have the row removed.
    GtkTreeIter iter;
    if (!model || index < 0 || !gtk_tree_model_iter_nth_child(model, &iter, nullptr, index)) return false;
    for (const auto& [property, column] : cell.attributes) {
      glue::Value value;
      gtk_tree_model_get_value(model, &iter, column, value.get());
      g_object_set_property(G_OBJECT(cell.renderer.get()), property.c_str(), value.get());
    }
    if (cell.data_function)
      cell.data_function(GTK_CELL_LAYOUT(self), cell.renderer.get(), model, &iter, cell.data.get());
  }
  return self->state.items.contains(index);
}

void measure_item(QelIconView* self, int index) {
  auto& s = self->state;
  const bool has_row = set_cell_data(self, index);
  std::vector<CellSize> sizes;
  for (const QelIconViewCellInfo& cell : s.cells) {
    CellSize& measured = sizes.emplace_back();
    measured.visible = has_row && gtk_cell_renderer_get_visible(cell.renderer.get());
    if (!measured.visible) continue;
    gtk_cell_renderer_get_size(cell.renderer.get(), GTK_WIDGET(self), nullptr, nullptr, nullptr,
                               &measured.size.width, &measured.size.height);
  }
  if (s.items.contains(index))
    s.items.set_shape(index, make_shape(std::move(sizes), s.settings.stacked, s.settings.spacing));
}

GtkCellRendererMode cell_mode(QelIconView* self, int index, int position) {
  GtkCellRenderer* renderer = renderer_at(self, position);
  if (!renderer || !set_cell_data(self, index) || !gtk_cell_renderer_get_visible(renderer))
    return GTK_CELL_RENDERER_MODE_INERT;
  return glue::get_property<GtkCellRendererMode>(renderer, "mode");
}

void activate_cell(QelIconView* self, int index, int position, GdkEvent* event) {
  const GdkRectangle area = cell_area(place_of(self, index), position);
  if (cell_mode(self, index, position) != GTK_CELL_RENDERER_MODE_ACTIVATABLE) return;
  gtk_cell_renderer_activate(renderer_at(self, position), event, GTK_WIDGET(self),
                             std::to_string(index).c_str(), &area, &area, GtkCellRendererState{});
}

void start_editing(QelIconView* self, int index, int position, GdkEvent* event) {
  auto& s = self->state;
  stop_editing(self, true);
  const GdkRectangle area = cell_area(place_of(self, index), position);
  if (cell_mode(self, index, position) != GTK_CELL_RENDERER_MODE_EDITABLE) return;

  s.draw_focus = true;
  GtkCellRenderer* renderer = renderer_at(self, position);
  GtkCellEditable* editable = gtk_cell_renderer_start_editing(
      renderer, event, GTK_WIDGET(self), std::to_string(index).c_str(), &area, &area, GtkCellRendererState{});
  if (!editable) return;
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(editable), "has-frame"))
    g_object_set(editable, "has-frame", TRUE, nullptr);

  const auto widget = glue::sink(GTK_WIDGET(editable));
  s.marks.edited = index;
  s.editing = {widget, glue::retain(renderer),
               glue::connect(editable, "remove-widget", [self] { finish_editing(self); })};
  if (s.bin_window) gtk_widget_set_parent_window(widget.get(), s.bin_window);
  gtk_widget_set_parent(widget.get(), GTK_WIDGET(self));
  gtk_cell_editable_start_editing(editable, event);
  gtk_widget_grab_focus(widget.get());
}

void stop_editing(QelIconView* self, bool cancel) {
  auto& s = self->state;
  if (!s.editing.renderer) return;
  const auto widget = s.editing.editable;
  const auto renderer = std::move(s.editing.renderer);
  auto* editable = GTK_CELL_EDITABLE(widget.get());

  // Otherwise an editor that stores its text on losing the focus would still do so.
  if (cancel) g_object_set(editable, "editing-canceled", TRUE, nullptr);
  gtk_cell_renderer_stop_editing(renderer.get(), cancel);
  if (!cancel) gtk_cell_editable_editing_done(editable);
  gtk_cell_editable_remove_widget(editable);
}

void remove_editable(QelIconView* self) {
  auto& s = self->state;
  const QelIconViewChild editing = std::exchange(s.editing, {});
  redraw_item(self, std::exchange(s.marks.edited, kNone));
  gtk_widget_unparent(editing.editable.get());
}

void allocate_editable(QelIconView* self) {
  const auto& s = self->state;
  if (!s.editing.editable || s.marks.edited == kNone) return;
  const GdkRectangle area = cell_area(s.grid.place(s.marks.edited, cell_styles(self)),
                                      position_of_cell(self, s.editing.renderer.get()));
  const int border = qel_cell_renderer_focus_border(GTK_WIDGET(self));

  GtkAllocation allocation{std::max(0, area.x - border), std::max(0, area.y - border)};
  // Right-to-left rows end at the view's edge, which may lie beyond the layout's width.
  const int right = std::max(s.grid.size().width, s.grid.metrics().right_to_left ? area.x + area.width : 0);
  allocation.width = std::max(1, std::min(area.width + 2 * border, right - allocation.x));
  allocation.height = std::max(1, std::min(area.height + 2 * border, s.grid.size().height - allocation.y));
  GtkRequisition unused;
  gtk_widget_size_request(s.editing.editable.get(), &unused);
  gtk_widget_size_allocate(s.editing.editable.get(), &allocation);
}

}  // namespace qel::icon_view

using namespace qel::icon_view;

int qel_icon_view_get_text_column(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), -1);
  return icon_view->state.text_column;
}

void qel_icon_view_set_text_column(QelIconView* icon_view, int column) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  const GType column_type = column_type_or(icon_view, column, G_TYPE_STRING);
  g_return_if_fail(column_type == G_TYPE_STRING);
  update_column(icon_view, "text-column", icon_view->state.text_column, column);
}

int qel_icon_view_get_markup_column(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), -1);
  return icon_view->state.markup_column;
}

void qel_icon_view_set_markup_column(QelIconView* icon_view, int column) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  const GType column_type = column_type_or(icon_view, column, G_TYPE_STRING);
  g_return_if_fail(column_type == G_TYPE_STRING);
  update_column(icon_view, "markup-column", icon_view->state.markup_column, column);
}

int qel_icon_view_get_pixbuf_column(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), -1);
  return icon_view->state.pixbuf_column;
}

void qel_icon_view_set_pixbuf_column(QelIconView* icon_view, int column) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  const GType column_type = column_type_or(icon_view, column, GDK_TYPE_PIXBUF);
  g_return_if_fail(column_type == GDK_TYPE_PIXBUF);
  update_column(icon_view, "pixbuf-column", icon_view->state.pixbuf_column, column);
}

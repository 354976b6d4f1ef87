/*
 * Settles a height that depends on a width, although GTK asks for the size before it tells the
 * width. Both the request and the allocation go through measure_slots, which takes the largest
 * visible child as the slot and counts the columns from the last allocated width. When an
 * allocation changes that count, it places nothing and queues another round, whose request then
 * has the right number of rows. Changes to the children or the spacings queue a resize and so
 * enter the same cycle.
 */
#include "qel/qel-wrap-table.h"

#include <algorithm>
#include <vector>

#include "glue/glue.h"
#include "qel/qel-utils.h"

struct QelWrapTable {
  GtkContainer parent;
  struct State {
    std::vector<GtkWidget*> children;  // each is kept alive by its parent link
    guint col_spacing = 0;
    guint row_spacing = 0;
    bool homogeneous = false;
    int allocated_width = 0;
    int slots_per_row = 0;  // as of the last allocation
  } state;
};
GLUE_DEFINE_TYPE(QelWrapTable, qel_wrap_table, GTK_TYPE_CONTAINER)

namespace {

struct Slots {
  std::vector<GtkWidget*> children;  // the visible ones
  // Starting at 1 by 1 keeps the slot width positive, as qel_wrap_table_get_num_fitting demands,
  // even when no child is visible or all ask for nothing.
  GtkRequisition size{1, 1};
  int per_row = 0;
};

int border_width(QelWrapTable* self) {
  return static_cast<int>(gtk_container_get_border_width(GTK_CONTAINER(self)));
}

Slots measure_slots(QelWrapTable* self) {
  const auto& s = self->state;
  Slots slots;
  for (GtkWidget* child : s.children) {
    if (!gtk_widget_get_visible(child)) continue;
    GtkRequisition wanted;
    gtk_widget_size_request(child, &wanted);
    slots.size = {std::max(slots.size.width, wanted.width), std::max(slots.size.height, wanted.height)};
    slots.children.push_back(child);
  }
  // Before the first allocation the width is 0, which leaves room for a single column; the request
  // is then as tall as all the visible children stacked, until size_allocate learns the real
  // width.
  slots.per_row = qel_wrap_table_get_num_fitting(s.allocated_width - 2 * border_width(self),
                                                 static_cast<int>(s.col_spacing), slots.size.width);
  return slots;
}

void size_request(GtkWidget* widget, GtkRequisition* requisition) {
  auto* self = QEL_WRAP_TABLE(widget);
  const Slots slots = measure_slots(self);
  if (slots.children.empty()) {
    *requisition = {0, 0};
    return;
  }
  // Rounds up, so that a last row that is partly filled counts in full: 10 children at 4 per row
  // give (10 + 4 - 1) / 4 = 3 rows. With slots 50 high, a row spacing of 5 and a border of 2, the
  // height is 150 + 10 + 4 = 164.
  const int rows = (static_cast<int>(slots.children.size()) + slots.per_row - 1) / slots.per_row;
  const int gaps = (rows - 1) * static_cast<int>(self->state.row_spacing);
  *requisition = {-1, rows * slots.size.height + gaps + 2 * border_width(self)};
}

void size_allocate(GtkWidget* widget, GtkAllocation* allocation) {
  auto* self = QEL_WRAP_TABLE(widget);
  auto& s = self->state;
  gtk_widget_set_allocation(widget, allocation);
  // Has to be stored before measure_slots runs, which reads the width from here and not from the
  // allocation.
  s.allocated_width = allocation->width;

  const Slots slots = measure_slots(self);
  if (slots.children.empty()) return;
  // The count starts at 0, so the first allocation with visible children stores, say, 4 and
  // returns; the next one of the same width finds 4 again and places them. Storing the new count
  // before returning is what ends the cycle.
  if (std::exchange(s.slots_per_row, slots.per_row) != slots.per_row) {
    // The height we were given belongs to the old width: ask again and place the children then.
    gtk_widget_queue_resize(widget);
    return;
  }

  // Rows wrap after as many slots as the height request counted, which also keeps them inside the border.
  const int left = allocation->x + border_width(self);
  int x = left;
  int y = allocation->y + border_width(self);
  int column = 0;
  for (GtkWidget* child : slots.children) {
    if (column++ == slots.per_row) {
      // The child that causes the wrap takes the first slot of the new row, so the count goes on
      // from 1. With 3 per row, the fourth child finds 3 here, wraps, and leaves room for two more
      // beside it.
      column = 1;
      x = left;
      y += slots.size.height + static_cast<int>(s.row_spacing);
    }
    // A child that keeps its own size sits at the top left of its slot. The step to the next
    // column below is still the full slot width, so columns stay aligned either way.
    GtkRequisition size = slots.size;
    if (!s.homogeneous) gtk_widget_get_child_requisition(child, &size);
    GtkAllocation place{x, y, size.width, size.height};
    gtk_widget_size_allocate(child, &place);
    x += slots.size.width + static_cast<int>(s.col_spacing);
  }
}

void add(GtkContainer* container, GtkWidget* child) {
  QEL_WRAP_TABLE(container)->state.children.push_back(child);
  gtk_widget_set_parent(child, GTK_WIDGET(container));  // realizes and maps it as needed
  gtk_widget_queue_resize(GTK_WIDGET(container));
}

void remove(GtkContainer* container, GtkWidget* child) {
  // Read first, because unparenting may drop the last reference and destroy the child. A hidden
  // child took up no slot, so its removal needs no new layout.
  const bool was_visible = gtk_widget_get_visible(child);
  std::erase(QEL_WRAP_TABLE(container)->state.children, child);
  gtk_widget_unparent(child);
  if (was_visible) gtk_widget_queue_resize(GTK_WIDGET(container));
}

void forall(GtkContainer* container, gboolean /*include_internals*/, GtkCallback callback, gpointer data) {
  // A copy, because the callback may remove the child it is given.
  const auto children = QEL_WRAP_TABLE(container)->state.children;
  for (GtkWidget* child : children) callback(child, data);
}

template <typename T>
void update_layout_property(QelWrapTable* self, const char* name, T& field, T value) {
  if (glue::update_property(self, name, field, value)) gtk_widget_queue_resize(GTK_WIDGET(self));
}

}  // namespace

static void qel_wrap_table_class_init(QelWrapTableClass* klass) {
  // Comes before the property specs, whose names and descriptions are translated while the list is
  // being built.
  qel_bind_text_domain_once();
  GTK_WIDGET_CLASS(klass)->size_request = size_request;
  GTK_WIDGET_CLASS(klass)->size_allocate = size_allocate;
  GTK_CONTAINER_CLASS(klass)->add = add;
  GTK_CONTAINER_CLASS(klass)->remove = remove;
  GTK_CONTAINER_CLASS(klass)->forall = forall;

  glue::install_properties<QelWrapTable>(
      klass,
      {{g_param_spec_uint("col-spacing", _("Column spacing"),
                          _("The amount of space between two consecutive columns"), 0, G_MAXUINT, 0,
                          glue::kReadWrite),
        qel_wrap_table_get_col_spacing, qel_wrap_table_set_col_spacing},
       {g_param_spec_uint("row-spacing", _("Row spacing"),
                          _("The amount of space between two consecutive rows"), 0, G_MAXUINT, 0,
                          glue::kReadWrite),
        qel_wrap_table_get_row_spacing, qel_wrap_table_set_row_spacing},
       {g_param_spec_boolean("homogeneous", _("Homogeneous"),
                             _("Whether the children should be all the same size"), FALSE, glue::kReadWrite),
        qel_wrap_table_get_homogeneous, qel_wrap_table_set_homogeneous}});
}

static void qel_wrap_table_init(QelWrapTable* self) {
  // Without a window of its own the table shares its parent's coordinates, which is why
  // size_allocate places the children from allocation->x and allocation->y and not from 0.
  gtk_widget_set_has_window(GTK_WIDGET(self), FALSE);
}

GtkWidget* qel_wrap_table_new(bool homogeneous) {
  return glue::create<GtkWidget>(QEL_TYPE_WRAP_TABLE, "homogeneous", homogeneous);
}

guint qel_wrap_table_get_col_spacing(QelWrapTable* table) {
  g_return_val_if_fail(QEL_IS_WRAP_TABLE(table), 0);
  return table->state.col_spacing;
}

void qel_wrap_table_set_col_spacing(QelWrapTable* table, guint spacing) {
  g_return_if_fail(QEL_IS_WRAP_TABLE(table));
  update_layout_property(table, "col-spacing", table->state.col_spacing, spacing);
}

guint qel_wrap_table_get_row_spacing(QelWrapTable* table) {
  g_return_val_if_fail(QEL_IS_WRAP_TABLE(table), 0);
  return table->state.row_spacing;
}

void qel_wrap_table_set_row_spacing(QelWrapTable* table, guint spacing) {
  g_return_if_fail(QEL_IS_WRAP_TABLE(table));
  update_layout_property(table, "row-spacing", table->state.row_spacing, spacing);
}

bool qel_wrap_table_get_homogeneous(QelWrapTable* table) {
  g_return_val_if_fail(QEL_IS_WRAP_TABLE(table), false);
  return table->state.homogeneous;
}

void qel_wrap_table_set_homogeneous(QelWrapTable* table, bool homogeneous) {
  g_return_if_fail(QEL_IS_WRAP_TABLE(table));
  update_layout_property(table, "homogeneous", table->state.homogeneous, homogeneous);
}

int qel_wrap_table_get_num_fitting(int available, int spacing, int max_child_size) {
  g_return_val_if_fail(spacing >= 0, 0);
  g_return_val_if_fail(max_child_size > 0, 0);
  // One spacing is added to the available space because the last column has no gap after it. With
  // 310 available, a spacing of 10 and slots of 70, 320 / 80 gives 4 columns, which fill 4 * 70 +
  // 3 * 10 = 310 exactly. Negative space counts as 0, and the result is never below 1, so a slot
  // wider than the table still gets a column.
  return std::max(1, (std::max(available, 0) + spacing) / (max_child_size + spacing));
}

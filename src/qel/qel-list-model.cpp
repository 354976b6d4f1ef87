#include "qel/qel-list-model.h"

#include "glue/glue.h"

// An iterator carries its row's identity (if the model has such) and the row number it last had.

static void tree_model_init(GtkTreeModelIface* iface);
GLUE_DEFINE_ABSTRACT_TYPE(QelListModel, qel_list_model, G_TYPE_OBJECT, {GTK_TYPE_TREE_MODEL, tree_model_init})

namespace {

QelListModelClass* slots(gpointer model) {
  return glue::class_of<QelListModelClass>(model);
}

int count_rows(GtkTreeModel* model) {
  return slots(model)->get_n_rows(QEL_LIST_MODEL(model));
}

gboolean point_at(GtkTreeModel* model, GtkTreeIter* iter, int row) {
  const bool exists = row >= 0 && row < count_rows(model);
  *iter = exists ? qel_list_model_get_iter(QEL_LIST_MODEL(model), row) : GtkTreeIter{};
  return exists;
}

glue::Owned<GtkTreePath> path_of(int row) {
  return glue::own(gtk_tree_path_new_from_indices(row, -1));
}

void get_value(GtkTreeModel* model, GtkTreeIter* iter, int column, GValue* value) {
  g_return_if_fail(column >= 0 && column < slots(model)->n_columns);
  g_value_init(value, slots(model)->get_column_type(column));
  const int row = qel_list_model_get_row(QEL_LIST_MODEL(model), iter);
  g_return_if_fail(row >= 0);
  slots(model)->get_value(QEL_LIST_MODEL(model), row, column, value);
}

}  // namespace

static void tree_model_init(GtkTreeModelIface* iface) {
  iface->get_flags = [](GtkTreeModel* model) {
    return slots(model)->get_row_id ? GTK_TREE_MODEL_LIST_ONLY | GTK_TREE_MODEL_ITERS_PERSIST
                                    : GTK_TREE_MODEL_LIST_ONLY;
  };
  iface->get_n_columns = [](GtkTreeModel* model) { return slots(model)->n_columns; };
  iface->get_column_type = [](GtkTreeModel* model, int column) -> GType {
    g_return_val_if_fail(column >= 0 && column < slots(model)->n_columns, G_TYPE_INVALID);
    return slots(model)->get_column_type(column);
  };
  iface->get_iter = [](GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
    return point_at(model, iter,
                    gtk_tree_path_get_depth(path) == 1 ? gtk_tree_path_get_indices(path)[0] : -1);
  };
  iface->get_path = [](GtkTreeModel* model, GtkTreeIter* iter) {
    const int row = qel_list_model_get_row(QEL_LIST_MODEL(model), iter);
    return row < 0 ? nullptr : path_of(row).release();
  };
  iface->get_value = get_value;
  iface->iter_next = [](GtkTreeModel* model, GtkTreeIter* iter) {
    const int row = qel_list_model_get_row(QEL_LIST_MODEL(model), iter);
    return point_at(model, iter, row < 0 ? -1 : row + 1);
  };
  iface->iter_children = [](GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
    return point_at(model, iter, parent ? -1 : 0);
  };
  iface->iter_nth_child = [](GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, int row) {
    return point_at(model, iter, parent ? -1 : row);
  };
  iface->iter_n_children = [](GtkTreeModel* model, GtkTreeIter* iter) {
    return iter ? 0 : count_rows(model);
  };
  iface->iter_has_child = [](GtkTreeModel*, GtkTreeIter*) -> gboolean { return FALSE; };
  iface->iter_parent = [](GtkTreeModel*, GtkTreeIter*, GtkTreeIter*) -> gboolean { return FALSE; };
}

static void qel_list_model_class_init(QelListModelClass*) {}

static void qel_list_model_init(QelListModel* self) {
  self->state.stamp = g_random_int_range(1, G_MAXINT32);
}

GtkTreeIter qel_list_model_get_iter(QelListModel* model, int row) {
  const auto get_row_id = slots(model)->get_row_id;
  return {model->state.stamp, get_row_id ? get_row_id(model, row) : nullptr, GINT_TO_POINTER(row), nullptr};
}

int qel_list_model_get_row(QelListModel* model, const GtkTreeIter* iter) {
  g_return_val_if_fail(iter->stamp == model->state.stamp, -1);
  const QelListModelClass* klass = slots(model);
  const int row = GPOINTER_TO_INT(iter->user_data2);
  const bool exists = row < klass->get_n_rows(model);
  if (!klass->get_row_id) return exists ? row : -1;
  return exists && klass->get_row_id(model, row) == iter->user_data ? row
                                                                    : klass->find_row(model, iter->user_data);
}

void qel_list_model_row_inserted(QelListModel* model, int row) {
  GtkTreeIter iter = qel_list_model_get_iter(model, row);
  gtk_tree_model_row_inserted(GTK_TREE_MODEL(model), path_of(row).get(), &iter);
}

void qel_list_model_row_changed(QelListModel* model, int row) {
  GtkTreeIter iter = qel_list_model_get_iter(model, row);
  gtk_tree_model_row_changed(GTK_TREE_MODEL(model), path_of(row).get(), &iter);
}

void qel_list_model_row_deleted(QelListModel* model, int row) {
  gtk_tree_model_row_deleted(GTK_TREE_MODEL(model), path_of(row).get());
}

void qel_list_model_rows_reordered(QelListModel* model, std::span<int> new_order) {
  if (new_order.empty()) return;
  gtk_tree_model_rows_reordered(GTK_TREE_MODEL(model), glue::own(gtk_tree_path_new()).get(), nullptr,
                                new_order.data());
}

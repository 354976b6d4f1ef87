// The base of every flat GtkTreeModel. A subclass keeps its rows as it likes, answers by row number, and
// reports each change after making it; this class speaks paths and iterators to GTK.
#pragma once

#include <span>

#include "glue/type.h"

#define QEL_TYPE_LIST_MODEL (qel_list_model_get_type())
GLUE_DECLARE_TYPE(QelListModel, qel_list_model, QEL, LIST_MODEL)

struct QelListModel {
  GObject parent;
  struct State {
    int stamp = 0;
  } state;
};

struct QelListModelClass {
  GObjectClass parent;

  int n_columns;
  GType (*get_column_type)(int column);
  int (*get_n_rows)(QelListModel* model);
  // `value` is already initialised to the column's type.
  void (*get_value)(QelListModel* model, int row, int column, GValue* value);

  // Optional, as a pair: a row's lasting identity, and the row that has it now (-1 when gone). With them
  // iterators persist; find_row is asked only about an iterator whose row has moved.
  gpointer (*get_row_id)(QelListModel* model, int row);
  int (*find_row)(QelListModel* model, gpointer id);
};

GtkTreeIter qel_list_model_get_iter(QelListModel* model, int row);

// The row that an iterator points to, or -1.
int qel_list_model_get_row(QelListModel* model, const GtkTreeIter* iter);

void qel_list_model_row_inserted(QelListModel* model, int row);
void qel_list_model_row_changed(QelListModel* model, int row);
void qel_list_model_row_deleted(QelListModel* model, int row);

// `new_order[new row] == old row`, for all rows.
void qel_list_model_rows_reordered(QelListModel* model, std::span<int> new_order);

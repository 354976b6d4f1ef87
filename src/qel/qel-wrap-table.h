// A container that lays its children out left to right in equal slots and wraps at its right edge.
// It asks for no width; the height it asks for follows from the width it was last given.
#pragma once

#include "glue/type.h"

#define QEL_TYPE_WRAP_TABLE (qel_wrap_table_get_type())
GLUE_DECLARE_TYPE(QelWrapTable, qel_wrap_table, QEL, WRAP_TABLE)

// In a homogeneous table every child fills its slot; otherwise it keeps the size it asked for.
GtkWidget* qel_wrap_table_new(bool homogeneous);

guint qel_wrap_table_get_col_spacing(QelWrapTable* table);
void qel_wrap_table_set_col_spacing(QelWrapTable* table, guint spacing);

guint qel_wrap_table_get_row_spacing(QelWrapTable* table);
void qel_wrap_table_set_row_spacing(QelWrapTable* table, guint spacing);

bool qel_wrap_table_get_homogeneous(QelWrapTable* table);
void qel_wrap_table_set_homogeneous(QelWrapTable* table, bool homogeneous);

// How many slots of a size fit into the available space; at least one.
int qel_wrap_table_get_num_fitting(int available, int spacing, int max_child_size);

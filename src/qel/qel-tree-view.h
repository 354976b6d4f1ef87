// A GtkTreeView with a single-click mode. It also keeps a multiple selection when a press lands on one of
// its rows, so that they can be dragged together.
#pragma once

#include "glue/type.h"

#define QEL_TYPE_TREE_VIEW (qel_tree_view_get_type())
GLUE_DECLARE_TYPE(QelTreeView, qel_tree_view, QEL, TREE_VIEW)

GtkWidget* qel_tree_view_new();

// Whether one click activates a row.
bool qel_tree_view_get_single_click(QelTreeView* tree_view);
void qel_tree_view_set_single_click(QelTreeView* tree_view, bool single_click);

// How many milliseconds of resting on a row select it in the single-click mode; 0 for never.
guint qel_tree_view_get_single_click_timeout(QelTreeView* tree_view);
void qel_tree_view_set_single_click_timeout(QelTreeView* tree_view, guint single_click_timeout);

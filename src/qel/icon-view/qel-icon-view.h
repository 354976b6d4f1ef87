// A grid of items, one for each row of a flat model, drawn by the renderers packed through GtkCellLayout.
//
// It is made for models of a million rows. It keeps four bytes for each, and measures a row when it comes
// into sight; until then the row takes a typical amount of room. The model should find its n-th row quickly.
//
// The items lie in a window as large as the whole layout, which scrolling moves. Pointer and expose events
// carry that window's coordinates, called icon coordinates here; drag signals carry widget coordinates.
//
// Signals: "item-activated" (GtkTreePath*), "selection-changed", and the key-binding signals of the class.
#pragma once

#include <functional>
#include <vector>

#include "glue/type.h"
#include "qel/qel-enum-types.h"

#define QEL_TYPE_ICON_VIEW (qel_icon_view_get_type())
GLUE_DECLARE_TYPE(QelIconView, qel_icon_view, QEL, ICON_VIEW)

GtkWidget* qel_icon_view_new();
GtkWidget* qel_icon_view_new_with_model(GtkTreeModel* model);

// ---- Model and appearance

// The model must be list-only. Replacing it resets the search column.
GtkTreeModel* qel_icon_view_get_model(QelIconView* icon_view);
void qel_icon_view_set_model(QelIconView* icon_view, GtkTreeModel* model);

// Call this when the renderers would give other sizes than before.
void qel_icon_view_invalidate_sizes(QelIconView* icon_view);

// Model columns shown by renderers that the view packs itself; -1 for none.
int qel_icon_view_get_text_column(QelIconView* icon_view);
void qel_icon_view_set_text_column(QelIconView* icon_view, int column);
int qel_icon_view_get_markup_column(QelIconView* icon_view);
void qel_icon_view_set_markup_column(QelIconView* icon_view, int column);
int qel_icon_view_get_pixbuf_column(QelIconView* icon_view);
void qel_icon_view_set_pixbuf_column(QelIconView* icon_view, int column);

// Rows fill left to right and scroll vertically; columns fill top to bottom and scroll horizontally.
QelIconViewLayoutMode qel_icon_view_get_layout_mode(QelIconView* icon_view);
void qel_icon_view_set_layout_mode(QelIconView* icon_view, QelIconViewLayoutMode layout_mode);

// How the cells of one item follow each other, and the space between them.
GtkOrientation qel_icon_view_get_orientation(QelIconView* icon_view);
void qel_icon_view_set_orientation(QelIconView* icon_view, GtkOrientation orientation);
int qel_icon_view_get_spacing(QelIconView* icon_view);
void qel_icon_view_set_spacing(QelIconView* icon_view, int spacing);

// For the rows layout; -1 stands for as many columns as fit, and for the width of the widest item.
int qel_icon_view_get_columns(QelIconView* icon_view);
void qel_icon_view_set_columns(QelIconView* icon_view, int columns);
int qel_icon_view_get_item_width(QelIconView* icon_view);
void qel_icon_view_set_item_width(QelIconView* icon_view, int item_width);

// The rows layout spreads its items evenly, so there the column spacing and the margin place nothing.
int qel_icon_view_get_row_spacing(QelIconView* icon_view);
void qel_icon_view_set_row_spacing(QelIconView* icon_view, int row_spacing);
int qel_icon_view_get_column_spacing(QelIconView* icon_view);
void qel_icon_view_set_column_spacing(QelIconView* icon_view, int column_spacing);
int qel_icon_view_get_margin(QelIconView* icon_view);
void qel_icon_view_set_margin(QelIconView* icon_view, int margin);

// ---- Selection and activation

GtkSelectionMode qel_icon_view_get_selection_mode(QelIconView* icon_view);
void qel_icon_view_set_selection_mode(QelIconView* icon_view, GtkSelectionMode mode);

// These take constant time, but each change emits "selection-changed".
void qel_icon_view_select_path(QelIconView* icon_view, GtkTreePath* path);
void qel_icon_view_unselect_path(QelIconView* icon_view, GtkTreePath* path);
bool qel_icon_view_path_is_selected(QelIconView* icon_view, GtkTreePath* path);

void qel_icon_view_select_all(QelIconView* icon_view);
void qel_icon_view_unselect_all(QelIconView* icon_view);

// In model order. For a big selection the row numbers are much cheaper than the paths.
std::vector<glue::Owned<GtkTreePath>> qel_icon_view_get_selected_items(QelIconView* icon_view);
std::vector<int> qel_icon_view_get_selected_rows(QelIconView* icon_view);
void qel_icon_view_selected_foreach(QelIconView* icon_view,
                                    const std::function<void(QelIconView*, GtkTreePath*)>& function);

void qel_icon_view_item_activated(QelIconView* icon_view, GtkTreePath* path);

// In the single-click mode one click activates, and resting on an item for the timeout (in milliseconds,
// 0 for never) selects it.
bool qel_icon_view_get_single_click(QelIconView* icon_view);
void qel_icon_view_set_single_click(QelIconView* icon_view, bool single_click);
guint qel_icon_view_get_single_click_timeout(QelIconView* icon_view);
void qel_icon_view_set_single_click_timeout(QelIconView* icon_view, guint single_click_timeout);

// ---- Cursor, scrolling and geometry. Any out parameter may be null.

// Moves the keyboard cursor and scrolls to it, leaving the selection alone. Editing needs a cell.
void qel_icon_view_set_cursor(QelIconView* icon_view, GtkTreePath* path, GtkCellRenderer* cell,
                              bool start_editing);
bool qel_icon_view_get_cursor(QelIconView* icon_view, glue::Owned<GtkTreePath>* path, GtkCellRenderer** cell);

// Without alignment it scrolls as little as it can. A view that is not laid out yet does it once it is.
void qel_icon_view_scroll_to_path(QelIconView* icon_view, GtkTreePath* path, bool use_align, float row_align,
                                  float col_align);

// The item with a cell at a point in widget coordinates, or null.
glue::Owned<GtkTreePath> qel_icon_view_get_path_at_pos(QelIconView* icon_view, int x, int y);

// The same for a point in icon coordinates, such as that of a button event.
bool qel_icon_view_get_item_at_pos(QelIconView* icon_view, int x, int y, glue::Owned<GtkTreePath>* path,
                                   GtkCellRenderer** cell);

// The rectangle of the item at the path, in widget coordinates; false when there is none.
bool qel_icon_view_get_item_area(QelIconView* icon_view, GtkTreePath* path, GdkRectangle* area);

bool qel_icon_view_get_visible_range(QelIconView* icon_view, glue::Owned<GtkTreePath>* start_path,
                                     glue::Owned<GtkTreePath>* end_path);

void qel_icon_view_widget_to_icon_coords(QelIconView* icon_view, int wx, int wy, int* ix, int* iy);
void qel_icon_view_icon_to_widget_coords(QelIconView* icon_view, int ix, int iy, int* wx, int* wy);

// ---- Type-ahead search. An empty function restores the default.

// As in GtkTreeView, the result is false when the row matches the key.
using QelIconViewSearchEqualFunc =
    std::function<bool(GtkTreeModel* model, int column, const char* key, GtkTreeIter* iter)>;
using QelIconViewSearchPositionFunc = std::function<void(QelIconView* icon_view, GtkWidget* search_window)>;

bool qel_icon_view_get_enable_search(QelIconView* icon_view);
void qel_icon_view_set_enable_search(QelIconView* icon_view, bool enable_search);

// It should hold the items' labels: the longest texts in it also tell the view which rows may be widest.
int qel_icon_view_get_search_column(QelIconView* icon_view);
void qel_icon_view_set_search_column(QelIconView* icon_view, int search_column);

QelIconViewSearchEqualFunc qel_icon_view_get_search_equal_func(QelIconView* icon_view);
void qel_icon_view_set_search_equal_func(QelIconView* icon_view, QelIconViewSearchEqualFunc function);
QelIconViewSearchPositionFunc qel_icon_view_get_search_position_func(QelIconView* icon_view);
void qel_icon_view_set_search_position_func(QelIconView* icon_view, QelIconViewSearchPositionFunc function);

// ---- Drag and drop

// Marks an item as the target of a drop; null for none. Also for users that do their own drag and drop.
void qel_icon_view_set_drag_dest_item(QelIconView* icon_view, GtkTreePath* path, QelIconViewDropPosition pos);
void qel_icon_view_get_drag_dest_item(QelIconView* icon_view, glue::Owned<GtkTreePath>* path,
                                      QelIconViewDropPosition* pos);

// The item, and the part of it, at a point in widget coordinates.
bool qel_icon_view_get_dest_item_at_pos(QelIconView* icon_view, int drag_x, int drag_y,
                                        glue::Owned<GtkTreePath>* path, QelIconViewDropPosition* pos);

// A picture of the item; null unless the view is realized.
glue::Ref<GdkPixmap> qel_icon_view_create_drag_icon(QelIconView* icon_view, GtkTreePath* path);

// Drag and drop of rows through the model's GtkTreeDragSource and GtkTreeDragDest.
void qel_icon_view_enable_model_drag_source(QelIconView* icon_view, GdkModifierType start_button_mask,
                                            const GtkTargetEntry* targets, int n_targets,
                                            GdkDragAction actions);
void qel_icon_view_enable_model_drag_dest(QelIconView* icon_view, const GtkTargetEntry* targets,
                                          int n_targets, GdkDragAction actions);
void qel_icon_view_unset_model_drag_source(QelIconView* icon_view);
void qel_icon_view_unset_model_drag_dest(QelIconView* icon_view);

bool qel_icon_view_get_reorderable(QelIconView* icon_view);
void qel_icon_view_set_reorderable(QelIconView* icon_view, bool reorderable);

// The icon view's state, and what its source files need of each other. Items are known by their row number.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "glue/glue.h"
#include "qel/icon-view/qel-icon-view-grid.h"
#include "qel/icon-view/qel-icon-view-label-widths.h"
#include "qel/icon-view/qel-icon-view.h"

namespace qel::icon_view {

using Path = glue::Owned<GtkTreePath>;

struct QelIconViewCellInfo {
  glue::Ref<GtkCellRenderer> renderer;
  bool at_end = false;
  std::vector<std::pair<std::string, int>> attributes;  // property and model column
  GtkCellLayoutDataFunc data_function = nullptr;
  std::shared_ptr<void> data;
};

// Every row number that the view remembers. They follow their rows through the model's changes.
struct Marks {
  int anchor = kNone;  // where a range selection starts
  int cursor = kNone;
  int prelight = kNone;
  int pressed = kNone;  // which a release may activate in the single-click mode
  int edited = kNone;
  int drop_target = kNone;
  int scroll_target = kNone;
  int held = kNone;  // stays in place on screen through the pending relayout

  std::array<int*, 8> all() {
    return {&anchor, &cursor, &prelight, &pressed, &edited, &drop_target, &scroll_target, &held};
  }
};

struct Scroller {
  glue::Ref<GtkAdjustment> adjustment;
  glue::Connection value_changed;
};

struct Alignment {
  float row = 0;
  float column = 0;
};

// The editor of a cell, the only child that the view ever has.
struct QelIconViewChild {
  glue::Ref<GtkWidget> editable;
  glue::Ref<GtkCellRenderer> renderer;
  glue::Connection remove_widget;
};

struct RubberBand {
  GdkPoint start{};
  GdkPoint end{};
  Range flipped;             // holds every item that is in the band
  bool items_moved = false;  // since the last update
};

struct Search {
  bool enabled = true;
  int column = -1;
  QelIconViewSearchEqualFunc equal;
  QelIconViewSearchPositionFunc position;
  GtkWidget* window = nullptr;
  GtkWidget* entry = nullptr;
  int match = 0;  // counted from 1
  glue::Connection entry_changed;
  glue::Source hide_timer;
};

struct ModelDrag {
  glue::Ref<GtkTargetList> source_targets;  // set while the view is a source
  GdkDragAction source_actions{};
  glue::Ref<GtkTargetList> dest_targets;  // set while the view is a destination
  bool reorderable = false;
};

}  // namespace qel::icon_view

struct QelIconView {
  GtkContainer parent;
  struct State {
    glue::Ref<GtkTreeModel> model;
    std::array<glue::Connection, 4> model_connections;
    qel::icon_view::Items items;
    qel::icon_view::Marks marks;

    std::vector<qel::icon_view::QelIconViewCellInfo> cells;
    int cursor_cell = qel::icon_view::kNone;
    int text_column = -1;
    int markup_column = -1;
    int pixbuf_column = -1;
    GtkCellRenderer* text_cell = nullptr;
    GtkCellRenderer* pixbuf_cell = nullptr;
    qel::icon_view::QelIconViewChild editing;

    qel::icon_view::Metrics settings;  // as set by the properties; the grid has those it was arranged with
    qel::icon_view::Grid grid{items};
    bool layout_stale = false;
    bool needs_survey = false;
    bool changed_in_sight = false;
    std::optional<qel::icon_view::LabelWidths> label_widths;  // in the widget's font, made when first needed
    glue::Source relayout_timer;
    int held_offset = 0;  // of the held item's line, in the stale layout
    qel::icon_view::Range in_sight;

    GdkWindow* bin_window = nullptr;
    qel::icon_view::Scroller horizontal;
    qel::icon_view::Scroller vertical;
    std::optional<qel::icon_view::Alignment> scroll_alignment;  // for the scroll target
    glue::Source auto_scroll;                                   // for the rubber band or a drag

    GtkSelectionMode selection_mode = GTK_SELECTION_SINGLE;
    guint pressed_button = 0;
    bool draw_focus = false;  // only after keyboard use
    std::optional<qel::icon_view::RubberBand> band;

    GdkPoint press{};
    bool single_click = false;
    guint single_click_timeout = 0;
    glue::Source hover_timer;

    qel::icon_view::Search search;
    qel::icon_view::ModelDrag drag;
    QelIconViewDropPosition drop_position = QEL_ICON_VIEW_NO_DROP;
  } state;
};

struct QelIconViewClass {
  GtkContainerClass parent;

  void (*set_scroll_adjustments)(QelIconView* self, GtkAdjustment* horizontal, GtkAdjustment* vertical);
  void (*item_activated)(QelIconView* self, GtkTreePath* path);
  void (*selection_changed)(QelIconView* self);
  void (*select_all)(QelIconView* self);
  void (*unselect_all)(QelIconView* self);
  void (*select_cursor_item)(QelIconView* self);
  void (*toggle_cursor_item)(QelIconView* self);
  gboolean (*move_cursor)(QelIconView* self, GtkMovementStep step, int count);
  gboolean (*activate_cursor_item)(QelIconView* self);
  gboolean (*start_interactive_search)(QelIconView* self);
};

namespace qel::icon_view {

// Null for kNone, and the other way round.
inline Path path_of(int index) {
  return index == kNone ? nullptr : glue::own(gtk_tree_path_new_from_indices(index, -1));
}

inline int index_of(GtkTreePath* path) {
  return path && gtk_tree_path_get_depth(path) > 0 ? gtk_tree_path_get_indices(path)[0] : kNone;
}

// For out parameters that may be null.
template <typename T, typename Value>
void give(T* location, Value&& value) {
  if (location) *location = std::forward<Value>(value);
}

inline GdkPoint point_of(double x, double y) {
  return {static_cast<int>(x), static_cast<int>(y)};
}

// qel-icon-view.cpp
GtkWidgetClass* parent_widget_class();
void emit_selection_changed(QelIconView* self);
void emit_item_activated(QelIconView* self, int index);

// qel-icon-view-cells.cpp
void init_cell_layout(GtkCellLayoutIface* iface);
int position_of_cell(QelIconView* self, GtkCellRenderer* renderer);
GtkCellRenderer* renderer_at(QelIconView* self, int position);
std::vector<CellStyle> cell_styles(QelIconView* self);
bool set_cell_data(QelIconView* self, int index);  // false when there is no such row
void measure_item(QelIconView* self, int index);
GtkCellRendererMode cell_mode(QelIconView* self, int index, int position);  // inert when hidden
void activate_cell(QelIconView* self, int index, int position, GdkEvent* event);
void start_editing(QelIconView* self, int index, int position, GdkEvent* event);
void stop_editing(QelIconView* self, bool cancel);
void remove_editable(QelIconView* self);
void allocate_editable(QelIconView* self);

// qel-icon-view-layout.cpp
void init_layout(QelIconViewClass* klass);
void queue_relayout(QelIconView* self);  // before the items change
void ensure_layout(QelIconView* self);
void measure_line(QelIconView* self, int line);
Place place_of(QelIconView* self, int index);
std::optional<Hit> item_at(QelIconView* self, GdkPoint point);
std::optional<Hit> cell_at(QelIconView* self, GdkPoint point);
GdkPoint scroll_position(QelIconView* self);
GdkPoint to_icon_coords(QelIconView* self, int x, int y);
void scroll_by(GtkAdjustment* adjustment, double distance);
void scroll_to_item(QelIconView* self, int index, int reference, bool partly = false);
void scroll_to_target(QelIconView* self);
void place_bin_window(QelIconView* self);

// qel-icon-view-draw.cpp
gboolean qel_icon_view_expose_event(GtkWidget* widget, GdkEventExpose* event);
void redraw_item(QelIconView* self, int index);

// qel-icon-view-selection.cpp. Those that return whether something changed emit nothing.
bool set_selected(QelIconView* self, int index, bool selected);
bool clear_selection(QelIconView* self);
bool select_range(QelIconView* self, int from, int to);
void select_item(QelIconView* self, int index);
void unselect_item(QelIconView* self, int index);
void set_cursor_item(QelIconView* self, int index, int cell);

// qel-icon-view-pointer.cpp
void init_pointer(GtkWidgetClass* klass);
void clear_prelight(QelIconView* self);

// qel-icon-view-rubber-band.cpp
GdkRectangle band_rectangle(const RubberBand& band);
void start_rubber_band(QelIconView* self, GdkPoint point);
void drag_rubber_band(QelIconView* self, GdkPoint pointer);
void update_rubber_band(QelIconView* self);
void stop_rubber_band(QelIconView* self);

// qel-icon-view-keyboard.cpp
void init_keyboard(QelIconViewClass* klass);

// qel-icon-view-search.cpp
gboolean start_interactive_search(QelIconView* self);
bool start_search_with_key(QelIconView* self, GdkEventKey* event);
void hide_search(QelIconView* self);
void destroy_search(QelIconView* self);

// qel-icon-view-dnd.cpp
void init_drag_and_drop(GtkWidgetClass* klass);
void maybe_begin_drag(QelIconView* self, GdkEventMotion* event);

}  // namespace qel::icon_view

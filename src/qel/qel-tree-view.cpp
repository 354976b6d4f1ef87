#include "qel/qel-tree-view.h"

#include <optional>

#include "glue/glue.h"
#include "qel/qel-single-click.h"
#include "qel/qel-utils.h"

namespace {

// While it lives, no row changes its selection. Moving the cursor selects one row alone; forbidding that is
// far cheaper than selecting a hundred thousand rows again, with a signal for each.
class SelectionLock {
 public:
  // Through the field, because GTK's setter would destroy the data of a function that the owner has set.
  explicit SelectionLock(GtkTreeSelection* selection)
      : selection_(glue::retain(selection)), owners_function_(std::exchange(selection->user_func, refuse)) {}
  SelectionLock(const SelectionLock&) = delete;
  SelectionLock& operator=(const SelectionLock&) = delete;
  ~SelectionLock() { selection_->user_func = owners_function_; }

 private:
  static gboolean refuse(GtkTreeSelection*, GtkTreeModel*, GtkTreePath*, gboolean, gpointer) { return FALSE; }

  glue::Ref<GtkTreeSelection> selection_;
  GtkTreeSelectionFunc owners_function_;
};

}  // namespace

struct QelTreeView {
  GtkTreeView parent;
  struct State {
    bool single_click = false;
    guint single_click_timeout = 0;
    bool release_activates = false;
    bool release_collapses = false;  // a plain press on a selected row kept the others for a drag
    bool in_press = false;
    std::optional<SelectionLock> press_lock;
    glue::Owned<GtkTreePath> hover_path;
    glue::Source hover_timer;
    glue::Weak<GtkWidget> search_window;  // GTK's type-ahead popup, which the view owns
    glue::Connection search_window_event;
  } state;
};
GLUE_DEFINE_TYPE(QelTreeView, qel_tree_view, GTK_TYPE_TREE_VIEW)

namespace {

struct Spot {
  glue::Owned<GtkTreePath> path;
  GtkTreeViewColumn* column = nullptr;
};

GtkWidgetClass* parent_class() {
  return GTK_WIDGET_CLASS(qel_tree_view_parent_class);
}

GtkTreeSelection* selection_of(QelTreeView* self) {
  return gtk_tree_view_get_selection(GTK_TREE_VIEW(self));
}

GdkWindow* bin_window(QelTreeView* self) {
  return gtk_tree_view_get_bin_window(GTK_TREE_VIEW(self));
}

bool has_modifiers(guint state) {
  return state & gtk_accelerator_get_default_mod_mask();
}

Spot spot_at(QelTreeView* self, double x, double y) {
  GtkTreePath* path = nullptr;
  GtkTreeViewColumn* column = nullptr;
  gtk_tree_view_get_path_at_pos(GTK_TREE_VIEW(self), static_cast<int>(x), static_cast<int>(y), &path, &column,
                                nullptr, nullptr);
  return {glue::own(path), column};
}

Spot cursor_of(QelTreeView* self) {
  GtkTreePath* path = nullptr;
  GtkTreeViewColumn* column = nullptr;
  gtk_tree_view_get_cursor(GTK_TREE_VIEW(self), &path, &column);
  return {glue::own(path), column};
}

bool is_selected(QelTreeView* self, GtkTreePath* path) {
  return path && gtk_tree_selection_path_is_selected(selection_of(self), path);
}

void clear_hover(QelTreeView* self) {
  self->state.hover_timer.reset();
  if (std::exchange(self->state.hover_path, nullptr)) qel_single_click_show_hand(bin_window(self), false);
}

gboolean button_press(GtkWidget* widget, GdkEventButton* event) {
  auto* self = QEL_TREE_VIEW(widget);
  auto& s = self->state;
  s.release_activates = false;
  s.release_collapses = false;
  s.hover_timer.reset();
  if (event->window != bin_window(self)) return parent_class()->button_press_event(widget, event);

  const Spot spot = spot_at(self, event->x, event->y);
  const bool plain = !has_modifiers(event->state);
  if (plain && !spot.path) gtk_tree_selection_unselect_all(selection_of(self));
  if (s.single_click && event->type == GDK_2BUTTON_PRESS) return TRUE;
  if (plain && event->type == GDK_BUTTON_PRESS) {
    s.release_activates = s.single_click && event->button == 1;
    s.release_collapses = is_selected(self, spot.path.get());
    if (s.release_collapses) s.press_lock.emplace(selection_of(self));
  }

  s.in_press = true;
  const gboolean handled = parent_class()->button_press_event(widget, event);
  s.in_press = false;
  s.press_lock.reset();
  return handled;
}

// GtkTreeView spots a double click by itself, and activates the row inside the second plain press.
void before_row_activated(QelTreeView* self) {
  auto& s = self->state;
  s.press_lock.reset();
  if (s.in_press && s.single_click) g_signal_stop_emission_by_name(self, "row-activated");
}

gboolean button_release(GtkWidget* widget, GdkEventButton* event) {
  auto* self = QEL_TREE_VIEW(widget);
  auto& s = self->state;
  const glue::Weak alive(widget);
  if (event->window == bin_window(self)) {
    const Spot spot = spot_at(self, event->x, event->y);
    if (s.single_click && std::exchange(s.release_activates, false)) {
      if (spot.path) gtk_tree_view_row_activated(GTK_TREE_VIEW(self), spot.path.get(), spot.column);
    } else if (std::exchange(s.release_collapses, false) && !has_modifiers(event->state) &&
               is_selected(self, spot.path.get())) {
      // The press kept the other rows for a drag that did not come.
      gtk_tree_view_set_cursor(GTK_TREE_VIEW(self), spot.path.get(), spot.column, FALSE);
    }
  }
  return !alive || parent_class()->button_release_event(widget, event);
}

// GTK's type-ahead popup hides on a press and gives a press on the rows to the tree view's own handler
// alone, so that nobody's menu opens and the middle button does nothing. The press goes through the
// signals instead, as if the popup had not been there.
bool search_window_event(QelTreeView* self, GtkWidget* window, GdkEvent* event) {
  if (event->type != GDK_BUTTON_PRESS || event->button.window != bin_window(self)) return false;
  const glue::Weak alive(GTK_WIDGET(self));
  GdkEvent* hide = gdk_event_new(GDK_DELETE);  // which GTK answers by hiding the popup as a press would
  hide->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  hide->any.send_event = TRUE;
  gtk_widget_event(window, hide);
  gdk_event_free(hide);
  if (alive) gtk_propagate_event(GTK_WIDGET(self), event);
  return true;
}

// GTK makes the popup when it is first needed, for a key, and tells nobody: it is the popup window whose
// handlers GTK connected for this view.
void watch_search_window(QelTreeView* self) {
  auto& s = self->state;
  if (s.search_window) return;
  for (GtkWidget* window : glue::take_list<GtkWidget>(gtk_window_list_toplevels())) {
    if (GTK_WINDOW(window)->type != GTK_WINDOW_POPUP ||
        !g_signal_handler_find(window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, self))
      continue;
    s.search_window.reset(window);
    s.search_window_event = glue::connect(window, "event", [self, window](GdkEvent* event) {
      return search_window_event(self, window, event);
    });
    return;
  }
}

gboolean key_press(GtkWidget* widget, GdkEventKey* event) {
  const glue::Weak alive(widget);
  const gboolean handled = parent_class()->key_press_event(widget, event);
  if (alive) watch_search_window(QEL_TREE_VIEW(widget));
  return handled;
}

void hover_elapsed(QelTreeView* self, guint modifiers) {
  GtkTreeView* view = GTK_TREE_VIEW(self);
  GtkTreeModel* model = gtk_tree_view_get_model(view);
  GtkTreeIter iter;
  if (!gtk_widget_has_focus(GTK_WIDGET(self)) || !self->state.single_click || !model ||
      !gtk_tree_model_get_iter(model, &iter, self->state.hover_path.get()))
    return;

  const auto row = glue::own(gtk_tree_path_copy(self->state.hover_path.get()));
  const Spot cursor = cursor_of(self);
  GtkTreeSelection* selection = selection_of(self);
  const GtkSelectionMode mode = gtk_tree_selection_get_mode(selection);
  const bool selected = is_selected(self, row.get());
  const bool extends = mode == GTK_SELECTION_MULTIPLE && (modifiers & GDK_SHIFT_MASK);
  const bool toggles = !extends && (modifiers & GDK_CONTROL_MASK) &&
                       (mode == GTK_SELECTION_MULTIPLE || (mode == GTK_SELECTION_SINGLE && selected));
  gtk_tree_view_scroll_to_cell(view, row.get(), nullptr, FALSE, 0, 0);

  if (extends && selected) return;
  if (extends && cursor.path) {
    gtk_tree_selection_unselect_all(selection);
    gtk_tree_selection_select_range(selection, row.get(), cursor.path.get());
    return;
  }
  {
    std::optional<SelectionLock> lock;
    if (selected || toggles) lock.emplace(selection);
    gtk_tree_view_set_cursor(view, row.get(), cursor.column, FALSE);
  }
  if (toggles)
    (selected ? gtk_tree_selection_unselect_path : gtk_tree_selection_select_path)(selection, row.get());
}

void hover(QelTreeView* self, glue::Owned<GtkTreePath> path, guint modifiers) {
  auto& s = self->state;
  if (!path) return clear_hover(self);
  if (s.hover_path && gtk_tree_path_compare(s.hover_path.get(), path.get()) == 0) return;
  s.hover_path = std::move(path);
  qel_single_click_show_hand(bin_window(self), true);
  if (s.single_click_timeout == 0) return;
  s.hover_timer = glue::timeout(G_PRIORITY_LOW, s.single_click_timeout,
                                [self, modifiers] { hover_elapsed(self, modifiers); });
}

gboolean motion_notify(GtkWidget* widget, GdkEventMotion* event) {
  auto* self = QEL_TREE_VIEW(widget);
  if (self->state.single_click && event->window == bin_window(self))
    hover(self, spot_at(self, event->x, event->y).path, event->state);
  return parent_class()->motion_notify_event(widget, event);
}

gboolean leave_notify(GtkWidget* widget, GdkEventCrossing* event) {
  clear_hover(QEL_TREE_VIEW(widget));
  QEL_TREE_VIEW(widget)->state.release_activates = false;
  return parent_class()->leave_notify_event(widget, event);
}

void drag_begin(GtkWidget* widget, GdkDragContext* context) {
  QEL_TREE_VIEW(widget)->state.release_activates = false;
  QEL_TREE_VIEW(widget)->state.release_collapses = false;
  parent_class()->drag_begin(widget, context);
}

// Gaining the focus puts the cursor on a row without selecting it. GTK then ignores a key that would move
// the cursor onto the row where it is, such as Home at the first row, yet the key should select that row.
// In a new listing there is no cursor before the key: GTK puts it on the first row as it takes the focus.
gboolean move_cursor(GtkTreeView* view, GtkMovementStep step, int count) {
  auto* self = QEL_TREE_VIEW(view);
  clear_hover(self);
  const Spot before = cursor_of(self);
  const gboolean handled = GTK_TREE_VIEW_CLASS(qel_tree_view_parent_class)->move_cursor(view, step, count);
  const Spot after = cursor_of(self);
  GdkModifierType state{};
  gtk_get_current_event_state(&state);
  if (handled && after.path &&
      (!before.path || gtk_tree_path_compare(before.path.get(), after.path.get()) == 0) &&
      !(state & GDK_CONTROL_MASK) && !is_selected(self, after.path.get()))
    gtk_tree_view_set_cursor(view, after.path.get(), after.column, FALSE);
  return handled;
}

// A list has no parent rows; GTK would lose a copy of the cursor's path looking for one on each BackSpace,
// which is the key that opens the parent folder.
gboolean select_cursor_parent(GtkTreeView* view) {
  GtkTreeModel* model = gtk_tree_view_get_model(view);
  if (model && (gtk_tree_model_get_flags(model) & GTK_TREE_MODEL_LIST_ONLY)) return FALSE;
  return GTK_TREE_VIEW_CLASS(qel_tree_view_parent_class)->select_cursor_parent(view);
}

void destroy(GtkObject* object) {
  QEL_TREE_VIEW(object)->state.hover_timer.reset();
  QEL_TREE_VIEW(object)->state.search_window_event = {};
  GTK_OBJECT_CLASS(qel_tree_view_parent_class)->destroy(object);
}

}  // namespace

static void qel_tree_view_class_init(QelTreeViewClass* klass) {
  qel_bind_text_domain_once();
  GTK_OBJECT_CLASS(klass)->destroy = destroy;
  GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
  widget_class->button_press_event = button_press;
  widget_class->button_release_event = button_release;
  widget_class->key_press_event = key_press;
  widget_class->motion_notify_event = motion_notify;
  widget_class->leave_notify_event = leave_notify;
  widget_class->drag_begin = drag_begin;
  GTK_TREE_VIEW_CLASS(klass)->move_cursor = move_cursor;
  GTK_TREE_VIEW_CLASS(klass)->select_cursor_parent = select_cursor_parent;

  glue::install_properties<QelTreeView>(
      klass, {{qel_single_click_spec(), qel_tree_view_get_single_click, qel_tree_view_set_single_click},
              {qel_single_click_timeout_spec(), qel_tree_view_get_single_click_timeout,
               qel_tree_view_set_single_click_timeout}});
}

static void qel_tree_view_init(QelTreeView* self) {
  glue::on(self, "row-activated", [self] { before_row_activated(self); });
}

GtkWidget* qel_tree_view_new() {
  return glue::create<GtkWidget>(QEL_TYPE_TREE_VIEW);
}

bool qel_tree_view_get_single_click(QelTreeView* tree_view) {
  g_return_val_if_fail(QEL_IS_TREE_VIEW(tree_view), false);
  return tree_view->state.single_click;
}

void qel_tree_view_set_single_click(QelTreeView* tree_view, bool single_click) {
  g_return_if_fail(QEL_IS_TREE_VIEW(tree_view));
  if (glue::update_property(tree_view, "single-click", tree_view->state.single_click, single_click))
    clear_hover(tree_view);
}

guint qel_tree_view_get_single_click_timeout(QelTreeView* tree_view) {
  g_return_val_if_fail(QEL_IS_TREE_VIEW(tree_view), 0);
  return tree_view->state.single_click_timeout;
}

void qel_tree_view_set_single_click_timeout(QelTreeView* tree_view, guint single_click_timeout) {
  g_return_if_fail(QEL_IS_TREE_VIEW(tree_view));
  auto& s = tree_view->state;
  if (glue::update_property(tree_view, "single-click-timeout", s.single_click_timeout, single_click_timeout))
    s.hover_timer.reset();
}

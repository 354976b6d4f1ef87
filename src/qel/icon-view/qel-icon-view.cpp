// The class: its windows, properties and signals.
#include "qel/icon-view/qel-icon-view-private.h"
#include "qel/qel-single-click.h"
#include "qel/qel-utils.h"

using namespace qel::icon_view;

// A container only for the sake of the cell editor: the editable widget is the one child that
// forall reports and remove accepts.
GLUE_DEFINE_TYPE(QelIconView, qel_icon_view, GTK_TYPE_CONTAINER, {GTK_TYPE_CELL_LAYOUT, init_cell_layout})

namespace {

// Set once by install_signals during class initialisation, and read by the functions that emit.
guint item_activated_signal;
guint selection_changed_signal;

// Needs both windows, so realize calls it after creating them, and style_set only while the bin
// window exists. The colour depends on the widget's state as well as on its style.
void update_background(QelIconView* self) {
  GtkWidget* widget = GTK_WIDGET(self);
  const GdkColor* base = &gtk_widget_get_style(widget)->base[gtk_widget_get_state(widget)];
  gdk_window_set_background(gtk_widget_get_window(widget), base);
  gdk_window_set_background(self->state.bin_window, base);
}

// The window comes back hidden, and the caller has to show it.
GdkWindow* new_window(GtkWidget* widget, GdkWindow* parent, const GdkRectangle& place, int events) {
  GdkWindowAttr attributes{};
  attributes.event_mask = events;
  attributes.x = place.x;
  attributes.y = place.y;
  attributes.width = place.width;
  attributes.height = place.height;
  attributes.wclass = GDK_INPUT_OUTPUT;
  attributes.visual = gtk_widget_get_visual(widget);
  attributes.colormap = gtk_widget_get_colormap(widget);
  attributes.window_type = GDK_WINDOW_CHILD;
  GdkWindow* window =
      gdk_window_new(parent, &attributes, GDK_WA_X | GDK_WA_Y | GDK_WA_VISUAL | GDK_WA_COLORMAP);
  // Ties the window to the widget; GTK finds the widget for an event through this pointer.
  gdk_window_set_user_data(window, widget);
  return window;
}

// Builds two windows. The outer one has the size of the allocation and clips; the bin window
// inside it carries the items and takes the input, which is why nearly all event masks go to it.
// There is no call to the parent's handler, so the realized flag, the window and the style are all
// set here.
void realize(GtkWidget* widget) {
  constexpr int kBinEvents = GDK_EXPOSURE_MASK | GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK |
                             GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_KEY_PRESS_MASK |
                             GDK_KEY_RELEASE_MASK | GDK_SCROLL_MASK;
  auto* self = QEL_ICON_VIEW(widget);
  auto& s = self->state;
  gtk_widget_set_realized(widget, TRUE);

  GdkWindow* window = new_window(widget, gtk_widget_get_parent_window(widget), widget->allocation,
                                 GDK_VISIBILITY_NOTIFY_MASK);
  gtk_widget_set_window(widget, window);
  // The single pixel is a placeholder, as a GDK window cannot be empty. place_bin_window, called
  // next, puts the window where it belongs.
  s.bin_window = new_window(widget, window, {0, 0, 1, 1}, gtk_widget_get_events(widget) | kBinEvents);
  place_bin_window(self);
  // An editable that was there before the view was realized has to get its window inside the bin
  // window, so that it moves along with the items.
  if (s.editing.editable) gtk_widget_set_parent_window(s.editing.editable.get(), s.bin_window);

  // Attached before the background is set, since attaching allocates the style's colours for the
  // colormap of this window.
  gtk_widget_style_attach(widget);
  update_background(self);
  // Only the inner window is shown. It comes into sight together with the outer one, when the
  // widget is mapped.
  gdk_window_show(s.bin_window);
}

// The band and the editor are stopped while the windows they use still exist. The parent's handler
// comes last, as it destroys the outer window.
void unrealize(GtkWidget* widget) {
  auto* self = QEL_ICON_VIEW(widget);
  stop_rubber_band(self);
  stop_editing(self, true);
  // Cut loose from the widget first, so that events still on their way to this window no longer
  // reach the view.
  gdk_window_set_user_data(self->state.bin_window, nullptr);
  // The field is emptied as well, as style_set takes a null bin window to mean that the view is
  // not realized.
  gdk_window_destroy(std::exchange(self->state.bin_window, nullptr));
  parent_widget_class()->unrealize(widget);
}

void style_set(GtkWidget* widget, GtkStyle* previous) {
  auto* self = QEL_ICON_VIEW(widget);
  parent_widget_class()->style_set(widget, previous);
  // A style can be set before the view is realized, when there is no window to paint yet. The
  // sizes are invalidated in either case, since a new font changes them.
  if (self->state.bin_window) update_background(self);
  qel_icon_view_invalidate_sizes(self);
}

// A widget other than the current editable is ignored.
void remove(GtkContainer* container, GtkWidget* child) {
  auto* self = QEL_ICON_VIEW(container);
  if (self->state.editing.editable == child) remove_editable(self);
}

// Reports the editable whether or not internal children are asked for. The field is copied first,
// because the callback may be one that removes the child and so changes the field.
void forall(GtkContainer* container, gboolean /*include_internals*/, GtkCallback callback, gpointer data) {
  if (const auto editable = QEL_ICON_VIEW(container)->state.editing.editable) callback(editable.get(), data);
}

// GObject may run dispose more than once, so the steps must bear repeating: destroy_search, for
// one, finds no window the second time.
void dispose(GObject* object) {
  auto* self = QEL_ICON_VIEW(object);
  auto& s = self->state;
  destroy_search(self);
  // Whoever listens is being taken apart too, and should not hear of a selection that ends with us.
  clear_selection(self);
  // Comes after the selection has been cleared, while the items are still there to be unselected.
  qel_icon_view_set_model(self, nullptr);
  // The timer's callback holds a bare pointer to the view, so it must not outlast it.
  s.auto_scroll.reset();
  // The adjustments may be shared with a scrolled window and live on, so their handlers are
  // disconnected here.
  s.horizontal.value_changed.reset();
  s.vertical.value_changed.reset();
  G_OBJECT_CLASS(qel_icon_view_parent_class)->dispose(object);
}

// The common path of the setters whose value affects how items are measured. An unchanged value
// returns early, which spares a new layout and a needless notification. Otherwise the editor is
// closed before its cell can move, and the notification comes last, so that its handlers read the
// new value.
template <typename T>
void update_size_setting(QelIconView* self, const char* name, T& field, T value) {
  if (field == value) return;
  stop_editing(self, true);
  field = value;
  qel_icon_view_invalidate_sizes(self);
  g_object_notify(G_OBJECT(self), name);
}

// The upper limit is the same for all of these properties. A minimum of -1 leaves room for "none",
// as with the model columns.
GParamSpec* int_spec(const char* name, const char* nick, const char* blurb, int minimum, int initial) {
  return g_param_spec_int(name, nick, blurb, minimum, G_MAXINT, initial, glue::kReadWrite);
}

// Pairs each spec with the public getter and setter, so g_object_set takes the same path as a
// direct call. For a property that is not set at construction, GObject does not write the default
// given here into the object; the initial values of the state have to agree with it.
void install_properties(QelIconViewClass* klass) {
  glue::install_properties<QelIconView>(
      klass,
      {{int_spec("pixbuf-column", _("Pixbuf column"), _("Model column used to retrieve the icon pixbuf from"),
                 -1, -1),
        qel_icon_view_get_pixbuf_column, qel_icon_view_set_pixbuf_column},
       {int_spec("text-column", _("Text column"), _("Model column used to retrieve the text from"), -1, -1),
        qel_icon_view_get_text_column, qel_icon_view_set_text_column},
       {int_spec("markup-column", _("Markup column"),
                 _("Model column used to retrieve the text if using Pango markup"), -1, -1),
        qel_icon_view_get_markup_column, qel_icon_view_set_markup_column},
       {g_param_spec_enum("selection-mode", _("Selection mode"), _("The selection mode"),
                          GTK_TYPE_SELECTION_MODE, GTK_SELECTION_SINGLE, glue::kReadWrite),
        qel_icon_view_get_selection_mode, qel_icon_view_set_selection_mode},
       {g_param_spec_enum("layout-mode", _("Layout mode"), _("The layout mode"),
                          QEL_TYPE_ICON_VIEW_LAYOUT_MODE, QEL_ICON_VIEW_LAYOUT_ROWS, glue::kReadWrite),
        qel_icon_view_get_layout_mode, qel_icon_view_set_layout_mode},
       {g_param_spec_enum("orientation", _("Orientation"),
                          _("How the text and icon of each item are positioned relative to each other"),
                          GTK_TYPE_ORIENTATION, GTK_ORIENTATION_VERTICAL, glue::kReadWrite),
        qel_icon_view_get_orientation, qel_icon_view_set_orientation},
       {g_param_spec_object("model", _("Icon View Model"), _("The model for the icon view"),
                            GTK_TYPE_TREE_MODEL, glue::kReadWrite),
        qel_icon_view_get_model, qel_icon_view_set_model},
       {int_spec("columns", _("Number of columns"), _("Number of columns to display"), -1, -1),
        qel_icon_view_get_columns, qel_icon_view_set_columns},
       {int_spec("item-width", _("Width for each item"), _("The width used for each item"), -1, -1),
        qel_icon_view_get_item_width, qel_icon_view_set_item_width},
       {int_spec("spacing", _("Spacing"), _("Space which is inserted between cells of an item"), 0, 0),
        qel_icon_view_get_spacing, qel_icon_view_set_spacing},
       {int_spec("row-spacing", _("Row Spacing"), _("Space which is inserted between grid rows"), 0, 6),
        qel_icon_view_get_row_spacing, qel_icon_view_set_row_spacing},
       {int_spec("column-spacing", _("Column Spacing"), _("Space which is inserted between grid column"), 0,
                 6),
        qel_icon_view_get_column_spacing, qel_icon_view_set_column_spacing},
       {int_spec("margin", _("Margin"), _("Space which is inserted at the edges of the icon view"), 0, 6),
        qel_icon_view_get_margin, qel_icon_view_set_margin},
       {g_param_spec_boolean("reorderable", _("Reorderable"), _("View is reorderable"), FALSE,
                             glue::kReadWrite),
        qel_icon_view_get_reorderable, qel_icon_view_set_reorderable},
       {qel_single_click_spec(), qel_icon_view_get_single_click, qel_icon_view_set_single_click},
       {qel_single_click_timeout_spec(), qel_icon_view_get_single_click_timeout,
        qel_icon_view_set_single_click_timeout},
       {g_param_spec_boolean("enable-search", _("Enable Search"),
                             _("View allows user to search through columns interactively"), TRUE,
                             glue::kReadWrite),
        qel_icon_view_get_enable_search, qel_icon_view_set_enable_search},
       {int_spec("search-column", _("Search Column"),
                 _("Model column to search through when searching through item"), -1, -1),
        qel_icon_view_get_search_column, qel_icon_view_set_search_column}});

  // Style properties are set by the theme and not by the program, hence read-only here. The
  // default opacity of 64 out of 255 is about a quarter.
  gtk_widget_class_install_style_property(
      GTK_WIDGET_CLASS(klass),
      g_param_spec_boxed("selection-box-color", _("Selection Box Color"), _("Color of the selection box"),
                         GDK_TYPE_COLOR, glue::kReadable));
  gtk_widget_class_install_style_property(
      GTK_WIDGET_CLASS(klass),
      g_param_spec_uchar("selection-box-alpha", _("Selection Box Alpha"), _("Opacity of the selection box"),
                         0, 255, 64, glue::kReadable));
}

// The slot is the offset of the default handler in the class struct, through which a subclass can
// override it. The parameter types pass through C varargs unconverted, so each must really be a
// GType. There is no accumulator: of several handlers that return a value, the last one decides.
template <typename... Parameters>
guint new_signal(const char* name, GSignalFlags flags, guint slot, GType result, Parameters... parameters) {
  return g_signal_new(name, QEL_TYPE_ICON_VIEW, flags, slot, nullptr, nullptr, nullptr, result,
                      sizeof...(parameters), parameters...);
}

void install_signals(QelIconViewClass* klass) {
  using Class = QelIconViewClass;
  // Action signals can be emitted from outside by name, which is how key bindings reach them.
  constexpr GSignalFlags kAction = G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION;

  item_activated_signal = new_signal("item-activated", G_SIGNAL_RUN_LAST, offsetof(Class, item_activated),
                                     G_TYPE_NONE, GTK_TYPE_TREE_PATH);
  // Runs the class handler before the connected ones, whereas the signals marked G_SIGNAL_RUN_LAST
  // run it after the ordinary ones.
  selection_changed_signal =
      new_signal("selection-changed", G_SIGNAL_RUN_FIRST, offsetof(Class, selection_changed), G_TYPE_NONE);
  // GTK looks in this field for the signal that hands over the adjustments. Without it, a scrolled
  // window could not scroll the view directly.
  GTK_WIDGET_CLASS(klass)->set_scroll_adjustments_signal =
      new_signal("set-scroll-adjustments", G_SIGNAL_RUN_LAST, offsetof(Class, set_scroll_adjustments),
                 G_TYPE_NONE, GTK_TYPE_ADJUSTMENT, GTK_TYPE_ADJUSTMENT);
  new_signal("select-all", kAction, offsetof(Class, select_all), G_TYPE_NONE);
  new_signal("unselect-all", kAction, offsetof(Class, unselect_all), G_TYPE_NONE);
  new_signal("select-cursor-item", kAction, offsetof(Class, select_cursor_item), G_TYPE_NONE);
  new_signal("toggle-cursor-item", kAction, offsetof(Class, toggle_cursor_item), G_TYPE_NONE);
  // The boolean result of this signal and the next two tells the key binding whether the key was
  // used.
  new_signal("activate-cursor-item", kAction, offsetof(Class, activate_cursor_item), G_TYPE_BOOLEAN);
  new_signal("start-interactive-search", kAction, offsetof(Class, start_interactive_search), G_TYPE_BOOLEAN);
  new_signal("move-cursor", kAction, offsetof(Class, move_cursor), G_TYPE_BOOLEAN, GTK_TYPE_MOVEMENT_STEP,
             G_TYPE_INT);
}

}  // namespace

namespace qel::icon_view {

// Lets the handlers chain up to the container class, also from the other sources of the view.
GtkWidgetClass* parent_widget_class() {
  return GTK_WIDGET_CLASS(qel_icon_view_parent_class);
}

// Emits without checking anything. Callers first make sure that the selection changed, and gather
// many changes into one call.
void emit_selection_changed(QelIconView* self) {
  g_signal_emit(self, selection_changed_signal, 0);
}

void emit_item_activated(QelIconView* self, int index) {
  // The temporary path lives until the emission is over.
  g_signal_emit(self, item_activated_signal, 0, path_of(index).get());
}

}  // namespace qel::icon_view

static void qel_icon_view_class_init(QelIconViewClass* klass) {
  // Comes before the properties are installed, because their names and descriptions are translated
  // at that moment.
  qel_bind_text_domain_once();
  G_OBJECT_CLASS(klass)->dispose = dispose;
  GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
  widget_class->realize = realize;
  widget_class->unrealize = unrealize;
  widget_class->style_set = style_set;
  widget_class->expose_event = qel_icon_view_expose_event;
  GTK_CONTAINER_CLASS(klass)->remove = remove;
  GTK_CONTAINER_CLASS(klass)->forall = forall;

  install_properties(klass);
  install_signals(klass);
  init_layout(klass);
  init_pointer(widget_class);
  init_keyboard(klass);
  init_drag_and_drop(widget_class);
}

static void qel_icon_view_init(QelIconView* self) {
  // Without the focus, show_search refuses to open the popup.
  gtk_widget_set_can_focus(GTK_WIDGET(self), TRUE);
  // Null installs the default search function, and the next call does the same for the position,
  // so a search finds both set.
  qel_icon_view_set_search_equal_func(self, nullptr);
  qel_icon_view_set_search_position_func(self, nullptr);
  // Calls the class handler directly; no one can have connected to the signal of a view that is
  // still being made.
  glue::class_of<QelIconViewClass>(self)->set_scroll_adjustments(self, nullptr, nullptr);
}

GtkWidget* qel_icon_view_new() {
  return glue::create<GtkWidget>(QEL_TYPE_ICON_VIEW);
}

GtkWidget* qel_icon_view_new_with_model(GtkTreeModel* model) {
  g_return_val_if_fail(model == NULL || GTK_IS_TREE_MODEL(model), nullptr);
  // The model goes in as a property and so through qel_icon_view_set_model. Null gives a view
  // without a model.
  return glue::create<GtkWidget>(QEL_TYPE_ICON_VIEW, "model", model);
}

// Only emits the signal: neither the cursor nor the selection moves, and the path is not compared
// with the items.
void qel_icon_view_item_activated(QelIconView* icon_view, GtkTreePath* path) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  g_return_if_fail(gtk_tree_path_get_depth(path) > 0);
  g_signal_emit(icon_view, item_activated_signal, 0, path);
}

QelIconViewLayoutMode qel_icon_view_get_layout_mode(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), QEL_ICON_VIEW_LAYOUT_ROWS);
  return icon_view->state.settings.in_rows ? QEL_ICON_VIEW_LAYOUT_ROWS : QEL_ICON_VIEW_LAYOUT_COLS;
}

void qel_icon_view_set_layout_mode(QelIconView* icon_view, QelIconViewLayoutMode layout_mode) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  // The mode is kept as a flag, so any value other than rows is stored as columns.
  update_size_setting(icon_view, "layout-mode", icon_view->state.settings.in_rows,
                      layout_mode == QEL_ICON_VIEW_LAYOUT_ROWS);
}

GtkOrientation qel_icon_view_get_orientation(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), GTK_ORIENTATION_VERTICAL);
  // Stacked stands for the vertical orientation, in which the cells of an item lie one below the
  // other.
  return icon_view->state.settings.stacked ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL;
}

void qel_icon_view_set_orientation(QelIconView* icon_view, GtkOrientation orientation) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  update_size_setting(icon_view, "orientation", icon_view->state.settings.stacked,
                      orientation == GTK_ORIENTATION_VERTICAL);
}

int qel_icon_view_get_spacing(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), -1);
  return icon_view->state.settings.spacing;
}

void qel_icon_view_set_spacing(QelIconView* icon_view, int spacing) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  update_size_setting(icon_view, "spacing", icon_view->state.settings.spacing, spacing);
}

int qel_icon_view_get_columns(QelIconView* icon_view) {
  // The -1 for a wrong argument is also a value that the property may hold, so it does not prove
  // an error.
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), -1);
  return icon_view->state.settings.columns;
}

// Does not go through update_size_setting: the number of columns changes where items go but not
// how large they are, so a new layout is enough and the measured sizes are kept. The order of the
// steps is the same.
void qel_icon_view_set_columns(QelIconView* icon_view, int columns) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  if (icon_view->state.settings.columns == columns) return;
  stop_editing(icon_view, true);
  icon_view->state.settings.columns = columns;
  queue_relayout(icon_view);
  g_object_notify(G_OBJECT(icon_view), "columns");
}

int qel_icon_view_get_item_width(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), -1);
  return icon_view->state.settings.item_width;
}

void qel_icon_view_set_item_width(QelIconView* icon_view, int item_width) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  update_size_setting(icon_view, "item-width", icon_view->state.settings.item_width, item_width);
}

int qel_icon_view_get_row_spacing(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), -1);
  return icon_view->state.settings.row_spacing;
}

void qel_icon_view_set_row_spacing(QelIconView* icon_view, int row_spacing) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  update_size_setting(icon_view, "row-spacing", icon_view->state.settings.row_spacing, row_spacing);
}

int qel_icon_view_get_column_spacing(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), -1);
  return icon_view->state.settings.column_spacing;
}

void qel_icon_view_set_column_spacing(QelIconView* icon_view, int column_spacing) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  update_size_setting(icon_view, "column-spacing", icon_view->state.settings.column_spacing, column_spacing);
}

int qel_icon_view_get_margin(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), -1);
  return icon_view->state.settings.margin;
}

void qel_icon_view_set_margin(QelIconView* icon_view, int margin) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  update_size_setting(icon_view, "margin", icon_view->state.settings.margin, margin);
}

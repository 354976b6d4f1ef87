#include "kestro/views/kestro-abstract-icon-view.h"

#include <gdk/gdkkeysyms.h>

#include "glue/actions.h"
#include "qel/qel-gtk-extensions.h"

GLUE_DEFINE_ABSTRACT_TYPE(KestroAbstractIconView, kestro_abstract_icon_view, KESTRO_TYPE_STANDARD_VIEW)

using namespace standard_view;

namespace {

using Self = KestroAbstractIconView;
using View = KestroStandardView;

QelIconView* icons(View* view) {
  return KESTRO_ABSTRACT_ICON_VIEW(view)->state.icons;
}

// ---- Arrange Items

constexpr const char* kArrangeItemsMenu = R"(
  <menu action="arrange-items-menu">
    <menuitem action="sort-by-natural-order"/>
    <menuitem action="sort-by-name"/>
    <menuitem action="sort-by-size"/>
    <menuitem action="sort-by-type"/>
    <menuitem action="sort-by-mtime"/>
    <separator/>
    <menuitem action="sort-ascending"/>
    <menuitem action="sort-descending"/>
  </menu>)";

constexpr const char* kMenus = R"(<ui>
  <menubar name="main-menu">
    <menu action="view-menu">
      <placeholder name="placeholder-view-items-actions">%1$s</placeholder>
    </menu>
  </menubar>
  <popup action="folder-context-menu">
    <placeholder name="placeholder-view-items-actions">%1$s</placeholder>
  </popup>
</ui>)";

const GtkRadioActionEntry kSortColumns[] = {
    {"sort-by-natural-order", nullptr, N_("Natural _order"), nullptr,
     N_("Keep items sorted as they are listed on the file system"), KESTRO_COLUMN_NONE},
    {"sort-by-name", nullptr, N_("Sort By _Name"), nullptr, N_("Keep items sorted by their name"),
     KESTRO_COLUMN_NAME},
    {"sort-by-size", nullptr, N_("Sort By _Size"), nullptr, N_("Keep items sorted by their size"),
     KESTRO_COLUMN_SIZE},
    {"sort-by-type", nullptr, N_("Sort By _Type"), nullptr, N_("Keep items sorted by their type"),
     KESTRO_COLUMN_TYPE},
    {"sort-by-mtime", nullptr, N_("Sort By Modification _Date"), nullptr,
     N_("Keep items sorted by their modification date"), KESTRO_COLUMN_DATE_MODIFIED},
};

const GtkRadioActionEntry kSortOrders[] = {
    {"sort-ascending", nullptr, N_("_Ascending"), nullptr, N_("Sort items in ascending order"),
     GTK_SORT_ASCENDING},
    {"sort-descending", nullptr, N_("_Descending"), nullptr, N_("Sort items in descending order"),
     GTK_SORT_DESCENDING},
};

struct Sorting {
  int column = 0;
  GtkSortType order{};
};

Sorting get_sorting(View* view) {
  Sorting sorting;
  gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(view->state.model.get()), &sorting.column,
                                       &sorting.order);
  return sorting;
}

void set_sorting(View* view, Sorting sorting) {
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(view->state.model.get()), sorting.column,
                                       sorting.order);
}

void show_sorting(Self* self) {
  View* view = &self->parent;
  const Sorting sorting = get_sorting(view);
  const auto column_blocked = self->state.sort_column_chosen.block();
  const auto order_blocked = self->state.sort_order_chosen.block();
  qel_gtk_radio_action_set_current_value(GTK_RADIO_ACTION(action(view, "sort-by-name")), sorting.column);
  qel_gtk_radio_action_set_current_value(GTK_RADIO_ACTION(action(view, "sort-ascending")), sorting.order);
}

// Each group changes only its own half: the model may sort by a column that the menu does not offer.
void add_sort_actions(Self* self) {
  View* view = &self->parent;
  GtkActionGroup* group = view->state.action_group.get();
  glue::add_action(group, self, glue::Action<Self>{"arrange-items-menu", nullptr, N_("Arran_ge Items")});
  gtk_action_group_add_radio_actions(group, kSortColumns, std::size(kSortColumns), KESTRO_COLUMN_NAME,
                                     nullptr, nullptr);
  gtk_action_group_add_radio_actions(group, kSortOrders, std::size(kSortOrders), GTK_SORT_ASCENDING, nullptr,
                                     nullptr);
  self->state.sort_column_chosen =
      glue::connect(action(view, "sort-by-name"), "changed", [view](GtkRadioAction* chosen) {
        set_sorting(view, {gtk_radio_action_get_current_value(chosen), get_sorting(view).order});
      });
  self->state.sort_order_chosen =
      glue::connect(action(view, "sort-ascending"), "changed", [view](GtkRadioAction* chosen) {
        set_sorting(view,
                    {get_sorting(view).column, GtkSortType(gtk_radio_action_get_current_value(chosen))});
      });
  glue::on(view->state.model.get(), "sort-column-changed", self, [self] { show_sorting(self); });
  show_sorting(self);
}

// ---- Opening files

// The preference, Control and the middle button each reverse whether a folder gets a window of its own.
void open_file(View* view, KestroFile* file, guint state, bool middle_button) {
  const bool control = state & GDK_CONTROL_MASK;
  const bool new_window = preference(view, "always-new-window") ^ control ^ middle_button;
  activate_named(view, !kestro_file_is_directory(file) ? "open"
                       : new_window                    ? "open-in-new-window"
                                                       : "open-in-same-window");
}

void on_item_activated(View* view, GtkTreePath* path) {
  GdkModifierType state{};
  gdk_display_get_pointer(gtk_widget_get_display(GTK_WIDGET(view)), nullptr, nullptr, nullptr, &state);
  select_only(view, path);
  open_file(view, file_at(view, path), state, false);
}

bool on_key_press(View* view, const GdkEventKey* event) {
  if (event->keyval != GDK_KEY_Return || (modifiers(event->state) & ~GDK_CONTROL_MASK)) return false;
  const KestroFileList& files = selected_files(view);
  if (files.size() == 1)
    open_file(view, files[0].get(), event->state, false);
  else if (!files.empty())
    activate_named(view, "open");
  return true;
}

// ---- Gestures

GtkAction* gesture_action(Self* self) {
  const auto& gesture = self->state.gesture;
  const char* path = kestro_abstract_icon_view_gesture_action(gesture.now.x - gesture.start.x,
                                                              gesture.now.y - gesture.start.y);
  return path ? action_at(&self->parent, path) : nullptr;
}

GdkRectangle gesture_icon_area(Self* self) {
  GdkRectangle area{};
  gtk_icon_size_lookup_for_settings(gtk_widget_get_settings(GTK_WIDGET(self)), GTK_ICON_SIZE_DND, &area.width,
                                    &area.height);
  area.x = self->state.gesture.start.x - area.width / 2;
  area.y = self->state.gesture.start.y - area.height / 2;
  return area;
}

void draw_gesture(Self* self, GdkWindow* window) {
  GtkWidget* child = GTK_WIDGET(self->state.icons);
  GtkAction* pending = gesture_action(self);
  const char* stock_id = pending ? gtk_action_get_stock_id(pending) : nullptr;
  GtkIconSet* set = stock_id ? gtk_style_lookup_icon_set(gtk_widget_get_style(child), stock_id) : nullptr;
  if (!set) return;

  const auto icon = glue::adopt(
      gtk_icon_set_render_icon(set, gtk_widget_get_style(child), gtk_widget_get_direction(child),
                               gtk_action_is_sensitive(pending) ? GTK_STATE_NORMAL : GTK_STATE_INSENSITIVE,
                               GTK_ICON_SIZE_DND, child, nullptr));
  const GdkRectangle area = gesture_icon_area(self);
  const auto cairo = glue::own(gdk_cairo_create(window));
  gdk_cairo_set_source_pixbuf(cairo.get(), icon.get(), area.x, area.y);
  cairo_paint(cairo.get());
}

void follow_gesture(Self* self, const GdkEventMotion* event) {
  self->state.gesture.now = {static_cast<int>(event->x), static_cast<int>(event->y)};
  const GdkRectangle area = gesture_icon_area(self);
  gdk_window_invalidate_rect(event->window, &area, FALSE);
}

void end_gesture(Self* self) {
  GtkAction* chosen = gesture_action(self);
  self->state.gesture = {};
  gtk_widget_queue_draw(GTK_WIDGET(self));
  if (chosen) gtk_action_activate(chosen);  // last, as it may replace this view
}

void begin_gesture(Self* self, const GdkEventButton* press) {
  QelIconView* child = self->state.icons;
  const GdkPoint start{static_cast<int>(press->x), static_cast<int>(press->y)};
  auto& gesture = self->state.gesture;
  gesture.start = gesture.now = start;
  gesture.expose =
      glue::connect_after(child, "expose-event", [self, window = press->window](GdkEventExpose* event) {
        if (event->window == window) draw_gesture(self, window);
        return false;
      });
  gesture.motion = glue::connect(child, "motion-notify-event", [self](GdkEventMotion* event) {
    follow_gesture(self, event);
    return false;
  });
  gesture.release = glue::connect(child, "button-release-event", [self] {
    end_gesture(self);
    return false;
  });
}

bool on_button_press(Self* self, GdkEventButton* event) {
  if (event->type != GDK_BUTTON_PRESS || (event->button != 2 && event->button != 3)) return false;
  View* view = &self->parent;
  const KestroTreePath path = path_under(view, event);

  if (event->button == 2 && path) {
    select_only(view, path.get());
    open_file(view, file_at(view, path.get()), event->state, true);
  } else if (event->button == 2) {
    qel_icon_view_unselect_all(self->state.icons);
    begin_gesture(self, event);
  } else if (path) {
    right_press_on_item(view, path.get(), event);
  } else if (!modifiers(event->state)) {
    qel_icon_view_unselect_all(self->state.icons);
    kestro_standard_view_context_menu(view, event->button, event->time);
  }
  return true;
}

// ---- Zooming

// The item at the centre or else nearest to it along the diagonals; failing that, the middle visible one.
KestroTreePath find_central_item(Self* self) {
  QelIconView* child = self->state.icons;
  GtkAllocation box;
  gtk_widget_get_allocation(GTK_WIDGET(child), &box);
  for (int d = 0; d < 200; d += 10) {
    for (const auto& [dx, dy] : {std::pair{-d, -d}, {d, -d}, {d, d}, {-d, d}})
      if (auto path = qel_icon_view_get_path_at_pos(child, box.width / 2 + dx, box.height / 2 + dy))
        return path;
  }
  KestroTreePath first;
  KestroTreePath last;
  if (!qel_icon_view_get_visible_range(child, &first, &last)) return nullptr;
  return path_of_row((row_of_path(first.get()) + row_of_path(last.get())) / 2);
}

void keep_centre(Self* self) {
  auto& s = self->state;
  // While one is pending, the view has not yet caught up with the previous step.
  if (!s.recentre && gtk_widget_get_mapped(GTK_WIDGET(self))) {
    if (const KestroTreePath path = find_central_item(self)) {
      s.recentre = glue::idle(
          G_PRIORITY_DEFAULT_IDLE, [self, file = glue::retain(file_at(&self->parent, path.get()))] {
            kestro_view_scroll_to_file(KESTRO_VIEW(self), file.get(), false, true, 0.5, 0.5);
          });
    }
  }
  qel_icon_view_invalidate_sizes(s.icons);
}

// ---- The widget

void style_set(GtkWidget* widget, GtkStyle* previous) {
  int column_spacing = 0;
  int row_spacing = 0;
  gtk_widget_style_get(widget, "column-spacing", &column_spacing, "row-spacing", &row_spacing, nullptr);
  if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget)))
    g_object_set(child, "column-spacing", column_spacing, "row-spacing", row_spacing, nullptr);
  GTK_WIDGET_CLASS(kestro_abstract_icon_view_parent_class)->style_set(widget, previous);
}

void destroy(GtkObject* object) {
  auto& s = KESTRO_ABSTRACT_ICON_VIEW(object)->state;
  s.recentre.reset();
  s.gesture = {};
  GTK_OBJECT_CLASS(kestro_abstract_icon_view_parent_class)->destroy(object);
}

void fill_slots(KestroStandardViewClass* klass) {
  klass->connect_ui_manager = [](View* view, GtkUIManager* ui_manager) {
    KESTRO_ABSTRACT_ICON_VIEW(view)->state.ui_merge_id =
        merge_ui(ui_manager, glue::format(kMenus, kArrangeItemsMenu).c_str(), "KestroAbstractIconView");
  };
  klass->disconnect_ui_manager = [](View* view, GtkUIManager* ui_manager) {
    gtk_ui_manager_remove_ui(ui_manager, KESTRO_ABSTRACT_ICON_VIEW(view)->state.ui_merge_id);
  };
  klass->get_selected_items = [](View* view) { return qel_icon_view_get_selected_items(icons(view)); };
  klass->select_all = [](View* view) { qel_icon_view_select_all(icons(view)); };
  klass->unselect_all = [](View* view) { qel_icon_view_unselect_all(icons(view)); };
  klass->select_path = [](View* view, GtkTreePath* path) { qel_icon_view_select_path(icons(view), path); };
  klass->unselect_path = [](View* view, GtkTreePath* path) {
    qel_icon_view_unselect_path(icons(view), path);
  };
  klass->path_is_selected = [](View* view, GtkTreePath* path) {
    return qel_icon_view_path_is_selected(icons(view), path);
  };
  klass->set_cursor = [](View* view, GtkTreePath* path, bool start_editing) {
    const auto editable = make_name_editable(view);
    qel_icon_view_set_cursor(icons(view), path, view->state.name_renderer.get(), start_editing);
  };
  klass->scroll_to_path = [](View* view, GtkTreePath* path, bool use_align, float row_align,
                             float col_align) {
    qel_icon_view_scroll_to_path(icons(view), path, use_align, row_align, col_align);
  };
  klass->get_path_at_pos = [](View* view, int x, int y) {
    return x > 0 && y > 0 ? qel_icon_view_get_path_at_pos(icons(view), x, y) : nullptr;
  };
  klass->get_item_area = [](View* view, GtkTreePath* path, GdkRectangle* area) {
    return qel_icon_view_get_item_area(icons(view), path, area);
  };
  klass->get_visible_range = [](View* view, KestroTreePath* start, KestroTreePath* end) {
    return qel_icon_view_get_visible_range(icons(view), start, end);
  };
  klass->highlight_path = [](View* view, GtkTreePath* path) {
    qel_icon_view_set_drag_dest_item(icons(view), path, QEL_ICON_VIEW_DROP_INTO);
  };
}

void pack_renderers(View* view) {
  const auto& s = view->state;
  GtkCellLayout* layout = GTK_CELL_LAYOUT(icons(view));
  gtk_cell_layout_pack_start(layout, s.icon_renderer.get(), FALSE);
  gtk_cell_layout_pack_start(layout, s.name_renderer.get(), TRUE);
  gtk_cell_layout_pack_end(layout, s.meta_renderer.get(), TRUE);
  for (GtkCellRenderer* renderer : {s.icon_renderer.get(), s.name_renderer.get(), s.meta_renderer.get()}) {
    g_object_set(renderer, "follow-state", TRUE, nullptr);
    gtk_cell_layout_add_attribute(layout, renderer, "file", KESTRO_COLUMN_FILE);
  }
}

}  // namespace

static void kestro_abstract_icon_view_class_init(KestroAbstractIconViewClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = destroy;
  GTK_WIDGET_CLASS(klass)->style_set = style_set;
  fill_slots(slots_of_class(klass));
  for (const char* name : {"column-spacing", "row-spacing"}) {
    gtk_widget_class_install_style_property(
        GTK_WIDGET_CLASS(klass), g_param_spec_int(name, name, name, 0, G_MAXINT, 6, glue::kReadable));
  }
}

static void kestro_abstract_icon_view_init(KestroAbstractIconView* self) {
  View* view = &self->parent;
  QelIconView* child = self->state.icons = QEL_ICON_VIEW(qel_icon_view_new());
  gtk_container_add(GTK_CONTAINER(self), GTK_WIDGET(child));
  gtk_widget_show(GTK_WIDGET(child));

  glue::on(self, "notify::zoom-level", [self] { keep_centre(self); });
  glue::on(self, "notify::view-flags", [child] { qel_icon_view_invalidate_sizes(child); });
  glue::on(child, "notify::model", [child] { qel_icon_view_set_search_column(child, KESTRO_COLUMN_NAME); });
  glue::on(child, "button-press-event", self,
           [self](GdkEventButton* event) { return on_button_press(self, event); });
  glue::on(child, "key-press-event", self, [view](GdkEventKey* event) { return on_key_press(view, event); });
  glue::on(child, "item-activated", self, [view](GtkTreePath* path) { on_item_activated(view, path); });
  glue::on(child, "selection-changed", self, [view] { kestro_standard_view_selection_changed(view); });

  qel_icon_view_set_selection_mode(child, GTK_SELECTION_MULTIPLE);
  qel_icon_view_set_enable_search(child, true);
  qel_icon_view_set_search_equal_func(
      child, [self](GtkTreeModel* model, int column, const char* key, GtkTreeIter* iter) {
        return !self->state.search.matches(key, glue::get_cell<std::string>(model, iter, column).c_str());
      });
  pack_renderers(view);
  add_sort_actions(self);
}

void kestro_abstract_icon_view_describe(AtkObject* accessible, const char* name, const char* description) {
  atk_object_set_name(accessible, name);
  atk_object_set_description(accessible, description);
  atk_object_set_role(accessible, ATK_ROLE_DIRECTORY_PANE);
}

const char* kestro_abstract_icon_view_gesture_action(int right, int down) {
  constexpr int kLength = 40;
  if (std::abs(right) < kLength && std::abs(down) > kLength)
    return down < 0 ? "/main-menu/go-menu/open-parent-in-same-window" : "/main-menu/view-menu/reload";
  if (std::abs(down) < kLength && std::abs(right) > kLength)
    return right < 0 ? "/main-menu/go-menu/back" : "/main-menu/go-menu/forward";
  return nullptr;
}

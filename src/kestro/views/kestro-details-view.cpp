#include "kestro/views/kestro-details-view.h"

#include "glue/actions.h"
#include "kestro/model/kestro-text-renderer.h"
#include "kestro/views/kestro-column-editor.h"
#include "kestro/views/kestro-column-model.h"
#include "kestro/views/kestro-standard-view-private.h"
#include "qel/qel-binding.h"
#include "qel/qel-tree-view.h"

struct KestroDetailsView {
  KestroStandardView parent;
  struct State {
    GtkTreeView* tree = nullptr;  // the child
    glue::Ref<KestroColumnModel> column_model;
    std::array<glue::Ref<GtkTreeViewColumn>, KESTRO_N_VISIBLE_COLUMNS> columns;  // by KestroColumn
    bool fixed_columns = false;
    guint ui_merge_id = 0;
    glue::Source fit_columns;
  } state;
};
GLUE_DEFINE_TYPE(KestroDetailsView, kestro_details_view, KESTRO_TYPE_STANDARD_VIEW)

using namespace standard_view;

namespace {

using Self = KestroDetailsView;
using View = KestroStandardView;

// To let columns grow, GTK measures every row in the background, which reads every file and holds up all
// other idle work. Beyond this many rows we keep the sizes fixed and fit them to the rows in sight instead.
constexpr int kMostRowsMeasured = 1000;

constexpr const char* kMenus = R"(<ui>
  <menubar name="main-menu">
    <menu action="view-menu">
      <placeholder name="placeholder-view-items-actions">
        <menuitem action="setup-columns"/>
      </placeholder>
    </menu>
  </menubar>
</ui>)";

GtkTreeView* tree(View* view) {
  return KESTRO_DETAILS_VIEW(view)->state.tree;
}

GtkTreeSelection* selection(View* view) {
  return gtk_tree_view_get_selection(tree(view));
}

GtkTreeViewColumn* first_shown_column(View* view) {
  const auto& s = KESTRO_DETAILS_VIEW(view)->state;
  for (const KestroColumn column : kestro_column_model_get_column_order(s.column_model.get()))
    if (gtk_tree_view_column_get_visible(s.columns[column].get())) return s.columns[column].get();
  return nullptr;
}

// ---- Columns

void apply_column_model(Self* self) {
  const auto& s = self->state;
  GtkTreeViewColumn* previous = nullptr;
  for (const KestroColumn id : kestro_column_model_get_column_order(s.column_model.get())) {
    GtkTreeViewColumn* column = s.columns[id].get();
    gtk_tree_view_column_set_visible(column,
                                     kestro_column_model_get_column_visible(s.column_model.get(), id));
    gtk_tree_view_move_column_after(s.tree, column, previous);
    previous = column;
  }
}

void widen_to_fit(Self* self, GtkTreeViewColumn* column, int first_row, int last_row) {
  GtkTreeModel* model = gtk_tree_view_get_model(self->state.tree);
  int separator = 0;
  gtk_widget_style_get(GTK_WIDGET(self->state.tree), "horizontal-separator", &separator, nullptr);
  int widest = column->button ? column->button->requisition.width : 0;
  GtkTreeIter iter;
  for (int row = first_row; row <= last_row && gtk_tree_model_iter_nth_child(model, &iter, nullptr, row);
       ++row) {
    int width = 0;
    gtk_tree_view_column_cell_set_cell_data(column, model, &iter, FALSE, FALSE);
    gtk_tree_view_column_cell_get_size(column, nullptr, nullptr, nullptr, &width, nullptr);
    widest = std::max(widest, width + separator);
  }
  // A width that the user has dragged stays, as it does in a column that grows.
  if (!column->use_resized_width && widest > gtk_tree_view_column_get_fixed_width(column))
    gtk_tree_view_column_set_fixed_width(column, widest);
}

void fit_columns_to_visible_rows(Self* self) {
  GtkTreePath* start = nullptr;
  GtkTreePath* end = nullptr;
  if (!gtk_tree_view_get_visible_range(self->state.tree, &start, &end)) return;
  const int first_row = row_of_path(glue::own(start).get());
  const int last_row = row_of_path(glue::own(end).get());
  for (const auto& column : self->state.columns)
    if (gtk_tree_view_column_get_visible(column.get())) widen_to_fit(self, column.get(), first_row, last_row);
}

// After GTK has laid the rows out, but before it draws them.
void schedule_fitting(Self* self) {
  auto& s = self->state;
  if (!s.fit_columns && !s.fixed_columns && gtk_tree_view_get_fixed_height_mode(s.tree))
    s.fit_columns = glue::idle(GTK_PRIORITY_RESIZE + 1, [self] { fit_columns_to_visible_rows(self); });
}

// GTK allows a fixed row height only while all columns are fixed.
void update_sizing(Self* self) {
  const auto& s = self->state;
  const bool fixed =
      s.fixed_columns || kestro_list_model_get_num_files(self->parent.state.model.get()) > kMostRowsMeasured;
  if (fixed == static_cast<bool>(gtk_tree_view_get_fixed_height_mode(s.tree))) return;
  gtk_tree_view_set_fixed_height_mode(s.tree, FALSE);
  for (const auto& column : s.columns)
    gtk_tree_view_column_set_sizing(column.get(),
                                    fixed ? GTK_TREE_VIEW_COLUMN_FIXED : GTK_TREE_VIEW_COLUMN_GROW_ONLY);
  gtk_tree_view_set_fixed_height_mode(s.tree, fixed);
}

// Each column keeps the width it has, or gets the stored one if it has none yet.
void pin_widths(Self* self) {
  const auto& s = self->state;
  for (const KestroColumn id : kestro_column_model_get_column_order(s.column_model.get())) {
    const int width = gtk_tree_view_column_get_width(s.columns[id].get());
    gtk_tree_view_column_set_fixed_width(
        s.columns[id].get(),
        width > 0 ? width : kestro_column_model_get_column_width(s.column_model.get(), id));
  }
}

void set_fixed_columns(Self* self, bool fixed) {
  auto& s = self->state;
  if (!glue::update_property(self, "fixed-columns", s.fixed_columns, fixed)) return;
  s.fit_columns.reset();
  if (fixed) pin_widths(self);
  update_sizing(self);
}

void pack_name_cells(View* view, GtkTreeViewColumn* column) {
  const auto& s = view->state;
  // A width at which no name wraps: with one, names are measured rather than estimated, and none is clipped.
  g_object_set(s.name_renderer.get(), "xalign", 0.0, "wrap-width", G_MAXSHORT, nullptr);
  gtk_tree_view_column_set_spacing(column, 2);
  gtk_tree_view_column_pack_start(column, s.icon_renderer.get(), FALSE);
  gtk_tree_view_column_pack_start(column, s.name_renderer.get(), TRUE);
  for (const auto& renderer : {s.icon_renderer, s.name_renderer})
    gtk_tree_view_column_add_attribute(column, renderer.get(), "file", KESTRO_COLUMN_FILE);
}

void create_columns(Self* self) {
  auto& s = self->state;
  const auto left = glue::sink(glue::create<GtkCellRenderer>(KESTRO_TYPE_TEXT_RENDERER, "xalign", 0.0));
  const auto right =
      glue::sink(glue::create<GtkCellRenderer>(KESTRO_TYPE_TEXT_RENDERER, "xalign", 1.0, "xpad", 4));
  for (int i = 0; i < KESTRO_N_VISIBLE_COLUMNS; ++i) {
    const auto id = static_cast<KestroColumn>(i);
    auto* column = glue::create<GtkTreeViewColumn>(GTK_TYPE_TREE_VIEW_COLUMN, "title",
                                                   kestro_column_model_get_column_name(id), "min-width", 50,
                                                   "resizable", TRUE, "sort-column-id", id);
    s.columns[id] = glue::sink(column);
    if (id == KESTRO_COLUMN_NAME) {
      pack_name_cells(&self->parent, column);
    } else {
      GtkCellRenderer* text = (id == KESTRO_COLUMN_SIZE ? right : left).get();
      gtk_tree_view_column_pack_start(column, text, TRUE);
      gtk_tree_view_column_add_attribute(column, text, "text", id);
    }
    gtk_tree_view_append_column(s.tree, column);
    glue::on(column, "notify::width", self, [self, column, id] {
      // A column that is hidden or not laid out yet has no width worth remembering.
      if (const int width = gtk_tree_view_column_get_width(column); width > 0)
        kestro_column_model_set_column_width(self->state.column_model.get(), id, width);
    });
  }
}

// ---- Zooming

void remeasure(Self* self) {
  const auto& s = self->state;
  const bool fixed_height = gtk_tree_view_get_fixed_height_mode(s.tree);
  gtk_tree_view_set_fixed_height_mode(s.tree, FALSE);  // which forgets the height
  for (const auto& column : s.columns) {
    if (!s.fixed_columns) gtk_tree_view_column_set_fixed_width(column.get(), 1);
    gtk_tree_view_column_queue_resize(column.get());
  }
  gtk_tree_view_set_fixed_height_mode(s.tree, fixed_height);
}

void on_zoom_changed(Self* self) {
  GtkTreeView* child = self->state.tree;
  GtkTreePath* found = nullptr;
  GtkTreeViewColumn* column = nullptr;
  if (gtk_widget_get_realized(GTK_WIDGET(child))) {
    GtkAllocation box;
    gtk_widget_get_allocation(GTK_WIDGET(child), &box);
    gtk_tree_view_get_path_at_pos(child, box.width / 2, box.height / 2, &found, &column, nullptr, nullptr);
  }
  const KestroTreePath centre = glue::own(found);

  kestro_standard_view_set_font_size(&self->parent, 2 * self->parent.state.zoom_level + 10);
  remeasure(self);
  if (centre) gtk_tree_view_scroll_to_cell(child, centre.get(), column, TRUE, 0.5, 0.5);
}

// ---- Input

void on_middle_press(View* view, GtkTreePath* path, const GdkEventButton* event) {
  select_only(view, path);
  if (event->type == GDK_2BUTTON_PRESS || qel_tree_view_get_single_click(QEL_TREE_VIEW(tree(view))))
    activate_named(view, kestro_file_is_directory(file_at(view, path)) ? "open-in-new-window" : "open");
}

bool on_button_press(View* view, GdkEventButton* event) {
  if (event->window != gtk_tree_view_get_bin_window(tree(view))) return false;
  const KestroTreePath path = path_under(view, event);
  if (!path && !modifiers(event->state)) gtk_tree_selection_unselect_all(selection(view));

  if (event->button == 3 && event->type == GDK_BUTTON_PRESS) {
    if (path)
      right_press_on_item(view, path.get(), event);
    else
      kestro_standard_view_context_menu(view, event->button, event->time);
    return true;
  }
  if (event->button == 2 && event->type != GDK_3BUTTON_PRESS) {
    if (path) on_middle_press(view, path.get(), event);
    return true;
  }
  return false;
}

void on_row_activated(View* view, GtkTreePath* path) {
  select_only(view, path);
  activate_named(view, "open");
}

// ---- The widget

KestroTreePath get_path_at_pos(View* view, int x, int y) {
  if (!gtk_widget_get_realized(GTK_WIDGET(tree(view)))) return nullptr;
  GdkPoint in_rows{};
  gtk_tree_view_convert_widget_to_bin_window_coords(tree(view), x, y, &in_rows.x, &in_rows.y);
  GtkTreePath* path = nullptr;
  // Above the rows lie the headers, not the rows that were scrolled away.
  if (x >= 0 && in_rows.y >= 0) gtk_tree_view_get_dest_row_at_pos(tree(view), x, y, &path, nullptr);
  return glue::own(path);
}

void fill_slots(KestroStandardViewClass* klass) {
  klass->zoom_level_property_name = "last-details-view-zoom-level";
  klass->connect_ui_manager = [](View* view, GtkUIManager* ui_manager) {
    KESTRO_DETAILS_VIEW(view)->state.ui_merge_id = merge_ui(ui_manager, kMenus, "KestroDetailsView");
  };
  klass->disconnect_ui_manager = [](View* view, GtkUIManager* ui_manager) {
    gtk_ui_manager_remove_ui(ui_manager, KESTRO_DETAILS_VIEW(view)->state.ui_merge_id);
  };
  klass->get_selected_items = [](View* view) {
    return glue::own_list<GtkTreePath>(gtk_tree_selection_get_selected_rows(selection(view), nullptr));
  };
  klass->select_all = [](View* view) { gtk_tree_selection_select_all(selection(view)); };
  klass->unselect_all = [](View* view) { gtk_tree_selection_unselect_all(selection(view)); };
  klass->select_path = [](View* view, GtkTreePath* path) {
    gtk_tree_selection_select_path(selection(view), path);
  };
  klass->unselect_path = [](View* view, GtkTreePath* path) {
    gtk_tree_selection_unselect_path(selection(view), path);
  };
  klass->path_is_selected = [](View* view, GtkTreePath* path) -> bool {
    return gtk_tree_selection_path_is_selected(selection(view), path);
  };
  klass->set_cursor = [](View* view, GtkTreePath* path, bool start_editing) {
    const auto editable = make_name_editable(view);
    gtk_tree_view_set_cursor_on_cell(tree(view), path, first_shown_column(view),
                                     view->state.name_renderer.get(), start_editing);
  };
  klass->scroll_to_path = [](View* view, GtkTreePath* path, bool use_align, float row_align,
                             float col_align) {
    gtk_tree_view_scroll_to_cell(tree(view), path, first_shown_column(view), use_align, row_align, col_align);
  };
  klass->get_path_at_pos = get_path_at_pos;
  klass->get_visible_range = [](View*, KestroTreePath*, KestroTreePath*) { return false; };
  klass->get_item_area = [](View* view, GtkTreePath* path, GdkRectangle* area) {
    GtkTreeViewColumn* column = first_shown_column(view);
    if (!column || !gtk_widget_get_realized(GTK_WIDGET(tree(view)))) return false;
    gtk_tree_view_get_cell_area(tree(view), path, column, area);
    gtk_tree_view_convert_bin_window_to_widget_coords(tree(view), area->x, area->y, &area->x, &area->y);
    return area->height > 0;
  };
  klass->highlight_path = [](View* view, GtkTreePath* path) {
    gtk_tree_view_set_drag_dest_row(tree(view), path, GTK_TREE_VIEW_DROP_INTO_OR_AFTER);
  };
}

void destroy(GtkObject* object) {
  KESTRO_DETAILS_VIEW(object)->state.fit_columns.reset();
  GTK_OBJECT_CLASS(kestro_details_view_parent_class)->destroy(object);
}

void create_tree(Self* self) {
  View* view = &self->parent;
  GtkTreeView* child = self->state.tree = GTK_TREE_VIEW(qel_tree_view_new());
  g_object_set(child, "rules-hint", TRUE, "enable-search", TRUE, "visible", TRUE, nullptr);
  gtk_container_add(GTK_CONTAINER(self), GTK_WIDGET(child));
  gtk_tree_selection_set_mode(selection(view), GTK_SELECTION_MULTIPLE);

  glue::on(child, "notify::model", [child] { gtk_tree_view_set_search_column(child, KESTRO_COLUMN_NAME); });
  glue::on(child, "button-press-event", self,
           [view](GdkEventButton* event) { return on_button_press(view, event); });
  glue::on(child, "row-activated", self, [view](GtkTreePath* path) { on_row_activated(view, path); });
  glue::on(child, "size-allocate", self, [self] { schedule_fitting(self); });
  glue::on(child, "expose-event", self, [self] {
    schedule_fitting(self);
    return false;
  });
  glue::on(selection(view), "changed", self, [view] { kestro_standard_view_selection_changed(view); });
}

}  // namespace

static void kestro_details_view_class_init(KestroDetailsViewClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = destroy;
  fill_slots(slots_of_class(klass));
  glue::install_properties<Self>(
      klass,
      {{g_param_spec_boolean("fixed-columns", "fixed-columns", "fixed-columns", FALSE, glue::kReadWrite),
        [](Self* self) { return self->state.fixed_columns; }, set_fixed_columns}});
}

static void kestro_details_view_init(KestroDetailsView* self) {
  auto& s = self->state;
  const auto& base = self->parent.state;
  glue::add_action(base.action_group.get(), self,
                   glue::Action<Self>{"setup-columns", nullptr, N_("Configure _Columns..."), nullptr,
                                      N_("Configure the columns in the detailed list view"), [](Self* view) {
                                        kestro_show_column_editor(GTK_WIDGET(view), nullptr);
                                      }});
  s.column_model = kestro_column_model_get_default();
  create_tree(self);
  create_columns(self);
  apply_column_model(self);

  glue::on(self, "notify::zoom-level", [self] { on_zoom_changed(self); });
  glue::on(self, "notify::view-flags", [self] { remeasure(self); });
  // Columns grow with the names of one folder; the next folder starts from its own.
  glue::on(self, "notify::current-directory", [self] { remeasure(self); });
  glue::on(s.column_model.get(), "columns-changed", self, [self] { apply_column_model(self); });
  glue::on(base.model.get(), "notify::num-files", self, [self] { update_sizing(self); });
  qel_binding_new(base.preferences.get(), "last-details-view-fixed-columns", self, "fixed-columns");
}

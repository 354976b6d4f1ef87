#include "kestro/views/kestro-column-editor.h"

#include "glue/glue.h"
#include "kestro/dialogs/kestro-abstract-dialog.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/model/kestro-preferences.h"
#include "kestro/views/kestro-column-model.h"
#include "qel/qel-binding.h"
#include "qel/qel-layout.h"
#include "qel/qel-list-model.h"

struct KestroColumnEditor {
  KestroAbstractDialog parent;
  struct State {
    glue::Ref<KestroPreferences> preferences;
    glue::Ref<KestroColumnModel> model;
    GtkTreeSelection* selection = nullptr;
    GtkWidget* up_button = nullptr;
    GtkWidget* down_button = nullptr;
    GtkWidget* show_button = nullptr;
    GtkWidget* hide_button = nullptr;
  } state;
};
GLUE_DEFINE_TYPE(KestroColumnEditor, kestro_column_editor, KESTRO_TYPE_ABSTRACT_DIALOG)

namespace {

using Self = KestroColumnEditor;

QelListModel* rows(Self* self) {
  return QEL_LIST_MODEL(self->state.model.get());
}

// -1 without a selection.
int selected_row(Self* self) {
  GtkTreeIter iter;
  if (!gtk_tree_selection_get_selected(self->state.selection, nullptr, &iter)) return -1;
  return qel_list_model_get_row(rows(self), &iter);
}

KestroColumn column_at(Self* self, int row) {
  return kestro_column_model_get_column_order(self->state.model.get()).at(row);
}

void update_buttons(Self* self) {
  const auto& s = self->state;
  const int row = selected_row(self);
  const bool may_change = row >= 0 && column_at(self, row) != KESTRO_COLUMN_NAME;
  const bool visible =
      may_change && kestro_column_model_get_column_visible(s.model.get(), column_at(self, row));
  gtk_widget_set_sensitive(s.up_button, row > 0);
  gtk_widget_set_sensitive(s.down_button, row >= 0 && row < KESTRO_N_VISIBLE_COLUMNS - 1);
  gtk_widget_set_sensitive(s.show_button, may_change && !visible);
  gtk_widget_set_sensitive(s.hide_button, may_change && visible);
}

void toggle_row(Self* self, int row) {
  KestroColumnModel* model = self->state.model.get();
  const KestroColumn column = column_at(self, row);
  kestro_column_model_set_column_visible(model, column,
                                         !kestro_column_model_get_column_visible(model, column));
}

void toggle_selected(Self* self) {
  toggle_row(self, selected_row(self));
}

template <int step>
void move_selected(Self* self) {
  const int row = selected_row(self);
  GtkTreeIter moved = qel_list_model_get_iter(rows(self), row);
  GtkTreeIter neighbour = qel_list_model_get_iter(rows(self), row + step);
  kestro_column_model_exchange(self->state.model.get(), &moved, &neighbour);
}

void use_defaults(Self* self) {
  kestro_column_model_reset(self->state.model.get());
  gtk_tree_selection_unselect_all(self->state.selection);
}

GtkWidget* create_list(Self* self) {
  auto* list = glue::create<GtkTreeView>(GTK_TYPE_TREE_VIEW, "model", self->state.model.get(),
                                         "headers-visible", FALSE, "visible", TRUE);
  GtkTreeViewColumn* column = gtk_tree_view_column_new();
  gtk_tree_view_append_column(list, column);

  GtkCellRenderer* toggle = gtk_cell_renderer_toggle_new();
  glue::on(toggle, "toggled", [self](const char* path) { toggle_row(self, std::stoi(path)); });
  gtk_tree_view_column_pack_start(column, toggle, FALSE);
  gtk_tree_view_column_set_attributes(column, toggle, "active", KESTRO_COLUMN_MODEL_COLUMN_VISIBLE,
                                      "activatable", KESTRO_COLUMN_MODEL_COLUMN_MUTABLE, nullptr);
  GtkCellRenderer* text = gtk_cell_renderer_text_new();
  gtk_tree_view_column_pack_start(column, text, TRUE);
  gtk_tree_view_column_add_attribute(column, text, "text", KESTRO_COLUMN_MODEL_COLUMN_NAME);

  self->state.selection = gtk_tree_view_get_selection(list);
  return GTK_WIDGET(list);
}

GtkWidget* create_order_section(Self* self) {
  auto& s = self->state;
  GtkTable* table = GTK_TABLE(qel_layout_table(6, 6, 12));
  gtk_table_attach(
      table, qel_layout_label(_("Choose the order of information to appear in the\ndetailed list view.")), 0,
      2, 0, 1, GTK_EXPAND | GTK_FILL, GTK_FILL, 0, 0);
  gtk_table_attach_defaults(table, qel_layout_scrolled(create_list(self)), 0, 1, 1, 8);

  guint row = 1;
  const auto add = [&](GtkWidget* widget) {
    gtk_table_attach(table, widget, 1, 2, row, row + 1, GTK_FILL, GTK_FILL, 0, 0);
    gtk_widget_show(widget);
    ++row;
    return widget;
  };
  const auto add_button = [&](const char* label, const char* stock_id, void (*clicked)(Self*)) {
    GtkWidget* button = add(gtk_button_new_with_mnemonic(label));
    if (stock_id)
      gtk_button_set_image(GTK_BUTTON(button), gtk_image_new_from_stock(stock_id, GTK_ICON_SIZE_BUTTON));
    glue::on(button, "clicked", [self, clicked] { clicked(self); });
    return button;
  };
  s.up_button = add_button(_("Move _Up"), GTK_STOCK_GO_UP, move_selected<-1>);
  s.down_button = add_button(_("Move Dow_n"), GTK_STOCK_GO_DOWN, move_selected<1>);
  s.show_button = add_button(_("_Show"), nullptr, toggle_selected);
  s.hide_button = add_button(_("Hi_de"), nullptr, toggle_selected);
  add(gtk_hseparator_new());
  add_button(_("Use De_fault"), nullptr, use_defaults);
  return qel_layout_section(_("Visible Columns"), GTK_WIDGET(table));
}

GtkWidget* create_sizing_section(Self* self) {
  GtkWidget* label =
      qel_layout_label(_("By default columns will be automatically expanded if\n"
                         "needed to ensure the text is fully visible. If you dis-\n"
                         "able this behavior below the file manager will always\n"
                         "use the user defined column widths."));
  GtkWidget* check = gtk_check_button_new_with_mnemonic(_("Automatically _expand columns as needed"));
  gtk_widget_show(check);
  qel_layout_set_label_for(label, check);
  qel_mutual_binding_new_with_negation(self->state.preferences.get(), "last-details-view-fixed-columns",
                                       check, "active");

  GtkWidget* table = qel_layout_table(6, 6, 12);
  qel_layout_attach_row(table, 0, nullptr, label);
  qel_layout_attach_row(table, 1, nullptr, check);
  return qel_layout_section(_("Column Sizing"), table);
}

// Not a response, which would end the dialog's run.
void add_help_button(Self* self) {
  GtkWidget* area = gtk_dialog_get_action_area(GTK_DIALOG(self));
  GtkWidget* button = gtk_button_new_from_stock(GTK_STOCK_HELP);
  glue::on(button, "clicked", [self] {
    kestro_dialogs_show_help(self, "the-file-manager-window", "visible-columns-in-the-detailed-list-view");
  });
  gtk_box_pack_start(GTK_BOX(area), button, FALSE, FALSE, 0);
  gtk_button_box_set_child_secondary(GTK_BUTTON_BOX(area), button, TRUE);
  gtk_widget_show(button);
}

}  // namespace

static void kestro_column_editor_class_init(KestroColumnEditorClass*) {}

static void kestro_column_editor_init(KestroColumnEditor* self) {
  auto& s = self->state;
  s.preferences = kestro_preferences_get();
  s.model = kestro_column_model_get_default();

  GtkDialog* dialog = GTK_DIALOG(self);
  gtk_window_set_title(GTK_WINDOW(self), _("Configure Columns in the Detailed List View"));
  gtk_window_set_resizable(GTK_WINDOW(self), FALSE);
  gtk_dialog_set_has_separator(dialog, FALSE);
  gtk_dialog_add_button(dialog, GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE);
  gtk_dialog_set_default_response(dialog, GTK_RESPONSE_CLOSE);
  add_help_button(self);

  auto* content = glue::create<GtkBox>(GTK_TYPE_VBOX, "spacing", 6, "border-width", 6, "visible", TRUE);
  gtk_box_pack_start(content, create_order_section(self), TRUE, TRUE, 0);
  gtk_box_pack_start(content, create_sizing_section(self), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(dialog)), GTK_WIDGET(content), TRUE, TRUE, 0);

  // A list that is being destroyed drops its model and says "changed" once more.
  GtkTreeView* list = gtk_tree_selection_get_tree_view(s.selection);
  glue::on(s.selection, "changed", self, [self, list] {
    if (gtk_tree_view_get_model(list)) update_buttons(self);
  });
  glue::on(s.model.get(), "columns-changed", self, [self] { update_buttons(self); });
  gtk_tree_view_set_cursor(list, glue::own(gtk_tree_path_new_first()).get(), nullptr, FALSE);
  gtk_widget_grab_focus(GTK_WIDGET(list));
}

void kestro_show_column_editor(GtkWidget* parent, GdkScreen* screen) {
  const KestroDialogRun run(glue::create<GtkWidget>(KESTRO_TYPE_COLUMN_EDITOR),
                            parent ? static_cast<gpointer>(parent) : screen);
}

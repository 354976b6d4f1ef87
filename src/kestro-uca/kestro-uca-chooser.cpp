/*
 * Shows the custom actions in a list beside a column of buttons, whose clicks run the handlers
 * named in kButtons. The handlers find their row through the selection, and their edits reach the
 * model inside a callback passed to change_actions. A row that must outlast a nested dialog is
 * held as a row reference and looked up again afterwards, because the model can change meanwhile.
 * Signals of the selection and the model lead back to one function that decides which buttons are
 * usable.
 */
#include "kestro-uca/kestro-uca-chooser.h"

#include <optional>

#include "glue/glue.h"
#include "kestro-uca/kestro-uca-editor.h"
#include "kestro-vfs/system/kestro-vfs-manual.h"
#include "qel/qel-dialog-run.h"
#include "qel/qel-error-box.h"
#include "qel/qel-layout.h"
#include "qel/qel-screen-fit.h"

struct KestroUcaChooser {
  GtkDialog parent;
  struct State {
    glue::Ref<KestroUcaModel> model = kestro_uca_model_get_default();
    // Borrowed from the tree view, and null until build_list has run.
    GtkTreeSelection* selection = nullptr;
    std::vector<GtkWidget*> buttons;  // as in kButtons
    // Handlers on the selection and the model, dropped when the dialog is destroyed.
    std::vector<glue::Connection> connections;
  } state;
};
GLUE_DEFINE_TYPE(KestroUcaChooser, kestro_uca_chooser, GTK_TYPE_DIALOG)

namespace {

GtkTreeModel* tree_model(KestroUcaChooser* self) {
  return GTK_TREE_MODEL(self->state.model.get());
}

// The row that lies `offset` rows below the selected one.
std::optional<GtkTreeIter> row_near_selection(KestroUcaChooser* self, int offset) {
  GtkTreeIter iter;
  if (!gtk_tree_selection_get_selected(self->state.selection, nullptr, &iter)) return std::nullopt;
  const auto path = glue::own(gtk_tree_model_get_path(tree_model(self), &iter));
  // The list is flat, so the first index of the path is the row number.
  const int row = gtk_tree_path_get_indices(path.get())[0] + offset;
  // With row 0 selected, an offset of -1 gives -1 and no row; below the last row the lookup itself
  // fails.
  if (row < 0 || !gtk_tree_model_iter_nth_child(tree_model(self), &iter, nullptr, row)) return std::nullopt;
  return iter;
}

// Another window's chooser can move or delete the row while this one waits for an answer.
glue::Owned<GtkTreeRowReference> follow_row(KestroUcaChooser* self, GtkTreeIter* iter) {
  const auto path = glue::own(gtk_tree_model_get_path(tree_model(self), iter));
  // Unlike the path, a row reference moves along with its row and turns invalid when the row is
  // deleted.
  return glue::own(gtk_tree_row_reference_new(tree_model(self), path.get()));
}

// Every change goes to the actions as the file holds them at that moment: other windows may have changed
// them since this one read them.
void change_actions(KestroUcaChooser* self, const std::function<bool(KestroUcaModel*)>& change) {
  KestroUcaModel* model = self->state.model.get();
  glue::Error error;
  // A failure is shown to the user here and not passed on, so callers cannot tell whether the
  // change was saved.
  if (!kestro_uca_model_change(
          model, [&] { return change(model); }, error.out()))
    qel_error_box_run(GTK_WIDGET(self), _("Failed to save actions to disk."), error.get());
}

// Edits a row, or without one makes a new action.
void kestro_uca_chooser_open_editor(KestroUcaChooser* self, GtkTreeIter* edited) {
  KestroUcaModel* model = self->state.model.get();
  auto* editor = glue::create<KestroUcaEditor>(KESTRO_UCA_TYPE_EDITOR, "title",
                                               edited ? _("Edit Action") : _("Create Action"));
  // Taken before the dialog runs, since the iterator may be out of date by the time the user
  // answers.
  const auto row = edited ? follow_row(self, edited) : nullptr;
  if (edited) kestro_uca_editor_load(editor, model, edited);

  // The editor is read once more after the answer, in the save below, so it has to last until
  // then.
  const QelDialogRun run(GTK_WIDGET(editor), GTK_WIDGET(self));
  if (run.response() != GTK_RESPONSE_OK) return;
  change_actions(self, [&](KestroUcaModel* actions) {
    GtkTreeIter iter;
    // Covers a new action and also an edited one whose row was deleted in the meantime: what the
    // user typed is then appended as an action of its own.
    if (!row || !kestro_uca_model_find_row(row.get(), &iter)) kestro_uca_model_append(actions, &iter);
    kestro_uca_editor_save(editor, actions, &iter);
    return true;
  });
}

void kestro_uca_chooser_add_clicked(KestroUcaChooser* self) {
  kestro_uca_chooser_open_editor(self, nullptr);
}

void kestro_uca_chooser_edit_clicked(KestroUcaChooser* self) {
  // Without a selection nothing happens; row-activated comes through here as well.
  if (auto iter = row_near_selection(self, 0)) kestro_uca_chooser_open_editor(self, &*iter);
}

bool confirm_deletion(KestroUcaChooser* self, const std::string& name) {
  GtkWidget* box =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                             _("Are you sure that you want to delete\naction \"%s\"?"), name.c_str());
  // The text goes through "%s" so that a percent sign in a translation is not taken as a format.
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s",
                                           _("If you delete a custom action, it is permanently lost."));
  gtk_dialog_add_buttons(GTK_DIALOG(box), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, GTK_STOCK_DELETE,
                         GTK_RESPONSE_YES, nullptr);
  // Makes Delete the default response, so pressing Enter in the box confirms.
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_YES);
  gtk_window_set_title(GTK_WINDOW(box),
                       glue::format("%s - %s", g_get_application_name(), _("Delete Action")).c_str());
  qel_screen_fit_message_box(GTK_MESSAGE_DIALOG(box));
  // Cancelling or closing the box gives another response and counts as a no.
  return QelDialogRun(box, GTK_WIDGET(self)).response() == GTK_RESPONSE_YES;
}

void kestro_uca_chooser_delete_clicked(KestroUcaChooser* self) {
  KestroUcaModel* model = self->state.model.get();
  auto iter = row_near_selection(self, 0);
  if (!iter) return;
  // Follows the row through the question, so that the deletion cannot hit a different row that has
  // moved into its place.
  const auto row = follow_row(self, &*iter);
  if (!confirm_deletion(self, kestro_uca_model_get_item(model, &*iter).name)) return;
  change_actions(self, [&](KestroUcaModel* actions) {
    // If the row has gone by now, the change returns false and removes nothing.
    if (!kestro_uca_model_find_row(row.get(), &*iter)) return false;
    kestro_uca_model_remove(actions, &*iter);
    return true;
  });
}

void kestro_uca_chooser_exchange(KestroUcaChooser* self, int offset) {
  change_actions(self, [self, offset](KestroUcaModel* actions) {
    // Both rows are looked up inside the change, not before it, so they come from the model in the
    // state in which they are exchanged. At either end of the list the neighbour is missing and
    // the change returns false.
    const auto selected = row_near_selection(self, 0);
    const auto neighbour = row_near_selection(self, offset);
    if (!selected || !neighbour) return false;
    kestro_uca_model_exchange(actions, &*selected, &*neighbour);
    return true;
  });
}

void kestro_uca_chooser_up_clicked(KestroUcaChooser* self) {
  kestro_uca_chooser_exchange(self, -1);
}

void kestro_uca_chooser_down_clicked(KestroUcaChooser* self) {
  kestro_uca_chooser_exchange(self, 1);
}

void show_help(GtkWidget* dialog) {
  kestro_vfs_manual_show(gtk_widget_get_screen(dialog), "advanced-topics", "custom-actions",
                         [dialog](const std::string& summary, const GError* error) {
                           qel_error_box_run(dialog, summary + ".", error);
                         });
}

// Describes one button of the column: how it looks, what a click runs and which row must exist for
// it to be usable. A needed row of 0 is the selected row itself, -1 the one above it; without a
// value the button does not depend on the selection.
struct Button {
  const char* stock_id;
  const char* tooltip;
  void (*clicked)(KestroUcaChooser*);
  std::optional<int> needed_row;  // counted from the selected one
};

// The order here is the order on screen and also the index into State::buttons. N_ just marks the
// tooltips for translation, which happens in build_buttons.
constexpr Button kButtons[] = {
    {GTK_STOCK_ADD, N_("Add a new custom action."), kestro_uca_chooser_add_clicked, std::nullopt},
    {GTK_STOCK_EDIT, N_("Edit the currently selected action."), kestro_uca_chooser_edit_clicked, 0},
    {GTK_STOCK_DELETE, N_("Delete the currently selected action."), kestro_uca_chooser_delete_clicked, 0},
    {GTK_STOCK_GO_UP, N_("Move the currently selected action up by one row."), kestro_uca_chooser_up_clicked,
     -1},
    {GTK_STOCK_GO_DOWN, N_("Move the currently selected action down by one row."),
     kestro_uca_chooser_down_clicked, 1},
};

void kestro_uca_chooser_selection_changed(KestroUcaChooser* self) {
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    // Add has no needed row and is left alone. With a single row that is selected, Edit and Delete
    // are usable, while Up and Down are not.
    if (const auto& offset = kButtons[i].needed_row)
      gtk_widget_set_sensitive(self->state.buttons[i], row_near_selection(self, *offset).has_value());
  }
}

GtkWidget* build_buttons(KestroUcaChooser* self) {
  GtkWidget* box = qel_layout_vbox(3, {});
  for (const Button& row : kButtons) {
    GtkWidget* button = qel_layout_image_button(row.stock_id, _(row.tooltip));
    glue::on(button, "clicked", self, [self, clicked = row.clicked] { clicked(self); });
    gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
    // Has to run once per entry and in table order, as the selection handler pairs buttons and
    // table entries by index.
    self->state.buttons.push_back(button);
  }
  return box;
}

GtkWidget* build_list(KestroUcaChooser* self) {
  auto* column = glue::create<GtkTreeViewColumn>(GTK_TYPE_TREE_VIEW_COLUMN, "expand", TRUE);
  auto* icon = glue::create<GtkCellRenderer>(GTK_TYPE_CELL_RENDERER_PIXBUF, "stock-size", GTK_ICON_SIZE_DND,
                                             "xpad", 2, "ypad", 2);
  gtk_tree_view_column_pack_start(column, icon, FALSE);
  gtk_tree_view_column_add_attribute(column, icon, "stock-id", KESTRO_UCA_MODEL_COLUMN_STOCK_ID);
  GtkCellRenderer* text = gtk_cell_renderer_text_new();
  gtk_tree_view_column_pack_start(column, text, TRUE);
  // The column is read as Pango markup, so the model has to supply its labels with special
  // characters escaped.
  gtk_tree_view_column_add_attribute(column, text, "markup", KESTRO_UCA_MODEL_COLUMN_STOCK_LABEL);

  auto* view = glue::create<GtkTreeView>(GTK_TYPE_TREE_VIEW, "model", tree_model(self), "headers-visible",
                                         FALSE, "rules-hint", TRUE);
  gtk_tree_view_append_column(view, column);
  // Double-clicking a row or pressing Enter on it does the same as the Edit button.
  glue::on(view, "row-activated", self, [self] { kestro_uca_chooser_edit_clicked(self); });
  self->state.selection = gtk_tree_view_get_selection(view);
  return qel_layout_scrolled(GTK_WIDGET(view));
}

}  // namespace

static void kestro_uca_chooser_class_init(KestroUcaChooserClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = [](GtkObject* object) {
    // Done before the parent class takes the widgets apart, so that a late signal from the model
    // does not reach buttons that are gone. Destroy can run more than once, and clearing an empty
    // list does no harm.
    KESTRO_UCA_CHOOSER(object)->state.connections.clear();
    GTK_OBJECT_CLASS(kestro_uca_chooser_parent_class)->destroy(object);
  };
  // The close signal, which GTK binds to Escape, becomes a Close response and so takes the same
  // way out as the button.
  GTK_DIALOG_CLASS(klass)->close = [](GtkDialog* dialog) { gtk_dialog_response(dialog, GTK_RESPONSE_CLOSE); };
  // Help leaves the dialog open. Close destroys it, so nothing may use the dialog after that call.
  GTK_DIALOG_CLASS(klass)->response = [](GtkDialog* dialog, int response) {
    if (response == GTK_RESPONSE_HELP) show_help(GTK_WIDGET(dialog));
    if (response == GTK_RESPONSE_CLOSE) gtk_widget_destroy(GTK_WIDGET(dialog));
  };
}

static void kestro_uca_chooser_init(KestroUcaChooser* self) {
  auto& s = self->state;
  kestro_uca_model_reload(s.model.get());  // another window may have changed the actions since
  GtkDialog* dialog = &self->parent;
  g_object_set(self, "title", _("Custom Actions"), "has-separator", FALSE, "destroy-with-parent", TRUE,
               "default-width", 500, "default-height", 350, nullptr);
  gtk_dialog_add_buttons(dialog, GTK_STOCK_HELP, GTK_RESPONSE_HELP, GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE,
                         nullptr);
  gtk_dialog_set_default_response(dialog, GTK_RESPONSE_CLOSE);

  GtkWidget* image = gtk_image_new_from_stock(GTK_STOCK_DIALOG_INFO, GTK_ICON_SIZE_DND);
  GtkWidget* label =
      qel_layout_label(_("You can configure custom actions that will appear in the\n"
                         "file managers context menus for certain kinds of files."));
  GtkWidget* heading = qel_layout_hbox(3, {image, {label, true}}, 6);
  // Building these fills the selection and the button list, which the connections and the first
  // update below need.
  GtkWidget* body = qel_layout_hbox(3, {{build_list(self), true}, build_buttons(self)}, 6);
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(dialog)),
                    qel_layout_vbox(0, {heading, {body, true}}));

  // The selected row can also gain or lose a neighbour.
  const auto update_buttons = [self] { kestro_uca_chooser_selection_changed(self); };
  s.connections.push_back(glue::connect(s.selection, "changed", update_buttons));
  // Connected to run after the ordinary handlers, so the tree view has taken in the row change
  // before the selection is read.
  for (const char* signal : {"row-inserted", "row-deleted", "rows-reordered"})
    s.connections.push_back(glue::connect_after(s.model.get(), signal, update_buttons));
  // Sets the buttons for the opening state; while no row is selected, just Add is usable.
  update_buttons();
}

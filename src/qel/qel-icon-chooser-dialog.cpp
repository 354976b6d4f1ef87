#include "qel/qel-icon-chooser-dialog.h"

#include <gdk/gdkkeysyms.h>

#include "glue/glue.h"
#include "libmivo4util/mivo-utils.h"
#include "qel/icon-view/qel-icon-view.h"
#include "qel/qel-binding.h"
#include "qel/qel-cell-renderer-ellipsized-text.h"
#include "qel/qel-cell-renderer-icon.h"
#include "qel/qel-icon-chooser-model.h"
#include "qel/qel-layout.h"
#include "qel/qel-thumbnail-preview.h"
#include "qel/qel-utils.h"

struct QelIconChooserDialog {
  GtkDialog parent;
  struct State {
    GtkComboBox* sources = nullptr;
    glue::Weak<QelIconView> icon_view;  // gone once the dialog is destroyed
    GtkFileChooser* file_chooser = nullptr;
    int source = -1;
    // The user's choice among the theme's icons, also while another context hides it.
    std::optional<std::string> chosen_icon;
    bool filtering = false;
  } state;
};
GLUE_DEFINE_TYPE(QelIconChooserDialog, qel_icon_chooser_dialog, GTK_TYPE_DIALOG)

namespace {

constexpr char kSeparator[] = "#";

// The contexts come first, each at its own number.
constexpr const char* kSourceLabels[] = {
    N_("Action Icons"),
    N_("Animations"),
    N_("Application Icons"),
    N_("Menu Icons"),
    N_("Device Icons"),
    N_("Emblems"),
    N_("Emoticons"),
    N_("International Denominations"),
    N_("File Type Icons"),
    N_("Location Icons"),
    N_("Status Icons"),
    N_("Uncategorized Icons"),
    kSeparator,
    N_("All Icons"),
    kSeparator,
    N_("Image Files"),
};
constexpr int kAllIcons = 13;
constexpr int kImageFiles = 15;

GtkTreeModelFilter* filter_of(QelIconChooserDialog* self) {
  return GTK_TREE_MODEL_FILTER(qel_icon_view_get_model(self->state.icon_view.get()));
}

int context_of(GtkTreeModel* model, GtkTreeIter* iter) {
  return glue::get_cell<int>(model, iter, QEL_ICON_CHOOSER_MODEL_COLUMN_CONTEXT);
}

gboolean is_icon_visible(GtkTreeModel* model, GtkTreeIter* iter, gpointer dialog) {
  const int source = QEL_ICON_CHOOSER_DIALOG(dialog)->state.source;
  return source < 0 || source >= kAllIcons || context_of(model, iter) == source;
}

void update_model(QelIconChooserDialog* self) {
  QelIconView* view = self->state.icon_view.get();
  if (!view) return;
  const auto icons = qel_icon_chooser_model_get_for_widget(GTK_WIDGET(self));
  if (filter_of(self) && gtk_tree_model_filter_get_model(filter_of(self)) == GTK_TREE_MODEL(icons.get()))
    return;

  const auto filter = glue::adopt(gtk_tree_model_filter_new(GTK_TREE_MODEL(icons.get()), nullptr));
  gtk_tree_model_filter_set_visible_func(GTK_TREE_MODEL_FILTER(filter.get()), is_icon_visible, self, nullptr);
  qel_icon_view_set_model(view, filter.get());
  qel_icon_view_set_search_column(view, QEL_ICON_CHOOSER_MODEL_COLUMN_DISPLAY_NAME);
}

void update_responses(QelIconChooserDialog* self) {
  if (!self->state.icon_view) return;
  const bool has_icon = qel_icon_chooser_dialog_get_icon(self).has_value();
  for (const int response : {GTK_RESPONSE_ACCEPT, GTK_RESPONSE_APPLY, GTK_RESPONSE_OK, GTK_RESPONSE_YES})
    gtk_dialog_set_response_sensitive(GTK_DIALOG(self), response, has_icon);
}

// The chosen icon's row in the view; none while the context hides it.
glue::Owned<GtkTreePath> chosen_row(QelIconChooserDialog* self) {
  const auto& s = self->state;
  GtkTreeModelFilter* filter = filter_of(self);
  GtkTreeModel* icons = gtk_tree_model_filter_get_model(filter);
  GtkTreeIter iter;
  if (!s.chosen_icon ||
      !qel_icon_chooser_model_get_iter_for_icon(QEL_ICON_CHOOSER_MODEL(icons), &iter, s.chosen_icon->c_str()))
    return nullptr;
  const auto icon_path = glue::own(gtk_tree_model_get_path(icons, &iter));
  return glue::own(gtk_tree_model_filter_convert_child_path_to_path(filter, icon_path.get()));
}

// Only the user unselects: a context that hides the chosen icon takes it out of the view, not out of mind.
void selection_changed(QelIconChooserDialog* self) {
  auto& s = self->state;
  if (s.filtering || !s.icon_view) return;
  const auto selected = qel_icon_view_get_selected_items(s.icon_view.get());
  GtkTreeModel* model = qel_icon_view_get_model(s.icon_view.get());
  GtkTreeIter iter;
  if (!selected.empty() && gtk_tree_model_get_iter(model, &iter, selected.front().get()))
    s.chosen_icon = glue::get_cell<std::string>(model, &iter, QEL_ICON_CHOOSER_MODEL_COLUMN_ICON_NAME);
  else
    s.chosen_icon.reset();
  update_responses(self);
}

void source_changed(QelIconChooserDialog* self) {
  auto& s = self->state;
  QelIconView* view = s.icon_view.get();
  s.source = gtk_combo_box_get_active(s.sources);
  gtk_widget_set_visible(GTK_WIDGET(s.file_chooser), s.source == kImageFiles);
  gtk_widget_set_visible(GTK_WIDGET(view), s.source != kImageFiles);
  if (s.source != kImageFiles) {
    s.filtering = true;
    gtk_tree_model_filter_refilter(filter_of(self));
    if (const auto row = chosen_row(self)) {
      qel_icon_view_select_path(view, row.get());
      qel_icon_view_scroll_to_path(view, row.get(), false, 0, 0);
    }
    s.filtering = false;
  }
  update_responses(self);
}

GtkWidget* create_source_row(QelIconChooserDialog* self) {
  GtkWidget* combo = gtk_combo_box_text_new();
  self->state.sources = GTK_COMBO_BOX(combo);
  for (const char* label : kSourceLabels) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), _(label));
  gtk_combo_box_set_row_separator_func(
      GTK_COMBO_BOX(combo),
      [](GtkTreeModel* model, GtkTreeIter* iter, gpointer) -> gboolean {
        return glue::get_cell<std::string>(model, iter, 0) == kSeparator;
      },
      nullptr, nullptr);
  glue::on(combo, "changed", self, [self] { source_changed(self); });

  GtkWidget* label = qel_layout_label(_("Select _icon from:"));
  qel_layout_set_label_for(label, combo);
  GtkWidget* row = gtk_hbox_new(FALSE, 12);
  gtk_box_pack_start(GTK_BOX(row), label, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), combo, TRUE, TRUE, 0);
  gtk_widget_show_all(row);
  return row;
}

void connect_activation(QelIconChooserDialog* self, GtkWidget* chooser, const char* activated_signal) {
  glue::on(chooser, activated_signal, self, [self] { gtk_window_activate_default(GTK_WINDOW(self)); });
}

GtkWidget* create_theme_page(QelIconChooserDialog* self) {
  GtkWidget* view = qel_icon_view_new();
  self->state.icon_view.reset(QEL_ICON_VIEW(view));
  connect_activation(self, view, "item-activated");
  glue::on(view, "selection-changed", self, [self] { selection_changed(self); });

  GtkCellLayout* layout = GTK_CELL_LAYOUT(view);
  GtkCellRenderer* icon = qel_cell_renderer_icon_new();
  gtk_cell_layout_pack_start(layout, icon, TRUE);
  gtk_cell_layout_add_attribute(layout, icon, "icon", QEL_ICON_CHOOSER_MODEL_COLUMN_ICON_NAME);
  GtkCellRenderer* text = qel_cell_renderer_ellipsized_text_new();
  g_object_set(text, "follow-state", TRUE, "wrap-mode", PANGO_WRAP_WORD_CHAR, "wrap-width", 104, "xalign",
               0.5, "yalign", 0.0, nullptr);
  gtk_cell_layout_pack_start(layout, text, FALSE);
  gtk_cell_layout_add_attribute(layout, text, "text", QEL_ICON_CHOOSER_MODEL_COLUMN_DISPLAY_NAME);

  GtkWidget* scrolled = qel_layout_scrolled(view);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_ETCHED_IN);
  gtk_widget_show(view);
  qel_binding_new(view, "visible", scrolled, "visible");
  return scrolled;
}

GtkWidget* create_file_page(QelIconChooserDialog* self) {
  GtkWidget* widget = gtk_file_chooser_widget_new(GTK_FILE_CHOOSER_ACTION_OPEN);
  GtkFileChooser* chooser = self->state.file_chooser = GTK_FILE_CHOOSER(widget);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  qel_gtk_file_chooser_add_thumbnail_preview(chooser);
  gtk_file_chooser_set_current_folder(chooser, "/usr/share/pixmaps");
  connect_activation(self, widget, "file-activated");
  glue::on(widget, "selection-changed", self, [self] { update_responses(self); });

  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, _("Image Files"));
  gtk_file_filter_add_pixbuf_formats(filter);
  gtk_file_chooser_add_filter(chooser, filter);
  gtk_file_chooser_set_filter(chooser, filter);
  return widget;
}

// A file chooser in a dialog of its own goes into a folder typed into its location entry; one that is
// embedded leaves that to its dialog, which would take Return as the choice.
bool enter_typed_folder(QelIconChooserDialog* self) {
  const auto& s = self->state;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(self));
  if (s.source != kImageFiles || !GTK_IS_ENTRY(focus) ||
      !gtk_widget_is_ancestor(focus, GTK_WIDGET(s.file_chooser)))
    return false;
  const auto typed =
      glue::own(g_filename_from_utf8(gtk_entry_get_text(GTK_ENTRY(focus)), -1, nullptr, nullptr, nullptr));
  if (!typed || !*typed) return false;
  std::string name = typed.get();
  if (name == "~" || name.starts_with("~/"))
    name = mivo_get_homedir() + name.substr(1);
  else if (!g_path_is_absolute(name.c_str()))
    name = glue::take_string(gtk_file_chooser_get_current_folder(s.file_chooser)) + "/" + name;
  if (!g_file_test(name.c_str(), G_FILE_TEST_IS_DIR)) return false;
  gtk_entry_set_text(GTK_ENTRY(focus), "");
  return gtk_file_chooser_set_current_folder(s.file_chooser, name.c_str());
}

void response(QelIconChooserDialog* self, int response) {
  const bool accepts = response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_APPLY ||
                       response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES;
  if (accepts && enter_typed_folder(self)) g_signal_stop_emission_by_name(self, "response");
}

void style_set(GtkWidget* widget, GtkStyle* previous) {
  GTK_WIDGET_CLASS(qel_icon_chooser_dialog_parent_class)->style_set(widget, previous);
  update_model(QEL_ICON_CHOOSER_DIALOG(widget));
}

}  // namespace

static void qel_icon_chooser_dialog_class_init(QelIconChooserDialogClass* klass) {
  qel_bind_text_domain_once();
  GTK_WIDGET_CLASS(klass)->style_set = style_set;
  GTK_WIDGET_CLASS(klass)->screen_changed = [](GtkWidget* widget, GdkScreen*) {
    update_model(QEL_ICON_CHOOSER_DIALOG(widget));
  };
  GTK_DIALOG_CLASS(klass)->close = [](GtkDialog* dialog) {
    if (gtk_widget_get_realized(GTK_WIDGET(dialog)))
      GTK_DIALOG_CLASS(qel_icon_chooser_dialog_parent_class)->close(dialog);
  };
  for (const guint key : {GDK_KEY_w, GDK_KEY_W})
    gtk_binding_entry_add_signal(gtk_binding_set_by_class(klass), key, GDK_CONTROL_MASK, "close", 0);
}

static void qel_icon_chooser_dialog_init(QelIconChooserDialog* self) {
  gtk_window_set_default_size(GTK_WINDOW(self), 780, 560);
  GtkWidget* box = gtk_vbox_new(FALSE, 6);
  gtk_container_set_border_width(GTK_CONTAINER(box), 6);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(self))), box, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), create_source_row(self), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), create_theme_page(self), TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), create_file_page(self), TRUE, TRUE, 0);
  gtk_widget_show(box);

  self->state.source = QEL_ICON_CHOOSER_CONTEXT_APPLICATIONS;
  update_model(self);
  gtk_combo_box_set_active(self->state.sources, self->state.source);
  // Before any handler of the caller's.
  glue::on(self, "response", [self](int id) { response(self, id); });
}

GtkWidget* qel_icon_chooser_dialog_new(const char* title, GtkWindow* parent,
                                       std::initializer_list<QelDialogButton> buttons) {
  g_return_val_if_fail(parent == NULL || GTK_IS_WINDOW(parent), nullptr);
  auto* dialog =
      glue::create<GtkWidget>(QEL_TYPE_ICON_CHOOSER_DIALOG, "title", title, "has-separator", FALSE);
  if (parent) {
    g_object_set(dialog, "destroy-with-parent", TRUE, "modal", gtk_window_get_modal(parent), "transient-for",
                 parent, nullptr);
  }
  for (const QelDialogButton& button : buttons)
    gtk_dialog_add_button(GTK_DIALOG(dialog), button.text, button.response);
  update_responses(QEL_ICON_CHOOSER_DIALOG(dialog));
  return dialog;
}

std::optional<std::string> qel_icon_chooser_dialog_get_icon(QelIconChooserDialog* icon_chooser_dialog) {
  g_return_val_if_fail(QEL_IS_ICON_CHOOSER_DIALOG(icon_chooser_dialog), std::nullopt);
  const auto& s = icon_chooser_dialog->state;
  if (!s.icon_view) return std::nullopt;

  if (s.source == kImageFiles) {
    const std::string file = glue::take_string(gtk_file_chooser_get_filename(s.file_chooser));
    // Reading a FIFO would never end.
    const bool is_image = g_file_test(file.c_str(), G_FILE_TEST_IS_REGULAR) &&
                          gdk_pixbuf_get_file_info(file.c_str(), nullptr, nullptr);
    return is_image ? std::optional(file) : std::nullopt;
  }

  return s.chosen_icon;
}

bool qel_icon_chooser_dialog_set_icon(QelIconChooserDialog* icon_chooser_dialog, const char* icon) {
  g_return_val_if_fail(QEL_IS_ICON_CHOOSER_DIALOG(icon_chooser_dialog), false);
  g_return_val_if_fail(icon != NULL, false);
  const auto& s = icon_chooser_dialog->state;

  if (g_path_is_absolute(icon)) {
    if (!gtk_file_chooser_select_filename(s.file_chooser, icon)) return false;
    gtk_combo_box_set_active(s.sources, kImageFiles);
    return true;
  }

  GtkTreeModelFilter* filter = filter_of(icon_chooser_dialog);
  GtkTreeModel* icons = gtk_tree_model_filter_get_model(filter);
  GtkTreeIter iter;
  if (!qel_icon_chooser_model_get_iter_for_icon(QEL_ICON_CHOOSER_MODEL(icons), &iter, icon)) return false;
  if (s.source == kImageFiles || !is_icon_visible(icons, &iter, icon_chooser_dialog))
    gtk_combo_box_set_active(s.sources, context_of(icons, &iter));

  const auto icon_path = glue::own(gtk_tree_model_get_path(icons, &iter));
  const auto path = glue::own(gtk_tree_model_filter_convert_child_path_to_path(filter, icon_path.get()));
  if (!path) return false;
  qel_icon_view_select_path(s.icon_view.get(), path.get());
  qel_icon_view_set_cursor(s.icon_view.get(), path.get(), nullptr, false);
  return true;
}

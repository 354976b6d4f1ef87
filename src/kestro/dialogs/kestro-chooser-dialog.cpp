#include "kestro/dialogs/kestro-chooser-dialog.h"

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "kestro/app/kestro-application.h"
#include "kestro/dialogs/kestro-abstract-dialog.h"
#include "kestro/dialogs/kestro-chooser-command.h"
#include "kestro/dialogs/kestro-chooser-model.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/dialogs/kestro-name-form.h"
#include "kestro/dialogs/kestro-shown-file.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/model/kestro-icon-factory.h"
#include "kestro/model/kestro-util.h"
#include "kestrox/kestrox.h"
#include "qel/qel-binding.h"
#include "qel/qel-cell-renderer-icon.h"
#include "qel/qel-layout.h"

struct KestroChooserDialog {
  KestroAbstractDialog parent;
  struct State {
    KestroWatchedFile file;
    glue::Connection file_destroyed;
    glue::Ref<KestroChooserModel> model;
    glue::Connection model_loaded;
    bool open = false;

    GtkWidget* header_image = nullptr;
    GtkWidget* header_label = nullptr;
    GtkTreeView* tree = nullptr;
    GtkWidget* expander = nullptr;
    GtkWidget* command_entry = nullptr;
    GtkWidget* browse_button = nullptr;
    GtkWidget* default_check = nullptr;
    GtkWidget* accept_button = nullptr;
  } state;
};
GLUE_DEFINE_TYPE(KestroChooserDialog, kestro_chooser_dialog, KESTRO_TYPE_ABSTRACT_DIALOG)

namespace {

using Self = KestroChooserDialog;

const char* name_of(KestroVfsMimeApplication* application) {
  return kestro_vfs_mime_handler_get_name(KESTRO_VFS_MIME_HANDLER(application));
}

// The choice

bool uses_command(Self* self) {
  return gtk_expander_get_expanded(GTK_EXPANDER(self->state.expander));
}

std::string command(Self* self) {
  return gtk_entry_get_text(GTK_ENTRY(self->state.command_entry));
}

KestroVfsMimeApplication* selected_application(Self* self, GtkTreeIter* row = nullptr) {
  const auto& s = self->state;
  GtkTreeIter unused;
  if (!row) row = &unused;
  if (!s.model || !gtk_tree_selection_get_selected(gtk_tree_view_get_selection(s.tree), nullptr, row))
    return nullptr;
  return kestro_chooser_model_get_application(s.model.get(), row);
}

bool has_application(GtkTreeModel* model, GtkTreePath* path) {
  GtkTreeIter row;
  return gtk_tree_model_get_iter(model, &row, path) &&
         kestro_chooser_model_get_application(KESTRO_CHOOSER_MODEL(model), &row);
}

void update_accept_button(Self* self) {
  const bool chosen =
      uses_command(self) ? !glue::trim(command(self)).empty() : selected_application(self) != nullptr;
  gtk_widget_set_sensitive(self->state.accept_button, chosen);
}

void selection_changed(Self* self) {
  if (KestroVfsMimeApplication* application = selected_application(self)) {
    const char* text = kestro_vfs_mime_handler_get_command(KESTRO_VFS_MIME_HANDLER(application));
    if (g_utf8_validate(text, -1, nullptr)) gtk_entry_set_text(GTK_ENTRY(self->state.command_entry), text);
  }
  update_accept_button(self);
}

void expander_toggled(Self* self) {
  if (uses_command(self)) gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(self->state.tree));
  update_accept_button(self);
}

void activate_row(Self* self, GtkTreePath* path) {
  GtkTreeView* tree = self->state.tree;
  if (has_application(gtk_tree_view_get_model(tree), path))
    gtk_dialog_response(GTK_DIALOG(self), GTK_RESPONSE_ACCEPT);
  else if (gtk_tree_view_row_expanded(tree, path))
    gtk_tree_view_collapse_row(tree, path);
  else
    gtk_tree_view_expand_row(tree, path, FALSE);
}

void browse(Self* self) {
  const auto program = kestro_chooser_command_browse(GTK_WIDGET(self), command(self));
  if (!program) return;
  // A launcher is UTF-8 text and can name no other file.
  glue::Error error;
  if (glue::own(g_convert(program->c_str(), -1, "UTF-8", "UTF-8", nullptr, nullptr, error.out()))) {
    gtk_entry_set_text(GTK_ENTRY(self->state.command_entry),
                       kestro_chooser_command_for_program(*program).c_str());
  } else {
    kestro_dialogs_show_error(self, error.get(), _("Failed to add new application \"%s\""), program->c_str());
  }
}

// Accepting

glue::Ref<KestroVfsMimeApplication> add_launcher(Self* self, KestroFile* file) {
  const std::string text = command(self);
  const std::string name =
      glue::take_string(g_path_get_basename(kestro_chooser_command_get_program(text).c_str()));
  glue::Error error;
  auto application = kestro_vfs_mime_database_add_application(kestro_vfs_mime_database_get_default().get(),
                                                              kestro_file_get_mime_info(file), name.c_str(),
                                                              text.c_str(), error.out());
  if (!application)
    kestro_dialogs_show_error(self, error.get(), _("Failed to add new application \"%s\""), name.c_str());
  return application;
}

// Every error dialog is the last step, so the dialog may well be destroyed while one is open.
void accept(Self* self) {
  const auto& s = self->state;
  const auto file = glue::retain(s.file.get());
  if (!file) return;
  const auto application =
      uses_command(self) ? add_launcher(self, file.get()) : glue::retain(selected_application(self));
  if (!application) return;

  if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(s.default_check)) &&
      !kestro_chooser_set_default_application(self, file.get(), application.get()))
    return;

  glue::Error error;
  if (s.open && !kestro_vfs_mime_handler_exec(KESTRO_VFS_MIME_HANDLER(application.get()),
                                              gtk_widget_get_screen(GTK_WIDGET(self)),
                                              kestro_file_list_to_path_list({file}), error.out()))
    kestro_dialogs_show_error(self, error.get(), _("Failed to execute \"%s\""), name_of(application.get()));
}

// Removing a launcher

bool confirm_removal(Self* self, const char* name) {
  const KestroQuestion question{
      .title = _("Remove Launcher"),
      .primary = glue::format(_("Are you sure that you want to remove \"%s\"?"), name),
      .secondary =
          _("This will remove the application launcher that appears in the file context menu, but will "
            "not uninstall the application itself.\n\nYou can only remove application launchers that "
            "were created using the custom command box in the \"Open With\" dialog of the file manager."),
      .buttons = {{GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL}, {GTK_STOCK_REMOVE, GTK_RESPONSE_YES}}};
  return kestro_dialogs_ask(self, question) == GTK_RESPONSE_YES;
}

void remove_selected(Self* self) {
  const auto& s = self->state;
  GtkTreeIter row;  // stays valid for as long as its model is held
  const auto model = s.model;
  const auto application = glue::retain(selected_application(self, &row));
  if (!application || !confirm_removal(self, name_of(application.get())) || s.model != model) return;

  glue::Error error;
  if (kestro_chooser_model_remove(model.get(), &row, error.out()))
    kestrox_file_info_changed(KESTROX_FILE_INFO(s.file.get()));
  else
    kestro_dialogs_show_error(self, error.get(), _("Failed to remove \"%s\""), name_of(application.get()));
}

bool run_context_menu(Self* self, guint button) {
  KestroVfsMimeApplication* application = selected_application(self);
  if (!application) return false;
  auto* item = glue::create<GtkWidget>(
      GTK_TYPE_IMAGE_MENU_ITEM, "label", _("_Remove Launcher"), "use-underline", TRUE, "image",
      gtk_image_new_from_stock(GTK_STOCK_REMOVE, GTK_ICON_SIZE_MENU), "sensitive",
      kestro_vfs_mime_application_is_usercreated(application), "visible", TRUE);
  glue::on(item, "activate", self, [self] { remove_selected(self); });
  kestro_gtk_menu_run(glue::create<GtkMenu>(GTK_TYPE_MENU, "child", item), self, nullptr, nullptr, button,
                      gtk_get_current_event_time());
  return true;
}

bool button_pressed(Self* self, const GdkEventButton* event) {
  GtkTreeView* tree = self->state.tree;
  GtkTreePath* path = nullptr;
  if (event->button != 3 || event->type != GDK_BUTTON_PRESS ||
      !gtk_tree_view_get_path_at_pos(tree, static_cast<int>(event->x), static_cast<int>(event->y), &path,
                                     nullptr, nullptr, nullptr))
    return false;
  gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(tree));
  gtk_tree_selection_select_path(gtk_tree_view_get_selection(tree), glue::own(path).get());
  run_context_menu(self, event->button);
  return true;
}

// Showing the file

void update_cursor(Self* self) {
  GtkWidget* widget = GTK_WIDGET(self);
  if (!gtk_widget_get_realized(widget)) return;
  const bool loading = self->state.model && kestro_chooser_model_get_loading(self->state.model.get());
  const auto cursor =
      glue::adopt(loading ? gdk_cursor_new_for_display(gtk_widget_get_display(widget), GDK_WATCH) : nullptr);
  gdk_window_set_cursor(gtk_widget_get_window(widget), cursor.get());
}

void update_header(Self* self) {
  const auto& s = self->state;
  if (!s.file || !gtk_widget_get_realized(GTK_WIDGET(self))) return;
  KestroVfsMimeInfo* type = kestro_file_get_mime_info(s.file.get());
  const char* comment = kestro_vfs_mime_info_get_comment(type);

  const auto icons = kestro_icon_factory_get_for_widget(GTK_WIDGET(self));
  const auto icon = kestro_icon_factory_load_icon(
      icons.get(),
      kestro_vfs_mime_info_lookup_icon_name(type, kestro_icon_factory_get_icon_theme(icons.get())),
      KESTRO_DIALOG_ICON_SIZE, true);
  gtk_image_set_from_pixbuf(GTK_IMAGE(s.header_image), icon.get());
  gtk_window_set_icon(GTK_WINDOW(self), icon.get());

  const auto markup =
      glue::own(g_markup_printf_escaped(_("Open <i>%s</i> and other files of type \"%s\" with:"),
                                        kestro_file_get_display_name(s.file.get()), comment));
  gtk_label_set_markup(GTK_LABEL(s.header_label), markup.get());
  kestro_gtk_widget_set_tooltip(
      s.browse_button, _("Browse the file system to select an application to open files of type \"%s\"."),
      comment);
  kestro_gtk_widget_set_tooltip(
      s.default_check,
      _("Change the default application for files of type \"%s\" to the selected application."), comment);
}

void model_loaded(Self* self) {
  GtkTreeView* tree = self->state.tree;
  gtk_tree_view_expand_row(tree, glue::own(gtk_tree_path_new_first()).get(), FALSE);
  update_cursor(self);
  if (!uses_command(self)) gtk_widget_grab_focus(GTK_WIDGET(tree));
}

void set_file(Self* self, KestroFile* file) {
  auto& s = self->state;
  if (s.file.get() == file) return;
  s.file_destroyed.reset();
  s.model_loaded.reset();
  s.model.reset();
  gtk_tree_view_set_model(s.tree, nullptr);
  s.file = KestroWatchedFile(file);
  if (file) {
    s.file_destroyed = glue::connect(file, "destroy", [self] { gtk_widget_destroy(GTK_WIDGET(self)); });
    s.model = kestro_chooser_model_new(kestro_file_get_mime_info(file));
    s.model_loaded = glue::connect(s.model.get(), "notify::loading", [self] { model_loaded(self); });
    gtk_tree_view_set_model(s.tree, GTK_TREE_MODEL(s.model.get()));
  }
  update_header(self);
  update_cursor(self);
  g_object_notify(G_OBJECT(self), "file");
}

void set_open(Self* self, bool open) {
  auto& s = self->state;
  s.open = open;
  gtk_button_set_label(GTK_BUTTON(s.accept_button), open ? GTK_STOCK_OPEN : GTK_STOCK_OK);
  gtk_widget_set_visible(s.default_check, open);
}

// Building the dialog

GtkTreeViewColumn* application_column() {
  auto* column = glue::create<GtkTreeViewColumn>(GTK_TYPE_TREE_VIEW_COLUMN, "expand", TRUE);
  auto* icon = glue::create<GtkCellRenderer>(QEL_TYPE_CELL_RENDERER_ICON, "follow-state", FALSE, "size", 24);
  gtk_tree_view_column_pack_start(column, icon, FALSE);
  gtk_tree_view_column_add_attribute(column, icon, "icon", KESTRO_CHOOSER_MODEL_COLUMN_ICON);

  GtkCellRenderer* text = gtk_cell_renderer_text_new();
  gtk_tree_view_column_pack_start(column, text, TRUE);
  // GTK applies these last to first, and setting a value also switches it on.
  for (const auto& [property, source] : {std::pair{"style-set", KESTRO_CHOOSER_MODEL_COLUMN_STYLE_SET},
                                         {"weight-set", KESTRO_CHOOSER_MODEL_COLUMN_WEIGHT_SET},
                                         {"style", KESTRO_CHOOSER_MODEL_COLUMN_STYLE},
                                         {"weight", KESTRO_CHOOSER_MODEL_COLUMN_WEIGHT},
                                         {"text", KESTRO_CHOOSER_MODEL_COLUMN_NAME}})
    gtk_tree_view_column_add_attribute(column, text, property, source);
  gtk_tree_view_column_set_sort_column_id(column, KESTRO_CHOOSER_MODEL_COLUMN_NAME);
  return column;
}

GtkWidget* application_list(Self* self) {
  GtkTreeView* tree = self->state.tree =
      glue::create<GtkTreeView>(GTK_TYPE_TREE_VIEW, "headers-visible", FALSE);
  gtk_tree_view_append_column(tree, application_column());
  glue::on(tree, "row-activated", self, [self](GtkTreePath* path) { activate_row(self, path); });
  glue::on(tree, "button-press-event", self,
           [self](GdkEventButton* event) { return button_pressed(self, event); });
  glue::on(tree, "popup-menu", self, [self] { return run_context_menu(self, 0); });

  GtkTreeSelection* selection = gtk_tree_view_get_selection(tree);
  const auto may_toggle = [](GtkTreeSelection*, GtkTreeModel* model, GtkTreePath* path, gboolean selected,
                             gpointer) -> gboolean { return selected || has_application(model, path); };
  gtk_tree_selection_set_select_function(selection, may_toggle, nullptr, nullptr);
  glue::on(selection, "changed", [self] { selection_changed(self); });

  GtkWidget* scrolled = qel_layout_scrolled(GTK_WIDGET(tree));
  gtk_widget_set_size_request(scrolled, -1, 270);
  return scrolled;
}

GtkWidget* command_expander(Self* self) {
  auto& s = self->state;
  s.command_entry = glue::create<GtkWidget>(GTK_TYPE_ENTRY, "activates-default", TRUE);
  glue::on(s.command_entry, "changed", [self] { update_accept_button(self); });
  // The list gives up the focus as the entry appears.
  glue::on(s.command_entry, "map", [entry = s.command_entry] { gtk_widget_grab_focus(entry); });
  s.browse_button = gtk_button_new_with_mnemonic(_("_Browse..."));
  glue::on(s.browse_button, "clicked", self, [self] { browse(self); });

  s.expander = qel_layout_with_tooltip(
      gtk_expander_new_with_mnemonic(_("Use a _custom command:")),
      _("Use a custom command for an application that is not available from the above application list."));
  gtk_container_add(GTK_CONTAINER(s.expander),
                    qel_layout_hbox(2, {{s.command_entry, true}, s.browse_button}));
  qel_binding_new_with_negation(s.expander, "expanded", s.tree, "sensitive");
  glue::on(s.expander, "notify::expanded", [self] { expander_toggled(self); });
  return s.expander;
}

void realize(GtkWidget* widget) {
  GTK_WIDGET_CLASS(kestro_chooser_dialog_parent_class)->realize(widget);
  update_header(KESTRO_CHOOSER_DIALOG(widget));
  update_cursor(KESTRO_CHOOSER_DIALOG(widget));
}

void destroy(GtkObject* object) {
  set_file(KESTRO_CHOOSER_DIALOG(object), nullptr);
  GTK_OBJECT_CLASS(kestro_chooser_dialog_parent_class)->destroy(object);
}

}  // namespace

static void kestro_chooser_dialog_class_init(KestroChooserDialogClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = destroy;
  GTK_WIDGET_CLASS(klass)->realize = realize;
  glue::install_properties<Self>(
      klass, {kestro_file_property(set_file),
              {g_param_spec_boolean("open", nullptr, nullptr, FALSE, glue::kReadWrite | G_PARAM_CONSTRUCT),
               [](Self* self) { return self->state.open; }, set_open}});
}

static void kestro_chooser_dialog_init(KestroChooserDialog* self) {
  auto& s = self->state;
  auto* dialog = GTK_DIALOG(self);
  g_object_set(self, "has-separator", FALSE, "destroy-with-parent", TRUE, "resizable", FALSE, "title",
               _("Open With"), nullptr);
  gtk_dialog_add_button(dialog, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
  s.accept_button = gtk_dialog_add_button(dialog, GTK_STOCK_OK, GTK_RESPONSE_ACCEPT);
  gtk_widget_set_sensitive(s.accept_button, FALSE);
  gtk_dialog_set_default_response(dialog, GTK_RESPONSE_ACCEPT);
  // A handler, unlike the class's slot, runs ahead of the callers' handlers that close the dialog.
  glue::on(self, "response", [self](int response) {
    if (response == GTK_RESPONSE_ACCEPT) accept(self);
  });

  s.header_image = gtk_image_new();
  s.header_label = glue::create<GtkWidget>(GTK_TYPE_LABEL, "xalign", 0.0, "wrap", TRUE, "wrap-mode",
                                           PANGO_WRAP_WORD_CHAR, "width-request", 350);
  s.default_check = gtk_check_button_new_with_mnemonic(_("Use as _default for this kind of file"));
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(s.default_check), TRUE);

  GtkWidget* header = qel_layout_hbox(6, {s.header_image, {s.header_label, true}});
  GtkWidget* body =
      qel_layout_vbox(6, {{application_list(self), true}, command_expander(self), s.default_check});
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(dialog)),
                    qel_layout_vbox(12, {header, {body, true}}, 6));
}

void kestro_show_chooser_dialog(gpointer parent, KestroFile* file, bool open) {
  GtkWindow* toplevel = nullptr;
  GdkScreen* screen = kestro_util_parse_parent(parent, &toplevel);
  auto* dialog =
      glue::create<GtkWidget>(KESTRO_TYPE_CHOOSER_DIALOG, "file", file, "open", open, "screen", screen);
  if (toplevel) kestro_dialogs_set_parent(dialog, toplevel);
  glue::on(dialog, "response", [dialog] { gtk_widget_destroy(dialog); });
  kestro_application_take_window(kestro_application_get().get(), GTK_WINDOW(dialog));
  gtk_widget_show(dialog);
}

bool kestro_chooser_set_default_application(gpointer parent, KestroFile* file,
                                            KestroVfsMimeApplication* application) {
  glue::Error error;
  if (kestro_vfs_mime_database_set_default_application(kestro_vfs_mime_database_get_default().get(),
                                                       kestro_file_get_mime_info(file), application,
                                                       error.out())) {
    kestrox_file_info_changed(KESTROX_FILE_INFO(file));
    return true;
  }
  kestro_dialogs_show_error(parent, error.get(), _("Failed to set default application for \"%s\""),
                            kestro_file_get_display_name(file));
  return false;
}

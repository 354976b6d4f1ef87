#include "kestro/dialogs/kestro-properties-dialog.h"

#include <gdk/gdkkeysyms.h>

#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-util.h"
#include "kestro-vfs/system/kestro-vfs-volume-manager.h"
#include "kestro/dialogs/kestro-abstract-dialog.h"
#include "kestro/dialogs/kestro-chooser-button.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/dialogs/kestro-emblem-chooser.h"
#include "kestro/dialogs/kestro-name-form.h"
#include "kestro/dialogs/kestro-permissions-chooser.h"
#include "kestro/dialogs/kestro-shown-file.h"
#include "kestro/dialogs/kestro-size-label.h"
#include "kestro/model/kestro-icon-factory.h"
#include "kestro/model/kestro-preferences.h"
#include "kestrox/kestrox-cxx.h"
#include "qel/image/qel-gdk-pixbuf.h"
#include "qel/qel-binding.h"
#include "qel/qel-icon-chooser-dialog.h"
#include "qel/qel-layout.h"

namespace {

// Something that can be said about a file; nothing hides its row.
using Text = std::optional<std::string>;
using Fact = Text (*)(KestroFile* file);

}  // namespace

struct KestroPropertiesDialog {
  KestroAbstractDialog parent;
  struct State {
    KestroWatchedFile file;
    glue::Connection file_changed;
    glue::Connection file_destroyed;
    glue::Ref<KestroPreferences> preferences = kestro_preferences_get();
    glue::Ref<KestroVfsVolumeManager> volumes = kestro_vfs_volume_manager_get_default();
    glue::Ref<KestroIconFactory> icons;  // held, so that it can finish a thumbnail
    std::vector<glue::Ref<GtkWidget>> extension_pages;
    std::string shown_name;     // the entry differs from it only by the user's typing
    bool name_is_whole = true;  // else the entry could hold only the start of the name, and shows just that
    glue::Source rename_idle;

    GtkWidget* notebook = nullptr;
    GtkWidget* icon_button = nullptr;
    GtkWidget* name_entry = nullptr;
    GtkWidget* kind_box = nullptr;
    GtkWidget* chooser_button = nullptr;
    GtkWidget* volume_image = nullptr;
    GtkWidget* volume_label = nullptr;
    GtkWidget* permissions_chooser = nullptr;
    std::vector<std::pair<GtkWidget*, Fact>> fact_labels;
  } state;
};
GLUE_DEFINE_TYPE(KestroPropertiesDialog, kestro_properties_dialog, KESTRO_TYPE_ABSTRACT_DIALOG)

namespace {

using Self = KestroPropertiesDialog;

// Facts

KestroDateStyle date_style() {
  return glue::get_property<KestroDateStyle>(kestro_preferences_get().get(), "misc-date-style");
}

Text displayable(const Text& file_name) {
  return file_name ? Text(glue::take_string(g_filename_display_name(file_name->c_str()))) : std::nullopt;
}

Text kind(KestroFile* file) {
  const auto type = glue::retain(kestro_file_get_mime_info(file));
  if (std::string_view(kestro_vfs_mime_info_get_name(type.get())) == "inode/symlink") return _("broken link");
  const char* description = kestro_vfs_mime_info_get_comment(type.get());
  return kestro_file_is_symlink(file) ? glue::format(_("link to %s"), description) : description;
}

Text link_target(KestroFile* file) {
  if (!kestro_file_is_symlink(file)) return std::nullopt;
  return displayable(kestro_vfs_info_get_metadata(kestro_file_get_info(file),
                                                  KESTRO_VFS_INFO_METADATA_FILE_LINK_TARGET, nullptr));
}

Text original_path(KestroFile* file) {
  return displayable(kestro_file_get_original_path(file));
}

Text deletion_date(KestroFile* file) {
  return kestro_file_get_deletion_date(file, date_style());
}

template <KestroFileDateType which>
Text date(KestroFile* file) {
  if (kestro_file_get_date(file, which) == 0) return std::nullopt;
  return kestro_file_get_date_string(file, which, date_style());
}

Text free_space(KestroFile* file) {
  guint64 bytes = 0;
  if (!kestro_file_is_directory(file) || !kestro_vfs_info_get_free_space(kestro_file_get_info(file), &bytes))
    return std::nullopt;
  return kestro_vfs_humanize_size(static_cast<gint64>(bytes));
}

// Showing the file

bool name_is_edited(Self* self) {
  return self->state.shown_name != gtk_entry_get_text(GTK_ENTRY(self->state.name_entry));
}

void reset_name(Self* self) {
  auto& s = self->state;
  s.shown_name = kestro_file_get_display_name(s.file.get());
  gtk_entry_set_text(GTK_ENTRY(s.name_entry), s.shown_name.c_str());  // the same text keeps its selection
  s.name_is_whole = s.shown_name == gtk_entry_get_text(GTK_ENTRY(s.name_entry));
  s.shown_name = gtk_entry_get_text(GTK_ENTRY(s.name_entry));
}

void offer_name_for_editing(Self* self) {
  const auto& s = self->state;
  reset_name(self);
  if (kestro_name_form_select_stem({.entry = s.name_entry})) return;
  gtk_widget_grab_focus(s.name_entry);
  // Typing over all of a hidden file's name would bring the file to light.
  if (s.shown_name.starts_with('.')) gtk_editable_set_position(GTK_EDITABLE(s.name_entry), -1);
}

void show_icon(Self* self, KestroFile* file) {
  const auto& s = self->state;
  constexpr int kSize = KESTRO_DIALOG_ICON_SIZE;
  const auto icon =
      kestro_icon_factory_load_file_icon(s.icons.get(), file, KESTRO_FILE_ICON_STATE_DEFAULT, kSize);
  gtk_window_set_icon(GTK_WINDOW(self), qel_gdk_pixbuf_scale_down(icon.get(), true, kSize, kSize).get());
  gtk_widget_set_visible(s.icon_button, kestro_file_is_writable(file) && kestro_file_is_desktop_file(file));
}

void show_volume(Self* self, KestroFile* file) {
  const auto& s = self->state;
  KestroVfsVolume* volume =
      kestro_file_is_trashed(file) ? nullptr : kestro_file_get_volume(file, s.volumes.get());
  gtk_widget_set_visible(s.volume_label, volume != nullptr);
  if (!volume) return;
  const char* icon =
      kestro_vfs_volume_lookup_icon_name(volume, kestro_icon_factory_get_icon_theme(s.icons.get()));
  gtk_image_set_from_pixbuf(GTK_IMAGE(s.volume_image),
                            kestro_icon_factory_load_icon(s.icons.get(), icon, 16, false).get());
  gtk_label_set_text(GTK_LABEL(s.volume_label), kestro_vfs_volume_get_name(volume));
}

void refresh(Self* self) {
  auto& s = self->state;
  KestroFile* file = s.file.get();
  kestro_file_refresh_info(file);  // a launcher's name is known only to its complete record
  s.icons = kestro_icon_factory_get_for_widget(GTK_WIDGET(self));

  gtk_window_set_title(GTK_WINDOW(self),
                       glue::format(_("%s - Properties"), kestro_file_get_display_name(file)).c_str());
  show_icon(self, file);
  if (!name_is_edited(self)) reset_name(self);
  gtk_editable_set_editable(GTK_EDITABLE(s.name_entry), !kestro_file_is_root(file) &&
                                                            kestro_file_parent_is_writable(file) &&
                                                            s.name_is_whole);

  gtk_widget_set_tooltip_text(s.kind_box, kestro_vfs_mime_info_get_name(kestro_file_get_mime_info(file)));
  gtk_widget_set_visible(s.chooser_button, kestro_file_is_regular(file) && !kestro_file_is_executable(file));
  for (const auto& [label, fact] : s.fact_labels) {
    const Text text = fact(file);
    gtk_widget_set_visible(label, text.has_value());
    if (text && *text != gtk_label_get_text(GTK_LABEL(label)))
      gtk_label_set_text(GTK_LABEL(label), text->c_str());
  }
  show_volume(self, file);
}

void replace_extension_pages(Self* self) {
  auto& s = self->state;
  for (const auto& page : std::exchange(s.extension_pages, {})) gtk_widget_destroy(page.get());
  if (!s.file) return;

  const auto files = glue::own(g_list_append(nullptr, s.file.get()));
  for (const auto& provider :
       kestrox_providers<KestroxPropertyPageProvider>(KESTROX_TYPE_PROPERTY_PAGE_PROVIDER)) {
    for (const auto& page :
         glue::adopt_list<GtkWidget>(kestrox_property_page_provider_get_pages(provider.get(), files.get()))) {
      gtk_notebook_append_page(GTK_NOTEBOOK(s.notebook), page.get(),
                               kestrox_property_page_get_label_widget(KESTROX_PROPERTY_PAGE(page.get())));
      gtk_widget_show(page.get());
      s.extension_pages.push_back(page);
    }
  }
}

// Changing the file

gboolean reload(Self* self) {
  const auto file = glue::retain(self->state.file.get());
  if (file) kestro_file_reload(file.get());
  return static_cast<bool>(file);
}

void commit_name(Self* self) {
  const auto& s = self->state;
  if (!s.file || !gtk_widget_get_sensitive(s.name_entry) ||
      !gtk_editable_get_editable(GTK_EDITABLE(s.name_entry)) || !name_is_edited(self))
    return;
  const std::string old_name = kestro_file_get_display_name(s.file.get());
  const std::string new_name = gtk_entry_get_text(GTK_ENTRY(s.name_entry));

  const glue::Weak alive(self);
  glue::Error error;
  const bool renamed = new_name == old_name || kestro_file_rename(s.file.get(), new_name, error.out());
  if (!alive || !s.file) return;
  reset_name(self);  // before the error dialog takes the focus, which would commit the name again
  if (!renamed) kestro_dialogs_show_error(self, error.get(), _("Failed to rename \"%s\""), old_name.c_str());
}

void schedule_rename(Self* self) {
  auto& idle = self->state.rename_idle;
  if (!idle) idle = glue::idle(G_PRIORITY_DEFAULT, [self] { commit_name(self); });
}

void choose_icon(Self* self) {
  const auto file = glue::retain(self->state.file.get());
  if (!file) return;
  const std::string name = kestro_file_get_display_name(file.get());
  GtkWidget* dialog = qel_icon_chooser_dialog_new(
      glue::format(_("Select an Icon for \"%s\""), name.c_str()).c_str(), GTK_WINDOW(self),
      {{GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL}, {GTK_STOCK_OK, GTK_RESPONSE_ACCEPT}});
  gtk_dialog_set_alternative_button_order(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT, GTK_RESPONSE_CANCEL, -1);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  const std::string current = glue::or_empty(kestro_file_get_info(file.get())->custom_icon);
  if (!current.empty()) qel_icon_chooser_dialog_set_icon(QEL_ICON_CHOOSER_DIALOG(dialog), current.c_str());

  const KestroDialogRun run(dialog, self);
  if (run.response() != GTK_RESPONSE_ACCEPT || file != self->state.file.get()) return;
  const auto icon = qel_icon_chooser_dialog_get_icon(QEL_ICON_CHOOSER_DIALOG(dialog));
  glue::Error error;
  if (icon && !kestro_file_set_custom_icon(file.get(), *icon, error.out()))
    kestro_dialogs_show_error(self, error.get(), _("Failed to change icon of \"%s\""), name.c_str());
}

// Building the pages

GtkWidget* following_file(Self* self, GtkWidget* widget) {
  qel_binding_new(self, "file", widget, "file");
  gtk_widget_show(widget);
  return widget;
}

GtkWidget* value_label(PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE) {
  return glue::create<GtkWidget>(GTK_TYPE_LABEL, "xalign", 0.0, "selectable", TRUE, "ellipsize", ellipsize,
                                 "visible", TRUE);
}

GtkWidget* fact_label(Self* self, Fact fact, PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE) {
  return self->state.fact_labels.emplace_back(value_label(ellipsize), fact).first;
}

GtkWidget* window_icon_image(Self* self) {
  auto* image = glue::create<GtkWidget>(GTK_TYPE_IMAGE, "visible", TRUE);
  qel_binding_new(self, "icon", image, "pixbuf");
  return image;
}

// The icon, as a button when it can be changed, and the caption of the name.
GtkWidget* name_caption(Self* self) {
  auto& s = self->state;
  s.icon_button = glue::create<GtkWidget>(GTK_TYPE_BUTTON, "child", window_icon_image(self));
  glue::on(s.icon_button, "clicked", self, [self] { choose_icon(self); });
  GtkWidget* image = window_icon_image(self);
  GtkWidget* label = qel_layout_bold_label(_("Name:"), 1);
  qel_layout_set_label_for(label, s.name_entry);

  GtkWidget* box = qel_layout_hbox(6, {s.icon_button, image, {label, true}});
  gtk_widget_hide(s.icon_button);
  qel_binding_new_with_negation(s.icon_button, "visible", image, "visible");
  return box;
}

GtkWidget* name_entry(Self* self) {
  auto* entry = glue::create<GtkWidget>(GTK_TYPE_ENTRY, "editable", FALSE, "visible", TRUE);
  glue::on(entry, "activate", [self] { schedule_rename(self); });
  glue::on(entry, "focus-out-event", [self] {
    schedule_rename(self);
    return false;
  });
  return entry;
}

GtkWidget* volume_box(Self* self) {
  auto& s = self->state;
  s.volume_image = gtk_image_new();
  s.volume_label = value_label();
  GtkWidget* box = qel_layout_hbox(6, {s.volume_image, {s.volume_label, true}});
  qel_binding_new(s.volume_label, "visible", box, "visible");
  return box;
}

GtkWidget* general_page(Self* self) {
  auto& s = self->state;
  s.name_entry = name_entry(self);
  s.kind_box = glue::create<GtkWidget>(GTK_TYPE_EVENT_BOX, "above-child", TRUE, "visible-window", FALSE,
                                       "visible", TRUE, "child", fact_label(self, kind, PANGO_ELLIPSIZE_END));
  s.chooser_button = following_file(self, kestro_chooser_button_new());

  const auto caption = [](const char* text) { return qel_layout_bold_label(text, 1); };
  const std::pair<GtkWidget*, GtkWidget*> spacer{};
  const std::pair<GtkWidget*, GtkWidget*> rows[] = {
      {name_caption(self), s.name_entry},
      spacer,
      {caption(_("Kind:")), s.kind_box},
      {caption(_("Open With:")), s.chooser_button},
      {caption(_("Link Target:")), fact_label(self, link_target, PANGO_ELLIPSIZE_START)},
      {caption(_("Original Path:")), fact_label(self, original_path, PANGO_ELLIPSIZE_START)},
      spacer,
      {caption(_("Deleted:")), fact_label(self, deletion_date)},
      {caption(_("Modified:")), fact_label(self, date<KESTRO_FILE_DATE_MODIFIED>)},
      {caption(_("Accessed:")), fact_label(self, date<KESTRO_FILE_DATE_ACCESSED>)},
      spacer,
      {caption(_("Size:")), following_file(self, kestro_size_label_new())},
      {caption(_("Volume:")), volume_box(self)},
      {caption(_("Free Space:")), fact_label(self, free_space)},
      spacer,
  };

  // Padding in place of row spacing, which GTK would also leave after hidden rows.
  GtkWidget* table = qel_layout_table(12, 0, 6);
  guint row = 0;
  for (const auto& [label, value] : rows) {
    qel_layout_attach_row(table, row++, label, value ? value : qel_layout_spacer(12));
    if (!value) continue;
    for (GtkWidget* cell : {label, value})
      gtk_container_child_set(GTK_CONTAINER(table), cell, "y-padding", 3, nullptr);
    qel_binding_new(value, "visible", label, "visible");
  }
  return table;
}

void respond(GtkDialog* dialog, int response) {
  if (response == GTK_RESPONSE_CLOSE) {
    // A quick click on Close takes the focus from the name and closes the dialog before the rename's idle.
    auto* self = KESTRO_PROPERTIES_DIALOG(dialog);
    if (std::exchange(self->state.rename_idle, {})) {
      const glue::Weak alive(dialog);
      commit_name(self);
      if (!alive) return;
    }
    gtk_widget_destroy(GTK_WIDGET(dialog));
  } else if (response == GTK_RESPONSE_HELP)
    kestro_dialogs_show_help(dialog, "working-with-files-and-folders", "file-properties");
}

void destroy(GtkObject* object) {
  kestro_properties_dialog_set_file(KESTRO_PROPERTIES_DIALOG(object), nullptr);
  GTK_OBJECT_CLASS(kestro_properties_dialog_parent_class)->destroy(object);
}

}  // namespace

static void kestro_properties_dialog_class_init(KestroPropertiesDialogClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = destroy;
  GTK_DIALOG_CLASS(klass)->response = respond;
  glue::install_properties<Self>(klass, {kestro_file_property(kestro_properties_dialog_set_file)});

  g_signal_new_class_handler("reload", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
                             G_CALLBACK(reload), g_signal_accumulator_true_handled, nullptr, nullptr,
                             G_TYPE_BOOLEAN, 0);
  GtkBindingSet* keys = gtk_binding_set_by_class(klass);
  gtk_binding_entry_add_signal(keys, GDK_KEY_F5, GdkModifierType{}, "reload", 0);
  gtk_binding_entry_add_signal(keys, GDK_KEY_r, GDK_CONTROL_MASK, "reload", 0);
}

static void kestro_properties_dialog_init(KestroPropertiesDialog* self) {
  auto& s = self->state;
  glue::on(s.preferences.get(), "notify::misc-date-style", self, [self] { reload(self); });
  gtk_dialog_add_buttons(GTK_DIALOG(self), GTK_STOCK_HELP, GTK_RESPONSE_HELP, GTK_STOCK_CLOSE,
                         GTK_RESPONSE_CLOSE, nullptr);
  gtk_dialog_set_has_separator(GTK_DIALOG(self), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(self), 420, 430);

  s.notebook = glue::create<GtkWidget>(GTK_TYPE_NOTEBOOK, "border-width", 6, "visible", TRUE);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(self))), s.notebook, TRUE, TRUE, 0);
  s.permissions_chooser = following_file(self, kestro_permissions_chooser_new());
  for (const auto& [title, page] : {std::pair{_("General"), general_page(self)},
                                    {_("Emblems"), following_file(self, kestro_emblem_chooser_new())},
                                    {_("Permissions"), s.permissions_chooser}})
    gtk_notebook_append_page(GTK_NOTEBOOK(s.notebook), page, gtk_label_new(title));
  gtk_widget_grab_focus(s.name_entry);
}

GtkWidget* kestro_properties_dialog_new() {
  return glue::create<GtkWidget>(KESTRO_TYPE_PROPERTIES_DIALOG);
}

KestroFile* kestro_properties_dialog_get_file(KestroPropertiesDialog* dialog) {
  return dialog->state.file.get();
}

void kestro_properties_dialog_set_file(KestroPropertiesDialog* dialog, KestroFile* file) {
  auto& s = dialog->state;
  if (s.file.get() == file) return;
  s.file_changed.reset();
  s.file_destroyed.reset();
  s.rename_idle.reset();
  s.file = KestroWatchedFile(file);
  if (file) {
    s.file_changed = glue::connect(file, "changed", [dialog] { refresh(dialog); });
    s.file_destroyed = glue::connect(file, "destroy", [dialog] { gtk_widget_destroy(GTK_WIDGET(dialog)); });
    refresh(dialog);
    offer_name_for_editing(dialog);
    gtk_widget_set_visible(s.permissions_chooser, !kestro_file_is_trashed(file));
  }
  replace_extension_pages(dialog);
  g_object_notify(G_OBJECT(dialog), "file");
}

void kestro_show_properties_dialog(GtkWidget* parent, KestroFile* file) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(parent);
  gtk_widget_show(glue::create<GtkWidget>(KESTRO_TYPE_PROPERTIES_DIALOG, "destroy-with-parent", TRUE,
                                          "transient-for", GTK_IS_WINDOW(toplevel) ? toplevel : nullptr,
                                          "file", file));
}

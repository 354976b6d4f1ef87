#include "kestro/dialogs/kestro-create-dialog.h"

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-mime-info.h"
#include "kestro/dialogs/kestro-abstract-dialog.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/dialogs/kestro-name-form.h"
#include "kestro/model/kestro-icon-factory.h"

struct KestroCreateDialog {
  KestroAbstractDialog parent;
  struct State {
    KestroNameForm form;
    glue::Ref<KestroVfsMimeInfo> mime_info;
  } state;
};
GLUE_DEFINE_TYPE(KestroCreateDialog, kestro_create_dialog, KESTRO_TYPE_ABSTRACT_DIALOG)

namespace {

const char* get_filename(KestroCreateDialog* self) {
  return gtk_entry_get_text(GTK_ENTRY(self->state.form.entry));
}

void set_filename(KestroCreateDialog* self, const std::string& filename) {
  const KestroNameForm& form = self->state.form;
  gtk_entry_set_text(GTK_ENTRY(form.entry), filename.c_str());
  if (kestro_name_form_select_stem(form)) return;
  gtk_widget_grab_focus(form.entry);
  gtk_editable_select_region(GTK_EDITABLE(form.entry), filename.starts_with('.') ? -1 : 0, -1);
}

void update_image(KestroCreateDialog* self) {
  const auto& s = self->state;
  glue::Ref<GdkPixbuf> icon;
  if (s.mime_info) {
    const auto factory = kestro_icon_factory_get_for_widget(GTK_WIDGET(self));
    const char* name = kestro_vfs_mime_info_lookup_icon_name(
        s.mime_info.get(), kestro_icon_factory_get_icon_theme(factory.get()));
    icon = kestro_icon_factory_load_icon(factory.get(), name, KESTRO_DIALOG_ICON_SIZE, false);
  }
  gtk_image_set_from_pixbuf(GTK_IMAGE(s.form.image), icon.get());
  gtk_widget_set_visible(s.form.image, icon != nullptr);
}

void set_mime_info(KestroCreateDialog* self, KestroVfsMimeInfo* mime_info) {
  self->state.mime_info = glue::retain(mime_info);
  if (gtk_widget_get_realized(GTK_WIDGET(self))) update_image(self);
}

void update_create_button(KestroCreateDialog* self) {
  gtk_dialog_set_response_sensitive(GTK_DIALOG(self), GTK_RESPONSE_OK,
                                    kestro_is_valid_new_name(get_filename(self)));
}

}  // namespace

static void kestro_create_dialog_class_init(KestroCreateDialogClass* klass) {
  glue::install_properties<KestroCreateDialog>(
      klass, {{g_param_spec_string("filename", "filename", "filename", nullptr, glue::kReadWrite),
               get_filename, set_filename},
              {g_param_spec_boxed("mime-info", "mime-info", "mime-info", KESTRO_VFS_TYPE_MIME_INFO,
                                  glue::kReadWrite),
               [](KestroCreateDialog* self) { return self->state.mime_info.get(); }, set_mime_info}});
}

static void kestro_create_dialog_init(KestroCreateDialog* self) {
  self->state.form = kestro_name_form_build(GTK_DIALOG(self), _("C_reate"));
  glue::on(self->state.form.entry, "changed", [self] { update_create_button(self); });
  glue::on(self, "realize", [self] { update_image(self); });
  update_create_button(self);
}

std::optional<std::string> kestro_show_create_dialog(GtkWidget* parent, KestroVfsMimeInfo* mime_info,
                                                     const std::string& filename, const std::string& title) {
  auto* dialog = glue::create<KestroCreateDialog>(KESTRO_TYPE_CREATE_DIALOG, "filename", filename.c_str(),
                                                  "mime-info", mime_info, "title", title.c_str());
  // The name as it was when the user answered: the run returns only once its loop is the innermost one, and
  // meanwhile the entry, still on show, may be typed into.
  std::string text;
  const auto answered = glue::connect(dialog, "response", [dialog, &text] { text = get_filename(dialog); });
  const KestroDialogRun run(GTK_WIDGET(dialog), parent);
  if (run.response() != GTK_RESPONSE_OK || !kestro_is_valid_new_name(text)) return std::nullopt;

  glue::Error error;
  if (const auto name = glue::own(g_filename_from_utf8(text.c_str(), -1, nullptr, nullptr, error.out())))
    return name.get();
  kestro_dialogs_show_error(dialog, error.get(), _("Cannot convert filename \"%s\" to the local encoding"),
                            text.c_str());
  return std::nullopt;
}

bool kestro_is_valid_new_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

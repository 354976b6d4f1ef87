#include "kestro/dialogs/kestro-chooser-button.h"

#include <algorithm>

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "kestro/dialogs/kestro-chooser-dialog.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/dialogs/kestro-shown-file.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/model/kestro-icon-factory.h"
#include "kestro/model/kestro-pango-extensions.h"
#include "qel/qel-binding.h"
#include "qel/qel-layout.h"

struct KestroChooserButton {
  GtkHBox parent;
  struct State {
    KestroShownFile file;
    glue::Ref<KestroVfsMimeDatabase> database = kestro_vfs_mime_database_get_default();
    bool offering = false;  // its menu or its dialog is open
    GtkWidget* image = nullptr;
    GtkWidget* label = nullptr;
    GtkWidget* button = nullptr;
  } state;
};
GLUE_DEFINE_TYPE(KestroChooserButton, kestro_chooser_button, GTK_TYPE_HBOX)

namespace {

using Self = KestroChooserButton;
using Application = glue::Ref<KestroVfsMimeApplication>;

KestroVfsMimeInfo* file_type(Self* self) {
  return kestro_file_get_mime_info(self->state.file.get());
}

Application default_application(Self* self) {
  return kestro_vfs_mime_database_get_default_application(self->state.database.get(), file_type(self));
}

glue::Ref<GdkPixbuf> load_icon(Self* self, KestroVfsMimeHandler* handler) {
  const auto icons = kestro_icon_factory_get_for_widget(GTK_WIDGET(self));
  int size = 16;
  gtk_icon_size_lookup(GTK_ICON_SIZE_MENU, &size, nullptr);
  const char* name =
      kestro_vfs_mime_handler_lookup_icon_name(handler, kestro_icon_factory_get_icon_theme(icons.get()));
  return kestro_icon_factory_load_icon(icons.get(), name, size, false);
}

void show_file(Self* self) {
  const auto& s = self->state;
  const Application application = default_application(self);
  auto* handler = KESTRO_VFS_MIME_HANDLER(application.get());
  gtk_image_set_from_pixbuf(GTK_IMAGE(s.image), handler ? load_icon(self, handler).get() : nullptr);
  gtk_label_set_attributes(GTK_LABEL(s.label), handler ? nullptr : kestro_pango_attr_list_italic());
  gtk_label_set_text(GTK_LABEL(s.label),
                     handler ? kestro_vfs_mime_handler_get_name(handler) : _("No application selected"));
  kestro_gtk_widget_set_tooltip(
      s.button, _("The selected application is used to open this and other files of type \"%s\"."),
      kestro_vfs_mime_info_get_comment(file_type(self)));
}

void run_dialog(Self* self) {
  auto* dialog = glue::create<GtkWidget>(KESTRO_TYPE_CHOOSER_DIALOG, "open", FALSE);
  qel_binding_new(self, "file", dialog, "file");
  const KestroDialogRun run(dialog, self);
}

GtkWidget* application_item(Self* self, const Application& application) {
  auto* handler = KESTRO_VFS_MIME_HANDLER(application.get());
  GtkWidget* item = gtk_image_menu_item_new_with_label(kestro_vfs_mime_handler_get_name(handler));
  gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item),
                                gtk_image_new_from_pixbuf(load_icon(self, handler).get()));
  glue::on(item, "activate", self, [self, application] {
    if (const auto file = glue::retain(self->state.file.get()))
      kestro_chooser_set_default_application(self, file.get(), application.get());
  });
  return item;
}

// Over the button, growing upwards when there is no room below.
void position_menu(GtkMenu* menu, int* x, int* y, gboolean* push_in, gpointer data) {
  auto* button = static_cast<GtkWidget*>(data);
  gdk_window_get_origin(button->window, x, y);
  *x += button->allocation.x;
  *y += button->allocation.y;
  *push_in = FALSE;

  GdkScreen* screen = gtk_widget_get_screen(button);
  GdkRectangle monitor;
  gdk_screen_get_monitor_geometry(screen, gdk_screen_get_monitor_at_point(screen, *x, *y), &monitor);
  GtkRequisition size;
  gtk_widget_size_request(GTK_WIDGET(menu), &size);
  if (*y + size.height > monitor.y + monitor.height) *y += button->allocation.height - size.height;
}

void run_menu(Self* self, const Application& current) {
  const auto& s = self->state;
  GtkWidget* menu = gtk_menu_new();
  const auto append = [menu](GtkWidget* item) { gtk_menu_shell_append(GTK_MENU_SHELL(menu), item); };
  append(application_item(self, current));
  for (const Application& other :
       kestro_vfs_mime_database_get_applications(s.database.get(), file_type(self)))
    if (!kestro_vfs_mime_application_equal(other.get(), current.get())) append(application_item(self, other));
  append(gtk_separator_menu_item_new());
  GtkWidget* more = gtk_menu_item_new_with_mnemonic(_("_Other Application..."));
  glue::on(more, "activate", self, [self] { run_dialog(self); });
  append(more);
  gtk_widget_show_all(menu);

  GtkRequisition size;
  gtk_widget_size_request(menu, &size);
  gtk_widget_set_size_request(menu, std::max(size.width, s.button->allocation.width), -1);
  // The menu must not outlast the button that it is placed by.
  glue::on(s.button, "destroy", menu, [menu] { gtk_menu_popdown(GTK_MENU(menu)); });
  kestro_gtk_menu_run(GTK_MENU(menu), self, position_menu, s.button, 0, gtk_get_current_event_time());
}

void offer_applications(Self* self) {
  auto& s = self->state;
  if (!s.file || std::exchange(s.offering, true)) return;
  const glue::Weak button(GTK_BUTTON(s.button));
  if (const Application current = default_application(self))
    run_menu(self, current);
  else
    run_dialog(self);
  // The real release went to the menu or the dialog.
  if (button) gtk_button_released(button.get());
  s.offering = false;
}

void set_file(Self* self, KestroFile* file) {
  self->state.file.set(self, file, show_file);
}

void destroy(GtkObject* object) {
  KESTRO_CHOOSER_BUTTON(object)->state.file.reset();
  GTK_OBJECT_CLASS(kestro_chooser_button_parent_class)->destroy(object);
}

}  // namespace

static void kestro_chooser_button_class_init(KestroChooserButtonClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = destroy;
  glue::install_properties<Self>(klass, {kestro_file_property(set_file)});
}

static void kestro_chooser_button_init(KestroChooserButton* self) {
  auto& s = self->state;
  s.image = gtk_image_new();
  s.label = glue::create<GtkWidget>(GTK_TYPE_LABEL, "xalign", 0.0, "yalign", 0.0);
  GtkWidget* content = qel_layout_hbox(4, {s.image,
                                           {s.label, true},
                                           glue::create<GtkWidget>(GTK_TYPE_VSEPARATOR, "height-request", 16),
                                           gtk_arrow_new(GTK_ARROW_DOWN, GTK_SHADOW_NONE)});
  s.button = glue::create<GtkWidget>(GTK_TYPE_BUTTON, "child", content, "visible", TRUE);
  gtk_box_pack_start(GTK_BOX(self), s.button, TRUE, TRUE, 0);
  // The keyboard clicks without pressing.
  for (const char* signal : {"pressed", "clicked"})
    glue::on(s.button, signal, self, [self] { offer_applications(self); });
}

GtkWidget* kestro_chooser_button_new() {
  return glue::create<GtkWidget>(KESTRO_TYPE_CHOOSER_BUTTON);
}

#include "qel/qel-thumbnail-preview.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "glue/glue.h"
#include "qel/image/qel-gdk-pixbuf.h"
#include "qel/image/qel-thumbnail-loader.h"
#include "qel/image/qel-thumbnail.h"
#include "qel/qel-icon-names.h"
#include "qel/qel-utils.h"

struct QelThumbnailPreview {
  GtkFrame parent;
  struct State {
    GtkImage* image = nullptr;
    GtkLabel* name = nullptr;
    GtkLabel* size = nullptr;
    glue::Connection style_set;
    QelThumbnailLoader loader;
  } state;
};
GLUE_DEFINE_TYPE(QelThumbnailPreview, qel_thumbnail_preview, GTK_TYPE_FRAME)

namespace {

struct SpecialFile {
  mode_t type;
  const char* icon;
  const char* text;
};

constexpr SpecialFile kSpecialFiles[] = {
    {S_IFBLK, "gnome-fs-blockdev", N_("Block Device")}, {S_IFCHR, "gnome-fs-chardev", N_("Character Device")},
    {S_IFDIR, "gnome-fs-directory", N_("Folder")},      {S_IFIFO, "gnome-fs-fifo", N_("FIFO")},
    {S_IFSOCK, "gnome-fs-socket", N_("Socket")},
};

// As the file chooser's list beside the preview tells the size, so that one file has one size.
std::string format_size(off_t bytes) {
  return glue::take_string(g_format_size(static_cast<guint64>(bytes)));
}

std::string display_name(const char* uri, const std::string& file_name) {
  if (!file_name.empty()) return glue::take_string(g_filename_display_basename(file_name.c_str()));
  const char* slash = std::strrchr(uri, '/');
  return glue::take_string(g_filename_display_name(slash && slash[1] != '\0' ? slash + 1 : uri));
}

// Photos get a frame; small images and those with an outline of their own do not.
glue::Ref<GdkPixbuf> framed(glue::Ref<GdkPixbuf> image) {
  const int size = std::max(gdk_pixbuf_get_width(image.get()), gdk_pixbuf_get_height(image.get()));
  if (size < QEL_THUMBNAIL_SIZE_NORMAL || !qel_gdk_pixbuf_has_opaque_edges(image.get()) ||
      !qel_get_data_directory())
    return image;
  const std::string file_name = glue::take_string(
      g_build_filename(qel_get_data_directory(), "pixmaps", "ostranel", "qel-thumbnail-frame.png", nullptr));
  const auto frame = qel_gdk_pixbuf_new_from_file(file_name.c_str(), nullptr);
  return frame ? qel_gdk_pixbuf_frame(image.get(), frame.get(), 3, 3, 6, 6) : image;
}

void show_missing_image(QelThumbnailPreview* self) {
  gtk_image_set_from_stock(self->state.image, GTK_STOCK_MISSING_IMAGE, GTK_ICON_SIZE_DIALOG);
}

GtkIconTheme* icon_theme(QelThumbnailPreview* self) {
  return gtk_icon_theme_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(self)));
}

// Reading a picture of 10,000 by 8,000 pixels takes seconds, so that happens on a thread.
void show_thumbnail(QelThumbnailPreview* self, const char* uri, const std::string& file_name) {
  gtk_image_set_from_icon_name(self->state.image,
                               qel_icon_name_resolve(icon_theme(self), "gnome-fs-loading-icon"),
                               GTK_ICON_SIZE_DIALOG);
  self->state.loader.load(uri, file_name, QEL_THUMBNAIL_SIZE_NORMAL, [self](glue::Ref<GdkPixbuf> thumbnail) {
    if (thumbnail)
      gtk_image_set_from_pixbuf(self->state.image, framed(std::move(thumbnail)).get());
    else
      show_missing_image(self);
  });
}

// Returns the text for the size label.
std::string show_image(QelThumbnailPreview* self, const char* uri, const std::string& file_name) {
  struct stat status {};
  const bool exists = !file_name.empty() && stat(file_name.c_str(), &status) == 0;
  for (const SpecialFile& special : kSpecialFiles) {
    if (!exists || (status.st_mode & S_IFMT) != special.type) continue;
    gtk_image_set_from_icon_name(self->state.image, qel_icon_name_resolve(icon_theme(self), special.icon),
                                 GTK_ICON_SIZE_DIALOG);
    return _(special.text);
  }
  show_thumbnail(self, uri, file_name);
  return exists ? format_size(status.st_size) : "";
}

// Looks like the column headers of the file list next to it, and does nothing.
GtkWidget* create_header() {
  GtkWidget* button = gtk_button_new_with_label(_("Preview"));
  gtk_button_set_alignment(GTK_BUTTON(button), 0, 0.5);
  for (const char* signal :
       {"button-press-event", "button-release-event", "enter-notify-event", "leave-notify-event"})
    glue::on(button, signal, [] { return true; });
  return button;
}

GtkWidget* create_body(QelThumbnailPreview* self) {
  auto& s = self->state;
  s.image = GTK_IMAGE(gtk_image_new());
  gtk_widget_set_size_request(GTK_WIDGET(s.image), 152, 152);
  gtk_image_set_pixel_size(s.image, 64);
  s.name = GTK_LABEL(gtk_label_new(nullptr));
  gtk_label_set_justify(s.name, GTK_JUSTIFY_CENTER);
  gtk_label_set_ellipsize(s.name, PANGO_ELLIPSIZE_MIDDLE);
  s.size = GTK_LABEL(gtk_label_new(nullptr));
  // An ellipsizing label centres its text by the text's own width, not by the size that it asked for before
  // the text changed: the file chooser often draws the preview before it has asked again.
  gtk_label_set_ellipsize(s.size, PANGO_ELLIPSIZE_END);

  GtkWidget* box = gtk_vbox_new(FALSE, 2);
  gtk_container_set_border_width(GTK_CONTAINER(box), 2);
  for (GtkWidget* child : {GTK_WIDGET(s.image), GTK_WIDGET(s.name), GTK_WIDGET(s.size)})
    gtk_box_pack_start(GTK_BOX(box), child, FALSE, FALSE, 0);
  return box;
}

}  // namespace

static void qel_thumbnail_preview_class_init(QelThumbnailPreviewClass* /*klass*/) {
  qel_bind_text_domain_once();
}

static void qel_thumbnail_preview_init(QelThumbnailPreview* self) {
  gtk_frame_set_shadow_type(GTK_FRAME(self), GTK_SHADOW_IN);
  GtkWidget* background = gtk_event_box_new();
  self->state.style_set = glue::connect(background, "style-set", [self, background] {
    const auto blocked = self->state.style_set.block();
    const GdkColor base = gtk_widget_get_style(background)->base[GTK_STATE_NORMAL];
    gtk_widget_modify_bg(background, GTK_STATE_NORMAL, &base);
  });

  GtkWidget* box = gtk_vbox_new(FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), create_header(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), create_body(self), FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(background), box);
  gtk_container_add(GTK_CONTAINER(self), background);
  gtk_widget_show_all(background);
  qel_thumbnail_preview_show_uri(self, nullptr);
  glue::on(self, "destroy", [self] { self->state.loader.cancel(); });
}

GtkWidget* qel_thumbnail_preview_new() {
  return glue::create<GtkWidget>(QEL_TYPE_THUMBNAIL_PREVIEW);
}

void qel_thumbnail_preview_show_uri(QelThumbnailPreview* preview, const char* uri) {
  g_return_if_fail(QEL_IS_THUMBNAIL_PREVIEW(preview));
  auto& s = preview->state;
  s.loader.cancel();
  gtk_widget_set_sensitive(GTK_WIDGET(preview), uri != nullptr);
  if (!uri) {
    show_missing_image(preview);
    gtk_label_set_text(s.name, _("No file selected"));
    gtk_label_set_text(s.size, "");
    return;
  }
  const std::string file_name = glue::take_string(g_filename_from_uri(uri, nullptr, nullptr));
  gtk_label_set_text(s.name, display_name(uri, file_name).c_str());
  gtk_label_set_text(s.size, show_image(preview, uri, file_name).c_str());
}

void qel_gtk_file_chooser_add_thumbnail_preview(GtkFileChooser* chooser) {
  g_return_if_fail(GTK_IS_FILE_CHOOSER(chooser));
  GtkWidget* preview = qel_thumbnail_preview_new();
  gtk_file_chooser_set_preview_widget(chooser, preview);
  gtk_file_chooser_set_preview_widget_active(chooser, TRUE);
  gtk_file_chooser_set_use_preview_label(chooser, FALSE);
  gtk_widget_show(preview);

  const auto update = [chooser, preview] {
    std::string uri = glue::take_string(gtk_file_chooser_get_preview_uri(chooser));
    if (uri.empty()) uri = glue::take_string(gtk_file_chooser_get_uri(chooser));
    qel_thumbnail_preview_show_uri(QEL_THUMBNAIL_PREVIEW(preview), glue::or_null(uri));
  };
  glue::on(chooser, "update-preview", preview, update);
  glue::on(chooser, "selection-changed", preview, update);  // a file selected by name asks for no preview
  update();
}

/*
 * Shows the type, pixel size and Exif values of a local image in rows of selectable labels. Init
 * creates all the rows once, and file_changed refills them each time the file is set or changes.
 * The Exif rows are hidden first, and show_exif brings back those whose tag the parser reports.
 */
#include "kestro-apr/kestro-apr-image-page.h"

#include "glue/glue.h"
#include "kestro-apr/kestro-apr-exif-fields.h"

struct KestroAprImagePage {
  KestroAprAbstractPage parent;
  struct State {
    GtkLabel* type_label = nullptr;
    GtkLabel* size_label = nullptr;
    std::vector<GtkLabel*> exif_labels;  // one for each of kestro_apr_exif_fields()
  } state;
};
struct KestroAprImagePageClass : KestroAprAbstractPageClass {};
GLUE_DEFINE_TYPE(KestroAprImagePage, kestro_apr_image_page, KESTRO_APR_TYPE_ABSTRACT_PAGE)

namespace {

// Row 2 stays empty and carries the gap between the image's own data and the Exif rows.
constexpr guint kFirstExifRow = 3;

GtkLabel* add_value_row(GtkWidget* table, guint row, const char* caption) {
  auto* label = glue::create<GtkLabel>(GTK_TYPE_LABEL, "selectable", TRUE, "xalign", 0.0, "ellipsize",
                                       PANGO_ELLIPSIZE_END);
  kestro_apr_abstract_page_add_row(table, row, caption, GTK_WIDGET(label));
  return label;
}

// The index of a field is also the index of its label, so both must keep the order of
// kestro_apr_exif_fields().
void show_exif(KestroAprImagePage* self, const std::string& file_name) {
  const auto fields = kestro_apr_exif_fields();
  const auto show_tag = [&](const QelExifContext& context, guint16 tag, QelExifType type, guint32 count,
                            std::string_view value) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].tag != tag) continue;
      GtkLabel* label = self->state.exif_labels[i];
      // If a tag is reported more than once, the last value stays.
      gtk_label_set_text(label,
                         kestro_apr_exif_field_describe(fields[i], context, type, count, value).c_str());
      gtk_widget_show(GTK_WIDGET(label));
    }
    return true;
  };
  qel_exif_parse_file(file_name.c_str(), QEL_EXIF_MARKER_APP1, nullptr, show_tag);
}

void file_changed(KestroAprAbstractPage* page, KestroxFileInfo*) {
  auto* self = KESTRO_APR_IMAGE_PAGE(page);
  const auto& s = self->state;
  const std::string file_name = kestro_apr_abstract_page_get_local_name(page);
  if (file_name.empty()) return;
  // Without this, a value from the previous content would remain when the new content lacks that
  // tag.
  for (GtkLabel* label : s.exif_labels) gtk_widget_hide(GTK_WIDGET(label));

  int width = 0;
  int height = 0;
  const bool regular = g_file_test(file_name.c_str(), G_FILE_TEST_IS_REGULAR);  // a FIFO would block
  // Reads only enough to identify the format and size and does not decode the picture. The format
  // belongs to gdk-pixbuf and must not be freed, unlike the name and description taken from it
  // below.
  GdkPixbufFormat* format = regular ? gdk_pixbuf_get_file_info(file_name.c_str(), &width, &height) : nullptr;
  if (!format) {
    for (GtkLabel* label : {s.type_label, s.size_label}) gtk_label_set_text(label, _("Unknown"));
    return;
  }

  const auto name = glue::own(gdk_pixbuf_format_get_name(format));
  const auto description = glue::own(gdk_pixbuf_format_get_description(format));
  gtk_label_set_text(s.type_label, glue::format("%s (%s)", name.get(), description.get()).c_str());
  // One plural form has to serve two numbers, so their sum selects it. The cast comes before the
  // addition, which therefore cannot overflow an int.
  const gulong plural = static_cast<gulong>(width) + height;
  gtk_label_set_text(s.size_label,
                     glue::format(ngettext("%dx%d pixel", "%dx%d pixels", plural), width, height).c_str());
  show_exif(self, file_name);
}

}  // namespace

static void kestro_apr_image_page_class_init(KestroAprImagePageClass* klass) {
  klass->file_changed = file_changed;
}

// Runs before "file" is set, so file_changed finds both labels and the full vector in place.
static void kestro_apr_image_page_init(KestroAprImagePage* self) {
  auto& s = self->state;
  kestrox_property_page_set_label(KESTROX_PROPERTY_PAGE(self), _("Image"));
  GtkWidget* table = kestro_apr_abstract_page_add_table(&self->parent);
  s.type_label = add_value_row(table, 0, _("Image Type:"));
  s.size_label = add_value_row(table, 1, _("Image Size:"));
  guint row = kFirstExifRow;
  for (const KestroAprExifField& field : kestro_apr_exif_fields())
    s.exif_labels.push_back(add_value_row(table, row++, _(field.caption)));
  gtk_table_set_row_spacing(GTK_TABLE(table), kFirstExifRow - 1, 6);
}

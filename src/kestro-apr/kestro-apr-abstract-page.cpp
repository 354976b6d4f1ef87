/*
 * Base for property pages that show one file at a time. Setting a file, directly or through the
 * "file" property, moves the page's reference and its "changed" connection to that file, then
 * emits "file-changed"; later changes of the file emit it again. Subclasses can follow along
 * through the class slot or the signal. The remaining functions build a page's table of captioned
 * rows.
 */
#include "kestro-apr/kestro-apr-abstract-page.h"

#include "glue/glue.h"
#include "qel/qel-binding.h"
#include "qel/qel-layout.h"

GLUE_DEFINE_ABSTRACT_TYPE(KestroAprAbstractPage, kestro_apr_abstract_page, KESTROX_TYPE_PROPERTY_PAGE)

namespace {

constexpr guint kRowPadding = 3;

guint file_changed_signal;

void announce_change(KestroAprAbstractPage* self) {
  g_signal_emit(self, file_changed_signal, 0, self->state.file.get());
}

void dispose(GObject* object) {
  // Drops the connection, whose lambda holds a bare page pointer, before the parent disposes.
  // Dispose may run more than once; the setter then returns early because the file is already
  // null.
  kestro_apr_abstract_page_set_file(KESTRO_APR_ABSTRACT_PAGE(object), nullptr);
  G_OBJECT_CLASS(kestro_apr_abstract_page_parent_class)->dispose(object);
}

}  // namespace

static void kestro_apr_abstract_page_class_init(KestroAprAbstractPageClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = dispose;
  glue::install_properties<KestroAprAbstractPage>(
      klass, {{g_param_spec_object("file", "file", "file", KESTROX_TYPE_FILE_INFO, glue::kReadWrite),
               kestro_apr_abstract_page_get_file, kestro_apr_abstract_page_set_file}});
  // With G_SIGNAL_RUN_LAST the class slot runs after handlers connected the ordinary way, but
  // before those connected with "after".
  file_changed_signal = g_signal_new("file-changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST,
                                     offsetof(KestroAprAbstractPageClass, file_changed), nullptr, nullptr,
                                     nullptr, G_TYPE_NONE, 1, KESTROX_TYPE_FILE_INFO);
}

static void kestro_apr_abstract_page_init(KestroAprAbstractPage* self) {
  gtk_container_set_border_width(GTK_CONTAINER(self), 12);
}

KestroxFileInfo* kestro_apr_abstract_page_get_file(KestroAprAbstractPage* page) {
  return page->state.file.get();
}

void kestro_apr_abstract_page_set_file(KestroAprAbstractPage* page, KestroxFileInfo* file) {
  auto& s = page->state;
  // Setting the same file again neither reconnects nor emits anything.
  if (s.file == file) return;
  // Disconnects while the page still holds its reference to the old file.
  s.file_changed.reset();
  s.file = glue::retain(file);
  // Clearing the file skips "file-changed", so only the property notification below tells of it.
  if (file) {
    s.file_changed = glue::connect(file, "changed", [page] { announce_change(page); });
    announce_change(page);
  }
  g_object_notify(G_OBJECT(page), "file");
}

std::string kestro_apr_abstract_page_get_local_name(KestroAprAbstractPage* page) {
  if (!page->state.file) return {};
  const auto uri = glue::own(kestrox_file_info_get_uri(page->state.file.get()));
  // Undoes the URI's escapes, so that "a%20b" becomes "a b". A URI that names no local file makes
  // GLib return null, which comes out as the empty string, the same as having no file.
  return glue::take_string(g_filename_from_uri(uri.get(), nullptr, nullptr));
}

GtkWidget* kestro_apr_abstract_page_add_table(KestroAprAbstractPage* page) {
  GtkWidget* table = qel_layout_table(12, 0, 0);
  gtk_container_add(GTK_CONTAINER(page), table);
  return table;
}

GtkWidget* kestro_apr_abstract_page_add_row(GtkWidget* table, guint row, const char* caption,
                                            GtkWidget* widget) {
  GtkWidget* label = qel_layout_bold_label(caption, 1);
  qel_layout_attach_row(table, row, label, widget);
  // The padding is a child property, so it can be set only once both widgets are in the table.
  for (GtkWidget* child : {label, widget})
    gtk_container_child_set(GTK_CONTAINER(table), child, "y-padding", kRowPadding, nullptr);
  // Ties the caption's visibility to the widget's, so that hiding the widget leaves no stray
  // caption.
  qel_binding_new(widget, "visible", label, "visible");
  return label;
}

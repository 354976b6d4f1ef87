/*
 * Offers at most one property page for a selection in the file manager. get_pages asks
 * page_type_for which page suits the file and creates it with the file already set. The extension
 * record at the end hands the provider type to the host.
 */
#include "kestro-apr/kestro-apr-provider.h"

#include "glue/glue.h"
#include "kestro-apr/kestro-apr-desktop-page.h"
#include "kestro-apr/kestro-apr-image-page.h"

struct KestroAprProvider {
  GObject parent;
};
static void page_provider_init(KestroxPropertyPageProviderIface* iface);
GLUE_DEFINE_TYPE(KestroAprProvider, kestro_apr_provider, G_TYPE_OBJECT,
                 {KESTROX_TYPE_PROPERTY_PAGE_PROVIDER, page_provider_init})

namespace {

// The answer follows the gdk-pixbuf loaders installed on the system, not a fixed list of types.
bool is_loadable_image(KestroxFileInfo* file) {
  for (GdkPixbufFormat* format : glue::take_list<GdkPixbufFormat>(gdk_pixbuf_get_formats())) {
    for (const std::string& type : glue::take_strings(gdk_pixbuf_format_get_mime_types(format)))
      if (kestrox_file_info_has_mime_type(file, type.c_str())) return true;
  }
  return false;
}

// Both pages read their file by local path, so other URI schemes get none. G_TYPE_INVALID stands
// for no page.
GType page_type_for(KestroxFileInfo* file) {
  if (glue::take_string(kestrox_file_info_get_uri_scheme(file)) != "file") return G_TYPE_INVALID;
  if (kestrox_file_info_has_mime_type(file, "application/x-desktop")) return KESTRO_APR_TYPE_DESKTOP_PAGE;
  return is_loadable_image(file) ? KESTRO_APR_TYPE_IMAGE_PAGE : G_TYPE_INVALID;
}

// The list must hold at least one file. A selection of two or more gets no page.
GList* get_pages(KestroxPropertyPageProvider*, GList* files) {
  const GType type = files->next ? G_TYPE_INVALID : page_type_for(KESTROX_FILE_INFO(files->data));
  if (type == G_TYPE_INVALID) return nullptr;
  return glue::release_list<GtkWidget>({glue::sink(glue::create<GtkWidget>(type, "file", files->data))});
}

void initialize(KestroxProviderPlugin*) {
  for (const GType type :
       {KESTRO_APR_TYPE_DESKTOP_PAGE, KESTRO_APR_TYPE_IMAGE_PAGE, KESTRO_APR_TYPE_PROVIDER})
    g_type_ensure(type);
}

void list_types(const GType** types, gint* n_types) {
  // Static because the caller receives a pointer to it.
  static const GType provider = KESTRO_APR_TYPE_PROVIDER;
  *types = &provider;
  *n_types = 1;
}

}  // namespace

const KestroxExtension kestro_apr_extension{initialize, [] {}, list_types};

static void page_provider_init(KestroxPropertyPageProviderIface* iface) {
  iface->get_pages = get_pages;
}

static void kestro_apr_provider_class_init(KestroAprProviderClass*) {}

static void kestro_apr_provider_init(KestroAprProvider*) {}

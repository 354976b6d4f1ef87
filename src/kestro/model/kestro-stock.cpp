#include "kestro/model/kestro-stock.h"

#include <utility>

#include "kestro/model/kestro-builtin-images.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "qel/qel-icon-names.h"

namespace {

constexpr std::pair<const char*, const char*> kStockIcons[]{
    {KESTRO_STOCK_DOWNLOADS, "emblem-downloads"},
    {KESTRO_STOCK_DOCUMENTS, "emblem-documents"},
    {KESTRO_STOCK_PICTURES, "emblem-photos"},
    {KESTRO_STOCK_PUBLIC, "emblem-shared"},
    {KESTRO_STOCK_DESKTOP, "gnome-fs-desktop"},
    {KESTRO_STOCK_HOME, "gnome-fs-home"},
    {KESTRO_STOCK_SHORTCUTS, "stock_ostranel-shortcuts"},
    {KESTRO_STOCK_TEMPLATES, "stock_ostranel-templates"},
    {KESTRO_STOCK_TRASH_EMPTY, "gnome-fs-trash-empty"},
    {KESTRO_STOCK_TRASH_FULL, "gnome-fs-trash-full"},
    {KESTRO_STOCK_MUSIC, "audio-x-generic"},
    {KESTRO_STOCK_VIDEOS, "video-x-generic"},
};

}  // namespace

void kestro_stock_init() {
  const auto factory = glue::adopt(gtk_icon_factory_new());
  // A sparse theme is no fault, so this asks without the warning of qel_icon_name_is_available.
  for (const auto& [id, icon] : kStockIcons)
    if (qel_icon_name_lookup(nullptr, icon)) kestro_gtk_icon_factory_insert_icon(factory.get(), id, icon);
  gtk_icon_factory_add_default(factory.get());

  const auto program_icon = kestro_builtin_image_load(KESTRO_BUILTIN_IMAGE_PROGRAM_ICON);
  gtk_icon_theme_add_builtin_icon("Ostranel", gdk_pixbuf_get_width(program_icon.get()), program_icon.get());
}

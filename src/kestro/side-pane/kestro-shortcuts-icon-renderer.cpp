/*
 * A cell renderer with two ways to draw: with a volume set, render() paints that volume's themed
 * icon itself, and without one it hands the whole call to the parent class. The size comes from
 * the parent's state in both the instance and the icon lookup, so volumes follow the same size
 * setting.
 */
#include "kestro/side-pane/kestro-shortcuts-icon-renderer.h"

#include "glue/glue.h"
#include "kestro-vfs/system/kestro-vfs-volume.h"
#include "kestro/model/kestro-icon-factory.h"
#include "kestro/model/kestro-icon-renderer.h"
#include "qel/image/qel-gdk-pixbuf.h"

struct KestroShortcutsIconRenderer {
  KestroIconRenderer parent;
  struct State {
    glue::Ref<KestroVfsVolume> volume;
  } state;
};
GLUE_DEFINE_TYPE(KestroShortcutsIconRenderer, kestro_shortcuts_icon_renderer, KESTRO_TYPE_ICON_RENDERER)

namespace {

constexpr int kUnmountedOpacity = 50;

void draw_volume(KestroVfsVolume* volume, int size, GdkDrawable* window, const GdkRectangle& cell,
                 const GdkRectangle& exposed) {
  GtkIconTheme* theme = gtk_icon_theme_get_for_screen(gdk_drawable_get_screen(window));
  auto icon = kestro_icon_factory_load_icon(kestro_icon_factory_get_for_icon_theme(theme).get(),
                                            kestro_vfs_volume_lookup_icon_name(volume, theme), size, false);
  if (!icon || cell.width <= 0 || cell.height <= 0) return;
  icon = qel_gdk_pixbuf_scale_down(icon.get(), true, cell.width, cell.height);
  // A volume that is present but not mounted still gets its icon, drawn fainter to tell it apart.
  if (!kestro_vfs_volume_is_mounted(volume)) icon = qel_gdk_pixbuf_lucent(icon.get(), kUnmountedOpacity);

  const int width = gdk_pixbuf_get_width(icon.get());
  const int height = gdk_pixbuf_get_height(icon.get());
  // Centres the icon in the cell: one 16 wide in a cell 24 wide at x = 10 starts at 10 + (24 - 16)
  // / 2 = 14.
  const GdkRectangle place{cell.x + (cell.width - width) / 2, cell.y + (cell.height - height) / 2, width,
                           height};
  GdkRectangle drawn;
  // Paints just the exposed part. With the icon at x = 14 and the exposed area starting at 20,
  // drawn.x is 20 and the copy starts 20 - 14 = 6 pixels into the icon.
  if (!gdk_rectangle_intersect(&exposed, &place, &drawn)) return;
  gdk_draw_pixbuf(window, nullptr, icon.get(), drawn.x - place.x, drawn.y - place.y, drawn.x, drawn.y,
                  drawn.width, drawn.height, GDK_RGB_DITHER_NORMAL, 0, 0);
}

void render(GtkCellRenderer* renderer, GdkDrawable* window, GtkWidget* widget, GdkRectangle* background,
            GdkRectangle* cell, GdkRectangle* exposed, GtkCellRendererState flags) {
  auto* self = KESTRO_SHORTCUTS_ICON_RENDERER(renderer);
  if (self->state.volume) {
    draw_volume(self->state.volume.get(), self->parent.state.size, window, *cell, *exposed);
  } else {
    GTK_CELL_RENDERER_CLASS(kestro_shortcuts_icon_renderer_parent_class)
        ->render(renderer, window, widget, background, cell, exposed, flags);
  }
}

}  // namespace

static void kestro_shortcuts_icon_renderer_class_init(KestroShortcutsIconRendererClass* klass) {
  GTK_CELL_RENDERER_CLASS(klass)->render = render;
  glue::install_properties<KestroShortcutsIconRenderer>(
      klass,
      {{g_param_spec_object("volume", "volume", "volume", kestro_vfs_volume_get_type(), glue::kReadWrite),
        [](KestroShortcutsIconRenderer* self) { return self->state.volume.get(); },
        [](KestroShortcutsIconRenderer* self, KestroVfsVolume* volume) {
          // The reference keeps the volume alive between the setting of the property and the
          // drawing.
          self->state.volume = glue::retain(volume);
        }}});
}

static void kestro_shortcuts_icon_renderer_init(KestroShortcutsIconRenderer* self) {
  gtk_cell_renderer_set_padding(GTK_CELL_RENDERER(self), 0, 0);
}

GtkCellRenderer* kestro_shortcuts_icon_renderer_new() {
  return glue::create<GtkCellRenderer>(KESTRO_TYPE_SHORTCUTS_ICON_RENDERER);
}

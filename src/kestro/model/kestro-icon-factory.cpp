// Themed icons and image files. Thumbnails are in kestro-icon-factory-thumbnails.cpp.
#include <algorithm>
#include <cstring>

#include "kestro-vfs/system/extra-prefix.h"
#include "kestro/model/kestro-builtin-images.h"
#include "kestro/model/kestro-icon-factory-private.h"
#include "qel/image/qel-gdk-pixbuf.h"
#include "qel/qel-icon-names.h"

GLUE_DEFINE_TYPE(KestroIconFactory, kestro_icon_factory, G_TYPE_OBJECT)

namespace {

// Under this key an icon theme carries a plain pointer to its factory, without a reference.
constexpr const char* kFactoryKey = "kestro-icon-factory";

// The lookup needs the class of GtkIconTheme to be loaded. Both callers have a theme object at
// hand, which guarantees that.
guint theme_changed_signal() {
  return g_signal_lookup("changed", GTK_TYPE_ICON_THEME);
}

// Serves as the setter of the property and is also called by load_scalable_icon when a thumbnail
// cannot be stored.
void set_show_thumbnails(KestroIconFactory* self, bool show) {
  glue::update_property(self, "show-thumbnails", self->state.show_thumbnails, show);
}

// Scaled up or down to fit.
glue::Ref<GdkPixbuf> load_image(const char* file_name, int width, int height) {
  auto image = qel_gdk_pixbuf_new_from_file_at_max_size(file_name, width, height, true, nullptr);
  // Only an image smaller than the box on both sides is enlarged. In a 48 x 48 box, 20 x 10 grows,
  // but 48 x 10 already fills the width and is left alone.
  if (image && gdk_pixbuf_get_width(image.get()) < width && gdk_pixbuf_get_height(image.get()) < height)
    return kestro_gdk_pixbuf_scale_ratio(image.get(), width, height);
  return image;
}

// Rendering is slow, so the result is kept among the thumbnails. It happens here and not in a thumbnailer,
// because drawing must not wait for a process.
glue::Ref<GdkPixbuf> load_scalable_icon(KestroIconFactory* self, const char* file_name, int width,
                                        int height) {
  const auto path = kestro_vfs_path_new(file_name, nullptr);
  const auto info = path ? kestro_vfs_info_new_for_path(path.get(), nullptr) : nullptr;
  // Null is no final failure here: load_themed_icon then lets GTK load the icon.
  if (!info) return nullptr;

  const size_t size_class = kestro_thumbnail_class_for_size(width, height);
  KestroVfsThumbFactory* thumbnails = kestro_icon_factory_get_thumb_factory(self, size_class);
  glue::Ref<GdkPixbuf> icon;
  if (kestro_vfs_thumb_factory_lookup_thumbnail_pixbuf(thumbnails, info.get(), &icon)) return icon;

  // Rendered at the full size of the class and not at the size asked for, so that the stored
  // picture serves other requests of the same class. The caller scales it down.
  icon = load_image(file_name, kThumbnailClasses[size_class].width, kThumbnailClasses[size_class].height);
  glue::Error error;
  // A failed store costs only the stored copy; the icon just rendered is still returned.
  if (icon && !kestro_vfs_thumb_factory_store_thumbnail(thumbnails, icon.get(), info.get(), error.out())) {
    g_warning("Failed to store thumbnail for \"%s\" (%s), disabling thumbnailing", file_name,
              error.message());
    set_show_thumbnails(self, false);
  }
  return icon;
}

glue::Ref<GdkPixbuf> load_themed_icon(KestroIconFactory* self, const char* name, int width, int height) {
  GtkIconTheme* theme = self->state.theme.get();
  // A themed icon is looked up by one number, so the shorter side decides: a 160 x 120 box asks
  // for size 120.
  const auto found = glue::own(gtk_icon_theme_lookup_icon(
      theme, qel_icon_name_resolve(theme, name), std::min(width, height), GTK_ICON_LOOKUP_USE_BUILTIN));
  if (!found) return nullptr;
  glue::Ref<GdkPixbuf> icon;
  // Null for an icon built into GTK, which the lookup flag above allows, so the name is tested
  // before its ending.
  const char* file_name = gtk_icon_info_get_filename(found.get());
  if (file_name && g_str_has_suffix(file_name, ".svg"))
    icon = load_scalable_icon(self, file_name, width, height);
  // Covers icons that are not SVG files, built-in ones, and an SVG file that could not be rendered
  // above.
  if (!icon) icon = glue::adopt(gtk_icon_info_load_icon(found.get(), nullptr));
  return icon ? qel_gdk_pixbuf_scale_down(icon.get(), true, width, height) : nullptr;
}

glue::Ref<GdkPixbuf> load_named_icon(KestroIconFactory* self, const char* name, int width, int height) {
  if (!g_path_is_absolute(name)) return load_themed_icon(self, name, width, height);
  auto image = load_image(name, width, height);
  // An image that lies in a thumbnail directory is a ready-made thumbnail, so it gets the same
  // frame as those loaded for files. The frame is added after fitting to the box.
  return image && strstr(name, "/.thumbnails/") ? kestro_thumbnail_frame(std::move(image)) : image;
}

glue::Ref<GdkPixbuf> load_fallback_icon(int width, int height) {
  // Three sources are tried in turn: the installed image, the built-in one, and a plain black box.
  // The last needs no file, and if even that cannot be allocated, g_error ends the program, so
  // callers need not expect null.
  const std::string installed =
      extra_prefix_get_dir(EXTRA_PREFIX_DATADIR) + "/pixmaps/Ostranel/Ostranel-fallback-icon.png";
  if (auto icon = load_image(installed.c_str(), width, height)) return icon;
  if (const auto built_in = kestro_builtin_image_load(KESTRO_BUILTIN_IMAGE_FALLBACK_ICON)) {
    if (auto icon = kestro_gdk_pixbuf_scale_ratio(built_in.get(), width, height)) return icon;
  }
  auto black = glue::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, false, 8, width, height));
  if (!black) g_error(_("Failed to allocate pixbuf memory for %d x %d image\n"), width, height);
  // A new pixbuf has undefined content, so it must be filled. The last byte is the alpha value,
  // which has no effect without an alpha channel.
  gdk_pixbuf_fill(black.get(), 0x000000ff);
  return black;
}

// The empty name stands for the fallback icon. Failures are cached too, or every redraw would try again.
glue::Ref<GdkPixbuf> load_cached(KestroIconFactory* self, const char* name, int width, int height) {
  // The size is part of the key, so one name has an entry for each size at which it was asked for.
  KestroPixbufCache::Key key{name, width, height};
  // A null pointer from find means not yet tried, while a pointer to a null pixbuf is a remembered
  // failure and is returned as such.
  if (const auto* cached = self->state.cache.find(key)) return *cached;
  auto icon = *name ? load_named_icon(self, name, width, height) : load_fallback_icon(width, height);
  return self->state.cache.insert(std::move(key), std::move(icon));
}

// A hook runs before the handlers, so that these already get the new icons.
gboolean on_theme_changed(GSignalInvocationHint* /*hint*/, guint /*count*/, const GValue* /*values*/,
                          gpointer self) {
  // An emission hook belongs to the signal and not to one object, so the cache is also cleared
  // when another icon theme changes. That costs reloading, but no wrong icon.
  KESTRO_ICON_FACTORY(self)->state.cache.clear();
  // Returning false would remove the hook, and later theme changes would go unnoticed.
  return true;
}

// GObject may run dispose more than once; the hook id is set to 0 on the first run, so the
// clean-up is not repeated.
void dispose(GObject* object) {
  auto& s = KESTRO_ICON_FACTORY(object)->state;
  if (s.theme_hook) {
    // The hook holds a bare pointer to this factory and must be gone before the factory is freed.
    g_signal_remove_emission_hook(theme_changed_signal(), std::exchange(s.theme_hook, 0));
    // Otherwise the theme would keep the pointer, and the next request for its factory would get a
    // dead object. The theme itself is still alive, as the state holds a reference to it.
    g_object_set_data(G_OBJECT(s.theme.get()), kFactoryKey, nullptr);
  }
  G_OBJECT_CLASS(kestro_icon_factory_parent_class)->dispose(object);
}

}  // namespace

static void kestro_icon_factory_class_init(KestroIconFactoryClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = dispose;
  glue::install_properties<KestroIconFactory>(
      klass,
      {{g_param_spec_object("icon-theme", "icon-theme", "icon-theme", GTK_TYPE_ICON_THEME, glue::kReadable),
        kestro_icon_factory_get_icon_theme},
       {g_param_spec_boolean("show-thumbnails", "show-thumbnails", "show-thumbnails", false,
                             glue::kReadWrite),
        [](KestroIconFactory* self) { return self->state.show_thumbnails; }, set_show_thumbnails}});
}

static void kestro_icon_factory_init(KestroIconFactory* /*self*/) {}

// The factory owns a reference to the theme, but the theme none to the factory. So there is no
// cycle, and the factory goes away with its last user; dispose then clears the theme's pointer.
glue::Ref<KestroIconFactory> kestro_icon_factory_get_for_icon_theme(GtkIconTheme* theme) {
  if (gpointer existing = g_object_get_data(G_OBJECT(theme), kFactoryKey))
    return glue::retain(KESTRO_ICON_FACTORY(existing));
  auto factory = glue::adopt(glue::create<KestroIconFactory>(KESTRO_TYPE_ICON_FACTORY));
  // Set before the hook is installed, because dispose relies on the theme whenever there is a hook
  // id.
  factory->state.theme = glue::retain(theme);
  factory->state.theme_hook =
      g_signal_add_emission_hook(theme_changed_signal(), 0, on_theme_changed, factory.get(), nullptr);
  g_object_set_data(G_OBJECT(theme), kFactoryKey, factory.get());
  return factory;
}

glue::Ref<KestroIconFactory> kestro_icon_factory_get_default() {
  return kestro_icon_factory_get_for_icon_theme(gtk_icon_theme_get_default());
}

glue::Ref<KestroIconFactory> kestro_icon_factory_get_for_widget(GtkWidget* widget) {
  return kestro_icon_factory_get_for_icon_theme(gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget)));
}

GtkIconTheme* kestro_icon_factory_get_icon_theme(KestroIconFactory* factory) {
  return factory->state.theme.get();
}

glue::Ref<GdkPixbuf> kestro_icon_factory_load_icon(KestroIconFactory* factory, const char* name, int size,
                                                   bool fallback) {
  return kestro_icon_factory_load_icon_sized(factory, name, size, size, fallback);
}

glue::Ref<GdkPixbuf> kestro_icon_factory_load_icon_sized(KestroIconFactory* factory, const char* name,
                                                         int width, int height, bool fallback) {
  // A null or empty name skips the cache, where the empty name would find the fallback icon even
  // though the caller may not want one.
  if (auto icon = name && *name ? load_cached(factory, name, width, height) : nullptr) return icon;
  return fallback ? load_cached(factory, "", width, height) : nullptr;
}

glue::Ref<GdkPixbuf> kestro_icon_factory_load_file_icon(KestroIconFactory* factory, KestroFile* file,
                                                        KestroFileIconState state, int size) {
  // The limit of -1 drops no waiting requests.
  return kestro_icon_factory_load_file_icon_full(factory, file, state, size, size, -1);
}

glue::Ref<GdkPixbuf> kestro_icon_factory_load_file_icon_full(KestroIconFactory* factory, KestroFile* file,
                                                             KestroFileIconState state, int width, int height,
                                                             int queue_limit, bool thumbnails) {
  const auto load = [&](const char* name, bool fallback) {
    return kestro_icon_factory_load_icon_sized(factory, name, width, height, fallback);
  };
  // An icon chosen for the file wins over its thumbnail. Without a fallback, a missing or broken
  // one gives null and the search goes on.
  if (auto custom = load(kestro_file_get_info(file)->custom_icon, false)) return custom;

  if (thumbnails && factory->state.show_thumbnails && kestro_file_is_regular(file) &&
      !kestro_file_is_lazy(file)) {
    if (auto thumbnail = kestro_icon_factory_load_thumbnail(factory, file, width, height, queue_limit))
      return thumbnail;
    // Read only after the call above, which may have just set it. If the theme lacks the loading
    // icon, the file's ordinary icon is drawn meanwhile.
    if (file->state.thumb_state == KESTRO_FILE_THUMB_STATE_LOADING) {
      if (auto placeholder = load("gnome-fs-loading-icon", false)) return placeholder;
    }
  }
  // The one load with the fallback switched on, which is why the function as a whole does not
  // return null.
  return load(kestro_file_get_icon_name(file, state, factory->state.theme.get()).c_str(), true);
}

glue::Ref<GdkPixbuf> kestro_gdk_pixbuf_scale_ratio(GdkPixbuf* source, int width, int height) {
  const GtkRequisition isize{width, height};
  // A bad source or a side of 0 or less logs a critical warning and gives null.
  g_return_val_if_fail(GDK_IS_PIXBUF(source), nullptr);
  g_return_val_if_fail(isize.width > 0 && isize.height > 0, nullptr);
  return kestro_vfs_gdk_pixbuf_scale_ratio(source, width, height);
}

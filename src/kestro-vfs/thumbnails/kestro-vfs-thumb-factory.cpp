#include "kestro-vfs/thumbnails/kestro-vfs-thumb-factory.h"

#include <cmath>

#include "glue/glue.h"
#include "kestro-vfs/io/kestro-vfs-io-ops.h"
#include "kestro-vfs/system/kestro-internal-command.h"
#include "kestro-vfs/thumbnails/kestro-vfs-thumb-jpeg.h"
#include "kestro-vfs/thumbnails/kestro-vfs-thumbnailers.h"
#include "libmivo4util/mivo-utils.h"
#include "qel/image/qel-gdk-pixbuf.h"

struct KestroVfsThumbFactory {
  GObject parent;
  struct State {
    int width = 0;
    int height = 0;
    bool full_image = false;
    glue::StringMap<std::string> commands = kestro_vfs_thumbnailers_load();
  } state;
};
GLUE_DEFINE_TYPE(KestroVfsThumbFactory, kestro_vfs_thumb_factory, G_TYPE_OBJECT)

namespace {

using Pixbuf = glue::Ref<GdkPixbuf>;

constexpr int kNiceness = 5;

std::string standard_name(KestroVfsThumbFactory* self, bool failure, const KestroVfsInfo* info) {
  return kestro_vfs_thumb_file_name(self->state.width, self->state.height, failure,
                                    kestro_vfs_path_dup_uri(info->path.get()));
}

const std::string* command_for(KestroVfsThumbFactory* self, const KestroVfsInfo* info) {
  const auto& commands = self->state.commands;
  const auto found = commands.find(kestro_vfs_mime_info_get_name(info->mime_info.get()));
  return found == commands.end() ? nullptr : &found->second;
}

// Thumbnails of thumbnails would never end.
bool lies_among_thumbnails(const KestroVfsPath* path) {
  for (; path; path = kestro_vfs_path_get_parent(path)) {
    const std::string_view name = kestro_vfs_path_get_name_view(path);
    if (name == ".thumbnails" || name == ".thumblocal") return true;
  }
  return false;
}

// A JPEG image is kept as the command encoded it; either way the stored file gets its keys.
void store_output(KestroVfsThumbFactory* self, GdkPixbuf* pixbuf, const std::string& output,
                  const KestroVfsThumbKeys& keys, const std::string& destination) {
  if (kestro_vfs_thumb_is_stored_as_jpeg(destination, keys.uri)) {
    const auto jpeg = mivo_read_regular_file(output.c_str());
    if (jpeg && kestro_vfs_thumb_jpeg_write_keys(*jpeg, destination, keys, nullptr)) return;
  }
  (void)kestro_vfs_thumb_factory_store_thumbnail_at(self->state.width, self->state.height, pixbuf, keys.info,
                                                    destination.c_str(), nullptr);
}

// The command writes a temporary file, so that nobody can see a half-written thumbnail.
Pixbuf run_thumbnailer(KestroVfsThumbFactory* self, const std::string& input, const KestroVfsThumbKeys& keys,
                       const std::string& destination) {
  const auto& s = self->state;
  const std::string* command_template = s.full_image ? nullptr : command_for(self, keys.info);
  if (!command_template) return nullptr;
  const auto output = kestro_vfs_get_thumb_path(s.width, s.height, false, true, keys.info, nullptr);
  if (!output) return nullptr;
  const glue::Finally remove_output([&] { unlink(output->c_str()); });

  const auto command = kestro_vfs_thumbnailers_expand(*command_template, s.width, s.height, input, *output);
  if (!command || !kestro_command_run_niced(*command, kNiceness)) return nullptr;
  Pixbuf pixbuf = qel_gdk_pixbuf_new_from_file(output->c_str(), nullptr);
  if (pixbuf) store_output(self, pixbuf.get(), *output, keys, destination);
  return pixbuf;
}

}  // namespace

static void kestro_vfs_thumb_factory_class_init(KestroVfsThumbFactoryClass* klass) {
  glue::install_properties<KestroVfsThumbFactory>(
      klass, {{g_param_spec_enum("size", _("Size"), _("The desired thumbnail size"),
                                 kestro_vfs_thumb_size_get_type(), KESTRO_VFS_THUMB_SIZE_NORMAL,
                                 glue::kReadWrite | G_PARAM_CONSTRUCT_ONLY),
               [](KestroVfsThumbFactory* self) {
                 return kestro_vfs_thumb_size_class(self->state.width, self->state.height);
               },
               [](KestroVfsThumbFactory* self, int size) {
                 self->state.width = self->state.height = 128 << size;
               }}});
}

static void kestro_vfs_thumb_factory_init(KestroVfsThumbFactory*) {}

glue::Ref<KestroVfsThumbFactory> kestro_vfs_thumb_factory_new_for_isize(int width, int height,
                                                                        bool full_image) {
  auto factory = glue::adopt(glue::create<KestroVfsThumbFactory>(KESTRO_VFS_TYPE_THUMB_FACTORY));
  factory->state.width = width;
  factory->state.height = height;
  factory->state.full_image = full_image;
  return factory;
}

std::optional<std::string> kestro_vfs_thumb_factory_lookup_thumbnail_any(KestroVfsThumbFactory* factory,
                                                                         bool load, const KestroVfsInfo* info,
                                                                         Pixbuf* pixbuf) {
  g_return_val_if_fail(KESTRO_VFS_IS_THUMB_FACTORY(factory), std::nullopt);
  g_return_val_if_fail(info != NULL, std::nullopt);
  std::string name = standard_name(factory, false, info);
  if (!load && !pixbuf) return name;

  // Scaled afterwards, because a loader that scales loses the keys.
  const Pixbuf stored = kestro_vfs_thumb_load_valid(name, info);
  if (!stored) return std::nullopt;
  if (pixbuf)
    *pixbuf = kestro_vfs_gdk_pixbuf_scale_ratio(stored.get(), factory->state.width, factory->state.height);
  return name;
}

std::optional<std::string> kestro_vfs_thumb_factory_lookup_thumbnail_path(KestroVfsThumbFactory* factory,
                                                                          const KestroVfsInfo* info) {
  return kestro_vfs_thumb_factory_lookup_thumbnail_any(factory, false, info, nullptr);
}

std::optional<std::string> kestro_vfs_thumb_factory_lookup_thumbnail_pixbuf(KestroVfsThumbFactory* factory,
                                                                            const KestroVfsInfo* info,
                                                                            Pixbuf* pixbuf) {
  return kestro_vfs_thumb_factory_lookup_thumbnail_any(factory, true, info, pixbuf);
}

bool kestro_vfs_thumb_factory_has_failed_thumbnail(KestroVfsThumbFactory* factory,
                                                   const KestroVfsInfo* info) {
  g_return_val_if_fail(KESTRO_VFS_IS_THUMB_FACTORY(factory), false);
  g_return_val_if_fail(info != NULL, false);
  return kestro_vfs_thumb_load_valid(standard_name(factory, true, info), info) != nullptr;
}

bool kestro_vfs_thumb_factory_can_thumbnail(KestroVfsThumbFactory* factory, const KestroVfsInfo* info) {
  g_return_val_if_fail(KESTRO_VFS_IS_THUMB_FACTORY(factory), false);
  g_return_val_if_fail(info != NULL, false);
  return info->type == KESTRO_VFS_FILE_TYPE_REGULAR && !lies_among_thumbnails(info->path.get()) &&
         (kestro_vfs_thumb_is_jpeg_uri(kestro_vfs_path_get_name_view(info->path.get())) ||
          command_for(factory, info)) &&
         !kestro_vfs_thumb_factory_has_failed_thumbnail(factory, info);
}

Pixbuf kestro_vfs_thumb_factory_generate_thumbnail_wmeta_at(KestroVfsThumbFactory* factory,
                                                            const KestroVfsInfo* info,
                                                            const char* destination,
                                                            KestroVfsImageMetaData* meta_data) {
  g_return_val_if_fail(KESTRO_VFS_IS_THUMB_FACTORY(factory), nullptr);
  g_return_val_if_fail(info != NULL, nullptr);
  const auto& s = factory->state;
  if (meta_data) *meta_data = {};

  const auto input = kestro_vfs_io_ops_local_name(info->path.get(), nullptr);
  const auto final_name =
      destination ? destination : kestro_vfs_get_thumb_path(s.width, s.height, false, false, info, nullptr);
  if (!input || !final_name) return nullptr;

  const KestroVfsThumbKeys keys(info);
  Pixbuf pixbuf;
  if (kestro_vfs_thumb_is_jpeg_uri(keys.uri)) {
    if (meta_data) kestro_vfs_thumb_jpeg_read_metadata(*input, meta_data);
    pixbuf = kestro_vfs_thumb_jpeg_load(*input, s.width, s.height, !s.full_image, keys, *final_name);
  }
  if (!pixbuf) pixbuf = run_thumbnailer(factory, *input, keys, *final_name);
  if (!pixbuf) {
    (void)kestro_vfs_thumb_factory_store_thumbnail_at(s.width, s.height, nullptr, info, destination, nullptr);
    return nullptr;
  }

  const bool oversized = gdk_pixbuf_get_width(pixbuf.get()) >= 1.5 * s.width ||
                         gdk_pixbuf_get_height(pixbuf.get()) >= 1.5 * s.height;
  return oversized ? kestro_vfs_gdk_pixbuf_scale_ratio(pixbuf.get(), s.width, s.height) : pixbuf;
}

Pixbuf kestro_vfs_thumb_factory_generate_thumbnail_at(KestroVfsThumbFactory* factory,
                                                      const KestroVfsInfo* info, const char* destination) {
  return kestro_vfs_thumb_factory_generate_thumbnail_wmeta_at(factory, info, destination, nullptr);
}

Pixbuf kestro_vfs_thumb_factory_generate_thumbnail(KestroVfsThumbFactory* factory,
                                                   const KestroVfsInfo* info) {
  return kestro_vfs_thumb_factory_generate_thumbnail_at(factory, info, nullptr);
}

bool kestro_vfs_thumb_factory_store_thumbnail(KestroVfsThumbFactory* factory, GdkPixbuf* pixbuf,
                                              const KestroVfsInfo* info, GError** error) {
  g_return_val_if_fail(KESTRO_VFS_IS_THUMB_FACTORY(factory), false);
  return kestro_vfs_thumb_factory_store_thumbnail_at(factory->state.width, factory->state.height, pixbuf,
                                                     info, nullptr, error);
}

Pixbuf kestro_vfs_gdk_pixbuf_scale_ratio(GdkPixbuf* source, int width, int height) {
  g_return_val_if_fail(GDK_IS_PIXBUF(source), nullptr);
  g_return_val_if_fail(width > 0 && height > 0, nullptr);
  const double source_width = gdk_pixbuf_get_width(source);
  const double source_height = gdk_pixbuf_get_height(source);
  const double ratio = std::max(source_width / width, source_height / height);
  const auto scaled = [&](double side) { return std::max<int>(1, std::lrint(side / ratio)); };
  return glue::adopt(
      gdk_pixbuf_scale_simple(source, scaled(source_width), scaled(source_height), GDK_INTERP_BILINEAR));
}

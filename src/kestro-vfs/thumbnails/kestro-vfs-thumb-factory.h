// Finds, checks, makes and stores thumbnails of one size under ~/.thumbnails. A factory never changes once
// it is made, and files are only replaced by rename, so threads may share one.
//
// Property "size" (KestroVfsThumbSize, construct-only).
#pragma once

#include <optional>
#include <string>

#include "glue/type.h"
#include "kestro-vfs/core/kestro-vfs-info.h"

#define KESTRO_VFS_TYPE_THUMB_FACTORY (kestro_vfs_thumb_factory_get_type())
GLUE_DECLARE_TYPE(KestroVfsThumbFactory, kestro_vfs_thumb_factory, KESTRO_VFS, THUMB_FACTORY)

// What the headers of an image say about it. The factory fills all but `valid`, which is its caller's.
struct KestroVfsImageMetaData {
  int width = 0;
  int height = 0;
  int components = 0;
  int bits_per_sample = 0;
  bool valid = false;
};

// A full-image factory decodes JPEG files whole and runs no thumbnailer commands.
glue::Ref<KestroVfsThumbFactory> kestro_vfs_thumb_factory_new_for_isize(int width, int height,
                                                                        bool full_image);

// The file name of the thumbnail or failure marker, whose folder is created. A temporary name is a new,
// empty file next to it.
[[nodiscard]] std::optional<std::string> kestro_vfs_get_thumb_path(int width, int height, bool failure,
                                                                   bool temporary, const KestroVfsInfo* info,
                                                                   GError** error);

// Where the thumbnail would be. With `load` or `pixbuf`, only if a valid one is there.
std::optional<std::string> kestro_vfs_thumb_factory_lookup_thumbnail_any(KestroVfsThumbFactory* factory,
                                                                         bool load, const KestroVfsInfo* info,
                                                                         glue::Ref<GdkPixbuf>* pixbuf);

// Where the thumbnail would be, unchecked.
std::optional<std::string> kestro_vfs_thumb_factory_lookup_thumbnail_path(KestroVfsThumbFactory* factory,
                                                                          const KestroVfsInfo* info);

// The file name of a valid thumbnail, which is also loaded into `pixbuf` at the factory's size.
std::optional<std::string> kestro_vfs_thumb_factory_lookup_thumbnail_pixbuf(KestroVfsThumbFactory* factory,
                                                                            const KestroVfsInfo* info,
                                                                            glue::Ref<GdkPixbuf>* pixbuf);

// Whether an attempt on the file as it is now has failed already.
bool kestro_vfs_thumb_factory_has_failed_thumbnail(KestroVfsThumbFactory* factory, const KestroVfsInfo* info);
bool kestro_vfs_thumb_factory_can_thumbnail(KestroVfsThumbFactory* factory, const KestroVfsInfo* info);

// Makes a thumbnail and stores it, or a failure marker when the result is null. This may wait for another
// process. A null destination is the standard place; `meta_data` may be null and is filled for JPEG files.
glue::Ref<GdkPixbuf> kestro_vfs_thumb_factory_generate_thumbnail_wmeta_at(KestroVfsThumbFactory* factory,
                                                                          const KestroVfsInfo* info,
                                                                          const char* destination,
                                                                          KestroVfsImageMetaData* meta_data);
glue::Ref<GdkPixbuf> kestro_vfs_thumb_factory_generate_thumbnail_at(KestroVfsThumbFactory* factory,
                                                                    const KestroVfsInfo* info,
                                                                    const char* destination);
glue::Ref<GdkPixbuf> kestro_vfs_thumb_factory_generate_thumbnail(KestroVfsThumbFactory* factory,
                                                                 const KestroVfsInfo* info);

// Stores the pixbuf with the keys that tie it to the file. A null pixbuf stores a failure marker.
[[nodiscard]] bool kestro_vfs_thumb_factory_store_thumbnail_at(int width, int height, GdkPixbuf* pixbuf,
                                                               const KestroVfsInfo* info,
                                                               const char* destination, GError** error);
[[nodiscard]] bool kestro_vfs_thumb_factory_store_thumbnail(KestroVfsThumbFactory* factory, GdkPixbuf* pixbuf,
                                                            const KestroVfsInfo* info, GError** error);

// Scales up or down to fit into the size, keeping the aspect ratio.
glue::Ref<GdkPixbuf> kestro_vfs_gdk_pixbuf_scale_ratio(GdkPixbuf* source, int width, int height);

// Removes the path's thumbnails of the three standard sizes.
void kestro_vfs_thumbnail_remove_for_path(const KestroVfsPath* path);
void kestro_vfs_thumbnail_remove_for_paths(const KestroVfsPathList& paths);

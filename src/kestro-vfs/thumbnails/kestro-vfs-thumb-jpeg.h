// Thumbnails from JPEG files, and thumbnails that are JPEG files. The latter carry their keys in an Exif
// block. Files are only ever replaced by rename. Any thread.
#pragma once

#include "kestro-vfs/thumbnails/kestro-vfs-thumb-store.h"

constexpr int KESTRO_VFS_THUMB_MAX_EDGE = 8192;

// Makes a thumbnail from the image embedded in the file or, when that is not allowed, from the whole file,
// and stores it at the destination. Null when there is no such image or it is too small.
glue::Ref<GdkPixbuf> kestro_vfs_thumb_jpeg_load(const std::string& file_name, int width, int height,
                                                bool embedded_allowed, const KestroVfsThumbKeys& keys,
                                                const std::string& destination);

// Stores the image at the destination and returns it, scaled down if need be; null when it is too small.
// An image far from the wanted size also goes into the cache of the size that it suits. `raw_jpeg` is empty
// or the image as a JPEG file, which is stored as it is wherever it fits.
glue::Ref<GdkPixbuf> kestro_vfs_store_thumbnail_at_optimal_size(GdkPixbuf* pixbuf, std::string_view raw_jpeg,
                                                                const KestroVfsThumbKeys& keys,
                                                                const std::string& destination, int width,
                                                                int height);

// Stores the image, scaled down when it is well above the size.
bool kestro_vfs_thumb_store_thumbnail_at_size(int width, int height, GdkPixbuf* pixbuf,
                                              const KestroVfsInfo* info, const char* destination);

[[nodiscard]] bool kestro_vfs_thumb_jpeg_save(GdkPixbuf* pixbuf, const std::string& file_name,
                                              const KestroVfsThumbKeys& keys, GError** error);

// Writes JPEG data to the file, with the keys in place of any Exif data that it had.
[[nodiscard]] bool kestro_vfs_thumb_jpeg_write_keys(std::string_view jpeg, const std::string& file_name,
                                                    const KestroVfsThumbKeys& keys, GError** error);

// False when a key in the file differs; a file without keys passes.
bool kestro_vfs_thumb_jpeg_check_keys(const std::string& file_name, const KestroVfsThumbKeys& keys);

// True when the width and the height were found.
bool kestro_vfs_thumb_jpeg_read_metadata(const std::string& file_name, KestroVfsImageMetaData* meta_data);

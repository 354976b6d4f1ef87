// The files under ~/.thumbnails: their names, and the keys that tie each to the file it shows. For use
// inside the library; any thread.
#pragma once

#include "kestro-vfs/thumbnails/kestro-vfs-thumb-factory.h"

// What a thumbnail records about its file, as text.
struct KestroVfsThumbKeys {
  explicit KestroVfsThumbKeys(const KestroVfsInfo* file);

  const KestroVfsInfo* info;
  std::string uri;
  std::string size;
  std::string mtime;
};

// 0 for "normal", 1 for "large", 2 for "larger", and -1 for a size that has a folder of its own.
int kestro_vfs_thumb_size_class(int width, int height);

// JPEG files are known by name here, and get JPEG thumbnails.
bool kestro_vfs_thumb_is_jpeg_uri(std::string_view uri);

// The standard place of a thumbnail or failure marker. Creates nothing.
std::string kestro_vfs_thumb_file_name(int width, int height, bool failure, const std::string& uri);

// The format follows the ending of the final name; with any other ending, that of the standard name.
bool kestro_vfs_thumb_is_stored_as_jpeg(std::string_view file_name, std::string_view uri);

// Loads a thumbnail at its own size, unless its keys say that it shows another file or an older version.
glue::Ref<GdkPixbuf> kestro_vfs_thumb_load_valid(const std::string& file_name, const KestroVfsInfo* info);

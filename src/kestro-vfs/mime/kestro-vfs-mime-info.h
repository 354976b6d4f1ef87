// The shared record of one MIME type. The database keeps one per name, so its records compare by address.
// References may be taken and dropped on any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "glue/ref.h"

struct KestroVfsMimeInfo;

#define KESTRO_VFS_TYPE_MIME_INFO (kestro_vfs_mime_info_get_type())
GType kestro_vfs_mime_info_get_type();

KestroVfsMimeInfo* kestro_vfs_mime_info_ref(KestroVfsMimeInfo* info);
void kestro_vfs_mime_info_unref(KestroVfsMimeInfo* info);
GLUE_REFCOUNTED(KestroVfsMimeInfo, kestro_vfs_mime_info_ref, kestro_vfs_mime_info_unref);

using KestroVfsMimeInfoList = std::vector<glue::Ref<KestroVfsMimeInfo>>;

const char* kestro_vfs_mime_info_get_name(const KestroVfsMimeInfo* info);

// The parts before and after the slash.
std::string kestro_vfs_mime_info_get_media(const KestroVfsMimeInfo* info);
std::string kestro_vfs_mime_info_get_subtype(const KestroVfsMimeInfo* info);

// What people call the type, in their language. Loaded on first use; main thread only.
const char* kestro_vfs_mime_info_get_comment(KestroVfsMimeInfo* info);

// The best icon name that the theme offers. Remembered until any icon theme changes; main thread only.
const char* kestro_vfs_mime_info_lookup_icon_name(KestroVfsMimeInfo* info, GtkIconTheme* icon_theme);

// By name, in the form that GHashTable takes.
guint kestro_vfs_mime_info_hash(gconstpointer info);
gboolean kestro_vfs_mime_info_equal(gconstpointer a, gconstpointer b);

// Followed by its extension, this names the type of a file that nothing else is known about.
constexpr std::string_view kKestroVfsMimeExtensionPrefix = "application/x-extension-";

// For the database.
glue::Ref<KestroVfsMimeInfo> _kestro_vfs_mime_info_new(std::string_view name);
void _kestro_vfs_mime_info_invalidate_icon_name(KestroVfsMimeInfo* info);

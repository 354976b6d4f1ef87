// Knows what type a file is and which applications open a type. Any thread may ask.
//
// A lookup of a type always has an answer; the last resort is "application/octet-stream".
#pragma once

#include <string_view>

#include "glue/type.h"
#include "kestro-vfs/mime/kestro-vfs-mime-application.h"
#include "kestro-vfs/mime/kestro-vfs-mime-info.h"

#define KESTRO_VFS_TYPE_MIME_DATABASE (kestro_vfs_mime_database_get_type())
GLUE_DECLARE_TYPE(KestroVfsMimeDatabase, kestro_vfs_mime_database, KESTRO_VFS, MIME_DATABASE)

// The process-wide database. It is read when first asked for and goes with its last reference; the library
// holds one from start to shutdown.
glue::Ref<KestroVfsMimeDatabase> kestro_vfs_mime_database_get_default();

// The one record of a type name or of its alias.
glue::Ref<KestroVfsMimeInfo> kestro_vfs_mime_database_get_info(KestroVfsMimeDatabase* database,
                                                               const char* mime_type);

// By a base name alone, which must be valid UTF-8 and not empty.
glue::Ref<KestroVfsMimeInfo> kestro_vfs_mime_database_get_info_for_name(KestroVfsMimeDatabase* database,
                                                                        const char* name);

// By the first bytes of a file alone.
glue::Ref<KestroVfsMimeInfo> kestro_vfs_mime_database_get_info_for_data(KestroVfsMimeDatabase* database,
                                                                        std::string_view data);

// By the name when it settles the type; else by the attribute "user.mime_type", then by the content, which
// chooses between the types that the name allows; last by the extension. `name` is the UTF-8 name to
// match, or null for the display form of the file's base name.
glue::Ref<KestroVfsMimeInfo> kestro_vfs_mime_database_get_info_for_file(KestroVfsMimeDatabase* database,
                                                                        const char* file_name,
                                                                        const char* name);

// The same, or when `lazy` a quick guess from the name's last extension. That never touches the file, so
// it needs no file name if it has a name.
glue::Ref<KestroVfsMimeInfo> kestro_vfs_mime_database_get_info_for_file_po(KestroVfsMimeDatabase* database,
                                                                           const char* file_name,
                                                                           const char* name, bool lazy);

// The type, its ancestors nearest first, "text/plain" for a text type, and "application/octet-stream".
KestroVfsMimeInfoList kestro_vfs_mime_database_get_infos_for_info(KestroVfsMimeDatabase* database,
                                                                  KestroVfsMimeInfo* info);

// The applications for those types, nearest type first and each type's defaults before the rest, each
// command once.
KestroVfsMimeApplicationList kestro_vfs_mime_database_get_applications(KestroVfsMimeDatabase* database,
                                                                       KestroVfsMimeInfo* info);

// The type's own default, else the first of those applications; null when there is none at all.
glue::Ref<KestroVfsMimeApplication> kestro_vfs_mime_database_get_default_application(
    KestroVfsMimeDatabase* database, KestroVfsMimeInfo* info);

[[nodiscard]] bool kestro_vfs_mime_database_set_default_application(KestroVfsMimeDatabase* database,
                                                                    KestroVfsMimeInfo* info,
                                                                    KestroVfsMimeApplication* application,
                                                                    GError** error);

// Writes a launcher of the user's own for the type.
[[nodiscard]] glue::Ref<KestroVfsMimeApplication> kestro_vfs_mime_database_add_application(
    KestroVfsMimeDatabase* database, KestroVfsMimeInfo* info, const char* name, const char* exec,
    GError** error);

// Deletes such a launcher; refuses any other application.
[[nodiscard]] bool kestro_vfs_mime_database_remove_application(KestroVfsMimeDatabase* database,
                                                               KestroVfsMimeApplication* application,
                                                               GError** error);

// Whether the first bytes hold no control characters but tab, line feed, carriage return and form feed:
// text in UTF-8, Latin-1 or any other encoding built on ASCII.
bool _kestro_vfs_mime_buffer_is_text(std::string_view data);

// A file as extensions see it.
//
// Signals: "changed" when its information changed, "renamed" when it got a new name.
#pragma once

#include <glib-object.h>

G_BEGIN_DECLS

typedef struct KestroVfsInfo KestroVfsInfo;

typedef struct KestroxFileInfo KestroxFileInfo;
GType kestrox_file_info_get_type(void);
#define KESTROX_TYPE_FILE_INFO (kestrox_file_info_get_type())
#define KESTROX_FILE_INFO(object) G_TYPE_CHECK_INSTANCE_CAST(object, KESTROX_TYPE_FILE_INFO, KestroxFileInfo)
#define KESTROX_IS_FILE_INFO(object) G_TYPE_CHECK_INSTANCE_TYPE(object, KESTROX_TYPE_FILE_INFO)

typedef struct KestroxFileInfoIface {
  GTypeInterface parent;

  gchar* (*get_name)(KestroxFileInfo* file_info);
  gchar* (*get_uri)(KestroxFileInfo* file_info);
  gchar* (*get_parent_uri)(KestroxFileInfo* file_info);
  gchar* (*get_uri_scheme)(KestroxFileInfo* file_info);
  gchar* (*get_mime_type)(KestroxFileInfo* file_info);
  gboolean (*has_mime_type)(KestroxFileInfo* file_info, const gchar* mime_type);
  gboolean (*is_directory)(KestroxFileInfo* file_info);
  KestroVfsInfo* (*get_vfs_info)(KestroxFileInfo* file_info);

  void (*changed)(KestroxFileInfo* file_info);
  void (*renamed)(KestroxFileInfo* file_info);
} KestroxFileInfoIface;

// The strings are the caller's to free. A root has no parent URI.
gchar* kestrox_file_info_get_name(KestroxFileInfo* file_info);
gchar* kestrox_file_info_get_uri(KestroxFileInfo* file_info);
gchar* kestrox_file_info_get_parent_uri(KestroxFileInfo* file_info);
gchar* kestrox_file_info_get_uri_scheme(KestroxFileInfo* file_info);
gchar* kestrox_file_info_get_mime_type(KestroxFileInfo* file_info);

// Whether the file's type is that type or inherits from it.
gboolean kestrox_file_info_has_mime_type(KestroxFileInfo* file_info, const gchar* mime_type);
gboolean kestrox_file_info_is_directory(KestroxFileInfo* file_info);

// The file system's record, with a new reference.
KestroVfsInfo* kestrox_file_info_get_vfs_info(KestroxFileInfo* file_info);

void kestrox_file_info_changed(KestroxFileInfo* file_info);
void kestrox_file_info_renamed(KestroxFileInfo* file_info);

// A boxed GList that holds a reference on each of its files.
#define KESTROX_TYPE_FILE_INFO_LIST (kestrox_file_info_list_get_type())
GType kestrox_file_info_list_get_type(void);
GList* kestrox_file_info_list_copy(GList* file_infos);
void kestrox_file_info_list_free(GList* file_infos);

G_END_DECLS

// An application as its desktop entry describes it; a KestroVfsMimeHandler.
#pragma once

#include "kestro-vfs/mime/kestro-vfs-mime-action.h"
#include "kestro-vfs/mime/kestro-vfs-mime-handler.h"

#define KESTRO_VFS_TYPE_MIME_APPLICATION (kestro_vfs_mime_application_get_type())
GLUE_DECLARE_TYPE(KestroVfsMimeApplication, kestro_vfs_mime_application, KESTRO_VFS, MIME_APPLICATION)

using KestroVfsMimeApplicationList = std::vector<glue::Ref<KestroVfsMimeApplication>>;

// Describes an application that has no desktop entry.
struct KestroVfsMimeVirtualDescription {
  const char* name = nullptr;
  const char* icon = nullptr;
  const char* command = nullptr;
  const char* mime_types = nullptr;  // separated by ";"
};

// These give null for an entry that is unreadable, lacks a name or a command, or whose program is missing.
// The first takes either an absolute file name or a description.
glue::Ref<KestroVfsMimeApplication> kestro_vfs_mime_application_new_from_file_virtual(
    const char* file_name, const char* desktop_id, const KestroVfsMimeVirtualDescription* description);
glue::Ref<KestroVfsMimeApplication> kestro_vfs_mime_application_new_from_file(const char* file_name,
                                                                              const char* desktop_id);
glue::Ref<KestroVfsMimeApplication> kestro_vfs_mime_application_new_from_desktop_id(const char* desktop_id);

// Whether the user made it by typing a command into the chooser.
bool kestro_vfs_mime_application_is_usercreated(KestroVfsMimeApplication* application);

const std::vector<glue::Ref<KestroVfsMimeAction>>& kestro_vfs_mime_application_get_actions(
    KestroVfsMimeApplication* application);
const char* kestro_vfs_mime_application_get_desktop_id(KestroVfsMimeApplication* application);
const std::vector<std::string>& kestro_vfs_mime_application_get_mime_types(
    KestroVfsMimeApplication* application);

// By desktop id, in the form that GHashTable takes.
guint kestro_vfs_mime_application_hash(gconstpointer application);
gboolean kestro_vfs_mime_application_equal(gconstpointer a, gconstpointer b);

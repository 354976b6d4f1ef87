// Something that can be launched on files: an application or one of its actions. Never changes once made.
//
// Construct-only properties: "command", "flags", "icon", "name".
#pragma once

#include <string>
#include <vector>

#include "glue/type.h"
#include "kestro-vfs/core/kestro-vfs-enum-types.h"
#include "kestro-vfs/core/kestro-vfs-path.h"

struct KestroVfsInfo;

#define KESTRO_VFS_TYPE_MIME_HANDLER (kestro_vfs_mime_handler_get_type())
GLUE_DECLARE_TYPE(KestroVfsMimeHandler, kestro_vfs_mime_handler, KESTRO_VFS, MIME_HANDLER)

// The command template, with its field codes.
const char* kestro_vfs_mime_handler_get_command(KestroVfsMimeHandler* handler);
KestroVfsMimeHandlerFlags kestro_vfs_mime_handler_get_flags(KestroVfsMimeHandler* handler);
const char* kestro_vfs_mime_handler_get_name(KestroVfsMimeHandler* handler);

// An absolute file name, a name that the theme has, or null.
const char* kestro_vfs_mime_handler_lookup_icon_name(KestroVfsMimeHandler* handler, GtkIconTheme* icon_theme);

// Runs the handler once for all paths if it takes several, else once for each until one run fails.
// A null screen is the default one, and a null environment that of this process.
[[nodiscard]] bool kestro_vfs_mime_handler_exec(KestroVfsMimeHandler* handler, GdkScreen* screen,
                                                const KestroVfsPathList& paths, GError** error);
[[nodiscard]] bool kestro_vfs_mime_handler_exec_with_env(KestroVfsMimeHandler* handler, GdkScreen* screen,
                                                         const KestroVfsPathList& paths,
                                                         const std::vector<std::string>* environment,
                                                         GError** error);

enum KestroVfsMimeOpenResult {
  KESTRO_VFS_MIME_OPEN_FAILED = 0,
  KESTRO_VFS_MIME_OPEN_STARTED = 1,
  KESTRO_VFS_MIME_OPEN_NO_APPLICATION = 2,  // sets no error: the caller offers the chooser
};

// Runs an executable file, and opens any other with the default application of its type. `location` is an
// absolute name or a URI; `info` is its complete record, or null to have it read.
[[nodiscard]] KestroVfsMimeOpenResult kestro_vfs_mime_handler_default_exec(const char* location,
                                                                           KestroVfsInfo* info,
                                                                           GdkScreen* screen, GError** error);

// Opens a local file as above, and any other URI with the preferred program for its scheme (or for
// `scheme`, unless that is null). Fails for a file without an application and for a circle of link launchers.
[[nodiscard]] bool kestro_vfs_mime_open_URI_as(const char* uri, GdkScreen* screen, const char* scheme,
                                               GError** error = nullptr);
[[nodiscard]] bool kestro_vfs_mime_open_URI(const char* uri, GdkScreen* screen, GError** error = nullptr);

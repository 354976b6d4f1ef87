// The handler's instance, for its two subclasses.
#pragma once

#include "kestro-vfs/mime/kestro-vfs-mime-handler.h"

struct KestroVfsMimeHandler {
  GObject parent;
  struct State {
    KestroVfsMimeHandlerFlags flags{};
    std::string binary_name;  // of the command's first word; empty if it cannot be split
    std::string command;
    std::string name;
    std::string icon;
  } state;
};

template <typename Subclass>
glue::Ref<Subclass> _kestro_vfs_mime_handler_new(GType type, const char* command, const char* name,
                                                 const char* icon, KestroVfsMimeHandlerFlags flags) {
  return glue::adopt(
      glue::create<Subclass>(type, "command", command, "flags", flags, "icon", icon, "name", name));
}

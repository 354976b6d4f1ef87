#include "kestro-vfs/mime/kestro-vfs-mime-handler.h"

#include <algorithm>

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-mime-handler-private.h"
#include "kestro-vfs/system/kestro-vfs-command-template.h"
#include "kestro-vfs/system/kestro-vfs-exec.h"
#include "qel/qel-icon-names.h"

GLUE_DEFINE_TYPE(KestroVfsMimeHandler, kestro_vfs_mime_handler, G_TYPE_OBJECT)

namespace {

void set_command(KestroVfsMimeHandler* self, const std::string& command) {
  self->state.command = command;
  if (const auto words = kestro_vfs_command_split(command, nullptr))
    self->state.binary_name = glue::take_string(g_path_get_basename(words->front().c_str()));
}

// Themes know their icons without an extension, but many entries give one.
void set_icon(KestroVfsMimeHandler* self, std::string icon) {
  constexpr std::string_view kExtension = ".png";
  if (!icon.starts_with('/') && icon.size() > kExtension.size() && icon.ends_with(kExtension))
    icon.resize(icon.size() - kExtension.size());
  self->state.icon = std::move(icon);
}

bool run_once(KestroVfsMimeHandler* self, GdkScreen* screen, const KestroVfsPathList& paths,
              const std::vector<std::string>* environment, GError** error) {
  const auto& s = self->state;
  const char* icon = glue::or_null(s.icon);
  const auto argv =
      kestro_vfs_exec_build_argv(s.command.c_str(), true, paths, icon, glue::or_null(s.name), nullptr,
                                 s.flags & KESTRO_VFS_MIME_HANDLER_REQUIRES_TERMINAL, error);
  if (!argv) return false;

  std::optional<std::string> folder;
  if (KestroVfsPath* parent = paths.empty() ? nullptr : kestro_vfs_path_get_parent(paths.front().get()))
    folder = _kestro_vfs_path_translate_dup_string(parent, KESTRO_VFS_PATH_SCHEME_FILE, nullptr);
  return kestro_vfs_exec_spawn_on_screen(
      screen, folder ? folder->c_str() : nullptr, *argv, environment, G_SPAWN_SEARCH_PATH,
      s.flags & KESTRO_VFS_MIME_HANDLER_SUPPORTS_STARTUP_NOTIFY, icon, error);
}

}  // namespace

static void kestro_vfs_mime_handler_class_init(KestroVfsMimeHandlerClass* klass) {
  constexpr GParamFlags kFixed = glue::kReadWrite | G_PARAM_CONSTRUCT_ONLY;
  using Self = KestroVfsMimeHandler;
  glue::install_properties<Self>(
      klass, {{g_param_spec_string("command", _("Command"), _("The command to run the mime handler"), nullptr,
                                   kFixed),
               kestro_vfs_mime_handler_get_command, set_command},
              {g_param_spec_flags("flags", _("Flags"), _("The flags for the mime handler"),
                                  kestro_vfs_mime_handler_flags_get_type(), 0, kFixed),
               kestro_vfs_mime_handler_get_flags,
               [](Self* self, KestroVfsMimeHandlerFlags flags) { self->state.flags = flags; }},
              {g_param_spec_string("icon", _("Icon"), _("The icon of the mime handler"), nullptr, kFixed),
               [](Self* self) { return glue::or_null(self->state.icon); }, set_icon},
              {g_param_spec_string("name", _("Name"), _("The name of the mime handler"), nullptr, kFixed),
               kestro_vfs_mime_handler_get_name,
               [](Self* self, const std::string& name) { self->state.name = name; }}});
}

static void kestro_vfs_mime_handler_init(KestroVfsMimeHandler*) {}

const char* kestro_vfs_mime_handler_get_command(KestroVfsMimeHandler* handler) {
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_HANDLER(handler), nullptr);
  return handler->state.command.c_str();
}

KestroVfsMimeHandlerFlags kestro_vfs_mime_handler_get_flags(KestroVfsMimeHandler* handler) {
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_HANDLER(handler), KestroVfsMimeHandlerFlags{});
  return handler->state.flags;
}

const char* kestro_vfs_mime_handler_get_name(KestroVfsMimeHandler* handler) {
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_HANDLER(handler), nullptr);
  return handler->state.name.c_str();
}

const char* kestro_vfs_mime_handler_lookup_icon_name(KestroVfsMimeHandler* handler,
                                                     GtkIconTheme* icon_theme) {
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_HANDLER(handler), nullptr);
  g_return_val_if_fail(GTK_IS_ICON_THEME(icon_theme), nullptr);
  const auto& s = handler->state;
  if (s.icon.starts_with('/')) return s.icon.c_str();
  for (const std::string* name : {&s.icon, &s.binary_name}) {
    if (name->empty()) continue;
    if (const char* found = qel_icon_name_lookup(icon_theme, name->c_str())) return found;
  }
  return nullptr;
}

bool kestro_vfs_mime_handler_exec(KestroVfsMimeHandler* handler, GdkScreen* screen,
                                  const KestroVfsPathList& paths, GError** error) {
  return kestro_vfs_mime_handler_exec_with_env(handler, screen, paths, nullptr, error);
}

bool kestro_vfs_mime_handler_exec_with_env(KestroVfsMimeHandler* handler, GdkScreen* screen,
                                           const KestroVfsPathList& paths,
                                           const std::vector<std::string>* environment, GError** error) {
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_HANDLER(handler), false);
  g_return_val_if_fail(screen == nullptr || GDK_IS_SCREEN(screen), false);
  g_return_val_if_fail(error == nullptr || *error == nullptr, false);
  if (paths.empty() || (handler->state.flags & KESTRO_VFS_MIME_HANDLER_SUPPORTS_MULTI))
    return run_once(handler, screen, paths, environment, error);
  return std::all_of(paths.begin(), paths.end(),
                     [&](const auto& path) { return run_once(handler, screen, {path}, environment, error); });
}

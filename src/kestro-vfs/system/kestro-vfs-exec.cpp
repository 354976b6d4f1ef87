#include "kestro-vfs/system/kestro-vfs-exec.h"

#include <span>

#include "glue/text.h"
#include "kestro-vfs/mime/kestro-vfs-preferred-programs.h"
#include "kestro-vfs/system/kestro-internal-command.h"
#include "kestro-vfs/system/kestro-vfs-command-template.h"

namespace {

using Words = std::vector<std::string>;

bool add_local_name(KestroVfsPath* path, Words& values, GError** error) {
  auto name = _kestro_vfs_path_translate_dup_string(path, KESTRO_VFS_PATH_SCHEME_FILE, error);
  if (name) values.push_back(std::move(*name));
  return name.has_value();
}

bool add_path_value(char lower_case_code, KestroVfsPath* path, Words& values, GError** error) {
  switch (lower_case_code) {
    case 'f': return add_local_name(path, values, error);
    case 'd':
      return kestro_vfs_path_is_root(path) || add_local_name(kestro_vfs_path_get_parent(path), values, error);
    case 'u': values.push_back(kestro_vfs_path_dup_uri(path)); return true;
    case 'n': values.push_back(kestro_vfs_command_name_value(kestro_vfs_path_get_name(path))); return true;
    default: return true;
  }
}

// A capital code stands for all paths, a small one for the first.
bool add_path_values(char code, std::span<const glue::Ref<KestroVfsPath>> paths, Words& values,
                     GError** error) {
  if (!paths.empty() && !g_ascii_isupper(code)) paths = paths.first(1);
  for (const auto& path : paths) {
    if (!add_path_value(g_ascii_tolower(code), path.get(), values, error)) return false;
  }
  return true;
}

}  // namespace

std::optional<Words> kestro_vfs_exec_build_argv(const char* command_template, bool expand_variables,
                                                const KestroVfsPathList& paths, const char* icon,
                                                const char* name, const char* desktop_file, bool in_terminal,
                                                GError** error) {
  g_return_val_if_fail(command_template != nullptr, std::nullopt);
  const auto fields = [&](char code, Words& values, GError** field_error) {
    if (code == 'i' && icon) values = {"--icon", icon};
    if (code == 'c' && name) values = {name};
    if (code == 'k' && desktop_file) values = {desktop_file};
    return add_path_values(code, paths, values, field_error);
  };
  const auto syntax =
      expand_variables ? KESTRO_VFS_COMMAND_SYNTAX_WORDS_WITH_VARIABLES : KESTRO_VFS_COMMAND_SYNTAX_WORDS;
  const auto line = kestro_vfs_command_template_expand(command_template, syntax, fields, error);
  auto argv = line ? kestro_vfs_command_split(*line, error) : std::nullopt;
  const auto terminal = argv && in_terminal ? kestro_vfs_get_terminal_command() : std::nullopt;
  if (!terminal) return argv;

  // Split apart, so that nothing in the terminal's setting can change the quoting of the line.
  auto command = kestro_vfs_command_split(*terminal, error);
  if (command) command->insert(command->end(), argv->begin(), argv->end());
  return command;
}

bool kestro_vfs_exec_spawn_on_screen(GdkScreen* screen, const char* working_directory, const Words& argv,
                                     const Words* environment, GSpawnFlags flags, bool /*startup_notify*/,
                                     const char* /*icon*/, GError** error) {
  g_return_val_if_fail(!argv.empty(), false);
  if (!screen) screen = gdk_screen_get_default();

  Words variables = environment ? *environment : glue::take_strings(g_get_environ());
  std::erase_if(variables, [&](const std::string& entry) {
    return entry.starts_with("DESKTOP_STARTUP_ID") || (screen && entry.starts_with("DISPLAY"));
  });
  if (screen) variables.push_back("DISPLAY=" + glue::take_string(gdk_screen_make_display_name(screen)));
  return kestro_spawn_async(working_directory, argv, &variables, flags, nullptr, error);
}

/*
 * Picks an entry's command by the order of its keys and looks up the program it needs.
 */
#include "kestro-vfs/mime/kestro-vfs-desktop-entry.h"

#include "glue/text.h"
#include "kestro-vfs/system/kestro-internal-command.h"
#include "kestro-vfs/system/kestro-vfs-command-template.h"

const char* _kestro_vfs_desktop_entry_get_command(const MivoRc* entry) {
  for (const char* key : {"X-Ostranel-Command-Exec", "X-Ostranel-Env-Exec", "Exec"}) {
    if (const char* command = mivo_rc_read_entry_untranslated(entry, key)) return command;
  }
  return nullptr;
}

std::optional<std::string> _kestro_vfs_desktop_entry_find_missing_program(const MivoRc* entry) {
  const char* command =
      mivo_rc_read_entry_untranslated(entry, "TryExec", _kestro_vfs_desktop_entry_get_command(entry));
  const auto words = command ? kestro_vfs_command_split(command, nullptr) : std::nullopt;
  // Without a command, or with one that cannot be split, nothing is known to be missing.
  if (!words) return std::nullopt;

  std::string program = kestro_vfs_command_template_expand_variables(words->front());
  // In a command "%%" stands for a percent sign, so "a%%b" is looked up as "a%b". TryExec holds a
  // plain name and is taken as it stands.
  if (!mivo_rc_has_entry(entry, "TryExec")) program = glue::join(glue::split(program, "%%"), "%");
  if (kestro_internal_command_exists(program) || g_file_test(program.c_str(), G_FILE_TEST_EXISTS) ||
      glue::own(g_find_program_in_path(program.c_str())))
    return std::nullopt;
  return program;
}

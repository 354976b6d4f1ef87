#include "kestro/dialogs/kestro-chooser-command.h"

#include <algorithm>

#include "glue/cut.h"
#include "glue/glue.h"
#include "kestro-vfs/system/kestro-vfs-exec.h"
#include "qel/qel-program-chooser.h"

namespace {

// How to write a character between single quotes. On its way from the launcher to the program, a command
// loses one level of backslashes when read, and another together with its variables and field codes.
constexpr std::pair<const char*, const char*> kSpellings[] = {
    {R"(\)", R"(\\\\)"}, {"$", R"(\$)"}, {"%", "%%"}, {"'", R"('"'"')"}};

bool needs_quoting(char c) {
  return !g_ascii_isalnum(c) && static_cast<unsigned char>(c) < 0x80 &&
         std::string_view("/._+-").find(c) == std::string_view::npos;
}

}  // namespace

std::string kestro_chooser_command_for_program(const std::string& program) {
  if (std::ranges::none_of(program, needs_quoting)) return program;
  std::string text = program;
  for (const auto& [special, spelling] : kSpellings) text = glue::join(glue::split(text, special), spelling);
  return "'" + text + "'";
}

std::string kestro_chooser_command_get_program(const std::string& command) {
  std::string_view text = glue::trim(command);
  if (text.starts_with('\'') || text.starts_with('"')) {
    const std::string as_loaded = glue::join(glue::split(text, R"(\\)"), R"(\)");
    auto words =
        kestro_vfs_exec_build_argv(as_loaded.c_str(), true, {}, nullptr, nullptr, nullptr, false, nullptr);
    if (words) return std::move(words->front());
  }
  return std::string(glue::cut(text, ' '));
}

std::optional<std::string> kestro_chooser_command_browse(GtkWidget* parent, const std::string& command) {
  return qel_program_chooser_run(parent, kestro_chooser_command_get_program(command));
}

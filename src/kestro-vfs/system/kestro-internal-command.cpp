#include "kestro-vfs/system/kestro-internal-command.h"

#include <sys/wait.h>

#include <algorithm>

#include "glue/cut.h"
#include "glue/glue.h"
#include "kestro-vfs/system/extra-prefix.h"

namespace {

constexpr int kUnknownCommand = 1000;
constexpr const char* kOption = "--internal-command";

// Never destroyed: threads may still read it while the process exits.
std::vector<KestroInternalCommand>& table() {
  static auto& commands = *new std::vector<KestroInternalCommand>;
  return commands;
}

const KestroInternalCommand* find_command(std::string_view name) {
  const auto found = std::ranges::find(table(), name, &KestroInternalCommand::name);
  return found == table().end() ? nullptr : &*found;
}

std::string quoted(const std::string& word) {
  return glue::take_string(g_shell_quote(word.c_str()));
}

std::string complete_command_line(const std::string& line) {
  switch (kestro_internal_command_classify(line)) {
    case KESTRO_COMMAND_INTERNAL: return quoted(extra_prefix_get_self_path()) + " " + kOption + " " + line;
    case KESTRO_COMMAND_LIBEXEC: return quoted(extra_prefix_get_dir(EXTRA_PREFIX_LIBEXECDIR)) + "/" + line;
    default: return line;
  }
}

// Runs between fork and exec in a process with threads, where not even allocating is safe.
void lower_priority(gpointer niceness) {
  [[maybe_unused]] const int result = nice(GPOINTER_TO_INT(niceness));
}

}  // namespace

void kestro_internal_command_set_table(std::vector<KestroInternalCommand> commands) {
  for (auto& command : commands) std::ranges::replace(command.name, '_', '-');
  table() = std::move(commands);
}

int kestro_internal_command_dispatch(std::string_view name, int argc, char** argv) {
  const KestroInternalCommand* command = find_command(name);
  return command ? command->main(argc, argv) : kUnknownCommand;
}

bool kestro_internal_command_exists(std::string_view name) {
  return find_command(name) != nullptr;
}

KestroCommandKind kestro_internal_command_classify(std::string_view command_line) {
  std::string_view program = glue::cut(command_line, ' ');
  if (kestro_internal_command_exists(program)) return KESTRO_COMMAND_INTERNAL;
  // A program whose name is quoted, as one that holds a space must be, is judged by the name itself.
  program.remove_prefix(std::min(program.find_first_not_of("'\""), program.size()));
  return program.starts_with('/') || program.starts_with('.') ? KESTRO_COMMAND_PATH : KESTRO_COMMAND_LIBEXEC;
}

bool kestro_spawn_async(const char* working_directory, std::vector<std::string> argv,
                        const std::vector<std::string>* environment, GSpawnFlags flags, GPid* child_pid,
                        GError** error) {
  g_return_val_if_fail(!argv.empty(), false);
  if (kestro_internal_command_exists(argv.front()))
    argv.insert(argv.begin(), {extra_prefix_get_self_path(), kOption});
  return g_spawn_async(working_directory, glue::Strv(argv).get(),
                       environment ? glue::Strv(*environment).get() : nullptr, flags, nullptr, nullptr,
                       child_pid, error);
}

bool kestro_spawn_async_on_screen(GdkScreen*, const char* working_directory, std::vector<std::string> argv,
                                  const std::vector<std::string>* environment, GSpawnFlags flags,
                                  GPid* child_pid, GError** error) {
  return kestro_spawn_async(working_directory, std::move(argv), environment, flags, child_pid, error);
}

bool kestro_command_run_niced(const std::string& command_line, int niceness) {
  const std::vector<std::string> argv{"/bin/sh", "-c", complete_command_line(command_line)};
  int status = -1;
  return g_spawn_sync(nullptr, glue::Strv(argv).get(), nullptr, G_SPAWN_DEFAULT, lower_priority,
                      GINT_TO_POINTER(niceness), nullptr, nullptr, &status, nullptr) &&
         WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

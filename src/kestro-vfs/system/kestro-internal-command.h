// Helper commands that live in the program's own executable and are reached by running it again with
// "--internal-command".
#pragma once

#include <gdk/gdk.h>

#include <string>
#include <string_view>
#include <vector>

struct KestroInternalCommand {
  std::string name;  // every "_" in it is spelled "-" on the command line
  int (*main)(int argc, char** argv);
};

enum KestroCommandKind : unsigned {
  KESTRO_COMMAND_INTERNAL,  // starts with a helper command's name
  KESTRO_COMMAND_LIBEXEC,   // starts with a bare program name
  KESTRO_COMMAND_PATH,      // starts with "/" or "."
};

// Start-up hands over the commands, before any thread starts.
void kestro_internal_command_set_table(std::vector<KestroInternalCommand> commands);

// Runs the command, whose name is also the first of the arguments. Returns 1000 when there is none.
int kestro_internal_command_dispatch(std::string_view name, int argc, char** argv);

bool kestro_internal_command_exists(std::string_view name);
KestroCommandKind kestro_internal_command_classify(std::string_view command_line);

// g_spawn_async, except that a helper command's name runs this executable. The folder, the environment and
// the place for the process id may be null.
[[nodiscard]] bool kestro_spawn_async(const char* working_directory, std::vector<std::string> argv,
                                      const std::vector<std::string>* environment, GSpawnFlags flags,
                                      GPid* child_pid, GError** error);
[[nodiscard]] bool kestro_spawn_async_on_screen(GdkScreen* screen, const char* working_directory,
                                                std::vector<std::string> argv,
                                                const std::vector<std::string>* environment,
                                                GSpawnFlags flags, GPid* child_pid, GError** error);

// Runs a shell command line at a lower priority and waits for it; true when it exits with status 0. A bare
// program name is looked for in the folder of helper programs only. May be called on any thread.
[[nodiscard]] bool kestro_command_run_niced(const std::string& command_line, int niceness);

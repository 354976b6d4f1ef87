// The test's private corner of the file system. Relative paths start in the sandbox's work folder, which
// is also the working directory.
#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// Absolute names in the work folder, in the home folder, and in the checkout and the build folder.
std::string path(std::string_view relative = {});
std::string home(std::string_view relative = {});
std::string source_path(std::string_view relative);

// Absolute names in the sandbox beside the work and home folders, for what the test itself brings along.
std::string private_path(std::string_view relative);
std::string build_path(std::string_view relative);

// A word of a shell's or a launcher's command line that stands for the text, whatever it holds.
std::string quote(std::string_view text);

// The URI of an absolute name, escaped as the program writes it.
std::string uri(std::string_view absolute);

// These create missing parent folders and return the absolute name.
std::string write_file(std::string_view name, std::string_view content = {}, mode_t mode = 0644);
std::string make_folder(std::string_view name);
std::string make_link(std::string_view name, std::string_view target);

// The content, or "<unreadable>".
std::string read_file(std::string_view name);

// Whether there is such an entry; a dangling link counts.
bool exists(std::string_view name);

// The names in a folder, sorted.
std::vector<std::string> list_folder(std::string_view name);

// When started as root, hands the sandbox to an unprivileged user and becomes that user for good.
// Afterwards the checkout and the build folder may be out of reach.
void drop_privileges(std::initializer_list<std::string> kept_by_root = {});

// Makes every write beyond this many bytes of a file fail, as on a full disk; -1 lifts the limit.
void limit_file_size(long bytes);

// Selects a UTF-8 locale such as "de_DE.UTF-8" for messages, whether or not the machine has it.
void use_messages_locale(const char* name);

struct Output {
  int status = -1;  // the exit status, or -1 after a signal
  std::string out;
  std::string err;
};

// Runs a program, searched on the path, to its end. The main loop stands still meanwhile.
Output run(const std::vector<std::string>& command);

// Starts a program and returns its process id. Whatever still runs when the test ends is killed.
pid_t spawn(const std::vector<std::string>& command);

// For the test runner: makes a new sandbox and points the environment at it, and removes it again.
std::string create_sandbox();
void remove_sandbox(const std::string& root);
bool inside_sandbox();

}  // namespace test

#include "kestro-vfs/system/extra-prefix.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-util.h"

namespace {

constexpr const char* kProgramName = "Ostranel";

// In the order of ExtraPrefixDir.
constexpr struct {
  const char* built_in;
  const char* variable;
} kFolders[] = {
    {"/usr", "OSTRANEL_PREFIXDIR"},
    {"/usr/bin", "OSTRANEL_BINDIR"},
    {"/usr/lib", "OSTRANEL_LIBDIR"},
    {"/usr/lib/rpm", "OSTRANEL_LIBEXECDIR"},
    {"/usr/share", "OSTRANEL_DATADIR"},
    {"/etc", "OSTRANEL_SYSCONFDIR"},
    {"/usr/share/locale", "OSTRANEL_LOCALEDIR"},
    {"/usr/lib/ostranelx-1", "OSTRANEL_KESTROXDIR"},
};

struct Installation {
  std::once_flag located;
  std::array<std::string, std::size(kFolders)> folders;
  std::string executable;
};

// Never destroyed: threads may still read it while the process exits.
Installation& installation() {
  static auto& instance = *new Installation;
  return instance;
}

// A folder that is known to exist, and the built-in folder that it stands for.
struct Landmark {
  std::string folder;
  ExtraPrefixDir kind;
};

// Empty when the kernel does not tell.
std::string running_executable() {
  return glue::take_string(g_file_read_link("/proc/self/exe", nullptr));
}

// What the shell has left us, which is a file name only if it holds a slash.
std::string executable_as_started(const char* program_name) {
  if (strchr(program_name, '/')) return program_name;
  const std::string last_command = glue::or_empty(g_getenv("_"));
  return last_command.ends_with(std::string("/") + program_name) ? last_command : "";
}

Landmark find_landmark(const char* program_name, ExtraPrefixDir base) {
  if (const char* prefix = g_getenv("OSTRANEL_PREFIX"); prefix && *prefix)
    return {prefix, EXTRA_PREFIX_PREFIXDIR};
  std::string executable = running_executable();
  if (executable.empty()) executable = executable_as_started(program_name);
  if (executable.empty()) return {kFolders[EXTRA_PREFIX_PREFIXDIR].built_in, EXTRA_PREFIX_PREFIXDIR};
  return {glue::take_string(g_path_get_dirname(executable.c_str())), base};
}

// Walks from the landmark the way that leads from its built-in folder to the wanted one.
std::string relocate(const Landmark& landmark, const char* built_in) {
  const auto from = glue::split(kFolders[landmark.kind].built_in, "/");
  const auto to = glue::split(built_in, "/");
  auto [up, down] = std::mismatch(from.begin(), from.end(), to.begin(), to.end());
  std::string way = landmark.folder + "/.";
  for (; up != from.end(); ++up) way += "/..";
  for (; down != to.end(); ++down) way += "/" + *down;
  const std::string folder = kestro_vfs_canonicalize_filename(way);
  return folder.empty() ? "." : folder;
}

}  // namespace

void extra_prefix_init(const char* program_name, ExtraPrefixDir base) {
  std::call_once(installation().located, [&] {
    const Landmark landmark = find_landmark(program_name ? program_name : kProgramName, base);
    for (size_t kind = 0; kind < std::size(kFolders); ++kind) {
      installation().folders[kind] = relocate(landmark, kFolders[kind].built_in);
      g_setenv(kFolders[kind].variable, installation().folders[kind].c_str(), true);
    }
  });
}

const std::string& extra_prefix_get_dir(ExtraPrefixDir kind) {
  extra_prefix_init(nullptr, EXTRA_PREFIX_BINDIR);
  return installation().folders.at(kind);
}

void extra_prefix_set_self_path(const char* program_name) {
  std::string& executable = installation().executable;
  if (executable.empty()) executable = running_executable();
  if (executable.empty()) executable = program_name ? program_name : kProgramName;
}

std::string extra_prefix_get_self_path() {
  if (!installation().executable.empty()) return installation().executable;
  return glue::take_string(
      g_build_filename(extra_prefix_get_dir(EXTRA_PREFIX_BINDIR).c_str(), kProgramName, nullptr));
}

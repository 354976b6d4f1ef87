// The input is a template, a zero byte and a file name. Whatever they hold, the name must not change the
// number of arguments.

#include "kestro-vfs/system/kestro-vfs-command-template.h"

namespace {

std::optional<std::string> expand(const char* text, KestroVfsCommandSyntax syntax, const char* name) {
  const auto fields = [name](char code, std::vector<std::string>& values, GError**) {
    if (code == 'f') values = {name};
    if (code == 'F') values = {name, name};
    return true;
  };
  return kestro_vfs_command_template_expand(text, syntax, fields, nullptr);
}

size_t count_arguments(const char* text, KestroVfsCommandSyntax syntax, const char* name) {
  const auto line = expand(text, syntax, name);
  const auto words = line ? kestro_vfs_command_split(*line, nullptr) : std::nullopt;
  return words ? words->size() : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = std::string(reinterpret_cast<const char*>(data), size) + '\0';
  const char* text = input.c_str();
  const char* name = text + strlen(text) + 1;
  for (auto syntax : {KESTRO_VFS_COMMAND_SYNTAX_WORDS, KESTRO_VFS_COMMAND_SYNTAX_WORDS_WITH_VARIABLES})
    g_assert(count_arguments(text, syntax, name) == count_arguments(text, syntax, "plain"));
  (void)expand(text, KESTRO_VFS_COMMAND_SYNTAX_SHELL, name);
  return 0;
}

/*
 * Turns the command stored for an action into arguments for /bin/sh, and converts between a
 * program and the command that runs it. For the first, the template expander calls back into
 * add_values for each field code, which collects the values from the selected files. An error on
 * one file ends the whole expansion.
 */
#include "kestro-uca/kestro-uca-command.h"

#include <algorithm>

#include "glue/glue.h"
#include "kestro-vfs/system/kestro-vfs-command-template.h"

namespace {

// Expects a small letter. Names and URIs work for remote files too, while the codes for a path or
// its folder need a local file and otherwise fail with the error set.
std::optional<std::string> field_value(char code, KestroxFileInfo* file, GError** error) {
  if (code == 'n') return kestro_vfs_command_name_value(glue::take_string(kestrox_file_info_get_name(file)));
  if (code == 'u') return glue::take_string(kestrox_file_info_get_uri(file));
  auto filename = kestro_uca_local_filename(file, error);
  if (filename && code == 'd') return glue::take_string(g_path_get_dirname(filename->c_str()));
  return filename;
}

// A small letter stands for the first file, its capital for all of them.
bool add_values(char code, const KestroUcaFiles& files, std::vector<std::string>& values, GError** error) {
  // A code outside this list adds no value and is not an error.
  if (std::string_view("fFdDnNuU").find(code) == std::string_view::npos) return true;
  for (const auto& file : files) {
    auto value = field_value(g_ascii_tolower(code), file.get(), error);
    if (!value) return false;
    values.push_back(std::move(*value));
    // A small letter stops after the first file; with no files at all, nothing is added and the
    // call still succeeds.
    if (g_ascii_islower(code)) break;
  }
  return true;
}

// Tells which characters may stay unquoted in a command. A percent sign is not among them, as it
// starts a field code.
bool is_safe(char c) {
  return g_ascii_isalnum(c) || std::string_view("/._+-").find(c) != std::string_view::npos;
}

}  // namespace

std::optional<std::vector<std::string>> kestro_uca_model_parse_argv(KestroUcaModel* model,
                                                                    const GtkTreeIter* iter,
                                                                    const KestroUcaFiles& files,
                                                                    GError** error) {
  const std::string& command = kestro_uca_model_get_item(model, iter).command;
  if (command.empty()) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Command not configured"));
    return std::nullopt;
  }
  const auto fields = [&files](char code, std::vector<std::string>& values, GError** field_error) {
    return add_values(code, files, values, field_error);
  };
  auto line = kestro_vfs_command_template_expand(command, KESTRO_VFS_COMMAND_SYNTAX_SHELL, fields, error);
  if (!line) return std::nullopt;
  // The expanded line is one argument, which the shell splits itself.
  return std::vector<std::string>{"/bin/sh", "-c", std::move(*line)};
}

std::optional<std::string> kestro_uca_local_filename(KestroxFileInfo* file, GError** error) {
  char* filename = g_filename_from_uri(glue::own(kestrox_file_info_get_uri(file)).get(), nullptr, error);
  return filename ? std::optional(glue::take_string(filename)) : std::nullopt;
}

std::string kestro_uca_command_for_program(const std::string& program) {
  // "/usr/bin/gimp" becomes "/usr/bin/gimp %f", while a path with a space in it is quoted first.
  return (std::ranges::all_of(program, is_safe) ? program : kestro_vfs_command_template_quote(program)) +
         " %f";
}

std::string kestro_uca_command_get_program(const std::string& command) {
  const auto words = kestro_vfs_command_split(command, nullptr);
  // A command that cannot be split into words is cut at its first space, or taken whole if it has
  // none.
  const std::string word = words ? words->front() : command.substr(0, command.find(' '));
  // Turns the doubled percent signs of a template back into single ones.
  return glue::join(glue::split(word, "%%"), "%");
}

// The shell commands of custom actions.
#pragma once

#include <optional>

#include "kestro-uca/kestro-uca-match.h"

// The arguments that have the shell run a row's command on the files. However the command quotes its field
// codes, a file's name is only ever data.
[[nodiscard]] std::optional<std::vector<std::string>> kestro_uca_model_parse_argv(KestroUcaModel* model,
                                                                                  const GtkTreeIter* iter,
                                                                                  const KestroUcaFiles& files,
                                                                                  GError** error);

// Fails for a file that is not local.
[[nodiscard]] std::optional<std::string> kestro_uca_local_filename(KestroxFileInfo* file, GError** error);

// The command that runs exactly this program on the first file, and the way back to a command's program.
std::string kestro_uca_command_for_program(const std::string& program);
std::string kestro_uca_command_get_program(const std::string& command);

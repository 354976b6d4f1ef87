// Turns a "mailto:" URI into the command line of a mail program that does not take such URIs itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command that starts a message to the URI's address with each of its "attach=" files. Nothing when
// the URI is no "mailto:" or the program is not a known one.
std::optional<std::vector<std::string>> _kestro_vfs_mail_composer_command(std::string_view program,
                                                                          std::string_view uri);

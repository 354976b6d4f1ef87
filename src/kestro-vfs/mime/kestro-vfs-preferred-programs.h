// The user's web browser, mail reader and terminal: from "mivo4/helpers.rc", else the first well-known one
// that is installed.
#pragma once

#include <glib.h>

#include <optional>
#include <string>
#include <vector>

// The program for a URI scheme, or for "WebBrowser", "MailReader" or "TerminalEmulator".
std::optional<std::string> kestro_vfs_get_default_protocol_handler(const char* protocol);

// What to put before a command line to run it in a terminal, such as "/usr/bin/xterm -e ".
std::optional<std::string> kestro_vfs_get_terminal_command();

// The command that hands a URI to the preferred program for a scheme. It starts with an absolute name.
[[nodiscard]] std::optional<std::vector<std::string>> _kestro_vfs_build_uri_command(const char* uri,
                                                                                    const char* scheme,
                                                                                    GError** error);

// The error for a URI that nothing installed can open.
void _kestro_vfs_set_no_application_error(GError** error, const char* uri);

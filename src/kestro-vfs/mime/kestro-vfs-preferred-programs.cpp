#include "kestro-vfs/mime/kestro-vfs-preferred-programs.h"

#include <algorithm>

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-mail-composer.h"
#include "kestro-vfs/system/kestro-vfs-command-template.h"
#include "libmivo4util/mivo-rc.h"

namespace {

using Words = std::vector<std::string>;

// The lists in this file are words separated by spaces.
struct Category {
  const char* name;
  std::string_view protocols;
  std::string_view programs;  // best first
};

constexpr Category kCategories[] = {
    {"WebBrowser", "http https ftp gopher",
     "sensible-browser firefox iceweasel mozilla seamonkey epiphany chromium konqueror galeon chrome opera "
     "netscape safari dillo midori encompass links lynx w3m"},
    {"MailReader", "mailto", "claws-mail sylpheed balsa thunderbird kmail seamonkey mozilla mutt"},
    {"TerminalEmulator", "",
     "x-terminal-emulator xterm urxvt gnome-terminal konsole lxterminal rxvt Eterm aterm"},
};

constexpr std::string_view kTextModePrograms = "mutt w3m lynx links";
constexpr std::string_view kTerminalExecuteOptions = "-e -x --exec --execute --";

bool is_listed(std::string_view word, std::string_view list) {
  const Words words = glue::split(list, " ");
  return std::find(words.begin(), words.end(), word) != words.end();
}

std::optional<std::string> find_program(const std::string& name) {
  char* found = g_find_program_in_path(name.c_str());
  return found ? std::optional(glue::take_string(found)) : std::nullopt;
}

// Settings may name a role of a program, such as "mozilla-browser".
std::optional<std::string> resolve_program(const std::string& name) {
  if (auto found = find_program(name)) return found;
  for (std::string_view role : {"-browser", "-mailer", "-navigator"}) {
    if (name.ends_with(role)) return find_program(name.substr(0, name.size() - role.size()));
  }
  return std::nullopt;
}

std::string with_execute_option(const std::string& terminal) {
  if (terminal == "gnome-terminal") return terminal + " -x";
  if (terminal == "eterm" || terminal == "Eterm") return "Eterm --exec";
  const bool has_option = is_listed(terminal.substr(terminal.rfind(' ') + 1), kTerminalExecuteOptions);
  return has_option ? terminal : terminal + " -e";
}

std::string quote_if_needed(const std::string& word) {
  const auto is_plain = [](char c) { return g_ascii_isalnum(c) || strchr("/._+-", c); };
  return std::all_of(word.begin(), word.end(), is_plain) ? word
                                                         : glue::take_string(g_shell_quote(word.c_str()));
}

std::optional<Words> uri_command(const char* uri, const char* scheme) {
  const auto program = kestro_vfs_get_default_protocol_handler(scheme);
  const auto file_name = program ? resolve_program(*program) : std::nullopt;
  if (!file_name) return std::nullopt;

  const std::string name = glue::take_string(g_path_get_basename(program->c_str()));
  Words command = _kestro_vfs_mail_composer_command(name, uri).value_or(Words{name, uri});
  command.front() = *file_name;
  if (!is_listed(name, kTextModePrograms)) return command;

  const auto terminal = kestro_vfs_get_terminal_command();
  auto in_terminal = terminal ? kestro_vfs_command_split(*terminal, nullptr) : std::nullopt;
  if (in_terminal) in_terminal->insert(in_terminal->end(), command.begin(), command.end());
  return in_terminal;
}

}  // namespace

std::optional<std::string> kestro_vfs_get_default_protocol_handler(const char* protocol) {
  g_return_val_if_fail(protocol != nullptr, std::nullopt);
  const auto rc = mivo_rc_config_open(MIVO_RESOURCE_CONFIG, "mivo4/helpers.rc", true);
  const auto preferred = [&](const char* key) { return rc ? mivo_rc_read_entry(rc.get(), key) : nullptr; };
  if (const char* program = preferred(protocol)) return program;

  for (const Category& category : kCategories) {
    if (strcmp(protocol, category.name) != 0 && !is_listed(protocol, category.protocols)) continue;
    if (const char* program = preferred(category.name)) return program;
    for (const std::string& program : glue::split(category.programs, " ")) {
      if (find_program(program)) return program;
    }
  }
  return std::nullopt;
}

std::optional<std::string> kestro_vfs_get_terminal_command() {
  const auto terminal = kestro_vfs_get_default_protocol_handler("TerminalEmulator");
  if (!terminal) return std::nullopt;
  const std::string command = with_execute_option(*terminal) + " ";
  const size_t space = command.find(' ');
  const auto file_name = find_program(command.substr(0, space));
  if (!file_name) return std::nullopt;
  return quote_if_needed(*file_name) + command.substr(space);
}

std::optional<Words> _kestro_vfs_build_uri_command(const char* uri, const char* scheme, GError** error) {
  auto command = uri_command(uri, scheme);
  if (!command) _kestro_vfs_set_no_application_error(error, uri);
  return command;
}

void _kestro_vfs_set_no_application_error(GError** error, const char* uri) {
  g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_FAILED, _("There is no application to open \"%s\""),
              glue::own(g_filename_display_name(uri)).get());
}

#include "kestro-vfs/mime/kestro-vfs-mail-composer.h"

#include <algorithm>

#include "glue/text.h"

namespace {

using Words = std::vector<std::string>;

// How a program takes several attachments.
enum class Style {
  kOptions,  // the option again for each
  kQuery,    // a URI query
  kFields,   // key=value,key='value,value'
};

struct Composer {
  std::string_view command;  // %s is the address, %a an attachment's URI and %l its file name
  Style style;
};

constexpr Composer kComposers[] = {
    {"claws-mail --compose %s?attach=%a", Style::kQuery},
    {"sylpheed --attach %l --compose %s", Style::kOptions},
    {"balsa --attach %l --compose %s", Style::kOptions},
    {"thunderbird -compose to=%s,attachment=%a", Style::kFields},
    {"kmail --attach %a --composer %s", Style::kOptions},
    {"seamonkey -compose to=%s,attachment=%a", Style::kFields},
    {"mozilla -compose to=%s,attachment=%a", Style::kFields},
    {"mutt -a %l -- %s", Style::kOptions},  // without the "--", mutt attaches the address too
};

struct Message {
  std::string address;
  Words attachments;  // at least one, which is empty if there are none
};

std::string percent_escape(std::string_view text, std::string_view characters) {
  std::string escaped;
  for (char c : text)
    escaped += characters.find(c) == std::string_view::npos ? std::string{c} : glue::format("%%%02X", c);
  return escaped;
}

Message parse_message(std::string_view text) {
  const size_t query = std::min(text.find('?'), text.size());
  Message message{std::string(text.substr(0, query)), {}};
  if (message.address.starts_with('-')) message.address.replace(0, 1, "%2D");  // or it would be an option

  constexpr std::string_view kKey = "attach=";
  for (const std::string& field : glue::split(text.substr(std::min(query + 1, text.size())), "&")) {
    if (field.starts_with(kKey)) message.attachments.push_back(field.substr(kKey.size()));
  }
  if (message.attachments.empty()) message.attachments.emplace_back();
  return message;
}

std::string file_name_of(const std::string& attachment) {
  std::string name = attachment.starts_with("file:///") ? attachment.substr(strlen("file://")) : attachment;
  if (char* decoded = g_uri_unescape_string(name.c_str(), nullptr)) name = glue::take_string(decoded);
  return name.starts_with('-') ? "./" + name : name;
}

// A value that can neither end its field nor start another.
std::string field_value(Words items) {
  for (std::string& item : items) item = percent_escape(item, "',");
  const std::string list = glue::join(items, ",");
  return items.size() > 1 ? "'" + list + "'" : list;
}

std::string fill_word(std::string_view word, const Message& message, Style style) {
  const bool fields = style == Style::kFields;
  std::string filled;
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%')
      filled += word[i];
    else if (word[++i] == 's')
      filled += fields ? field_value(glue::split(message.address, ",")) : message.address;
    else
      filled += fields ? field_value(message.attachments) : glue::join(message.attachments, "&attach=");
  }
  return filled;
}

Words fill_command(const Composer& composer, const Message& message) {
  Words command;
  for (const std::string& word : glue::split(composer.command, " ")) {
    if (word != "%a" && word != "%l") {
      command.push_back(fill_word(word, message, composer.style));
      continue;
    }
    const std::string option = std::move(command.back());
    command.pop_back();
    // An option with an empty value would name a file that is not there, or take the next word as one.
    if (message.attachments == Words{""}) continue;
    for (const std::string& attachment : message.attachments)
      command.insert(command.end(), {option, word == "%l" ? file_name_of(attachment) : attachment});
  }
  return command;
}

}  // namespace

std::optional<Words> _kestro_vfs_mail_composer_command(std::string_view program, std::string_view uri) {
  constexpr std::string_view kScheme = "mailto:";
  if (!uri.starts_with(kScheme)) return std::nullopt;
  for (const Composer& composer : kComposers) {
    if (composer.command.substr(0, composer.command.find(' ')) == program)
      return fill_command(composer, parse_message(uri.substr(kScheme.size())));
  }
  return std::nullopt;
}

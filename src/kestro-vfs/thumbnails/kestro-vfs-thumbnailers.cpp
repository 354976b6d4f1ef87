#include "kestro-vfs/thumbnails/kestro-vfs-thumbnailers.h"

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "kestro-vfs/system/extra-resource.h"
#include "kestro-vfs/system/kestro-vfs-command-template.h"
#include "libmivo4util/mivo-rc.h"

namespace {

using Commands = glue::StringMap<std::string>;

struct KnownProgram {
  const char* name;
  const char* arguments;
  const char* mime_types;
};

constexpr const char* kFontTypes =
    "application/x-font-otf;application/x-font-pcf;application/x-font-ttf;application/x-font-type1";

constexpr KnownProgram kKnownPrograms[] = {
    {"evince-thumbnailer", "-s %s %u %o", "application/pdf;application/x-dvi"},
    {"totem-video-thumbnailer", "-s %s %u %o",
     "application/ogg;application/vnd.rn-realmedia;application/x-extension-m4a;application/x-extension-mp4;"
     "application/x-matroska;application/x-ogg;application/x-shockwave-flash;application/x-shorten;"
     "audio/x-pn-realaudio;image/vnd.rn-realpix;misc/ultravox;video/3gpp;video/dv;video/mp4;video/mpeg;"
     "video/msvideo;video/quicktime;video/vnd.rn-realvideo;video/x-anim;video/x-avi;video/x-flc;video/x-fli;"
     "video/x-mpeg;video/x-ms-asf;video/x-ms-wmv;video/x-msvideo;video/x-nsv"},
    {"gsf-office-thumbnailer", "-i %i -o %o -s %s",
     "application/vnd.ms-excel;application/vnd.ms-powerpoint;"
     "application/vnd.oasis.opendocument.presentation;"
     "application/vnd.oasis.opendocument.presentation-template;"
     "application/vnd.oasis.opendocument.spreadsheet;application/vnd.oasis.opendocument.spreadsheet-template;"
     "application/vnd.oasis.opendocument.text;application/vnd.oasis.opendocument.text-template"},
    {"gnome-thumbnail-font", "%u %o", kFontTypes},
    {"gnome-theme-thumbnailer", "%u %o", "application/x-gnome-theme;application/x-gnome-theme-installed"},
};

// Files are typed by the current name of a type, so an alias would never be looked up.
void enter(Commands& commands, const std::vector<std::string>& mime_types, const std::string& command) {
  const auto database = kestro_vfs_mime_database_get_default();
  for (const std::string& type : mime_types) {
    if (type.find('/') == std::string::npos) continue;
    const auto info = kestro_vfs_mime_database_get_info(database.get(), type.c_str());
    commands[kestro_vfs_mime_info_get_name(info.get())] = command;
  }
}

std::string find_program(const char* name) {
  return glue::take_string(g_find_program_in_path(name));
}

std::optional<std::string> command_of(const MivoRc* definition) {
  const auto read = [&](const char* key) { return mivo_rc_read_entry_untranslated(definition, key); };
  if (g_strcmp0(read("Type"), "X-Thumbnailer") != 0) return std::nullopt;
  if (const char* program = read("TryExec"); program && find_program(program).empty()) return std::nullopt;

  if (const char* command = read("X-Thumbnailer-Ostranel-Command-Exec")) return command;
  if (const char* command = read("X-Thumbnailer-Ostranel-Env-Exec"))
    return kestro_vfs_command_template_expand_variables(command);
  if (const char* command = read("X-Thumbnailer-Exec")) return command;
  return std::nullopt;
}

void enter_definition(Commands& commands, const std::string& resource) {
  if (resource.ends_with("/kestro-vfs-font-thumbnailer-1.desktop")) return;
  auto definition = mivo_rc_config_open(MIVO_RESOURCE_DATA, resource.c_str(), true);
  // The merged lookup does not know the folders of a relocated installation.
  if (!definition || !mivo_rc_has_group(definition.get(), "Desktop Entry")) {
    const auto file_name = extra_resource_lookup(MIVO_RESOURCE_DATA, resource);
    definition = file_name ? mivo_rc_simple_open(file_name->c_str(), true) : nullptr;
    if (!definition) return;
  }
  mivo_rc_set_group(definition.get(), "Desktop Entry");
  if (const auto command = command_of(definition.get()))
    enter(commands, glue::split(mivo_rc_read_entry_untranslated(definition.get(), "MimeType", ""), ";"),
          *command);
}

}  // namespace

Commands kestro_vfs_thumbnailers_load() {
  Commands commands;
  for (const KnownProgram& known : kKnownPrograms) {
    if (const std::string program = find_program(known.name); !program.empty())
      enter(commands, glue::split(known.mime_types, ";"), program + " " + known.arguments);
  }
  enter(commands, glue::split(kFontTypes, ";"), "ostranel-vfs-font-thumbnailer-1 -i %i -o %o -s %s");

  for (auto* format : glue::take_list<GdkPixbufFormat>(gdk_pixbuf_get_formats())) {
    enter(commands, glue::take_strings(gdk_pixbuf_format_get_mime_types(format)),
          "ostranel-vfs-pixbuf-thumbnailer-1 %s %i %o %h");
  }
  for (const std::string& resource : extra_resource_match(MIVO_RESOURCE_DATA, "thumbnailers/*.desktop", true))
    enter_definition(commands, resource);
  return commands;
}

std::optional<std::string> kestro_vfs_thumbnailers_expand(std::string_view command_template, int width,
                                                          int height, const std::string& input,
                                                          const std::string& output) {
  // A "%" that ends the template is dropped, unless it completes a "%%".
  const size_t final_percents = command_template.size() - (command_template.find_last_not_of('%') + 1);
  command_template.remove_suffix(final_percents % 2);

  const auto fields = [&](char code, std::vector<std::string>& values, GError**) {
    if (code == 's') values.push_back(std::to_string(width));
    if (code == 'h') values.push_back(std::to_string(height));
    if (code == 'i') values.push_back(input);
    if (code == 'o') values.push_back(output);
    if (code == 'u') values.push_back(glue::take_string(g_filename_to_uri(input.c_str(), nullptr, nullptr)));
    return true;
  };
  return kestro_vfs_command_template_expand(command_template, KESTRO_VFS_COMMAND_SYNTAX_SHELL, fields,
                                            nullptr);
}

#include "kestro-vfs/io/kestro-vfs-io-launcher.h"

#include <cstring>
#include <vector>

#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-launcher.h"
#include "kestro-vfs/core/kestro-vfs-util.h"
#include "kestro-vfs/kestro-vfs-private.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "libmivo4util/mivo-rc.h"

namespace {

// A themed icon is named without a file extension. Other dots belong to the name, as in "org.example.App".
std::string icon_name(std::string icon) {
  const size_t dot = icon.rfind('.');
  if (dot == std::string::npos || g_path_is_absolute(icon.c_str())) return icon;
  for (const char* extension : {"png", "svg", "svgz", "xpm", "jpg", "jpeg", "gif", "bmp", "ico"}) {
    if (g_ascii_strcasecmp(icon.c_str() + dot + 1, extension) == 0) return icon.substr(0, dot);
  }
  return icon;
}

bool can_be_launched(const MivoRc* entry) {
  const std::string_view type = mivo_rc_read_entry_untranslated(entry, "Type", "Application");
  return (type == "Application" && mivo_rc_read_entry(entry, "Exec")) ||
         (type == "Link" && mivo_rc_read_entry(entry, "URL"));
}

// Format and control characters draw nothing, or turn the text around: zero-width spaces and joiners,
// bidi controls, tabs and line feeds.
bool is_invisible(gunichar c) {
  const GUnicodeType type = g_unichar_type(c);
  return type == G_UNICODE_FORMAT || type == G_UNICODE_CONTROL;
}

bool has_invisible(const char* name) {
  for (const char* c = name; *c; c = g_utf8_next_char(c))
    if (is_invisible(g_utf8_get_char(c))) return true;
  return false;
}

// The name as a person reads it: without what draws nothing, with compatibility forms folded (a one dot
// leader or a fullwidth full stop is a "."), and without the spaces around it.
std::string as_seen(const char* name) {
  std::string visible;
  for (const char* c = name; *c; c = g_utf8_next_char(c))
    if (!is_invisible(g_utf8_get_char(c))) visible.append(c, g_utf8_next_char(c) - c);
  const auto folded = glue::take_string(g_utf8_normalize(visible.c_str(), -1, G_NORMALIZE_NFKC));
  return std::string(glue::trim(folded));
}

// What a person may take the name for: as it is seen, with each character that only looks like a letter of
// another script, or like a dot, as the one it looks like.
std::vector<std::string> readings(const char* name) {
  std::string seen = as_seen(name);
  std::vector<std::string> readings{seen, kestro_vfs_confusable_skeleton(seen)};
  std::string folded;
  for (const char* c = seen.c_str(); *c; c = g_utf8_next_char(c)) {
    const std::string character(c, g_utf8_next_char(c) - c);
    if (static_cast<guchar>(*c) < 0x80)
      folded += character;
    else if (g_unichar_type(g_utf8_get_char(c)) == G_UNICODE_OTHER_PUNCTUATION)
      folded += '.';  // the full stops of other scripts, even one that the skeleton takes for a colon
    else
      folded += kestro_vfs_confusable_skeleton(character);
  }
  readings.push_back(std::move(folded));
  return readings;
}

bool imitates_another_type(const char* name) {
  const KestroVfsShared& shared = _kestro_vfs_shared();
  for (std::string reading : readings(name)) {
    // A fullwidth solidus folds to "/"; what follows it is what looks like the name.
    reading.erase(0, reading.rfind('/') + 1);
    if (reading.empty()) continue;
    const auto type = kestro_vfs_mime_database_get_info_for_name(shared.mime_database.get(), reading.c_str());
    if (type != shared.application_octet_stream && type != shared.application_x_desktop) return true;
  }
  return false;
}

}  // namespace

void kestro_vfs_io_launcher_complete_info(KestroVfsInfo* info, const char* filename) {
  const auto launcher = kestro_vfs_launcher_read(filename, nullptr);
  const auto entry = launcher ? mivo_rc_simple_from_text(launcher->text) : nullptr;
  if (!entry) return;
  mivo_rc_set_group(entry.get(), G_KEY_FILE_DESKTOP_GROUP);
  const bool launches = can_be_launched(entry.get());
  if (launches) info->flags |= KESTRO_VFS_FILE_FLAGS_EXECUTABLE;

  const char* name = mivo_rc_read_entry(entry.get(), "Name", "");
  const bool usable_name = *name && g_utf8_validate(name, -1, nullptr) && !strchr(name, '/');
  if (launches && usable_name && imitates_another_type(name)) {
    info->flags = glue::without(info->flags, KESTRO_VFS_FILE_FLAGS_EXECUTABLE);
    info->mime_info = kestro_vfs_mime_database_get_info(_kestro_vfs_shared().mime_database.get(),
                                                        "x-kestro/suspected-malware");
    return;
  }
  // Whoever wrote it chose its name and its picture, which could pass for anything: until the user trusts
  // it, it shows its file name and the icon of every program.
  if (launches && !kestro_vfs_launcher_is_trusted(*launcher)) {
    _kestro_vfs_info_store_custom_icon(info, "application-x-executable");
    return;
  }
  if (usable_name && !has_invisible(name)) _kestro_vfs_info_store_display_name(info, name);
  _kestro_vfs_info_store_custom_icon(info,
                                     icon_name(mivo_rc_read_entry_untranslated(entry.get(), "Icon", "")));
}

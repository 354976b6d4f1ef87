#include "kestro-vfs/io/kestro-vfs-io-launcher.h"

#include <cstring>

#include "glue/glue.h"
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

bool imitates_another_type(const char* name) {
  // A fullwidth solidus folds to "/"; what follows it is what looks like the name.
  std::string seen = as_seen(name);
  seen.erase(0, seen.rfind('/') + 1);
  if (seen.empty()) return false;
  const KestroVfsShared& shared = _kestro_vfs_shared();
  const auto type = kestro_vfs_mime_database_get_info_for_name(shared.mime_database.get(), seen.c_str());
  return type != shared.application_octet_stream && type != shared.application_x_desktop;
}

}  // namespace

void kestro_vfs_io_launcher_complete_info(KestroVfsInfo* info, const char* filename) {
  const auto entry = mivo_rc_simple_open(filename, true);
  if (!entry) return;
  mivo_rc_set_group(entry.get(), G_KEY_FILE_DESKTOP_GROUP);
  if (can_be_launched(entry.get())) info->flags |= KESTRO_VFS_FILE_FLAGS_EXECUTABLE;

  const char* name = mivo_rc_read_entry(entry.get(), "Name", "");
  if (*name && g_utf8_validate(name, -1, nullptr) && !strchr(name, '/')) {
    if (info->flags & KESTRO_VFS_FILE_FLAGS_EXECUTABLE && imitates_another_type(name)) {
      info->flags = glue::without(info->flags, KESTRO_VFS_FILE_FLAGS_EXECUTABLE);
      info->mime_info = kestro_vfs_mime_database_get_info(_kestro_vfs_shared().mime_database.get(),
                                                          "x-kestro/suspected-malware");
      return;
    }
    if (!has_invisible(name)) _kestro_vfs_info_store_display_name(info, name);
  }
  _kestro_vfs_info_store_custom_icon(info,
                                     icon_name(mivo_rc_read_entry_untranslated(entry.get(), "Icon", "")));
}

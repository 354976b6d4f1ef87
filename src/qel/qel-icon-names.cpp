#include "qel/qel-icon-names.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "glue/list.h"

namespace {

struct Fallback {
  std::string_view legacy;  // ending in "*", it stands for every name that starts so
  std::array<const char*, 3> standard;
};

// The first row that matches decides. GTK itself carries folder, user-home, user-desktop, drive-harddisk,
// text-x-generic and the edit-* icons, so those show even without a theme.
constexpr Fallback kFallbacks[] = {
    {"gnome-fs-directory", {"folder"}},
    {"gnome-fs-directory-accept", {"folder-drag-accept", "folder-open", "folder"}},
    {"gnome-fs-home", {"user-home", "folder"}},
    {"gnome-fs-desktop", {"user-desktop", "folder"}},
    {"gnome-fs-trash-empty", {"user-trash", "edit-delete"}},
    {"gnome-fs-trash-full", {"user-trash-full", "user-trash", "edit-delete"}},
    {"gnome-fs-bookmark", {"user-bookmarks", "folder"}},
    {"gnome-fs-blockdev", {"inode-blockdevice", "drive-harddisk"}},
    {"gnome-fs-loading-icon", {"image-loading", "text-x-generic"}},
    {"gnome-fs-*", {"application-x-generic", "text-x-generic"}},

    {"gnome-dev-cdrom*", {"media-optical", "drive-optical"}},
    {"gnome-dev-disc-*", {"media-optical", "drive-optical"}},
    {"gnome-dev-dvd", {"media-optical", "drive-optical"}},
    {"gnome-dev-floppy", {"media-floppy"}},
    {"gnome-dev-ipod", {"multimedia-player", "drive-harddisk"}},
    {"gnome-dev-removable*", {"drive-removable-media", "drive-harddisk"}},
    {"gnome-dev-*", {"drive-harddisk"}},

    {"gnome-mime-application-octet-stream", {"application-x-generic", "text-x-generic"}},

    // Types whose own icons most themes lack, and which would otherwise all show as a blank sheet.
    {"application-pdf", {"x-office-document"}},
    {"application-postscript", {"x-office-document"}},
    {"application-rtf", {"x-office-document"}},
    {"application-msword", {"x-office-document"}},
    {"application-vnd.oasis.opendocument.text*", {"x-office-document"}},
    {"application-vnd.oasis.opendocument.spreadsheet*", {"x-office-spreadsheet"}},
    {"application-vnd.oasis.opendocument.presentation*", {"x-office-presentation"}},
    {"application-vnd.oasis.opendocument.graphics*", {"x-office-drawing"}},
    {"application-vnd.openxmlformats-officedocument.wordprocessingml*", {"x-office-document"}},
    {"application-vnd.openxmlformats-officedocument.spreadsheetml*", {"x-office-spreadsheet"}},
    {"application-vnd.openxmlformats-officedocument.presentationml*", {"x-office-presentation"}},
    {"application-vnd.ms-excel*", {"x-office-spreadsheet"}},
    {"application-vnd.ms-powerpoint*", {"x-office-presentation"}},
    {"application-zip", {"package-x-generic"}},
    {"application-gzip", {"package-x-generic"}},
    {"application-zstd", {"package-x-generic"}},
    {"application-vnd.rar", {"package-x-generic"}},
    {"application-vnd.debian.binary-package", {"package-x-generic"}},
    {"application-x-7z-compressed", {"package-x-generic"}},
    {"application-x-bzip*", {"package-x-generic"}},
    {"application-x-compress*", {"package-x-generic"}},
    {"application-x-rpm", {"package-x-generic"}},
    {"application-x-tar", {"package-x-generic"}},
    {"application-x-xz*", {"package-x-generic"}},
    {"application-x-zstd*", {"package-x-generic"}},
    {"application-x-cd-image", {"media-optical"}},
    {"application-x-shellscript", {"text-x-script"}},
    {"application-x-perl", {"text-x-script"}},
    {"application-javascript", {"text-x-script"}},
    {"application-json", {"text-x-generic"}},
    {"application-xml", {"text-x-generic"}},

    {"emblem-noread", {"emblem-unreadable"}},
    {"emblem-nowrite", {"emblem-readonly"}},
    {"emblem-symbolic-link", {"inode-symlink", "go-jump"}},

    {"stock_delete", {"edit-delete"}},
    {"stock_folder", {"folder"}},
    {"stock_folder-copy", {"edit-copy"}},
    {"stock_folder-move", {"edit-cut"}},
    {"stock_link", {"insert-link", "go-jump"}},
    {"stock_new", {"document-new"}},
    {"stock_ostranel-shortcuts", {"user-bookmarks", "folder"}},
    {"stock_ostranel-templates", {"folder-templates", "folder"}},

    {"gnome-applications", {"applications-other", "system-run"}},
    {"gnome-package", {"package-x-generic", "folder"}},
    {"internet-mail", {"mail-send", "mail-message-new", "go-next"}},
    {"mivo-filemanager", {"Ostranel", "system-file-manager", "folder"}},
    {"preferences-desktop-default-applications", {"preferences-system", "system-run"}},
};

bool matches(std::string_view pattern, std::string_view name) {
  return pattern.ends_with('*') ? name.starts_with(pattern.substr(0, pattern.size() - 1)) : name == pattern;
}

GtkIconTheme* or_default(GtkIconTheme* theme) {
  return theme ? theme : gtk_icon_theme_get_default();
}

}  // namespace

std::span<const char* const> qel_icon_name_get_fallbacks(const char* name) {
  for (const auto& [legacy, standard] : kFallbacks)
    if (matches(legacy, name)) return {standard.begin(), std::ranges::find(standard, nullptr)};
  return {};
}

const char* qel_icon_name_lookup(GtkIconTheme* theme, const char* name) {
  g_return_val_if_fail(name != NULL, nullptr);
  if (gtk_icon_theme_has_icon(or_default(theme), name)) return name;
  for (const char* standard : qel_icon_name_get_fallbacks(name))
    if (gtk_icon_theme_has_icon(or_default(theme), standard)) return standard;
  return nullptr;
}

const char* qel_icon_name_resolve(GtkIconTheme* theme, const char* name) {
  const char* found = qel_icon_name_lookup(theme, name);
  return found ? found : name;
}

glue::Ref<GdkPixbuf> qel_icon_name_load(GtkIconTheme* theme, const char* name, int size) {
  return glue::adopt(gtk_icon_theme_load_icon(or_default(theme), qel_icon_name_resolve(theme, name), size,
                                              GTK_ICON_LOOKUP_USE_BUILTIN, nullptr));
}

std::vector<std::string> qel_icon_theme_list_names(GtkIconTheme* theme, const char* context) {
  // GTK 2 takes "name.symbolic.png", a rendering of "name.svg", for an icon of its own.
  constexpr std::string_view kRendering = ".symbolic";
  std::vector<std::string> names;
  for (const auto& listed : glue::own_list<char>(gtk_icon_theme_list_icons(or_default(theme), context))) {
    std::string name = listed.get();
    const bool twin =
        name.ends_with(kRendering) &&
        gtk_icon_theme_has_icon(or_default(theme), name.substr(0, name.size() - kRendering.size()).c_str());
    if (!twin) names.push_back(std::move(name));
  }
  return names;
}

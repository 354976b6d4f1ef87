#include "kestro-vfs/mime/kestro-vfs-mime-info.h"

#include <atomic>

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-mime-parser.h"
#include "kestro-vfs/system/extra-resource.h"
#include "qel/qel-icon-names.h"

struct KestroVfsMimeInfo {
  std::atomic<int> ref_count = 1;
  std::string name;
  std::optional<std::string> comment;
  const char* icon_name = nullptr;  // interned, so that it outlasts a change of theme
};

namespace {

constexpr std::pair<std::string_view, const char*> kInodeIcons[] = {
    {"blockdevice", "gnome-fs-blockdev"}, {"chardevice", "gnome-fs-chardev"},
    {"directory", "gnome-fs-directory"},  {"fifo", "gnome-fs-fifo"},
    {"socket", "gnome-fs-socket"},
};

std::optional<std::string> find_description(const char* type) {
  return extra_resource_lookup(MIVO_RESOURCE_DATA, glue::format("mime/%s.xml", type));
}

std::string load_comment(const std::string& name) {
  auto file_name = find_description(name.c_str());
  // Current tools write the descriptions of mixed-case types under lower-case names.
  if (!file_name) file_name = find_description(glue::own(g_ascii_strdown(name.c_str(), -1)).get());
  if (file_name) {
    if (auto comment = _kestro_vfs_mime_parser_load_comment(file_name->c_str(), nullptr)) return *comment;
  }

  if (!name.starts_with(kKestroVfsMimeExtensionPrefix)) return name;
  return glue::format(_("%s document"), name.c_str() + kKestroVfsMimeExtensionPrefix.size());
}

std::vector<std::string> icon_candidates(const KestroVfsMimeInfo* info) {
  const std::string media = kestro_vfs_mime_info_get_media(info);
  const std::string subtype = kestro_vfs_mime_info_get_subtype(info);
  if (media != "inode") {
    const std::string specific = media + "-" + subtype;
    return {specific, media + "-x-generic", "gnome-mime-" + specific, "gnome-mime-" + media,
            "gnome-fs-regular"};
  }
  for (const auto& [kind, icon_name] : kInodeIcons) {
    if (kind == subtype) return {icon_name};
  }
  return {};
}

const char* choose_icon_name(const KestroVfsMimeInfo* info, GtkIconTheme* theme) {
  for (const std::string& candidate : icon_candidates(info)) {
    if (const char* found = qel_icon_name_lookup(theme, candidate.c_str())) return g_intern_string(found);
  }
  return g_intern_string(qel_icon_name_resolve(theme, "gnome-mime-application-octet-stream"));
}

}  // namespace

GType kestro_vfs_mime_info_get_type() {
  static const GType type = glue::register_refcounted<KestroVfsMimeInfo>("KestroVfsMimeInfo");
  return type;
}

glue::Ref<KestroVfsMimeInfo> _kestro_vfs_mime_info_new(std::string_view name) {
  auto info = glue::adopt(new KestroVfsMimeInfo);
  info->name = name;
  return info;
}

KestroVfsMimeInfo* kestro_vfs_mime_info_ref(KestroVfsMimeInfo* info) {
  info->ref_count.fetch_add(1, std::memory_order_relaxed);
  return info;
}

void kestro_vfs_mime_info_unref(KestroVfsMimeInfo* info) {
  if (info->ref_count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete info;
}

const char* kestro_vfs_mime_info_get_name(const KestroVfsMimeInfo* info) {
  g_return_val_if_fail(info != nullptr, nullptr);
  return info->name.c_str();
}

std::string kestro_vfs_mime_info_get_media(const KestroVfsMimeInfo* info) {
  g_return_val_if_fail(info != nullptr, "");
  return info->name.substr(0, info->name.find('/'));
}

std::string kestro_vfs_mime_info_get_subtype(const KestroVfsMimeInfo* info) {
  g_return_val_if_fail(info != nullptr, "");
  return info->name.substr(info->name.find('/') + 1);
}

const char* kestro_vfs_mime_info_get_comment(KestroVfsMimeInfo* info) {
  g_return_val_if_fail(info != nullptr, nullptr);
  if (!info->comment) info->comment = load_comment(info->name);
  return info->comment->c_str();
}

const char* kestro_vfs_mime_info_lookup_icon_name(KestroVfsMimeInfo* info, GtkIconTheme* icon_theme) {
  g_return_val_if_fail(info != nullptr, nullptr);
  g_return_val_if_fail(GTK_IS_ICON_THEME(icon_theme), nullptr);
  if (!info->icon_name) info->icon_name = choose_icon_name(info, icon_theme);
  return info->icon_name;
}

void _kestro_vfs_mime_info_invalidate_icon_name(KestroVfsMimeInfo* info) {
  info->icon_name = nullptr;
}

guint kestro_vfs_mime_info_hash(gconstpointer info) {
  return g_str_hash(kestro_vfs_mime_info_get_name(static_cast<const KestroVfsMimeInfo*>(info)));
}

gboolean kestro_vfs_mime_info_equal(gconstpointer a, gconstpointer b) {
  return static_cast<const KestroVfsMimeInfo*>(a)->name == static_cast<const KestroVfsMimeInfo*>(b)->name;
}

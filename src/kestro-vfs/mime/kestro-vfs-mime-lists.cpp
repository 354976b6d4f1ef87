#include "kestro-vfs/mime/kestro-vfs-mime-lists.h"

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-mime-lines.h"
#include "libmivo4util/mivo-atomic-file.h"
#include "libmivo4util/mivo-utils.h"

namespace {

bool is_visible(char c) {
  return c != ' ' && !g_ascii_iscntrl(c);
}

std::vector<std::string> parse_ids(std::string_view value) {
  const size_t length = std::find_if_not(value.begin(), value.end(), is_visible) - value.begin();
  auto ids = glue::split(value.substr(0, length), ";");
  std::erase(ids, "");
  return ids;
}

}  // namespace

std::optional<KestroVfsMimeList> _kestro_vfs_mime_list_read(
    const std::string& file_name, const std::function<std::string(const std::string&)>& canonical_name,
    GError** error) {
  const auto content = mivo_read_regular_file(file_name.c_str());
  if (!content) {
    if (errno == ENOENT) return KestroVfsMimeList();
    glue::set_errno_error(error, errno);
    return std::nullopt;
  }

  KestroVfsMimeList list;
  _kestro_vfs_mime_for_each_line(*content, [&](std::string_view line) {
    const size_t equals = line.find('=');
    if (!g_ascii_islower(line.front()) || equals == std::string_view::npos) return;
    auto ids = parse_ids(line.substr(equals + 1));
    const std::string type(line.substr(0, equals));
    if (!ids.empty()) list[canonical_name ? canonical_name(type) : type] = std::move(ids);
  });
  return list;
}

bool _kestro_vfs_mime_list_write_defaults(const std::string& file_name, const KestroVfsMimeList& list,
                                          GError** error) {
  std::string content = "[Default Applications]\n";
  for (const auto& [type, ids] : list) {
    if (!ids.empty()) content += glue::format("%s=%s\n", type.c_str(), glue::join(ids, ";").c_str());
  }
  return mivo_replace_file(file_name, content, error);
}

bool _kestro_vfs_mime_list_can_hold_type(std::string_view type) {
  const auto is_syntax = [](char c) { return g_ascii_iscntrl(c) || c == '=' || c == ';' || c == '\\'; };
  return !type.empty() && g_ascii_islower(type.front()) && std::none_of(type.begin(), type.end(), is_syntax);
}

bool _kestro_vfs_mime_list_can_hold_in_id(char c) {
  return is_visible(c) && c != ';';
}

bool _kestro_vfs_mime_list_update_cache(const std::string& folder, GError** error) {
  const std::vector<std::string> argv{"update-desktop-database", folder};
  return g_spawn_sync(nullptr, glue::Strv(argv).get(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                      nullptr, nullptr, nullptr, error);
}

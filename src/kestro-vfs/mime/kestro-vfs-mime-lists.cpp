#include "kestro-vfs/mime/kestro-vfs-mime-lists.h"

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-mime-lines.h"
#include "libmivo4util/mivo-atomic-file.h"
#include "libmivo4util/mivo-utils.h"

namespace {

constexpr std::string_view kDefaultsGroup = kKestroVfsMimeDefaultsGroup;

bool is_visible(char c) {
  return c != ' ' && !g_ascii_iscntrl(c);
}

using Ids = std::vector<std::string>;

// As other programs read them: the whole value without the blanks around it, so an id may hold a space.
Ids parse_ids(std::string_view value) {
  auto ids = glue::split(glue::trim(value), ";");
  std::erase(ids, "");
  return ids;
}

// The type of a line that a reader takes, or nothing.
std::optional<std::string_view> key_of(std::string_view line) {
  while (!line.empty() && g_ascii_isspace(line.front())) line.remove_prefix(1);
  const size_t equals = line.find('=');
  if (line.empty() || !g_ascii_islower(line.front()) || equals == std::string_view::npos) return std::nullopt;
  return line.substr(0, equals);
}

bool is_group_header(std::string_view line) {
  return glue::trim(line).starts_with('[');
}

// Visits the type and the desktop ids of each line that has both, in the group given if any.
template <typename Visit>
void for_each_entry(std::string_view content, std::string_view group, Visit visit) {
  bool in_group = group.empty();
  _kestro_vfs_mime_for_each_line(content, [&](std::string_view line) {
    if (is_group_header(line)) in_group = group.empty() || glue::trim(line) == group;
    const auto key = in_group ? key_of(line) : std::nullopt;
    if (!key) return;
    auto ids = parse_ids(line.substr(key->size() + 1));
    if (!ids.empty()) visit(*key, std::move(ids));
  });
}

std::optional<std::string> read_if_present(const std::string& file_name, GError** error) {
  auto content = mivo_read_regular_file(file_name.c_str());
  if (!content && errno == ENOENT) return "";
  if (!content) glue::set_errno_error(error, errno);
  return content;
}

std::optional<std::vector<std::string>> read_lines(const std::string& file_name, GError** error) {
  const auto content = read_if_present(file_name, error);
  if (!content) return std::nullopt;
  std::vector<std::string> lines = glue::split(*content, "\n");
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

bool write_lines(const std::string& file_name, const std::vector<std::string>& lines, GError** error) {
  return mivo_replace_file(file_name, lines.empty() ? "" : glue::join(lines, "\n") + "\n", error);
}

}  // namespace

std::optional<KestroVfsMimeList> _kestro_vfs_mime_list_read(const std::string& file_name,
                                                            std::string_view group,
                                                            const CanonicalName& canonical_name,
                                                            GError** error) {
  const auto content = read_if_present(file_name, error);
  if (!content) return std::nullopt;

  // A line under an alias adds to the type's own line, which a later one of the same name replaces.
  KestroVfsMimeList list;
  KestroVfsMimeList by_alias;
  for_each_entry(*content, group, [&](std::string_view key, std::vector<std::string> ids) {
    const std::string type(key);
    const std::string canonical = canonical_name ? canonical_name(type) : type;
    if (canonical == type) {
      list[canonical] = std::move(ids);
    } else {
      auto& added = by_alias[canonical];
      added.insert(added.end(), ids.begin(), ids.end());
    }
  });
  for (auto& [type, added] : by_alias) {
    auto& ids = list[type];
    for (std::string& id : added) {
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
    }
  }
  return list;
}

bool _kestro_vfs_mime_list_set_defaults(const std::string& file_name, const std::string& type,
                                        const std::vector<std::string>& ids,
                                        const CanonicalName& canonical_name, GError** error) {
  const MivoUpdateLock lock(file_name);  // other processes change the file too
  auto lines = read_lines(file_name, error);
  if (!lines) return false;

  // The last line of the type is the one that counts; a new one goes at the end of its group. A line of
  // an alias gets the same ids, since a reader may take either.
  std::optional<size_t> own_line;
  std::optional<size_t> group_end;
  bool in_group = false;
  const std::string value = glue::join(ids, ";");
  for (size_t i = 0; i < lines->size(); ++i) {
    std::string& text = (*lines)[i];
    const std::string_view line = glue::trim(text);
    if (line.starts_with('[')) in_group = line == kDefaultsGroup;
    if (!in_group) continue;
    if (!line.empty()) group_end = i;
    const auto key = key_of(text);
    if (key == type)
      own_line = i;
    else if (key && canonical_name(std::string(*key)) == type)
      text = std::string(*key) + "=" + value;
  }
  const std::string entry = type + "=" + value;
  if (own_line)
    (*lines)[*own_line] = entry;
  else if (group_end)
    lines->insert(lines->begin() + *group_end + 1, entry);
  else
    lines->insert(lines->end(), {std::string(kDefaultsGroup), entry});
  return write_lines(file_name, *lines, error);
}

bool _kestro_vfs_mime_list_tidy(
    const std::string& file_name,
    const std::function<std::vector<std::string>(const std::vector<std::string>&)>& tidy, GError** error) {
  const MivoUpdateLock lock(file_name);
  auto lines = read_lines(file_name, error);
  if (!lines) return false;
  bool changed = false;
  std::vector<std::string> kept;
  for (std::string& line : *lines) {
    const auto key = key_of(line);
    const auto ids = key ? parse_ids(std::string_view(line).substr(line.find('=') + 1)) : Ids();
    const auto tidied = ids.empty() ? ids : tidy(ids);
    if (tidied != ids) {
      changed = true;
      if (tidied.empty()) continue;
      line = std::string(*key) + "=" + glue::join(tidied, ";");
    }
    kept.push_back(std::move(line));
  }
  return !changed || write_lines(file_name, kept, error);
}

bool _kestro_vfs_mime_list_can_hold_type(std::string_view type) {
  const auto is_syntax = [](char c) { return g_ascii_iscntrl(c) || c == '=' || c == ';' || c == '\\'; };
  return !type.empty() && g_ascii_islower(type.front()) && std::none_of(type.begin(), type.end(), is_syntax);
}

// A space within is read back, but not one around the value.
bool _kestro_vfs_mime_list_can_hold_id(std::string_view id) {
  const auto fits = [](char c) { return !g_ascii_iscntrl(c) && c != ';'; };
  return !id.empty() && glue::trim(id) == id && std::all_of(id.begin(), id.end(), fits);
}

bool _kestro_vfs_mime_list_can_hold_in_id(char c) {
  return is_visible(c) && c != ';';
}

bool _kestro_vfs_mime_list_update_cache(const std::string& folder, GError** error) {
  const std::vector<std::string> argv{"update-desktop-database", folder};
  return g_spawn_sync(nullptr, glue::Strv(argv).get(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                      nullptr, nullptr, nullptr, error);
}

#include "kestro-vfs/mime/kestro-vfs-mime-types.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "glue/fd.h"
#include "kestro-vfs/mime/kestro-vfs-mime-cache.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "kestro-vfs/mime/kestro-vfs-mime-legacy.h"
#include "kestro-vfs/system/extra-resource.h"

namespace {

constexpr size_t kMinDataExtent = 64;
constexpr size_t kMaxDataExtent = 256;
constexpr size_t kMaxParents = 128;
constexpr size_t kMaxTypeLength = 255;  // RFC 6838

bool has_one_slash(std::string_view type) {
  return std::count(type.begin(), type.end(), '/') == 1;
}

bool is_well_formed(std::string_view type) {
  const auto allowed = [](char c) {
    return g_ascii_isalnum(c) || std::string_view("/!#$&^_.+-").find(c) != std::string_view::npos;
  };
  return has_one_slash(type) && g_ascii_isalnum(type.front()) && !type.ends_with('/') &&
         std::all_of(type.begin(), type.end(), allowed);
}

std::optional<std::string> read_type_attribute(int fd) {
  char buffer[kMaxTypeLength + 1];
  const ssize_t length = fgetxattr(fd, "user.mime_type", buffer, sizeof buffer);
  if (length <= 0) return std::nullopt;
  std::string_view type(buffer, length);
  if (type.ends_with('\0')) type.remove_suffix(1);  // some programs store the terminator
  if (!is_well_formed(type)) return std::nullopt;
  return std::string(type);
}

// Characters that would mean something in a launcher or a list are escaped, so that even the type of an
// odd name can be given an application.
std::string type_for_extension(const char* name) {
  const char* dot = strrchr(name, '.');
  std::string type(kKestroVfsMimeExtensionPrefix);
  for (char c : glue::take_string(g_utf8_strdown(dot && dot[1] ? dot + 1 : name, -1))) {
    if (g_ascii_iscntrl(c) || strchr("=;\\", c))
      type += glue::format("%%%02x", c);
    else
      type += c;
  }
  return type;
}

bool is_text_in_locale(std::string_view data) {
  mbstate_t state{};
  while (!data.empty()) {
    wchar_t character = 0;
    const size_t length = mbrtowc(&character, data.data(), data.size(), &state);
    if (length == static_cast<size_t>(-2)) return true;  // cut off by the end
    if (length == 0 || length == static_cast<size_t>(-1)) return false;
    if (!iswspace(character) && !iswprint(character)) return false;
    data.remove_prefix(length);
  }
  return true;
}

}  // namespace

bool _kestro_vfs_mime_buffer_is_text(std::string_view data) {
  if (data.find('\0') != std::string_view::npos) return false;
  const char* end = nullptr;
  if (data.empty() || g_utf8_validate_len(data.data(), data.size(), &end)) return true;
  const bool cut_off = g_utf8_get_char_validated(end, data.end() - end) == static_cast<gunichar>(-2);
  return cut_off || is_text_in_locale(data);
}

KestroVfsMimeTypes::KestroVfsMimeTypes() {
  for (const std::string& directory : extra_resource_dirs(MIVO_RESOURCE_DATA)) {
    const std::string folder = directory + "/mime";
    auto provider = kestro_vfs_mime_cache_open_folder(folder);
    if (!provider) provider = kestro_vfs_mime_legacy_new(folder);
    if (!provider) continue;

    for (char c : provider->list_stop_characters()) {
      if (stop_characters_.find(c) == std::string::npos) stop_characters_ += c;
    }
    max_data_extent_ = std::max(max_data_extent_, provider->get_max_data_extent());
    providers_.push_back(std::move(provider));
  }
  max_data_extent_ = std::clamp(max_data_extent_, kMinDataExtent, kMaxDataExtent);

  const auto add = [this](const char* type) {
    return (infos_[type] = _kestro_vfs_mime_info_new(type)).get();
  };
  octet_stream_ = add("application/octet-stream");
  text_plain_ = add("text/plain");
}

template <typename Lookup>
const char* KestroVfsMimeTypes::first_answer(Lookup lookup) const {
  for (const auto& provider : providers_) {
    if (const char* answer = lookup(*provider)) return answer;
  }
  return nullptr;
}

KestroVfsMimeInfo* KestroVfsMimeTypes::intern(const char* type) {
  const char* canonical = first_answer([type](const auto& provider) {
    const char* answer = provider.lookup_alias(type);
    return answer && strcmp(answer, type) != 0 ? answer : nullptr;
  });
  const std::string_view name = canonical ? canonical : type;

  const std::lock_guard guard(lock_);
  if (const auto known = infos_.find(name); known != infos_.end()) return known->second.get();
  if (!has_one_slash(name)) return octet_stream_;
  return infos_.emplace(name, _kestro_vfs_mime_info_new(name)).first->second.get();
}

const char* KestroVfsMimeTypes::match_suffix(const char* suffix) const {
  const char* exact =
      first_answer([&](const auto& provider) { return provider.lookup_suffix(suffix, false); });
  return exact ? exact
               : first_answer([&](const auto& provider) { return provider.lookup_suffix(suffix, true); });
}

const char* KestroVfsMimeTypes::match_name(const char* name) const {
  if (const char* type = first_answer([&](const auto& provider) { return provider.lookup_literal(name); }))
    return type;
  for (const char* suffix = name; (suffix = strpbrk(suffix, stop_characters_.c_str())); ++suffix) {
    if (const char* type = match_suffix(suffix)) return type;
  }
  return first_answer([&](const auto& provider) { return provider.lookup_glob(name); });
}

const char* KestroVfsMimeTypes::match_data(std::string_view data) const {
  if (data.empty()) return "text/plain";
  std::optional<KestroVfsMimeProvider::Match> best;
  for (const auto& provider : providers_) {
    const auto match = provider->lookup_data(data);
    if (match && (!best || match->priority > best->priority)) best = match;
  }
  if (best) return best->type;
  return _kestro_vfs_mime_buffer_is_text(data) ? "text/plain" : nullptr;
}

std::optional<std::string> KestroVfsMimeTypes::inspect_file(const char* file_name) const {
  const glue::Fd file(open(file_name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file) return std::nullopt;
  if (auto type = read_type_attribute(file.get())) return type;

  struct stat status;
  if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  char buffer[kMaxDataExtent];
  const ssize_t length = file.read(buffer, std::min<uint64_t>(status.st_size, max_data_extent_));
  if (length < 0) return std::nullopt;
  if (const char* type = match_data({buffer, static_cast<size_t>(length)})) return type;
  if (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return "application/x-executable";
  return std::nullopt;
}

KestroVfsMimeInfo* KestroVfsMimeTypes::for_name(const char* name) {
  return intern_or_unknown(match_name(name));
}

KestroVfsMimeInfo* KestroVfsMimeTypes::for_name_lazily(const char* name) {
  const char* dot = strrchr(name, '.');
  if (!dot) return for_name(name);
  const std::string_view extension = dot + 1;
  {
    const std::lock_guard guard(lock_);
    if (const auto known = by_extension_.find(extension); known != by_extension_.end()) return known->second;
  }

  const char* type = match_suffix(dot);
  if (!type) return for_name(name);
  KestroVfsMimeInfo* info = intern(type);
  const std::lock_guard guard(lock_);
  by_extension_.emplace(extension, info);
  return info;
}

KestroVfsMimeInfo* KestroVfsMimeTypes::for_data(std::string_view data) {
  return intern_or_unknown(match_data(data));
}

KestroVfsMimeInfo* KestroVfsMimeTypes::for_file(const char* file_name, const char* name) {
  if (const char* type = match_name(name)) return intern(type);
  if (const auto type = inspect_file(file_name)) return intern(type->c_str());
  return intern(type_for_extension(name).c_str());
}

std::vector<KestroVfsMimeInfo*> KestroVfsMimeTypes::with_ancestors(KestroVfsMimeInfo* info) {
  std::vector<KestroVfsMimeInfo*> infos{info};
  const auto add = [&](KestroVfsMimeInfo* ancestor) {
    if (std::find(infos.begin(), infos.end(), ancestor) == infos.end()) infos.push_back(ancestor);
  };

  const char* name = kestro_vfs_mime_info_get_name(info);
  for (const auto& provider : providers_) {
    for (const char* parent : provider->lookup_parents(name, kMaxParents)) add(intern(parent));
  }
  if (g_str_has_prefix(name, "text/")) add(text_plain_);
  add(octet_stream_);
  return infos;
}

void KestroVfsMimeTypes::invalidate_icon_names() {
  const std::lock_guard guard(lock_);
  for (const auto& entry : infos_) _kestro_vfs_mime_info_invalidate_icon_name(entry.second.get());
}

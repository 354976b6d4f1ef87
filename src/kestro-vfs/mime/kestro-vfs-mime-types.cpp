#include "kestro-vfs/mime/kestro-vfs-mime-types.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>

#include "glue/fd.h"
#include "kestro-vfs/mime/kestro-vfs-mime-cache.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "kestro-vfs/mime/kestro-vfs-mime-legacy.h"
#include "kestro-vfs/system/extra-resource.h"

namespace {

constexpr size_t kMinDataExtent = 64;
constexpr size_t kMaxDataExtent = 64 * 1024;
constexpr size_t kMaxParents = 128;
constexpr size_t kMaxAncestors = 128;
constexpr size_t kMaxTypeLength = 255;
constexpr size_t kMaxSubtypeLength = 127;  // RFC 6838
constexpr size_t kTextTestLength = 128;

// A name pattern this weak, or a choice between types, leaves the decision to the content.
constexpr unsigned kDecisiveWeight = 50;
// A signature this strong outweighs every name.
constexpr unsigned kDecisivePriority = 80;

using Globs = KestroVfsMimeProvider::Globs;

constexpr const char* kDesktopType = "application/x-desktop";

// A launcher runs what it says, so a file becomes one by its name alone: the name is what the user sees,
// and it can hide what the content or a downloaded file's attribute says.
bool is_launcher_name(const char* name) {
  return g_str_has_suffix(name, ".desktop");
}

// Best first by weight; `by_length` puts longer patterns of one weight first. Each type keeps its best place.
Globs best_first(Globs globs, bool by_length = false) {
  std::stable_sort(globs.begin(), globs.end(), [by_length](const auto& a, const auto& b) {
    return a.weight != b.weight ? a.weight > b.weight : by_length && a.length > b.length;
  });
  Globs distinct;
  for (const auto& glob : globs) {
    const auto same = [&](const auto& known) { return strcmp(known.type, glob.type) == 0; };
    if (std::none_of(distinct.begin(), distinct.end(), same)) distinct.push_back(glob);
  }
  return distinct;
}

const char* best_of(const Globs& globs) {
  return globs.empty() ? nullptr : globs.front().type;
}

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

// The type of binary data that nothing recognised, made from its name so that it can be given an
// application. An extension that a type name cannot hold gives the type of unknown data.
std::string type_for_extension(const char* name) {
  const char* dot = strrchr(name, '.');
  const std::string extension = glue::take_string(g_utf8_strdown(dot && dot[1] ? dot + 1 : name, -1));
  const auto fits = [](char c) {
    return g_ascii_isdigit(c) || (c >= 'a' && c <= 'z') || strchr("!#$&^_.+-", c);
  };
  const std::string_view prefix =
      std::string_view(kKestroVfsMimeExtensionPrefix).substr(strlen("application/"));
  if (extension.empty() || prefix.size() + extension.size() > kMaxSubtypeLength ||
      !std::all_of(extension.begin(), extension.end(), fits))
    return "application/octet-stream";
  return std::string(kKestroVfsMimeExtensionPrefix) + extension;
}

}  // namespace

// Text in any ASCII-based encoding, Latin-1 as well as UTF-8: no control bytes but those of layout at the
// start. Some formats put a line of text in front of their binary data. A backspace overstrikes, as in
// formatted manual pages saved to a file.
bool _kestro_vfs_mime_buffer_is_text(std::string_view data) {
  data = data.substr(0, kTextTestLength);
  return std::none_of(data.begin(), data.end(), [](char c) {
    return g_ascii_iscntrl(c) && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\b';
  });
}

struct KestroVfsMimeTypes::Content {
  std::optional<std::string> attribute;  // the type that the attribute "user.mime_type" gives
  bool read = false;                     // of a regular file
  bool executable = false;
  std::string data;
};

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

template <typename Lookup>
Globs KestroVfsMimeTypes::first_globs(Lookup lookup) const {
  for (const auto& provider : providers_) {
    if (Globs found = lookup(*provider); !found.empty()) return found;
  }
  return {};
}

// A pattern in the name's own case beats one that ignores case.
Globs KestroVfsMimeTypes::match_suffix(const char* suffix) const {
  Globs exact = first_globs([&](const auto& provider) { return provider.find_suffixes(suffix, false); });
  if (!exact.empty()) return best_first(std::move(exact));
  return best_first(first_globs([&](const auto& provider) { return provider.find_suffixes(suffix, true); }));
}

// A literal name alone; otherwise the types of the longest suffix, joined by those of the globs when the
// suffix leaves a choice or gives nothing. A suffix comes before a glob of the same weight.
Globs KestroVfsMimeTypes::match_name(const char* name) const {
  for (const bool ignore_case : {false, true}) {
    Globs literals =
        first_globs([&](const auto& provider) { return provider.find_literals(name, ignore_case); });
    if (!literals.empty()) return best_first(std::move(literals));
  }
  Globs found;
  for (const char* suffix = name; found.empty() && (suffix = strpbrk(suffix, stop_characters_.c_str()));
       ++suffix)
    found = match_suffix(suffix);
  if (found.size() < 2) {
    const Globs globs =
        best_first(first_globs([&](const auto& provider) { return provider.find_globs(name); }), true);
    found.insert(found.end(), globs.begin(), globs.end());
  }
  return best_first(std::move(found));
}

// The matches of the highest priority, those of earlier directories first.
KestroVfsMimeTypes::Matches KestroVfsMimeTypes::match_magic(std::string_view data, const char* name) const {
  Matches best;
  for (const auto& provider : providers_) {
    Matches found = provider->find_data(data);
    if (found.empty() || (!best.empty() && found.front().priority < best.front().priority)) continue;
    if (!best.empty() && found.front().priority > best.front().priority) best.clear();
    best.insert(best.end(), found.begin(), found.end());
  }
  if (name && !is_launcher_name(name))
    std::erase_if(best, [](const auto& match) { return strcmp(match.type, kDesktopType) == 0; });
  return best;
}

const char* KestroVfsMimeTypes::match_data(std::string_view data, const char* name) const {
  if (data.empty()) return "text/plain";
  if (const auto matches = match_magic(data, name); !matches.empty()) return matches.front().type;
  return _kestro_vfs_mime_buffer_is_text(data) ? "text/plain" : nullptr;
}

KestroVfsMimeTypes::Content KestroVfsMimeTypes::inspect_file(const char* file_name, const char* name) const {
  Content content;
  const glue::Fd file(open(file_name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status;
  if (!file || fstat(file.get(), &status) != 0) return content;
  // Anyone who serves a download can set the attribute, so it never changes what kind of file this is.
  const bool regular = S_ISREG(status.st_mode);
  content.attribute = read_type_attribute(file.get());
  if (content.attribute && (content.attribute->starts_with("inode/") == regular ||
                            (*content.attribute == kDesktopType && !is_launcher_name(name))))
    content.attribute.reset();
  if (content.attribute || !regular) return content;
  content.data.resize(std::min<uint64_t>(status.st_size, max_data_extent_));
  const ssize_t length = file.read(content.data.data(), content.data.size());
  if (length < 0) return content;
  content.data.resize(length);
  content.read = true;
  content.executable = status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH);
  return content;
}

bool KestroVfsMimeTypes::is_a(const char* type, const char* ancestor) {
  KestroVfsMimeInfo* wanted = intern(ancestor);
  const auto ancestors = with_ancestors(intern(type));
  return std::find(ancestors.begin(), ancestors.end(), wanted) != ancestors.end();
}

// Between the types that the name allows, the content decides: the first of them that a match of the
// highest priority bears out, the matches taken in order, or what a strong signature says, or else the best
// by name. Empty content bears out nothing.
const char* KestroVfsMimeTypes::choose_by_content(const Globs& candidates, const Content& content,
                                                  const char* name) {
  if (!content.read || content.data.empty()) return candidates.front().type;
  Matches sniffed = match_magic(content.data, name);
  if (sniffed.empty() && _kestro_vfs_mime_buffer_is_text(content.data)) sniffed.push_back({"text/plain", 0});
  for (const auto& match : sniffed) {
    for (const auto& candidate : candidates) {
      if (is_a(candidate.type, match.type)) return candidate.type;
    }
  }
  const bool decisive = !sniffed.empty() && sniffed.front().priority >= kDecisivePriority;
  return decisive ? sniffed.front().type : candidates.front().type;
}

KestroVfsMimeInfo* KestroVfsMimeTypes::for_name(const char* name) {
  return intern_or_unknown(best_of(match_name(name)));
}

KestroVfsMimeInfo* KestroVfsMimeTypes::for_name_lazily(const char* name) {
  const char* dot = strrchr(name, '.');
  if (!dot) return for_name(name);
  const std::string_view extension = dot + 1;
  {
    const std::lock_guard guard(lock_);
    if (const auto known = by_extension_.find(extension); known != by_extension_.end()) return known->second;
  }

  const char* type = best_of(match_suffix(dot));
  if (!type) return for_name(name);
  KestroVfsMimeInfo* info = intern(type);
  const std::lock_guard guard(lock_);
  by_extension_.emplace(extension, info);
  return info;
}

KestroVfsMimeInfo* KestroVfsMimeTypes::for_data(std::string_view data) {
  return intern_or_unknown(match_data(data, nullptr));
}

// A name that gives one type with weight settles it; else the attribute, then the content.
KestroVfsMimeInfo* KestroVfsMimeTypes::for_file(const char* file_name, const char* name) {
  const Globs candidates = match_name(name);
  if (candidates.size() == 1 && candidates.front().weight >= kDecisiveWeight)
    return intern(candidates.front().type);
  const Content content = inspect_file(file_name, name);
  if (content.attribute) return intern(content.attribute->c_str());
  if (!candidates.empty()) return intern(choose_by_content(candidates, content, name));
  if (content.read) {
    if (const char* type = match_data(content.data, name)) return intern(type);
    if (content.executable) return intern("application/x-executable");
  }
  return intern(type_for_extension(name).c_str());
}

// Nearest first: the parents, then theirs, and so on. Aliases among them are resolved by interning.
std::vector<KestroVfsMimeInfo*> KestroVfsMimeTypes::with_ancestors(KestroVfsMimeInfo* info) {
  std::vector<KestroVfsMimeInfo*> infos{info};
  const auto add = [&](KestroVfsMimeInfo* ancestor) {
    if (std::find(infos.begin(), infos.end(), ancestor) == infos.end()) infos.push_back(ancestor);
  };

  bool is_text = false;
  for (size_t i = 0; i < infos.size() && infos.size() < kMaxAncestors; ++i) {
    const char* name = kestro_vfs_mime_info_get_name(infos[i]);
    is_text = is_text || g_str_has_prefix(name, "text/");
    for (const auto& provider : providers_) {
      for (const char* parent : provider->lookup_parents(name, kMaxParents)) add(intern(parent));
    }
  }
  if (is_text) add(text_plain_);
  add(octet_stream_);
  return infos;
}

void KestroVfsMimeTypes::invalidate_icon_names() {
  const std::lock_guard guard(lock_);
  for (const auto& entry : infos_) _kestro_vfs_mime_info_invalidate_icon_name(entry.second.get());
}

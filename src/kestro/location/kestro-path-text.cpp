/*
 * Turns typed text into paths and paths back into text, with the string arithmetic for completing
 * and shortening it. Parsing cuts the expanded file name after its last slash, by the same
 * find_name that finds the name or last component in a text. Failures come back as null references
 * or as no value.
 */
#include "kestro/location/kestro-path-text.h"

#include <algorithm>

#include "glue/text.h"
#include "kestro-vfs/core/kestro-vfs-util.h"
#include "kestro/model/kestro-util.h"
#include "libmivo4util/mivo-utils.h"

namespace {

constexpr size_t kNone = std::string_view::npos;

// Where the text after the last slash starts.
size_t find_name(std::string_view text) {
  const size_t slash = text.rfind('/');
  return slash == kNone ? 0 : slash + 1;
}

}  // namespace

KestroTypedPath kestro_path_text_parse(const std::string& text) {
  if (kestro_util_looks_like_an_uri(text)) return {kestro_vfs_path_new(text, nullptr), nullptr};

  const auto encoded = glue::own(g_filename_from_utf8(text.c_str(), -1, nullptr, nullptr, nullptr));
  if (!encoded) return {};
  std::optional<std::string> name = encoded.get();
  if (text.starts_with('~')) name = kestro_vfs_expand_filename(encoded.get(), nullptr);
  if (!name) return {};
  if (!name->starts_with('/')) name = mivo_get_homedir() + ("/" + *name);

  KestroTypedPath typed{kestro_vfs_path_new(*name, nullptr), nullptr};
  // A lone "~" or "~name" stands for a whole home folder, so entries beside that folder could not
  // complete the text.
  const bool names_a_user = text.starts_with('~') && text.find('/') == kNone;
  if (!names_a_user) typed.folder = kestro_vfs_path_new(name->substr(0, find_name(*name)), nullptr);
  return typed;
}

std::string kestro_path_text_for_path(const KestroVfsPath* path, bool is_directory) {
  if (kestro_vfs_path_is_trash(path)) return kestro_vfs_path_dup_uri(path);
  std::string text = glue::take_string(
      g_filename_to_utf8(kestro_vfs_path_dup_string(path).c_str(), -1, nullptr, nullptr, nullptr));
  if (text.empty()) return kestro_vfs_path_dup_uri(path);
  // With the slash, parsing the text again offers the directory's own entries: "/usr/" has the
  // folder "/usr/", but "/usr" has "/".
  if (is_directory && !text.ends_with('/')) text += '/';
  return text;
}

std::string_view kestro_path_text_get_name(std::string_view text) {
  return text.substr(find_name(text));
}

std::string_view kestro_path_text_common_prefix(std::string_view a, std::string_view b) {
  size_t length = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
  // Characters may differ only in a later byte: é (c3 a9) and è (c3 a8) share one byte, and a9
  // continues a character, so the length drops from 1 to 0.
  const auto continues_character = [](char byte) { return (byte & 0xc0) == 0x80; };
  while (length > 0 && length < a.size() && continues_character(a[length])) --length;
  return a.substr(0, length);
}

size_t kestro_path_text_find_last_component(std::string_view text) {
  while (text.ends_with('/')) text.remove_suffix(1);
  return find_name(text);
}

std::optional<std::string> kestro_path_text_cut_after(std::string_view text, size_t position) {
  const size_t slash = text.find('/', position);
  if (slash == 0) return "//";
  // Nothing but slashes after the name makes it the last: "/usr/lib/" at 5 gives nothing,
  // "/usr/lib" at 1 gives "/usr/".
  if (slash == kNone || text.find_first_not_of('/', slash) == kNone) return std::nullopt;
  return std::string(text.substr(0, slash + 1));
}

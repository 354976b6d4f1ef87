// Copying and linking an item onto itself, under an invented name.
#include <array>
#include <optional>

#include "glue/glue.h"
#include "kestro-vfs/io/kestro-vfs-io-identity.h"
#include "kestro-vfs/io/kestro-vfs-io-xfer.h"

namespace {

constexpr std::array kCopyNames{N_("copy of %s"), N_("another copy of %s"), N_("third copy of %s")};
constexpr std::array kLinkNames{N_("link to %s"), N_("another link to %s"), N_("third link to %s")};

// The templates are filled with a slash, which no name holds, to mark the place of the base name.
constexpr char kMark = '/';

std::string numbered_template(unsigned n, bool link) {
  return glue::format(link ? dngettext(GETTEXT_PACKAGE, "%uth link to %s", "%uth link to %s", n)
                           : dngettext(GETTEXT_PACKAGE, "%uth copy of %s", "%uth copy of %s", n),
                      n, std::string(1, kMark).c_str());
}

std::string filled_template(unsigned n, bool link) {
  if (n > kCopyNames.size()) return numbered_template(n, link);
  return glue::format(_((link ? kLinkNames : kCopyNames)[n - 1]), std::string(1, kMark).c_str());
}

// A filled template in the file system's encoding, as the text before the base name and the text after it.
std::optional<std::pair<std::string, std::string>> template_parts(const std::string& text, GError** error) {
  const auto encoded = glue::own(g_filename_from_utf8(text.c_str(), -1, nullptr, nullptr, error));
  if (!encoded) return std::nullopt;
  const std::string_view whole(encoded.get());
  const size_t mark = whole.find(kMark);
  if (mark == std::string_view::npos) return std::pair{std::string(whole), std::string()};
  return std::pair{std::string(whole.substr(0, mark)), std::string(whole.substr(mark + 1))};
}

// "notes" for "another copy of notes", so that copies of copies do not pile up prefixes. Names are bytes,
// which need not be text in any encoding.
std::string original_name(const std::string& name) {
  const auto number = static_cast<unsigned>(g_ascii_strtoull(name.c_str(), nullptr, 10));
  for (const std::string& text : {filled_template(1, false), filled_template(2, false),
                                  filled_template(3, false), numbered_template(number, false)}) {
    const auto parts = template_parts(text, nullptr);
    if (!parts) continue;
    const auto& [prefix, suffix] = *parts;
    if (name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix))
      return name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  }
  return name;
}

// Has `make` create the item at the target or, when that is the source itself, under a duplicate name.
template <typename Make>
glue::Ref<KestroVfsPath> make_or_duplicate(KestroVfsPath* source, KestroVfsPath* target, bool link, Make make,
                                           GError** error) {
  const std::string source_name = kestro_vfs_path_dup_string(source);
  const std::string target_name = kestro_vfs_path_dup_string(target);
  KestroVfsPath* folder = kestro_vfs_path_get_parent(target);
  const auto is_source = [&] { return folder && kestro_vfs_io_same_entry(source_name, target_name); };

  // A plain file would collide with itself, which spares the bulk of a tree the comparison. A folder would
  // merge.
  glue::Error cause;
  if (_kestro_vfs_path_get_dtype(source) == KESTRO_VFS_FILE_TYPE_REGULAR || !is_source()) {
    if (make(source_name, target_name, false, cause.out())) return glue::retain(target);
    if (!cause.matches(G_FILE_ERROR, G_FILE_ERROR_EXIST) || !is_source()) {
      cause.propagate(error);
      return nullptr;
    }
  }

  for (unsigned n = 1;; ++n) {
    auto duplicate = kestro_vfs_io_xfer_make_duplicate_path(source, folder, n, link, error);
    if (!duplicate || make(source_name, kestro_vfs_path_dup_string(duplicate.get()), true, cause.out()))
      return duplicate;
    if (!cause.matches(G_FILE_ERROR, G_FILE_ERROR_EXIST)) {
      cause.propagate(error);
      return nullptr;
    }
  }
}

}  // namespace

glue::Ref<KestroVfsPath> kestro_vfs_io_xfer_make_duplicate_path(const KestroVfsPath* source,
                                                                KestroVfsPath* target_folder, unsigned n,
                                                                bool link, GError** error) {
  g_return_val_if_fail(n > 0, nullptr);
  const std::string source_name = kestro_vfs_path_get_name(source);
  const std::string base = link ? source_name : original_name(source_name);
  const auto parts = template_parts(filled_template(n, link), error);
  if (!parts) return nullptr;
  return _kestro_vfs_path_child(target_folder, parts->first + base + parts->second);
}

glue::Ref<KestroVfsPath> kestro_vfs_io_local_copy_item(KestroVfsPath* source, KestroVfsPath* target,
                                                       bool replace, const KestroVfsProgress& progress,
                                                       const KestroVfsIoXferWithin* within, GError** error) {
  const auto mode = replace ? KESTRO_VFS_IO_XFER_REPLACE : KESTRO_VFS_IO_XFER_MERGE;
  const auto copy = [&](const std::string& from, const std::string& to, bool duplicate, GError** failure) {
    return kestro_vfs_io_xfer_copy_one(from, to, progress, duplicate ? KESTRO_VFS_IO_XFER_CREATE : mode,
                                       within, failure);
  };
  return make_or_duplicate(source, target, false, copy, error);
}

glue::Ref<KestroVfsPath> kestro_vfs_io_local_link_item(KestroVfsPath* source, KestroVfsPath* target,
                                                       bool replace, GError** error) {
  const auto link = [&](const std::string& from, const std::string& to, bool duplicate, GError** failure) {
    return kestro_vfs_io_xfer_symlink_one(from, to, replace && !duplicate, failure);
  };
  return make_or_duplicate(source, target, true, link, error);
}

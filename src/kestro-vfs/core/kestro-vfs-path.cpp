/*
 * Represents a path as a chain of reference-counted nodes, each holding one name and a reference
 * to its parent, up to a local or a trash root that exists once. Identifiers are parsed into a
 * canonical file name and then built downwards one component at a time, while strings and URIs are
 * produced by walking back up. The nodes from the root to the home folder are shared:
 * _kestro_vfs_path_init must run before the home folder is asked for, and child creation then
 * reuses those nodes.
 */
#include "kestro-vfs/core/kestro-vfs-path.h"

#include <algorithm>
#include <cstring>

#include "glue/cut.h"
#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-errors.h"
#include "kestro-vfs/core/kestro-vfs-util.h"
#include "kestro-vfs/io/kestro-vfs-io-trash.h"

namespace {

KestroVfsPath* new_node(KestroVfsPath* parent, std::string_view name, bool in_trash) {
  // The roots start from 0 and 1, and the multiplier is odd, so the same names under the two roots
  // give different hashes at every depth.
  const uint32_t seed = parent ? parent->hash * 0x9e3779b1 : in_trash;
  // One block holds the node, the name and a closing zero, which is why the accessors find the
  // name right behind the struct. Fields not listed start as zero.
  auto* node = new (::operator new(sizeof(KestroVfsPath) + name.size() + 1)) KestroVfsPath{
      .parent = parent ? kestro_vfs_path_ref(parent) : nullptr,
      .ref_count = 1,
      .hash = seed + static_cast<uint32_t>(std::hash<std::string_view>{}(name)),
      .name_length = static_cast<uint32_t>(name.size()),
      .in_trash = in_trash,
  };
  *std::copy(name.begin(), name.end(), reinterpret_cast<char*>(node + 1)) = '\0';
  return node;
}

// The roots last as long as the process, so a path that outlives the library stays valid and comparable.
KestroVfsPath* local_root() {
  static KestroVfsPath* const root = new_node(nullptr, "/", false);
  return root;
}

KestroVfsPath* trash_root() {
  static KestroVfsPath* const root = new_node(nullptr, "/", true);
  return root;
}

// Holds a reference, and through it the chain of shared nodes up to the root.
KestroVfsPath* home_node = nullptr;

// The parent must be marked above_home, otherwise the walk runs past the root into null. With the
// home folder /home/user, "/" gives the node "home" and "/home" gives "user".
KestroVfsPath* shared_child(const KestroVfsPath* parent) {
  KestroVfsPath* node = home_node;
  while (node->parent != parent) node = node->parent;
  return node;
}

void mark_above_home(bool above_home) {
  // Starts above the home node, which has no shared child itself. For /home/user it marks "/home"
  // and "/".
  for (KestroVfsPath* node = home_node->parent; node; node = node->parent) node->above_home = above_home;
}

glue::Ref<KestroVfsPath> from_file_name(KestroVfsPath* root, std::string_view name) {
  return _kestro_vfs_path_new_relative(root, kestro_vfs_canonicalize_filename(name));
}

// A file of another machine is not the local file of that name.
bool is_this_host(const char* host) {
  return !host || g_ascii_strcasecmp(host, "localhost") == 0 ||
         g_ascii_strcasecmp(host, g_get_host_name()) == 0;
}

glue::Ref<KestroVfsPath> from_file_uri(KestroVfsPath* root, const char* uri) {
  char* host = nullptr;
  // Undoes the percent escapes, and gives null for anything that is not a valid file URI,
  // including a relative file name.
  const auto name = glue::own(g_filename_from_uri(uri, &host, nullptr));
  const auto owned_host = glue::own(host);
  return name && is_this_host(host) ? from_file_name(root, name.get()) : nullptr;
}

glue::Ref<KestroVfsPath> from_identifier(const char* identifier) {
  constexpr std::string_view kTrash = "trash:";
  if (*identifier == '/') return from_file_name(local_root(), identifier);
  if (!std::string_view(identifier).starts_with(kTrash)) return from_file_uri(local_root(), identifier);
  const char* rest = identifier + kTrash.size();
  return from_file_uri(trash_root(), ("file:/" + std::string(rest + strspn(rest, "/"))).c_str());
}

bool is_safe_in_uri(char byte) {
  // The slash is kept as the separator. The percent sign is absent, so one in a name is written as
  // %25 and survives the way back.
  return g_ascii_isalnum(byte) || std::string_view("!$&'()*+,-./:=_~@").find(byte) != std::string_view::npos;
}

void append_uri(std::string& text, const KestroVfsPath* path) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  text += path->in_trash ? "trash://" : "file://";
  // The byte is unsigned so that its upper half stays within 0 to 15 as an index: 0xC3 becomes
  // "%C3", and a space "%20".
  for (const unsigned char byte : kestro_vfs_path_dup_string(path)) {
    if (is_safe_in_uri(static_cast<char>(byte)))
      text += static_cast<char>(byte);
    else
      text.append({'%', kDigits[byte >> 4], kDigits[byte & 15]});
  }
}

gssize copy_to_buffer(const std::string& text, char* buffer, size_t size, const char* complaint,
                      GError** error) {
  // The closing zero needs a byte too: a text of 4 bytes fits a buffer of 5 and returns 5, but
  // fails with a buffer of 4.
  if (text.size() >= size) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_NAMETOOLONG, complaint);
    return -1;
  }
  memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<gssize>(text.size() + 1);
}

}  // namespace

GType kestro_vfs_path_get_type() {
  static const GType type = glue::register_refcounted<KestroVfsPath>("KestroVfsPath");
  return type;
}

GType kestro_vfs_path_list_get_type() {
  static const GType type = glue::register_boxed<KestroVfsPathList>("KestroVfsPathList");
  return type;
}

void _kestro_vfs_path_init() {
  g_return_if_fail(home_node == nullptr);
  home_node = from_file_name(local_root(), g_get_home_dir()).release();
  // Marked only once home_node is set, because _kestro_vfs_path_child follows a mark straight to
  // shared_child, which reads home_node.
  mark_above_home(true);
}

void _kestro_vfs_path_shutdown() {
  g_return_if_fail(home_node != nullptr);
  // The marks go first. The roots and any path still held outlive this call, and a mark left on
  // them would lead shared_child to a null home_node.
  mark_above_home(false);
  kestro_vfs_path_unref(std::exchange(home_node, nullptr));
}

void kestro_vfs_path_unref(KestroVfsPath* path) {
  // Freeing a node gives up its reference to the parent, so the loop moves on to that parent until
  // a node is still in use. A loop keeps the stack flat however deep the path is. Null is
  // accepted.
  while (path && path->ref_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
    ::operator delete(std::exchange(path, path->parent));
}

glue::Ref<KestroVfsPath> _kestro_vfs_path_child(KestroVfsPath* parent, std::string_view name) {
  // Only a marked parent can have a shared child, so other parents skip the search. Elsewhere each
  // call makes a new node, even for a name asked for before.
  if (parent->above_home) {
    KestroVfsPath* shared = shared_child(parent);
    if (kestro_vfs_path_get_name_view(shared) == name) return glue::retain(shared);
  }
  return glue::adopt(new_node(parent, name, parent->in_trash));
}

glue::Ref<KestroVfsPath> _kestro_vfs_path_new_relative(KestroVfsPath* parent, std::string_view text) {
  auto path = glue::retain(parent);
  while (!text.empty()) {
    const std::string_view name = glue::cut(text, '/');
    // Empty pieces come from leading, doubled or trailing slashes and are skipped. "." and ".."
    // would become ordinary names here, so from_file_name canonicalizes its text first. An empty
    // text gives the parent itself.
    if (!name.empty()) path = _kestro_vfs_path_child(path.get(), name);
  }
  return path;
}

glue::Ref<KestroVfsPath> kestro_vfs_path_new(const char* identifier, GError** error) {
  g_return_val_if_fail(identifier != nullptr, nullptr);
  auto path = from_identifier(identifier);
  if (!path) {
    // The identifier may hold arbitrary bytes, while an error message has to be UTF-8.
    g_set_error(error, G_CONVERT_ERROR, G_CONVERT_ERROR_BAD_URI, _("The URI \"%s\" is invalid"),
                glue::own(g_utf8_make_valid(identifier, -1)).get());
  }
  return path;
}

glue::Ref<KestroVfsPath> kestro_vfs_path_get_for_home() {
  g_return_val_if_fail(home_node != nullptr, nullptr);
  return glue::retain(home_node);
}

glue::Ref<KestroVfsPath> kestro_vfs_path_get_for_root() {
  return glue::retain(local_root());
}

glue::Ref<KestroVfsPath> kestro_vfs_path_get_for_trash() {
  return glue::retain(trash_root());
}

glue::Ref<KestroVfsPath> kestro_vfs_path_relative(KestroVfsPath* parent, const char* name) {
  g_return_val_if_fail(parent != nullptr, nullptr);
  g_return_val_if_fail(name != nullptr, nullptr);
  g_return_val_if_fail(*name != '\0', nullptr);
  // A single node named "a/b" would print like two nested ones but never compare equal to them.
  g_return_val_if_fail(strchr(name, '/') == nullptr, nullptr);
  return _kestro_vfs_path_child(parent, name);
}

bool kestro_vfs_path_is_home(const KestroVfsPath* path) {
  g_return_val_if_fail(path != nullptr, false);
  // Comparing addresses is enough for paths built after _kestro_vfs_path_init, since descending
  // from the root by the same names arrives at the shared node.
  return path == home_node;
}

bool kestro_vfs_path_is_ancestor(const KestroVfsPath* path, const KestroVfsPath* ancestor) {
  g_return_val_if_fail(path != nullptr, false);
  g_return_val_if_fail(ancestor != nullptr, false);
  while ((path = path->parent)) {
    if (kestro_vfs_path_equal(path, ancestor)) return true;
  }
  return false;
}

bool kestro_vfs_path_equal(const KestroVfsPath* a, const KestroVfsPath* b) {
  // Each root exists once, so equal chains meet there at the latest.
  for (; a != b; a = a->parent, b = b->parent) {
    // Differing hashes settle most unequal pairs at the first node. A root that is not the very
    // same node as the other side has no equal, and null equals only null.
    if (!a || !b || !a->parent || a->hash != b->hash) return false;
    if (kestro_vfs_path_get_name_view(a) != kestro_vfs_path_get_name_view(b)) return false;
  }
  return true;
}

std::string kestro_vfs_path_dup_string(const KestroVfsPath* path) {
  g_return_val_if_fail(path != nullptr, "");
  size_t end = 0;
  for (const KestroVfsPath* node = path; node->parent; node = node->parent) end += 1 + node->name_length;
  // Filled with slashes, so only the names need writing. "/home/user" takes 5 + 5 = 10 bytes, and
  // a root, whose sum is 0, still gets its single "/".
  std::string text(std::max<size_t>(end, 1), '/');
  for (const KestroVfsPath* node = path; node->parent; node = node->parent) {
    // Fills from the back, as the chain runs from the last name upwards: for "/home/user" end
    // drops from 10 to 5 and "user" lands at 6, then to 0 and "home" lands at 1.
    end -= 1 + node->name_length;
    std::copy_n(kestro_vfs_path_get_name(node), node->name_length, &text[end + 1]);
  }
  return text;
}

std::string kestro_vfs_path_dup_uri(const KestroVfsPath* path) {
  g_return_val_if_fail(path != nullptr, "");
  std::string uri;
  append_uri(uri, path);
  return uri;
}

std::string kestro_vfs_path_dup_display_name(const KestroVfsPath* path) {
  g_return_val_if_fail(path != nullptr, "");
  // Bytes that do not convert are replaced, so the result is for showing and may not lead back to
  // the file.
  return glue::take_string(g_filename_display_name(kestro_vfs_path_get_name(path)));
}

gssize kestro_vfs_path_to_string(const KestroVfsPath* path, char* buffer, size_t bufsize, GError** error) {
  g_return_val_if_fail(buffer != nullptr && bufsize > 0, -1);
  return copy_to_buffer(kestro_vfs_path_dup_string(path), buffer, bufsize,
                        _("Path too long to fit into buffer"), error);
}

gssize kestro_vfs_path_to_uri(const KestroVfsPath* path, char* buffer, size_t bufsize, GError** error) {
  g_return_val_if_fail(buffer != nullptr && bufsize > 0, -1);
  return copy_to_buffer(kestro_vfs_path_dup_uri(path), buffer, bufsize, _("URI too long to fit into buffer"),
                        error);
}

glue::Ref<KestroVfsPath> _kestro_vfs_path_translate(KestroVfsPath* path, KestroVfsPathScheme scheme,
                                                    GError** error) {
  if (kestro_vfs_path_get_scheme(path) == scheme) return glue::retain(path);
  const auto name = _kestro_vfs_path_translate_dup_string(path, scheme, error);
  return name ? kestro_vfs_path_new(*name, error) : nullptr;
}

std::optional<std::string> _kestro_vfs_path_translate_dup_string(KestroVfsPath* path,
                                                                 KestroVfsPathScheme scheme, GError** error) {
  if (kestro_vfs_path_get_scheme(path) == scheme) return kestro_vfs_path_dup_string(path);
  // The schemes differ here, so a request for a local file can only come from a trash path. The
  // opposite direction fails with EINVAL.
  if (scheme == KESTRO_VFS_PATH_SCHEME_FILE) return kestro_vfs_io_trash_resolve_local(path, error);
  _kestro_vfs_set_g_error_from_errno(error, EINVAL);
  return std::nullopt;
}

std::optional<KestroVfsPathList> kestro_vfs_path_list_from_string(std::string_view text, GError** error) {
  KestroVfsPathList paths;
  // Some programs count the closing zero as part of their selection data.
  text = text.substr(0, text.find('\0'));
  while (!text.empty()) {
    std::string_view line = glue::cut(text, '\n');
    if (line.starts_with('#')) continue;
    // Cutting at the carriage return accepts lines that end in CR LF as well as in LF alone.
    const std::string identifier(glue::trim(glue::cut(line, '\r')));
    if (identifier.empty()) continue;
    paths.push_back(kestro_vfs_path_new(identifier, error));
    // The error is already set by kestro_vfs_path_new. A text without any entries is no failure
    // and gives an empty list.
    if (!paths.back()) return std::nullopt;
  }
  return paths;
}

std::optional<KestroVfsPathList> kestro_vfs_path_list_from_string(const char* text_or_null, GError** error) {
  // The explicit view selects the overload that parses, where a plain pointer would call this one
  // again.
  return kestro_vfs_path_list_from_string(std::string_view(glue::or_empty(text_or_null)), error);
}

std::string kestro_vfs_path_list_to_string(const KestroVfsPathList& paths) {
  std::string text;
  for (const auto& path : paths) {
    if (!text.empty()) text += '\n';
    // Escaping writes a newline within a name as %0A, so each line holds exactly one path.
    append_uri(text, path.get());
  }
  return text;
}

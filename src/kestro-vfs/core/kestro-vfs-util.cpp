/*
 * Rewrites file names, URI text and sizes, and changes a file's execute bit or one key of a
 * desktop entry. The last two meet in launcher trust: marking a file executable changes its mode
 * first and then trusts the launcher, while setting a key reads the launcher, writes the new text
 * and renews the trust that it had before. Writing prefers an atomic replacement and falls back to
 * the file itself where permissions forbid one.
 */
#include "kestro-vfs/core/kestro-vfs-util.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unicode/uspoof.h>
#include <unistd.h>

#include "glue/cut.h"
#include "glue/fd.h"
#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-errors.h"
#include "kestro-vfs/core/kestro-vfs-launcher.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "libmivo4util/mivo-atomic-file.h"
#include "libmivo4util/mivo-utils.h"

namespace {

// The byte that the two hexadecimal digits at the start of the text stand for, or -1.
int decode_hex_pair(std::string_view text) {
  // Text that is too short counts as malformed, so an escape cut off at the end, such as "%4", is
  // refused like one with a wrong digit.
  if (text.size() < 2 || !g_ascii_isxdigit(text[0]) || !g_ascii_isxdigit(text[1])) return -1;
  return g_ascii_xdigit_value(text[0]) * 16 + g_ascii_xdigit_value(text[1]);
}

// Goes through the user's languages by preference and takes the first in which the entry already
// has the key. With "de_DE" before "de" and just "Name[de]" in the file, that is "Name[de]";
// without a match it is the plain key, so no translation is added.
std::string key_in_users_language(GKeyFile* entry, const char* key) {
  for (const char* const* language = g_get_language_names(); *language; ++language) {
    std::string localized = glue::format("%s[%s]", key, *language);
    if (g_key_file_has_key(entry, G_KEY_FILE_DESKTOP_GROUP, localized.c_str(), nullptr)) return localized;
  }
  return key;
}

}  // namespace

std::string kestro_vfs_canonicalize_filename(std::string_view filename) {
  const bool absolute = filename.starts_with('/');
  const bool final_slash = filename.ends_with('/');

  // Every component in the result is followed by a slash. ".." cannot undo anything before `fixed`.
  std::string result(absolute ? "/" : "");
  result.reserve(filename.size() + 1);
  // For an absolute name this protects the root, so "/.." gives "/". For a relative one it moves
  // past each "../" that has to stay: "../../a" keeps both, while "a/../b" becomes "b".
  size_t fixed = result.size();
  while (!filename.empty()) {
    const std::string_view name = glue::cut(filename, '/');
    if (name.empty() || name == ".") continue;
    if (name != "..") {
      result.append(name).push_back('/');
    } else if (result.size() > fixed) {
      // The search starts before the component's own slash. If that component was the first of a
      // relative name, rfind() finds nothing and npos + 1 wraps to 0, which empties the result.
      result.resize(result.rfind('/', result.size() - 2) + 1);
    } else if (!absolute) {
      fixed = result.append("../").size();
    }
  }
  if (!final_slash && result.size() > 1) result.pop_back();
  return result;
}

// The set of characters is given with its length, since as a C string it would end before the zero
// byte.
bool _kestro_vfs_is_entry_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::optional<std::string> kestro_vfs_expand_filename(const char* filename, GError** error) {
  g_return_val_if_fail(filename != nullptr, std::nullopt);
  if (*filename == '\0') {
    _kestro_vfs_set_g_error_invalid(error, _("Invalid path"));
    return std::nullopt;
  }
  if (*filename != '~') return filename;

  const char* rest = filename + strcspn(filename, "/");
  const std::string user(filename + 1, rest);
  const char* home = mivo_get_homedir();
  if (!user.empty()) {
    const passwd* entry = getpwnam(user.c_str());
    if (!entry) {
      g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Unknown user \"%s\""), user.c_str());
      return std::nullopt;
    }
    // This points into a record of the C library that a later lookup may overwrite, so the path is
    // built from it at once.
    home = entry->pw_dir;
  }
  return glue::take_string(g_build_filename(home, rest, nullptr));
}

std::string kestro_vfs_confusable_skeleton(std::string_view text) {
  // The checker is read-only once made, and may serve several threads.
  static USpoofChecker* const checker = [] {
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* made = uspoof_open(&status);
    return U_SUCCESS(status) ? made : nullptr;
  }();
  if (!checker || text.size() > INT32_MAX) return std::string(text);
  std::string skeleton(text.size() * 2 + 16, '\0');
  // A first try that overflows reports the length it needs, and the second runs with exactly that.
  // U_SUCCESS() accepts warnings too, such as the one for a result that leaves no room for a
  // terminator.
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        uspoof_getSkeletonUTF8(checker, 0, text.data(), static_cast<int32_t>(text.size()), skeleton.data(),
                               static_cast<int32_t>(skeleton.size()), &status);
    if (U_SUCCESS(status)) return skeleton.substr(0, length);
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
    skeleton.resize(length);
  }
  return std::string(text);
}

// The limits themselves belong to the smaller unit: 1024 gives "1024 B", and 1536 gives "1.5 kB".
std::string kestro_vfs_humanize_size(gint64 size) {
  const auto bytes = static_cast<double>(size);
  if (size > 1 << 30) return glue::format("%0.1f GB", bytes / (1 << 30));
  if (size > 1 << 20) return glue::format("%0.1f MB", bytes / (1 << 20));
  if (size > 1 << 10) return glue::format("%0.1f kB", bytes / (1 << 10));
  return glue::format("%lu B", static_cast<unsigned long>(size));
}

std::optional<std::string> _kestro_vfs_unescape_uri_string(std::string_view text,
                                                           std::string_view illegal_characters,
                                                           bool ascii_must_not_be_escaped, GError** error) {
  std::string result;
  for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    if (text[i] != '%') {
      result += text[i];
      continue;
    }
    const int byte = decode_hex_pair(text.substr(i + 1));
    // Both -1 for a malformed pair and an escaped zero end here. With the ASCII rule on, "%41" is
    // refused and "%C3" passes. Illegal characters are looked for among decoded bytes alone; a
    // literal one is copied above.
    if (byte <= 0 || (ascii_must_not_be_escaped && byte >= 32 && byte <= 127) ||
        illegal_characters.find(static_cast<char>(byte)) != std::string_view::npos) {
      g_set_error_literal(error, G_CONVERT_ERROR, G_CONVERT_ERROR_BAD_URI, _("Invalidly escaped characters"));
      return std::nullopt;
    }
    result += static_cast<char>(byte);
    // Skips the two digits. The decoded byte is not looked at again, so "%2541" gives "%41" and
    // not "A".
    i += 2;
  }
  return result;
}

bool kestro_vfs_set_executable(const std::string& filename, GError** error) {
  struct stat status;
  // The mask drops the file type and keeps the set-id and sticky bits: 0644 becomes 0744.
  if (stat(filename.c_str(), &status) != 0 ||
      chmod(filename.c_str(), (status.st_mode & 07777) | S_IXUSR) != 0) {
    _kestro_vfs_set_g_error_from_errno_format(
        error, errno, _("Failed to change the permissions of \"%s\""),
        glue::take_string(g_filename_display_name(filename.c_str())).c_str());
    return false;
  }
  // The monitor does not watch for changes of mode.
  if (const auto path = kestro_vfs_path_new(filename, nullptr))
    kestro_vfs_monitor_feed(KESTRO_VFS_MONITOR_EVENT_CHANGED, path.get());
  return true;
}

bool kestro_vfs_mark_executable(const std::string& filename, GError** error) {
  // This goes first because the system lets just the owner or a privileged process change a mode;
  // a refusal here returns before any trust is given.
  if (!kestro_vfs_set_executable(filename, error)) return false;
  if (g_str_has_suffix(filename.c_str(), ".desktop")) {
    if (const auto launcher = kestro_vfs_launcher_read(filename, nullptr))
      kestro_vfs_launcher_trust(*launcher);
  }
  return true;
}

namespace {

// A failure half way puts the old content back, as far as the disk lets it.
bool write_in_place(const std::string& filename, std::string_view data, std::string_view old_data,
                    GError** error) {
  glue::Fd file(open(filename.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (file && file.write_all(data) && (fsync(file.get()) == 0 || errno == EINVAL) && file.close())
    return true;
  // Saved now, since the calls that restore the old content may change errno.
  const int reason = errno;
  if (file && ftruncate(file.get(), 0) == 0 && lseek(file.get(), 0, SEEK_SET) == 0)
    (void)file.write_all(old_data);
  glue::set_errno_error(error, reason, _("Unable to write to file %s"),
                        glue::take_string(g_filename_display_name(filename.c_str())).c_str());
  return false;
}

// The text that was written, or nothing.
std::optional<std::string> set_value(const std::string& filename, const std::string* content, const char* key,
                                     const char* value, GError** error, bool translated) {
  // Replacing a file needs no right to the file itself, but a write-protected one is meant to stay.
  if (!content || access(filename.c_str(), W_OK) != 0) {
    _kestro_vfs_set_g_error_from_current_errno(error);
    return std::nullopt;
  }

  const auto entry = glue::own(g_key_file_new());
  // Without these flags, saving would lose the comments and the translations into other languages.
  if (!g_key_file_load_from_data(entry.get(), content->data(), content->size(),
                                 G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS, error))
    return std::nullopt;
  // Setting a key would otherwise create the missing group and turn any key file into a desktop
  // entry.
  if (!g_key_file_has_group(entry.get(), G_KEY_FILE_DESKTOP_GROUP)) {
    _kestro_vfs_set_g_error_invalid(error, _("Invalid desktop file"));
    return std::nullopt;
  }

  g_key_file_set_string(entry.get(), G_KEY_FILE_DESKTOP_GROUP,
                        translated ? key_in_users_language(entry.get(), key).c_str() : key, value);
  std::string data = glue::take_string(g_key_file_to_data(entry.get(), nullptr, nullptr));
  MivoAtomicFile file(filename);
  file.name_only_the_file_in_errors();
  // Kept apart from the caller's error, because a refused permission is not final: it leads to
  // writing in place.
  glue::Error failure;
  if (file.open(failure.out()))
    return file.write(data, error) && file.commit(error) ? std::optional(std::move(data)) : std::nullopt;
  if (!failure.matches(G_FILE_ERROR, G_FILE_ERROR_ACCES) &&
      !failure.matches(G_FILE_ERROR, G_FILE_ERROR_PERM)) {
    failure.propagate(error);
    return std::nullopt;
  }
  // The user may write the file but not its folder, so no sibling can take its place: it is written where
  // it is, which a failure half way would leave cut short.
  return write_in_place(filename, data, *content, error) ? std::optional(std::move(data)) : std::nullopt;
}

}  // namespace

bool _kestro_vfs_desktop_file_set_value(const std::string& filename, const char* key, const char* value,
                                        GError** error, bool translated) {
  const auto before = kestro_vfs_launcher_read(filename, nullptr);
  const auto written = set_value(filename, before ? &before->text : nullptr, key, value, error, translated);
  if (!written) return false;
  // A launcher that the user trusted stays trusted through what the user changes in it here, and only that.
  if (kestro_vfs_launcher_is_trusted(*before)) {
    const auto after = kestro_vfs_launcher_read(filename, nullptr);
    // Had another program changed the file since the write, the texts would differ and the trust
    // would not be renewed.
    if (after && after->text == *written) kestro_vfs_launcher_trust(*after);
  }
  return true;
}

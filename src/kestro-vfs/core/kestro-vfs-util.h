// File names, sizes and desktop entries as text.
#pragma once

#include <glib.h>

#include <optional>
#include <string>
#include <string_view>

// Resolves "." and ".." and repeated slashes without looking at the file system. A final slash stays.
std::string kestro_vfs_canonicalize_filename(std::string_view filename);

// Whether the name can only mean something that lies directly inside a folder.
bool _kestro_vfs_is_entry_name(std::string_view name);

// Replaces a leading "~" or "~user" by that home folder.
[[nodiscard]] std::optional<std::string> kestro_vfs_expand_filename(const char* filename, GError** error);

// The text with each character replaced by the one that it is most easily taken for, as Unicode's
// confusables list them: Cyrillic "р" becomes "p", Lisu "ꓸ" a full stop. Only for comparing: "m" becomes
// "rn" too. Invalid UTF-8 comes back as it is.
std::string kestro_vfs_confusable_skeleton(std::string_view text);

// Such as "512 B" or "1.5 MB".
std::string kestro_vfs_humanize_size(gint64 size);

// Decodes percent escapes. Refuses a malformed one, an escaped zero, an escaped illegal character and, when
// asked to, escaped printable ASCII.
[[nodiscard]] std::optional<std::string> _kestro_vfs_unescape_uri_string(std::string_view text,
                                                                         std::string_view illegal_characters,
                                                                         bool ascii_must_not_be_escaped,
                                                                         GError** error);

// Gives the owner the execute bit, as "chmod u+x" does, and tells the file monitor. A link passes it on to
// its target.
[[nodiscard]] bool kestro_vfs_set_executable(const std::string& filename, GError** error);

// The same for a file that the user has just written: a launcher becomes trusted as it now is. Another
// user's file is left as it is.
[[nodiscard]] bool kestro_vfs_mark_executable(const std::string& filename, GError** error);

// Sets one key of a desktop entry: a translated key in the user's language if the entry has it in that
// language, any other key as it is named. The file is replaced atomically.
[[nodiscard]] bool _kestro_vfs_desktop_file_set_value(const std::string& filename, const char* key,
                                                      const char* value, GError** error,
                                                      bool translated = true);

// Settings and description files in the ini-style "rc" syntax: groups of keys, with translated values.
//
// A null group names the default group, which holds the entries before the first header. After opening,
// the file's last group is current: set the group before reading.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glue/ref.h"
#include "libmivo4util/mivo-resource.h"

class MivoRc;

// Flushes and frees. Call it when the outcome matters; otherwise the handle closes itself.
bool mivo_rc_close(MivoRc* rc, GError** error = nullptr);
GLUE_OWNED(MivoRc, mivo_rc_close);

// One file. Null when it cannot be read; if it is not a regular file, a writable rc starts out empty.
[[nodiscard]] glue::Owned<MivoRc> mivo_rc_simple_open(const char* filename, bool readonly);

// A read-only rc over text that is already in memory.
[[nodiscard]] glue::Owned<MivoRc> mivo_rc_simple_from_text(std::string_view text);

// The user's copy of a resource on top of every system copy. Changes go to the user's copy only.
[[nodiscard]] glue::Owned<MivoRc> mivo_rc_config_open(MivoResourceType type, const char* resource,
                                                      bool readonly);

// Replaces the file atomically if anything changed. On failure the file is untouched and the rc stays
// dirty; the reason goes to `error`, or to the log as a critical message when `error` is null.
bool mivo_rc_flush(MivoRc* rc, GError** error = nullptr);

// Marks the rc clean, so that it is not written. The changes stay in memory.
void mivo_rc_rollback(MivoRc* rc);

bool mivo_rc_is_dirty(const MivoRc* rc);
bool mivo_rc_is_readonly(const MivoRc* rc);
const char* mivo_rc_get_locale(const MivoRc* rc);

// In file order; the default group comes first, as "[NULL]".
std::vector<std::string> mivo_rc_get_groups(const MivoRc* rc);
std::optional<std::vector<std::string>> mivo_rc_get_entries(const MivoRc* rc, const char* group);

const char* mivo_rc_get_group(const MivoRc* rc);
bool mivo_rc_has_group(const MivoRc* rc, const char* group);
void mivo_rc_set_group(MivoRc* rc, const char* group);
void mivo_rc_delete_group(MivoRc* rc, const char* group);

bool mivo_rc_has_entry(const MivoRc* rc, const char* key);
void mivo_rc_delete_entry(MivoRc* rc, const char* key);

// Returned strings belong to the rc and last until that entry changes.
const char* mivo_rc_read_entry(const MivoRc* rc, const char* key, const char* fallback = nullptr);
const char* mivo_rc_read_entry_untranslated(const MivoRc* rc, const char* key,
                                            const char* fallback = nullptr);
bool mivo_rc_read_bool_entry(const MivoRc* rc, const char* key, bool fallback);
int mivo_rc_read_int_entry(const MivoRc* rc, const char* key, int fallback);
std::optional<std::vector<std::string>> mivo_rc_read_list_entry(const MivoRc* rc, const char* key,
                                                                const char* delimiter = ",");

// These do nothing on a read-only rc.
void mivo_rc_write_entry(MivoRc* rc, const char* key, const char* value);
void mivo_rc_write_bool_entry(MivoRc* rc, const char* key, bool value);
void mivo_rc_write_int_entry(MivoRc* rc, const char* key, int value);
void mivo_rc_write_list_entry(MivoRc* rc, const char* key, const std::vector<std::string>& value,
                              const char* delimiter = ",");

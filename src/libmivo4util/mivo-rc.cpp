/*
 * Forwards the settings calls to the virtual methods of MivoRc. A null rc or key is logged and
 * answered with a neutral value or the fallback. The typed readers and writers convert from and to
 * text and go through mivo_rc_read_entry and mivo_rc_write_entry, so they share the translations
 * and the read-only check. Entry calls act on the group chosen with mivo_rc_set_group, and changes
 * are saved by a flush or a close.
 */
#include <cerrno>
#include <cstdlib>

#include "glue/text.h"
#include "libmivo4util/mivo-rc-private.h"

bool mivo_rc_close(MivoRc* rc, GError** error) {
  g_return_val_if_fail(rc != NULL, false);
  // The temporary owner deletes rc even when the flush fails, so the pointer must not be used
  // again and unsaved changes are gone.
  return std::unique_ptr<MivoRc>(rc)->flush(error);
}

bool mivo_rc_flush(MivoRc* rc, GError** error) {
  g_return_val_if_fail(rc != NULL, false);
  return rc->flush(error);
}

void mivo_rc_rollback(MivoRc* rc) {
  g_return_if_fail(rc != NULL);
  // In MivoRcSimple this only clears the dirty flag: changed values stay in memory, and after
  // another change flush writes them too.
  rc->rollback();
}

bool mivo_rc_is_dirty(const MivoRc* rc) {
  g_return_val_if_fail(rc != NULL, false);
  return !rc->is_readonly() && rc->is_dirty();
}

bool mivo_rc_is_readonly(const MivoRc* rc) {
  g_return_val_if_fail(rc != NULL, false);
  return rc->is_readonly();
}

const char* mivo_rc_get_locale(const MivoRc* rc) {
  g_return_val_if_fail(rc != NULL, nullptr);
  return rc->locale() ? rc->locale() : "C";
}

std::vector<std::string> mivo_rc_get_groups(const MivoRc* rc) {
  g_return_val_if_fail(rc != NULL, MivoRc::Names());
  return rc->get_groups();
}

std::optional<std::vector<std::string>> mivo_rc_get_entries(const MivoRc* rc, const char* group) {
  g_return_val_if_fail(rc != NULL, std::nullopt);
  return rc->get_entries(group);
}

const char* mivo_rc_get_group(const MivoRc* rc) {
  g_return_val_if_fail(rc != NULL, nullptr);
  return rc->get_group();
}

bool mivo_rc_has_group(const MivoRc* rc, const char* group) {
  g_return_val_if_fail(rc != NULL, false);
  return rc->has_group(group);
}

void mivo_rc_set_group(MivoRc* rc, const char* group) {
  g_return_if_fail(rc != NULL);
  rc->set_group(group);
}

void mivo_rc_delete_group(MivoRc* rc, const char* group) {
  g_return_if_fail(rc != NULL);
  rc->delete_group(group);
}

bool mivo_rc_has_entry(const MivoRc* rc, const char* key) {
  g_return_val_if_fail(rc != NULL, false);
  g_return_val_if_fail(key != NULL, false);
  // The plain value is enough, since a translation is not stored without one. An empty value
  // counts as present.
  return rc->read_entry(key, false) != nullptr;
}

void mivo_rc_delete_entry(MivoRc* rc, const char* key) {
  g_return_if_fail(rc != NULL);
  g_return_if_fail(key != NULL);
  rc->delete_entry(key);
}

const char* mivo_rc_read_entry(const MivoRc* rc, const char* key, const char* fallback) {
  g_return_val_if_fail(rc != NULL, fallback);
  g_return_val_if_fail(key != NULL, fallback);
  const char* value = rc->read_entry(key, true);
  return value ? value : fallback;
}

const char* mivo_rc_read_entry_untranslated(const MivoRc* rc, const char* key, const char* fallback) {
  g_return_val_if_fail(rc != NULL, fallback);
  g_return_val_if_fail(key != NULL, fallback);
  const char* value = rc->read_entry(key, false);
  return value ? value : fallback;
}

bool mivo_rc_read_bool_entry(const MivoRc* rc, const char* key, bool fallback) {
  const char* value = mivo_rc_read_entry(rc, key);
  if (!value) return fallback;
  const auto is = [value](const char* word) { return g_ascii_strcasecmp(value, word) == 0; };
  // A value that is none of these words, such as "1" or "off", is false; the fallback serves only
  // a missing entry.
  return is("on") || is("true") || is("yes");
}

int mivo_rc_read_int_entry(const MivoRc* rc, const char* key, int fallback) {
  const char* value = mivo_rc_read_entry(rc, key);
  if (!value) return fallback;
  // strtol reports a number out of range through errno but never clears it, so an old error would
  // look like a new one. Trailing text is ignored: "12px" gives 12.
  errno = 0;
  const long number = strtol(value, nullptr, 10);
  return errno == 0 ? static_cast<int>(number) : fallback;
}

std::optional<std::vector<std::string>> mivo_rc_read_list_entry(const MivoRc* rc, const char* key,
                                                                const char* delimiter) {
  const char* value = mivo_rc_read_entry(rc, key);
  if (!value) return std::nullopt;
  return glue::split(value, delimiter ? delimiter : ",");
}

void mivo_rc_write_entry(MivoRc* rc, const char* key, const char* value) {
  g_return_if_fail(rc != NULL);
  g_return_if_fail(key != NULL);
  g_return_if_fail(value != NULL);
  // On a read-only rc the write is dropped without a message.
  if (!rc->is_readonly()) rc->write_entry(key, value);
}

void mivo_rc_write_bool_entry(MivoRc* rc, const char* key, bool value) {
  mivo_rc_write_entry(rc, key, value ? "true" : "false");
}

void mivo_rc_write_int_entry(MivoRc* rc, const char* key, int value) {
  mivo_rc_write_entry(rc, key, std::to_string(value).c_str());
}

void mivo_rc_write_list_entry(MivoRc* rc, const char* key, const std::vector<std::string>& value,
                              const char* delimiter) {
  // Reading the list back takes the same delimiter; null means a comma on both sides.
  mivo_rc_write_entry(rc, key, glue::join(value, delimiter ? delimiter : ",").c_str());
}

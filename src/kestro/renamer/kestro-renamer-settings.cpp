/*
 * Keeps the bulk renamer's memory in an rc file. One group holds the last mode and renamer by
 * name; each renamer also has a group of its own, called after its GType, so renaming such a type
 * loses its settings. Both directions pass through a string table that the renamer itself fills or
 * reads, so its keys mean nothing here. An rc file that cannot be opened yields the default choice
 * on loading and is skipped on saving.
 */
#include "kestro/renamer/kestro-renamer-settings.h"

#include "glue/glue.h"
#include "libmivo4util/mivo-rc.h"

GLUE_REFCOUNTED(GHashTable, g_hash_table_ref, g_hash_table_unref);

namespace {

constexpr const char* kResource = "Kestro/renamerrc";
constexpr const char* kGroup = "Configuration";
constexpr const char* kModeKey = "LastActiveMode";
constexpr const char* kRenamerKey = "LastActiveRenamer";

using Table = glue::Ref<GHashTable>;

Table new_table() {
  return glue::adopt(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
}

// The reference is taken once and never given back: the enum's value names are looked up through
// its class, which has to stay loaded.
GEnumClass* modes() {
  static auto* const klass = static_cast<GEnumClass*>(g_type_class_ref(KESTRO_TYPE_RENAMER_MODE));
  return klass;
}

void load_renamer(MivoRc* rc, KestroxRenamer* renamer) {
  const char* group = G_OBJECT_TYPE_NAME(renamer);
  const auto keys = mivo_rc_get_entries(rc, group);
  if (!keys) return;
  mivo_rc_set_group(rc, group);
  const Table settings = new_table();
  for (const std::string& key : *keys) {
    // Text that is not valid UTF-8 is left out of the table, so the renamer sees that key as
    // absent.
    const char* value = mivo_rc_read_entry_untranslated(rc, key.c_str(), "");
    if (g_utf8_validate(value, -1, nullptr))
      g_hash_table_replace(settings.get(), g_strdup(key.c_str()), g_strdup(value));
  }
  kestrox_renamer_load(renamer, settings.get());
}

}  // namespace

KestroRenamerChoice kestro_renamer_settings_load(const std::vector<glue::Ref<KestroxRenamer>>& renamers) {
  KestroRenamerChoice choice;
  const auto rc = mivo_rc_config_open(MIVO_RESOURCE_CONFIG, kResource, true);
  if (!rc) return choice;

  mivo_rc_set_group(rc.get(), kGroup);
  const char* mode_name = mivo_rc_read_entry_untranslated(rc.get(), kModeKey, "");
  if (const GEnumValue* mode = g_enum_get_value_by_name(modes(), mode_name))
    choice.mode = static_cast<KestroRenamerMode>(mode->value);

  // Kept as a string of its own, because the loop moves rc on to other groups. If no type name
  // matches, choice.renamer stays 0, the first in the list.
  const std::string last_renamer = mivo_rc_read_entry_untranslated(rc.get(), kRenamerKey, "");
  for (size_t i = 0; i < renamers.size(); ++i) {
    load_renamer(rc.get(), renamers[i].get());
    if (last_renamer == G_OBJECT_TYPE_NAME(renamers[i].get())) choice.renamer = static_cast<int>(i);
  }
  return choice;
}

void kestro_renamer_settings_save(KestroxRenamer* renamer, KestroRenamerMode mode) {
  auto rc = mivo_rc_config_open(MIVO_RESOURCE_CONFIG, kResource, false);
  if (!rc) return;
  const char* type_name = G_OBJECT_TYPE_NAME(renamer);
  mivo_rc_set_group(rc.get(), kGroup);
  // The mode must be a registered value of the enum, since g_enum_get_value gives null for others.
  mivo_rc_write_entry(rc.get(), kModeKey, g_enum_get_value(modes(), mode)->value_name);
  mivo_rc_write_entry(rc.get(), kRenamerKey, type_name);

  const Table settings = new_table();
  kestrox_renamer_save(renamer, settings.get());
  // Deleted first, so that a key which the renamer no longer saves does not live on beside the new
  // ones.
  mivo_rc_delete_group(rc.get(), type_name);
  mivo_rc_set_group(rc.get(), type_name);
  for (const char* key : glue::take_list<char>(g_hash_table_get_keys(settings.get())))
    mivo_rc_write_entry(rc.get(), key, static_cast<const char*>(g_hash_table_lookup(settings.get(), key)));

  glue::Error ignored;
  mivo_rc_close(rc.release(), ignored.out());
}

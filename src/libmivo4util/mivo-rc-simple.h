// One rc file in memory, with its parser and its writer.
#pragma once

#include <map>

#include "libmivo4util/mivo-ordered-map.h"
#include "libmivo4util/mivo-rc-private.h"

class MivoRcSimple final : public MivoRc {
 public:
  // Empty; nothing is read yet.
  MivoRcSimple(std::string filename, bool readonly);

  const std::string& filename() const { return filename_; }

  // False when the file cannot be read. Malformed lines are skipped.
  [[nodiscard]] bool parse();
  void parse(std::string_view text);

  bool flush(GError** error) override;
  void rollback() override { dirty_ = false; }
  bool is_dirty() const override { return dirty_; }
  bool is_readonly() const override { return readonly_; }
  const char* locale() const override;

  Names get_groups() const override { return groups_.names(); }
  std::optional<Names> get_entries(const char* group) const override;
  const char* get_group() const override;
  bool has_group(const char* group) const override;
  void set_group(const char* group) override;
  void delete_group(const char* group) override;

  const char* read_entry(const char* key, bool translated) const override;
  void write_entry(const char* key, const char* value) override;
  void delete_entry(const char* key) override;

 private:
  struct Value {
    std::string text;
    // How the file spelled it, if with escapes. Other programs know escapes that we do not ("\s", "\;"),
    // and writing those back from `text` would double their backslash.
    std::string spelling;
  };
  struct Entry {
    Value value;
    std::map<std::string, Value> translations;
  };
  using Group = MivoOrderedMap<Entry>;

  static Value parse_value(std::string_view rest);
  void parse_line(std::string_view line);
  void add_translation(std::string_view key, const std::string& locale, Value value);
  std::string to_text() const;

  std::string filename_;
  bool readonly_;
  bool dirty_ = false;
  std::string locale_;  // empty in the "C" locale
  MivoOrderedMap<Group> groups_;
  MivoOrderedMap<Group>::Item* current_;
};

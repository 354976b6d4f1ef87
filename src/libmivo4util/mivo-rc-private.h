// What the functions of mivo-rc.h dispatch to.
#pragma once

#include "libmivo4util/mivo-rc.h"

class MivoRc {
 public:
  using Names = std::vector<std::string>;

  virtual ~MivoRc() = default;

  // Reports failure through `error`, or to the log when that is null.
  virtual bool flush(GError** error) = 0;
  virtual void rollback() = 0;
  virtual bool is_dirty() const = 0;
  virtual bool is_readonly() const = 0;
  virtual const char* locale() const { return nullptr; }

  virtual Names get_groups() const = 0;
  virtual std::optional<Names> get_entries(const char* group) const = 0;
  virtual const char* get_group() const = 0;
  virtual bool has_group(const char* group) const = 0;
  virtual void set_group(const char* group) = 0;
  virtual void delete_group(const char* group) = 0;

  virtual const char* read_entry(const char* key, bool translated) const = 0;
  virtual void write_entry(const char* key, const char* value) = 0;
  virtual void delete_entry(const char* key) = 0;
};

// The half of the MIME database that tells types: the providers of all data directories, merged, and the
// one record of each type. Any thread may ask. The records that it returns live as long as it does.
#pragma once

#include <memory>
#include <mutex>

#include "glue/text.h"
#include "kestro-vfs/mime/kestro-vfs-mime-info.h"
#include "kestro-vfs/mime/kestro-vfs-mime-provider.h"

class KestroVfsMimeTypes {
 public:
  KestroVfsMimeTypes();

  // Resolves aliases. A name without exactly one slash is "application/octet-stream".
  KestroVfsMimeInfo* intern(const char* type);

  KestroVfsMimeInfo* for_name(const char* name);
  KestroVfsMimeInfo* for_name_lazily(const char* name);
  KestroVfsMimeInfo* for_data(std::string_view data);
  KestroVfsMimeInfo* for_file(const char* file_name, const char* name);

  std::vector<KestroVfsMimeInfo*> with_ancestors(KestroVfsMimeInfo* info);

  void invalidate_icon_names();

 private:
  using Globs = KestroVfsMimeProvider::Globs;
  using Matches = std::vector<KestroVfsMimeProvider::Match>;
  struct Content;

  // The matchers give a type name or null. They read only what never changes, and so need no lock.
  template <typename Lookup>
  const char* first_answer(Lookup lookup) const;
  template <typename Lookup>
  Globs first_globs(Lookup lookup) const;
  Globs match_suffix(const char* suffix) const;
  Globs match_name(const char* name) const;
  // The file's name, if known, is asked for the content's sake alone.
  Matches match_magic(std::string_view data, const char* name) const;
  const char* match_data(std::string_view data, const char* name) const;
  Content inspect_file(const char* file_name, const char* name) const;

  // Whether the type is the other or one of its descendants.
  bool is_a(const char* type, const char* ancestor);
  const char* choose_by_content(const Globs& candidates, const Content& content, const char* name);

  KestroVfsMimeInfo* intern_or_unknown(const char* type) { return type ? intern(type) : octet_stream_; }

  std::vector<std::unique_ptr<KestroVfsMimeProvider>> providers_;  // the user's first
  std::string stop_characters_;
  size_t max_data_extent_ = 0;
  KestroVfsMimeInfo* octet_stream_ = nullptr;
  KestroVfsMimeInfo* text_plain_ = nullptr;

  std::mutex lock_;  // for the two tables
  glue::StringMap<glue::Ref<KestroVfsMimeInfo>> infos_;
  glue::StringMap<KestroVfsMimeInfo*> by_extension_;
};

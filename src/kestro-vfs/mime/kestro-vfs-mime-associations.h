// The half of the MIME database that knows which applications open a type. It reads the lists of all
// "applications" folders when first asked and follows their changes. Any thread may ask; it has a lock of
// its own, so that loading applications never holds up a folder listing.
#pragma once

#include <functional>
#include <list>
#include <mutex>

#include "glue/source.h"
#include "kestro-vfs/mime/kestro-vfs-mime-application.h"
#include "kestro-vfs/mime/kestro-vfs-mime-lists.h"
#include "kestro-vfs/mime/kestro-vfs-mime-types.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"

class KestroVfsMimeAssociations {
 public:
  explicit KestroVfsMimeAssociations(KestroVfsMimeTypes& types) : types_(types) {}

  // Called without the lock, whenever the defaults or the applications may have changed. Set it first.
  void set_changed(std::function<void()> changed) { changed_ = std::move(changed); }

  KestroVfsMimeApplicationList applications(KestroVfsMimeInfo* info);
  glue::Ref<KestroVfsMimeApplication> default_application(KestroVfsMimeInfo* info);

  [[nodiscard]] bool set_default(KestroVfsMimeInfo* info, const std::string& desktop_id, GError** error);

  [[nodiscard]] glue::Ref<KestroVfsMimeApplication> add_launcher(KestroVfsMimeInfo* info, const char* name,
                                                                 const char* exec, GError** error);
  [[nodiscard]] bool remove_launcher(const char* desktop_id, GError** error);

 private:
  struct ListFile {
    std::string file_name;
    std::string_view group;  // the one that counts, or all
    KestroVfsMimeList entries;
    KestroVfsWatch watch;
  };
  using ListFiles = std::list<ListFile>;  // one per data directory, the user's first

  // All of these expect the lock to be held.
  void load_lists();
  void add_list(ListFiles& files, const std::string& file_name);
  std::string canonical_name(const std::string& type);
  std::optional<KestroVfsMimeList> read_list(const ListFile& file, GError** error);
  void reload(ListFile& file);
  std::vector<std::string> desktop_ids(KestroVfsMimeInfo* info);
  KestroVfsMimeApplication* find_application(const std::string& desktop_id);

  void launchers_changed();

  KestroVfsMimeTypes& types_;
  std::function<void()> changed_;
  std::mutex lock_;
  glue::StringMap<glue::Ref<KestroVfsMimeApplication>> applications_;  // by desktop id
  ListFiles defaults_;
  ListFiles caches_;
  glue::Source cleaner_timer_;
};

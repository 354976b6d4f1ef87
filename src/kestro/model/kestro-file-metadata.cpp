// A file's stored settings and its emblems.
#include <unistd.h>

#include <algorithm>

#include "glue/glue.h"
#include "kestro-vfs/system/kestro-vfs-user.h"
#include "kestro/model/kestro-file-monitor.h"
#include "kestro/model/kestro-file-private.h"

namespace {

constexpr const char* kEmblemLink = "emblem-symbolic-link";
constexpr const char* kEmblemNoRead = "emblem-noread";
constexpr const char* kEmblemNoWrite = "emblem-nowrite";
constexpr const char* kEmblemDesktop = "emblem-desktop";

// Each file that has used the store keeps it open.
KestroMetafile* metafile(KestroFile* file) {
  auto& store = kestro_file_extras(file).metafile;
  if (!store) store = kestro_metafile_get_default();
  return store.get();
}

const std::vector<std::string>& user_emblems(KestroFile* file) {
  auto& emblems = kestro_file_extras(file).emblems;
  if (!emblems) emblems = glue::split(kestro_file_get_metadata(file, KESTRO_METAFILE_KEY_EMBLEMS, ""), ";");
  return *emblems;
}

bool is_my_group(gid_t group) {
  const auto me =
      kestro_vfs_user_manager_get_user_by_id(kestro_vfs_user_manager_get_default().get(), geteuid());
  const KestroVfsGroupList& groups = kestro_vfs_user_get_groups(me.get());
  return std::any_of(groups.begin(), groups.end(),
                     [group](const auto& mine) { return kestro_vfs_group_get_id(mine.get()) == group; });
}

bool may_enter(const KestroVfsInfo* folder) {
  if (geteuid() == 0) return true;
  if (folder->uid == geteuid()) return folder->mode & KESTRO_VFS_FILE_MODE_USR_EXEC;
  const bool group_may = folder->mode & KESTRO_VFS_FILE_MODE_GRP_EXEC;
  const bool others_may = folder->mode & KESTRO_VFS_FILE_MODE_OTH_EXEC;
  if (group_may == others_may) return others_may;
  return is_my_group(folder->gid) ? group_may : others_may;
}

const char* access_emblem(KestroFile* file) {
  if (!kestro_file_is_readable(file)) return kEmblemNoRead;
  const KestroVfsInfo* info = kestro_file_peek_info(file);
  if (info->type == KESTRO_VFS_FILE_TYPE_DIRECTORY && !may_enter(info)) return kEmblemNoRead;
  if (!(info->flags & KESTRO_VFS_FILE_FLAGS_WRITABLE) && info->uid == geteuid()) return kEmblemNoWrite;
  return nullptr;
}

}  // namespace

void kestro_file_moved(const KestroFileMoves& moves) {
  if (moves.empty()) return;
  // A run of renames would otherwise open and check the database for each of them.
  static glue::Ref<KestroMetafile> store;
  static glue::Source release;
  if (!store) store = kestro_metafile_get_default();
  if (!release) release = glue::idle(G_PRIORITY_LOW, [] { store.reset(); });

  std::vector<KestroMetafileMove> metadata;
  for (const auto& [from, to, folder] : moves) metadata.push_back({from.get(), to.get(), folder});
  kestro_metafile_move(store.get(), metadata);
  kestro_file_monitor_files_moved(moves);
}

std::string kestro_file_get_metadata(KestroFile* file, KestroMetafileKey key,
                                     std::string_view default_value) {
  return kestro_metafile_fetch(metafile(file), kestro_file_get_path(file), key, default_value);
}

void kestro_file_set_metadata(KestroFile* file, KestroMetafileKey key, std::string_view value,
                              std::string_view default_value, KestroMetafileScope scopes) {
  kestro_metafile_store(metafile(file), kestro_file_get_path(file), key, value, default_value, scopes);
}

bool kestro_file_emblem_is_automatic(std::string_view name) {
  return name == kEmblemLink || name == kEmblemNoRead || name == kEmblemNoWrite || name == kEmblemDesktop;
}

std::vector<std::string> kestro_file_get_emblem_names(KestroFile* file) {
  std::vector<std::string> names;
  if (const char* emblem = access_emblem(file)) names.emplace_back(emblem);
  if (kestro_file_is_symlink(file)) names.emplace_back(kEmblemLink);
  const auto& chosen = user_emblems(file);
  names.insert(names.end(), chosen.begin(), chosen.end());
  return names;
}

void kestro_file_set_emblem_names(KestroFile* file, const std::vector<std::string>& names) {
  std::vector<std::string> chosen = names;
  std::erase_if(chosen, kestro_file_emblem_is_automatic);
  kestro_file_set_metadata(file, KESTRO_METAFILE_KEY_EMBLEMS, glue::join(chosen, ";"), "",
                           KESTRO_METAFILE_SCOPE_SELF);
  kestro_file_extras(file).emblems = std::move(chosen);
  kestro_file_emit_changed(file);
}

#include "kestro/model/kestro-file-order.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "kestro/model/kestro-file-measure.h"
#include "kestro/model/kestro-file-private.h"
#include "kestro/model/kestro-name-order.h"

namespace {

// A column sorts by a number of the record, by a text of the MIME type, or by a name alone.
using NumberKey = gint64 (*)(const KestroVfsInfo*);
using TypeKey = const char* (*)(KestroVfsMimeInfo*);

NumberKey number_key(KestroColumn column) {
  switch (column) {
    case KESTRO_COLUMN_DATE_ACCESSED: return [](const KestroVfsInfo* info) -> gint64 { return info->atime; };
    case KESTRO_COLUMN_DATE_MODIFIED: return [](const KestroVfsInfo* info) -> gint64 { return info->mtime; };
    case KESTRO_COLUMN_GROUP: return [](const KestroVfsInfo* info) -> gint64 { return info->gid; };
    case KESTRO_COLUMN_OWNER: return [](const KestroVfsInfo* info) -> gint64 { return info->uid; };
    case KESTRO_COLUMN_PERMISSIONS: return [](const KestroVfsInfo* info) -> gint64 { return info->mode; };
    case KESTRO_COLUMN_SIZE: return [](const KestroVfsInfo* info) -> gint64 { return info->size; };
    default: return nullptr;
  }
}

TypeKey type_key(KestroColumn column) {
  switch (column) {
    case KESTRO_COLUMN_MIME_TYPE:
      return [](KestroVfsMimeInfo* type) { return kestro_vfs_mime_info_get_name(type); };
    case KESTRO_COLUMN_TYPE: return kestro_vfs_mime_info_get_comment;
    default: return nullptr;
  }
}

int compare_file_names(const KestroFile* a, const KestroFile* b, bool case_sensitive) {
  return (case_sensitive ? strcmp : g_ascii_strcasecmp)(kestro_vfs_path_get_name(a->state.path.get()),
                                                        kestro_vfs_path_get_name(b->state.path.get()));
}

// Reads what the column needs of a single file. Folders first needs to know where links lead.
void prepare(KestroFile* file, const KestroFileOrder& order) {
  const KestroColumn column = order.column;
  if (type_key(column) || ((number_key(column) || order.folders_first) && kestro_file_needs_refresh(file)))
    kestro_file_refresh_info(file);
  if (number_key(column)) kestro_file_measure(file);
}

void prepare(const KestroFileList& files, const KestroFileOrder& order) {
  const KestroColumn column = order.column;
  if (type_key(column)) kestro_file_list_refresh_info(files);
  if (!number_key(column) && !order.folders_first) return;
  if (!type_key(column)) {
    KestroFileList uncertain;  // may turn out to be folders, or to have another name
    for (const auto& file : files)
      if (kestro_file_needs_refresh(file.get())) uncertain.push_back(file);
    kestro_file_list_refresh_info(uncertain);
  }
  if (number_key(column)) kestro_file_list_measure(files);
}

int compare_ascending(KestroFile* a, KestroFile* b, const KestroFileOrder& order) {
  if (order.column == KESTRO_COLUMN_FILE_NAME) return compare_file_names(a, b, order.case_sensitive);
  const KestroVfsInfo* info_a = a->state.info.get();
  const KestroVfsInfo* info_b = b->state.info.get();
  if (const NumberKey key = number_key(order.column); key && key(info_a) != key(info_b))
    return key(info_a) < key(info_b) ? -1 : 1;
  if (const TypeKey key = type_key(order.column)) {
    if (const int result = g_ascii_strcasecmp(key(info_a->mime_info.get()), key(info_b->mime_info.get())))
      return result;
  }
  return kestro_file_compare_by_name(a, b, order.case_sensitive);
}

// For each file, the place of its type's text among those that occur.
std::vector<gint64> type_ranks(const KestroFileList& files, TypeKey key) {
  std::unordered_map<KestroVfsMimeInfo*, gint64> ranks;
  for (const auto& file : files) ranks.try_emplace(file->state.info->mime_info.get());
  std::vector<const char*> texts;
  texts.reserve(ranks.size());
  for (const auto& entry : ranks) texts.push_back(key(entry.first));
  const auto precedes = [](const char* a, const char* b) { return g_ascii_strcasecmp(a, b) < 0; };
  std::sort(texts.begin(), texts.end(), precedes);
  for (auto& [type, rank] : ranks)
    rank = std::lower_bound(texts.begin(), texts.end(), key(type), precedes) - texts.begin();

  std::vector<gint64> keys;
  keys.reserve(files.size());
  for (const auto& file : files) keys.push_back(ranks[file->state.info->mime_info.get()]);
  return keys;
}

void stable_sort_by(const std::vector<gint64>& keys, std::vector<uint32_t>& indexes) {
  std::vector<std::pair<gint64, uint32_t>> items;
  items.reserve(indexes.size());
  for (const uint32_t index : indexes) items.emplace_back(keys[index], index);
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < items.size(); ++i) indexes[i] = items[i].second;
}

template <typename F>
auto of_each(const KestroFileList& files, F property) {
  std::vector<decltype(property(nullptr))> values;
  values.reserve(files.size());
  for (const auto& file : files) values.push_back(property(file->state.info.get()));
  return values;
}

std::vector<uint32_t> unchanged_order(size_t count) {
  std::vector<uint32_t> indexes(count);
  std::iota(indexes.begin(), indexes.end(), 0);
  return indexes;
}

std::vector<uint32_t> sort_ascending(const KestroFileList& files, const KestroFileOrder& order) {
  if (order.column == KESTRO_COLUMN_FILE_NAME) {
    std::vector<uint32_t> indexes = unchanged_order(files.size());
    std::stable_sort(indexes.begin(), indexes.end(), [&](uint32_t a, uint32_t b) {
      return compare_file_names(files[a].get(), files[b].get(), order.case_sensitive) < 0;
    });
    return indexes;
  }
  // By name first: the stable sort by the column then leaves ties in name order.
  std::vector<uint32_t> indexes = kestro_sort_names(
      of_each(files, [](const KestroVfsInfo* info) { return info->display_name; }), order.case_sensitive);
  if (const NumberKey key = number_key(order.column)) stable_sort_by(of_each(files, key), indexes);
  if (const TypeKey key = type_key(order.column)) stable_sort_by(type_ranks(files, key), indexes);
  return indexes;
}

}  // namespace

int KestroFileOrder::compare(KestroFile* a, KestroFile* b) const {
  if (is_natural()) return 0;
  prepare(a, *this);
  prepare(b, *this);
  if (folders_first && kestro_file_is_known_directory(a) != kestro_file_is_known_directory(b))
    return kestro_file_is_known_directory(a) ? -1 : 1;
  return descending ? compare_ascending(b, a, *this) : compare_ascending(a, b, *this);
}

std::vector<uint32_t> KestroFileOrder::sort(const KestroFileList& files) const {
  if (is_natural()) return unchanged_order(files.size());
  prepare(files, *this);
  std::vector<uint32_t> indexes = sort_ascending(files, *this);
  if (descending) std::reverse(indexes.begin(), indexes.end());
  if (folders_first) {
    const auto is_folder = of_each(
        files, [](const KestroVfsInfo* info) { return info->type == KESTRO_VFS_FILE_TYPE_DIRECTORY; });
    std::stable_partition(indexes.begin(), indexes.end(), [&](uint32_t index) { return is_folder[index]; });
  }
  return indexes;
}

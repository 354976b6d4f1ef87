/*
 * Finds the actions offered for a selection by elimination. Each action able to take that many
 * files becomes a Candidate with its patterns compiled once; then each file is classified by MIME
 * type and removes the candidates that do not accept it. Candidates keep their model row and their
 * order, so the resulting paths follow the model.
 */
#include "kestro-uca/kestro-uca-match.h"

#include <algorithm>

#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-info.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"

namespace {

// A name that ends in a slash stands for all types of that media.
constexpr std::pair<std::string_view, KestroUcaTypes> kClasses[] = {
    {"inode/directory", KESTRO_UCA_TYPE_DIRECTORIES},
    {"audio/", KESTRO_UCA_TYPE_AUDIO_FILES},
    {"image/", KESTRO_UCA_TYPE_IMAGE_FILES},
    {"text/", KESTRO_UCA_TYPE_TEXT_FILES},
    {"video/", KESTRO_UCA_TYPE_VIDEO_FILES},
    {"application/javascript", KESTRO_UCA_TYPE_TEXT_FILES},
    {"application/x-awk", KESTRO_UCA_TYPE_TEXT_FILES},
    {"application/x-csh", KESTRO_UCA_TYPE_TEXT_FILES},
    {"application/xhtml+xml", KESTRO_UCA_TYPE_TEXT_FILES},
    {"application/xml", KESTRO_UCA_TYPE_TEXT_FILES},
    {"application/ogg", KESTRO_UCA_TYPE_AUDIO_FILES},
};

// The first entry that fits decides. "text/plain" fits by the prefix "text/", whereas
// "application/xml" must be equal in full.
KestroUcaTypes own_class(const KestroVfsMimeInfo* type) {
  const std::string_view name = kestro_vfs_mime_info_get_name(type);
  for (const auto& [key, types] : kClasses)
    if (key.ends_with('/') ? name.starts_with(key) : name == key) return types;
  return {};
}

KestroUcaTypes classify(KestroVfsMimeInfo* type) {
  KestroUcaTypes types = own_class(type);
  if (types) return types;
  const auto database = kestro_vfs_mime_database_get_default();
  // Reached only when the type's own name says nothing. The classes of the related types are
  // combined, so a file may count as several kinds; "other" is used only when none is found.
  for (const auto& ancestor : kestro_vfs_mime_database_get_infos_for_info(database.get(), type))
    types |= own_class(ancestor.get());
  return types ? types : KESTRO_UCA_TYPE_OTHER_FILES;
}

// Classifies each MIME type once, however many files have it.
class Classifier {
 public:
  KestroUcaTypes class_of(const KestroVfsInfo* info) {
    // Inserts an empty class if the type is new and otherwise finds the stored one, with a single
    // lookup.
    const auto [entry, is_new] = classes_.try_emplace(info->mime_info);
    if (is_new) entry->second = classify(info->mime_info.get());
    return entry->second;
  }

 private:
  std::unordered_map<glue::Ref<KestroVfsMimeInfo>, KestroUcaTypes> classes_;
};

// An action that no file has ruled out yet.
struct Candidate {
  Candidate(int item_row, const KestroUcaModelItem& item) : row(item_row), types(item.types) {
    for (const std::string& pattern : item.patterns)
      patterns.emplace_back(g_pattern_spec_new(pattern.c_str()));
  }

  // One shared kind and one matching pattern are enough. An action with types 18 accepts a text
  // file (16), and one with no types accepts nothing.
  bool accepts(KestroUcaTypes file_class, const char* name) const {
    return (types & file_class) && std::ranges::any_of(patterns, [name](const auto& pattern) {
             return g_pattern_spec_match_string(pattern.get(), name);
           });
  }

  int row;
  KestroUcaTypes types;
  std::vector<glue::Owned<GPatternSpec>> patterns;
};

}  // namespace

std::vector<glue::Owned<GtkTreePath>> kestro_uca_model_match(KestroUcaModel* model,
                                                             const KestroUcaFiles& files) {
  std::vector<Candidate> candidates;
  int row = 0;
  for (const KestroUcaModelItem& item : kestro_uca_model_get_items(model)) {
    // Several files need a command that takes several. With no files at all, every action stays
    // and is returned.
    if (files.size() <= 1 || item.multiple()) candidates.emplace_back(row, item);
    // Counts skipped actions too, since the number is a row of the model and not a place among the
    // candidates.
    ++row;
  }

  Classifier classifier;
  for (const auto& file : files) {
    if (candidates.empty()) break;
    const auto info = glue::adopt(kestrox_file_info_get_vfs_info(file.get()));
    // Discards even the candidates that suited all files so far.
    if (kestro_vfs_path_is_trash(info->path.get())) return {};
    const KestroUcaTypes file_class = classifier.class_of(info.get());
    // GLib's matcher steps over the end of a name that is not UTF-8.
    const auto name = glue::own(g_utf8_make_valid(kestro_vfs_path_get_name(info->path.get()), -1));
    std::erase_if(candidates,
                  [&](const Candidate& action) { return !action.accepts(file_class, name.get()); });
  }

  std::vector<glue::Owned<GtkTreePath>> paths;
  paths.reserve(candidates.size());
  // The index list ends with -1, so each path names a top-level row.
  for (const Candidate& action : candidates)
    paths.emplace_back(gtk_tree_path_new_from_indices(action.row, -1));
  return paths;
}

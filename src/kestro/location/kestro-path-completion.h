// The names that can complete the text of a path entry, and the popup list that offers them.
#pragma once

#include <functional>
#include <string>

#include "glue/connection.h"
#include "kestro/model/kestro-list-model.h"

class KestroPathCompletion {
 public:
  // `chosen` gets the name of the row that the user picks in the list, with a slash for a folder.
  KestroPathCompletion(GtkEntry* entry, std::function<void(const std::string& name)> chosen);
  KestroPathCompletion(const KestroPathCompletion&) = delete;
  KestroPathCompletion& operator=(const KestroPathCompletion&) = delete;
  ~KestroPathCompletion();

  // Lists the folder, unless it is the one listed already. Null lets go of the listing.
  void set_folder(KestroFile* folder);

  // As much as all names that start with `typed` have in common; empty when there is none. A single folder
  // gets a slash, unless it is `current`.
  std::string complete(std::string_view typed, const KestroFile* current) const;

 private:
  std::string typed_text() const;
  bool matches(GtkTreeIter* iter);

  GtkEntry* entry_;
  glue::Ref<GtkEntryCompletion> completion_;
  glue::Ref<KestroListModel> model_;
  glue::Connection match_selected_;

  // Remembered because the list asks about every row with the same text.
  std::string matched_text_;
  std::string normalized_name_;
};

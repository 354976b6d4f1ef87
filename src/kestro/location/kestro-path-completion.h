// The names that can complete the text of a path entry, and the popup list that offers them.
//
// A folder may hold many thousands of names, and GTK measures every row that its list is given, so the list
// gets at most a screenful of the matching names.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "glue/connection.h"
#include "glue/source.h"
#include "kestro/model/kestro-list-model.h"

// What a name completes to. A name that the text of the entry cannot spell, since it is no UTF-8, is
// reached by a whole new text: its URI.
struct KestroPathCompletionText {
  std::string text;
  bool replaces_all = false;  // else it takes the place of the typed name
};

class KestroPathCompletion {
 public:
  // `chosen` gets what the row that the user picks in the list stands for, with a slash for a folder.
  KestroPathCompletion(GtkEntry* entry, std::function<void(const KestroPathCompletionText& chosen)> chosen);
  KestroPathCompletion(const KestroPathCompletion&) = delete;
  KestroPathCompletion& operator=(const KestroPathCompletion&) = delete;
  ~KestroPathCompletion();

  // Lists the folder, unless it is the one listed already. Null lets go of the listing.
  void set_folder(KestroFile* folder);

  // Offers in the list what the name that the user typed can become.
  void offer();

  // As much as all names that start with `typed` have in common; empty when there is none. A single folder
  // gets a slash, unless it is `current`. Only when `whole` may the text be replaced: else a name that cannot
  // be spelt completes as far as it can.
  KestroPathCompletionText complete(std::string_view typed, const KestroFile* current, bool whole);

 private:
  struct Candidate {
    glue::Ref<KestroFile> file;
    std::string name;        // as the list shows it
    std::string normalized;  // for matching
    size_t spelt = 0;        // how many bytes of the name are the file's own
  };

  const std::vector<Candidate>& candidates();
  std::string typed_text() const;
  int screenful();

  GtkEntry* entry_;
  glue::Ref<GtkEntryCompletion> completion_;
  glue::Ref<KestroListModel> model_;  // the whole folder
  glue::Ref<GtkListStore> offered_;   // what the list shows
  std::vector<glue::Connection> model_changes_;
  glue::Connection match_selected_;
  glue::Source offer_again_;

  std::vector<Candidate> candidates_;  // the model's rows, in its order, once asked for
  bool candidates_stale_ = true;
  std::vector<const KestroFile*> offered_files_;
  int screenful_ = 0;
};

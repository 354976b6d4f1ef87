#include "kestro/location/kestro-path-completion.h"

#include <algorithm>

#include "glue/glue.h"
#include "kestro/location/kestro-path-text.h"
#include "kestro/model/kestro-folder.h"
#include "kestro/model/kestro-icon-renderer.h"

namespace {

enum OfferedColumn { kOfferedFile, kOfferedName };

std::string normalize(std::string text) {
  if (g_str_is_ascii(text.c_str())) return text;
  return glue::take_string(g_utf8_normalize(text.c_str(), -1, G_NORMALIZE_ALL));
}

// How many bytes of the name are UTF-8: that much the entry can spell.
size_t spelt_length(std::string_view name) {
  const char* end = nullptr;
  g_utf8_validate_len(name.data(), name.size(), &end);
  return end - name.data();
}

void add_cell(GtkEntryCompletion* completion, GtkCellRenderer* cell, bool expand, const char* property,
              OfferedColumn column) {
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(completion), cell, expand);
  gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(completion), cell, property, column);
}

// The text that leads to the file, when the entry cannot spell its name.
std::optional<KestroPathCompletionText> unspellable(KestroFile* file) {
  const std::string_view name = kestro_vfs_path_get_name_view(kestro_file_get_path(file));
  if (spelt_length(name) == name.size()) return std::nullopt;
  return KestroPathCompletionText{kestro_path_text_for_path(kestro_file_get_path(file), false), true};
}

}  // namespace

KestroPathCompletion::KestroPathCompletion(GtkEntry* entry,
                                           std::function<void(const KestroPathCompletionText&)> chosen)
    : entry_(entry),
      completion_(glue::adopt(gtk_entry_completion_new())),
      model_(kestro_list_model_new()),
      offered_(glue::adopt(gtk_list_store_new(2, KESTRO_TYPE_FILE, G_TYPE_STRING))) {
  kestro_list_model_set_show_hidden(model_.get(), true);
  kestro_list_model_set_folders_first(model_.get(), true);
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(model_.get()), KESTRO_COLUMN_FILE_NAME,
                                       GTK_SORT_ASCENDING);

  GtkCellRenderer* icon = kestro_icon_renderer_new();
  g_object_set(icon, "size", KESTRO_ICON_SIZE_SMALLEST, nullptr);
  add_cell(completion_.get(), icon, false, "file", kOfferedFile);
  add_cell(completion_.get(), gtk_cell_renderer_text_new(), true, "text", kOfferedName);

  // The list holds nothing but matches.
  gtk_entry_completion_set_match_func(
      completion_.get(),
      [](GtkEntryCompletion*, const char*, GtkTreeIter*, gpointer) -> gboolean { return TRUE; }, nullptr,
      nullptr);
  match_selected_ = glue::connect(
      completion_.get(), "match-selected",
      [chosen = std::move(chosen)](GtkTreeModel* model, GtkTreeIter* iter) {
        const auto file = glue::retain(glue::get_cell<KestroFile*>(model, iter, kOfferedFile));
        if (const auto text = unspellable(file.get())) {
          chosen(*text);
        } else {
          const bool is_folder = kestro_file_is_directory(file.get());
          chosen({glue::get_cell<std::string>(model, iter, kOfferedName) + (is_folder ? "/" : "")});
        }
        return true;
      });

  // Rows come and go in batches, and a renamed row stays in place.
  const auto reread = [this] {
    candidates_stale_ = true;
    if (!offer_again_) offer_again_ = glue::idle(G_PRIORITY_DEFAULT_IDLE, [this] { offer(); });
  };
  for (const char* signal : {"row-inserted", "row-deleted", "rows-reordered"})
    model_changes_.push_back(glue::connect(model_.get(), signal, reread));
  model_changes_.push_back(glue::connect(model_.get(), "row-changed", [this, reread](GtkTreePath* path) {
    const auto row = static_cast<size_t>(gtk_tree_path_get_indices(path)[0]);
    if (candidates_stale_ || row >= candidates_.size()) return;
    const std::string name =
        kestro_vfs_path_dup_display_name(kestro_file_get_path(candidates_[row].file.get()));
    if (name != candidates_[row].name) reread();
  }));

  gtk_entry_completion_set_model(completion_.get(), GTK_TREE_MODEL(offered_.get()));
  gtk_entry_set_completion(entry, completion_.get());
}

KestroPathCompletion::~KestroPathCompletion() {
  gtk_entry_set_completion(entry_, nullptr);
  gtk_entry_completion_set_model(completion_.get(), nullptr);
}

void KestroPathCompletion::set_folder(KestroFile* folder) {
  KestroFolder* listed = kestro_list_model_get_folder(model_.get());
  if (folder == (listed ? kestro_folder_get_corresponding_file(listed) : nullptr)) return;
  kestro_list_model_set_folder(model_.get(), folder ? kestro_folder_get_for_file(folder).get() : nullptr);
}

const std::vector<KestroPathCompletion::Candidate>& KestroPathCompletion::candidates() {
  if (!candidates_stale_) return candidates_;
  candidates_stale_ = false;
  const int count = kestro_list_model_get_num_files(model_.get());
  candidates_.clear();
  candidates_.reserve(count);
  for (int row = 0; row < count; ++row) {
    KestroFile* file = kestro_list_model_get_nth_file(model_.get(), row);
    const KestroVfsPath* path = kestro_file_get_path(file);
    std::string name = kestro_vfs_path_dup_display_name(path);
    std::string normalized = normalize(name);
    candidates_.push_back({glue::retain(file), std::move(name), std::move(normalized),
                           spelt_length(kestro_vfs_path_get_name_view(path))});
  }
  return candidates_;
}

// Measured once: GTK would measure each row that it is given.
int KestroPathCompletion::screenful() {
  if (screenful_ > 0) return screenful_;
  const auto cell = glue::sink(gtk_cell_renderer_text_new());
  g_object_set(cell.get(), "text", "Xg", nullptr);
  int height = 0;
  gtk_cell_renderer_get_size(cell.get(), GTK_WIDGET(entry_), nullptr, nullptr, nullptr, nullptr, &height);
  const int row = std::max<int>(height, KESTRO_ICON_SIZE_SMALLEST);
  screenful_ = std::max(1, gdk_screen_get_height(gtk_widget_get_screen(GTK_WIDGET(entry_))) / row);
  return screenful_;
}

void KestroPathCompletion::offer() {
  offer_again_.reset();
  const std::string typed = normalize(std::string(kestro_path_text_get_name(typed_text())));
  const auto limit = static_cast<size_t>(screenful());
  std::vector<const Candidate*> matches;
  for (const Candidate& candidate : candidates()) {
    if (!candidate.normalized.starts_with(typed)) continue;
    matches.push_back(&candidate);
    if (matches.size() == limit) break;
  }

  std::vector<const KestroFile*> files(matches.size());
  std::ranges::transform(matches, files.begin(), [](const Candidate* match) { return match->file.get(); });
  if (files == offered_files_) return;
  offered_files_ = std::move(files);
  gtk_list_store_clear(offered_.get());
  for (const Candidate* match : matches) {
    gtk_list_store_insert_with_values(offered_.get(), nullptr, -1, kOfferedFile, match->file.get(),
                                      kOfferedName, match->name.c_str(), -1);
  }
}

KestroPathCompletionText KestroPathCompletion::complete(std::string_view typed, const KestroFile* current,
                                                        bool whole) {
  std::string common;
  const Candidate* only = nullptr;
  size_t spelt = std::string::npos;  // of all that match
  bool matched = false;
  for (const Candidate& candidate : candidates()) {
    if (!candidate.name.starts_with(typed)) continue;
    spelt = std::min(spelt, candidate.spelt);
    if (!matched) {
      matched = true;
      common = candidate.name;
      only = &candidate;
    } else {
      common.resize(kestro_path_text_common_prefix(common, candidate.name).size());
      only = nullptr;
      if (common.size() == typed.size()) break;
    }
  }
  if (!matched) return {};

  const auto file = only ? only->file : nullptr;
  if (file && whole) {
    if (auto text = unspellable(file.get())) return *text;
  }
  // What no UTF-8 can spell would lead nowhere.
  common.resize(std::min(common.size(), std::max(typed.size(), spelt)));
  if (file && only->spelt == only->name.size() && file.get() != current &&
      kestro_file_is_directory(file.get()))
    common += '/';
  return {common};
}

// A selection that reaches the end is a completion that the entry proposed, or text that typing replaces:
// the list offers what the typed part can become, from the folder that it was typed in.
std::string KestroPathCompletion::typed_text() const {
  int start = 0;
  int end = 0;
  if (gtk_editable_get_selection_bounds(GTK_EDITABLE(entry_), &start, &end) &&
      end == gtk_entry_get_text_length(entry_))
    return glue::take_string(gtk_editable_get_chars(GTK_EDITABLE(entry_), 0, start));
  return gtk_entry_get_text(entry_);
}

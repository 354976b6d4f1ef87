#include "kestro/location/kestro-path-completion.h"

#include "glue/glue.h"
#include "kestro/location/kestro-path-text.h"
#include "kestro/model/kestro-folder.h"
#include "kestro/model/kestro-icon-renderer.h"

namespace {

std::string normalize(std::string text) {
  if (g_str_is_ascii(text.c_str())) return text;
  return glue::take_string(g_utf8_normalize(text.c_str(), -1, G_NORMALIZE_ALL));
}

std::string get_name(GtkTreeModel* model, GtkTreeIter* iter) {
  return glue::get_cell<std::string>(model, iter, KESTRO_COLUMN_FILE_NAME);
}

KestroFile* get_file(GtkTreeModel* model, GtkTreeIter* iter) {
  return glue::get_cell<KestroFile*>(model, iter, KESTRO_COLUMN_FILE);
}

void add_cell(GtkEntryCompletion* completion, GtkCellRenderer* cell, bool expand, const char* property,
              KestroColumn column) {
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(completion), cell, expand);
  gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(completion), cell, property, column);
}

}  // namespace

KestroPathCompletion::KestroPathCompletion(GtkEntry* entry, std::function<void(const std::string&)> chosen)
    : entry_(entry), completion_(glue::adopt(gtk_entry_completion_new())), model_(kestro_list_model_new()) {
  kestro_list_model_set_show_hidden(model_.get(), true);
  kestro_list_model_set_folders_first(model_.get(), true);
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(model_.get()), KESTRO_COLUMN_FILE_NAME,
                                       GTK_SORT_ASCENDING);

  GtkCellRenderer* icon = kestro_icon_renderer_new();
  g_object_set(icon, "size", KESTRO_ICON_SIZE_SMALLEST, nullptr);
  add_cell(completion_.get(), icon, false, "file", KESTRO_COLUMN_FILE);
  add_cell(completion_.get(), gtk_cell_renderer_text_new(), true, "text", KESTRO_COLUMN_NAME);

  gtk_entry_completion_set_match_func(
      completion_.get(),
      [](GtkEntryCompletion*, const char* /*folded_key*/, GtkTreeIter* iter, gpointer self) -> gboolean {
        return static_cast<KestroPathCompletion*>(self)->matches(iter);
      },
      this, nullptr);
  match_selected_ = glue::connect(completion_.get(), "match-selected",
                                  [chosen = std::move(chosen)](GtkTreeModel* model, GtkTreeIter* iter) {
                                    const bool is_folder = kestro_file_is_directory(get_file(model, iter));
                                    chosen(get_name(model, iter) + (is_folder ? "/" : ""));
                                    return true;
                                  });
  gtk_entry_completion_set_model(completion_.get(), GTK_TREE_MODEL(model_.get()));
  gtk_entry_set_completion(entry, completion_.get());
}

KestroPathCompletion::~KestroPathCompletion() {
  gtk_entry_set_completion(entry_, nullptr);
  gtk_entry_completion_set_model(completion_.get(), nullptr);
}

void KestroPathCompletion::set_folder(KestroFile* folder) {
  KestroFolder* listed = kestro_list_model_get_folder(model_.get());
  if (folder == (listed ? kestro_folder_get_corresponding_file(listed) : nullptr)) return;
  // Detached, so that the rows come and go without being announced one by one.
  gtk_entry_completion_set_model(completion_.get(), nullptr);
  kestro_list_model_set_folder(model_.get(), folder ? kestro_folder_get_for_file(folder).get() : nullptr);
  gtk_entry_completion_set_model(completion_.get(), GTK_TREE_MODEL(model_.get()));
}

std::string KestroPathCompletion::complete(std::string_view typed, const KestroFile* current) const {
  auto* model = GTK_TREE_MODEL(model_.get());
  std::string common;
  KestroFile* only = nullptr;
  GtkTreeIter iter;
  for (bool more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter)) {
    std::string name = get_name(model, &iter);
    if (!name.starts_with(typed)) continue;
    if (common.empty()) {
      common = std::move(name);
      only = get_file(model, &iter);
    } else {
      common.resize(kestro_path_text_common_prefix(common, name).size());
      only = nullptr;
      if (common.size() == typed.size()) break;
    }
  }
  if (only && only != current && kestro_file_is_directory(only)) common += '/';
  return common;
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

bool KestroPathCompletion::matches(GtkTreeIter* iter) {
  if (std::string text = typed_text(); matched_text_ != text) {
    normalized_name_ = normalize(std::string(kestro_path_text_get_name(text)));
    matched_text_ = std::move(text);
  }
  return normalized_name_.empty() ||
         normalize(get_name(GTK_TREE_MODEL(model_.get()), iter)).starts_with(normalized_name_);
}

#include "kestro-uca/kestro-uca-model.h"

#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <numeric>
#include <optional>

#include "glue/glue.h"
#include "kestro-uca/kestro-uca-file.h"
#include "libmivo4util/mivo-atomic-file.h"
#include "libmivo4util/mivo-resource.h"
#include "libmivo4util/mivo-utils.h"
#include "qel/qel-gtk-extensions.h"
#include "qel/qel-list-model.h"

namespace {

constexpr const char* kActionsFile = "Kestro/uca.xml";

// Makes the actions' icons known to GTK as stock icons, for as long as it lives.
class StockIcons {
 public:
  StockIcons() { gtk_icon_factory_add_default(factory_.get()); }
  StockIcons(const StockIcons&) = delete;
  StockIcons& operator=(const StockIcons&) = delete;
  ~StockIcons() { gtk_icon_factory_remove_default(factory_.get()); }

  // Null for an icon that cannot be shown. Each icon is tried once, so that drawing neither loads nor warns.
  const char* id_of(const std::string& icon) {
    if (icon.empty()) return nullptr;
    Entry& entry = entries_[icon];
    if (!std::exchange(entry.tried, true) && qel_icon_name_is_available(icon.c_str())) {
      entry.id = glue::format("kestro-uca-%p", static_cast<void*>(&entry));
      qel_gtk_icon_factory_add_icon(factory_.get(), entry.id.c_str(), icon.c_str());
    }
    return glue::or_null(entry.id);
  }

  // Has the icon loaded anew when it is next asked for: its file may have come or changed.
  void refresh(const std::string& icon) {
    if (const auto entry = entries_.find(icon); entry != entries_.end()) entry->second = {};
  }

 private:
  struct Entry {
    std::string id;
    bool tried = false;
  };

  glue::Ref<GtkIconFactory> factory_ = glue::adopt(gtk_icon_factory_new());
  glue::StringMap<Entry> entries_;
};

}  // namespace

struct KestroUcaModel {
  QelListModel parent;
  struct State {
    std::vector<KestroUcaModelItem> items;
    StockIcons icons;
    bool read_in_part = false;  // so the file may hold actions that saving would erase
    // What the file held when last read or written; nothing while it cannot be read.
    std::optional<std::string> known_text = "";
  } state;
};
GLUE_DEFINE_TYPE(KestroUcaModel, kestro_uca_model, QEL_TYPE_LIST_MODEL)

namespace {

int row_of(KestroUcaModel* self, const GtkTreeIter* iter) {
  return qel_list_model_get_row(&self->parent, iter);
}

void get_value(QelListModel* model, int row, int column, GValue* value) {
  auto& s = KESTRO_UCA_MODEL(model)->state;
  const KestroUcaModelItem& item = s.items[row];
  switch (column) {
    case KESTRO_UCA_MODEL_COLUMN_NAME: return glue::value_set(value, item.name);
    case KESTRO_UCA_MODEL_COLUMN_DESCRIPTION: return glue::value_set(value, glue::or_null(item.description));
    case KESTRO_UCA_MODEL_COLUMN_ICON: return glue::value_set(value, glue::or_null(item.icon));
    case KESTRO_UCA_MODEL_COLUMN_COMMAND: return glue::value_set(value, glue::or_null(item.command));
    case KESTRO_UCA_MODEL_COLUMN_PATTERNS: return glue::value_set(value, item.patterns_text());
    case KESTRO_UCA_MODEL_COLUMN_TYPES: return glue::value_set(value, item.types);
    case KESTRO_UCA_MODEL_COLUMN_STOCK_ID: return glue::value_set(value, s.icons.id_of(item.icon));
    default:
      return g_value_take_string(
          value, g_markup_printf_escaped("<b>%s</b>\n%s", item.name.c_str(), item.description.c_str()));
  }
}

// Copies a file to "<name>.damaged", numbered if need be so that an earlier copy survives. One that cannot be
// read leaves nothing to keep, and must not keep every later change from being saved.
bool keep_copy(const std::string& filename, GError** error) {
  const auto content = mivo_read_regular_file(filename.c_str());
  if (!content) return true;
  std::string copy = filename + ".damaged";
  for (int number = 2; g_file_test(copy.c_str(), G_FILE_TEST_EXISTS | G_FILE_TEST_IS_SYMLINK); ++number)
    copy = glue::format("%s.damaged.%d", filename.c_str(), number);
  return mivo_replace_file(copy, *content, error);
}

// An icon's file name may be in any encoding, and would make the saved file unreadable.
void sanitize(KestroUcaModelItem& item) {
  if (!g_utf8_validate(item.icon.c_str(), -1, nullptr)) item.icon.clear();
}

// Which rows of `from` stay, as pairs of their rows in `from` and in `to`: a longest common subsequence.
std::vector<std::pair<size_t, size_t>> kept_rows(const std::vector<KestroUcaModelItem>& from,
                                                 const std::vector<KestroUcaModelItem>& to) {
  std::vector<std::vector<int>> longest(from.size() + 1, std::vector<int>(to.size() + 1));
  for (size_t i = from.size(); i-- > 0;)
    for (size_t j = to.size(); j-- > 0;)
      longest[i][j] =
          from[i] == to[j] ? longest[i + 1][j + 1] + 1 : std::max(longest[i + 1][j], longest[i][j + 1]);
  std::vector<std::pair<size_t, size_t>> kept;
  for (size_t i = 0, j = 0; i < from.size() && j < to.size();) {
    if (from[i] == to[j])
      kept.emplace_back(i++, j++);
    else if (longest[i + 1][j] >= longest[i][j + 1])
      ++i;
    else
      ++j;
  }
  return kept;
}

}  // namespace

static void kestro_uca_model_class_init(KestroUcaModelClass* klass) {
  auto* list_class = reinterpret_cast<QelListModelClass*>(klass);
  list_class->n_columns = KESTRO_UCA_MODEL_N_COLUMNS;
  list_class->get_column_type = [](int column) {
    return column == KESTRO_UCA_MODEL_COLUMN_TYPES ? G_TYPE_UINT : G_TYPE_STRING;
  };
  list_class->get_n_rows = [](QelListModel* model) {
    return static_cast<int>(KESTRO_UCA_MODEL(model)->state.items.size());
  };
  list_class->get_value = get_value;
}

static void kestro_uca_model_init(KestroUcaModel* self) {
  kestro_uca_model_reload(self);
}

void kestro_uca_model_reload(KestroUcaModel* model) {
  auto& s = model->state;
  const auto filename = mivo_resource_lookup(MIVO_RESOURCE_CONFIG, kActionsFile);
  auto text = filename ? mivo_read_regular_file(filename->c_str()) : std::optional<std::string>("");
  if (!text && errno == ENOENT) text = "";  // it went meanwhile
  if (!text) {
    // What it holds is unknown: the rows stay, and a save replaces it by a file that can be read.
    if (s.known_text) g_warning("Failed to load `%s': %s", filename->c_str(), g_strerror(errno));
    s.known_text.reset();
    s.read_in_part = true;
    return;
  }
  if (text == s.known_text) return;
  std::vector<KestroUcaModelItem> items;
  glue::Error error;
  s.read_in_part =
      filename &&
      !kestro_uca_file_parse(*text, glue::or_empty(std::setlocale(LC_MESSAGES, nullptr)), items, error.out());
  if (s.read_in_part) g_warning("Failed to load `%s': %s", filename->c_str(), error.message());
  s.known_text = std::move(text);
  for (KestroUcaModelItem& item : items) sanitize(item);

  // Rows that stay keep their place, so that references to them, the selection among them, survive.
  const auto kept = kept_rows(s.items, items);
  std::vector<bool> stays(s.items.size());
  for (const auto& [from, to] : kept) stays[from] = true;
  for (size_t row = s.items.size(); row-- > 0;) {
    if (stays[row]) continue;
    s.items.erase(s.items.begin() + static_cast<std::ptrdiff_t>(row));
    qel_list_model_row_deleted(&model->parent, static_cast<int>(row));
  }
  std::vector<bool> came(items.size(), true);
  for (const auto& [from, to] : kept) came[to] = false;
  for (size_t row = 0; row < items.size(); ++row) {
    if (!came[row]) continue;
    s.icons.refresh(items[row].icon);
    s.items.insert(s.items.begin() + static_cast<std::ptrdiff_t>(row), std::move(items[row]));
    qel_list_model_row_inserted(&model->parent, static_cast<int>(row));
  }
}

glue::Ref<KestroUcaModel> kestro_uca_model_get_default() {
  return glue::shared_instance<KestroUcaModel>(KESTRO_UCA_TYPE_MODEL);
}

bool kestro_uca_model_load_from_file(KestroUcaModel* model, const std::string& filename, GError** error) {
  const auto text = mivo_read_regular_file(filename.c_str());
  if (!text) {
    glue::set_errno_error(error, errno);
    return false;
  }
  std::vector<KestroUcaModelItem> items;
  const bool parsed =
      kestro_uca_file_parse(*text, glue::or_empty(std::setlocale(LC_MESSAGES, nullptr)), items, error);
  for (KestroUcaModelItem& item : items) {
    GtkTreeIter iter;
    kestro_uca_model_append(model, &iter);
    kestro_uca_model_update(model, &iter, std::move(item));
  }
  return parsed;
}

bool kestro_uca_model_save(KestroUcaModel* model, GError** error) {
  auto& s = model->state;
  const auto filename = mivo_resource_save_location(MIVO_RESOURCE_CONFIG, kActionsFile, true);
  if (!filename) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_IO,
                        _("Failed to determine save location for uca.xml"));
    return false;
  }
  if (s.read_in_part && !keep_copy(*filename, error)) return false;
  s.read_in_part = false;
  MivoAtomicFile file(*filename);
  file.name_only_the_file_in_errors();
  if (!file.open(error)) return false;
  // The file is to be read again: an old one that its owner could not read leaves no such mode behind.
  struct stat status;
  if (stat(file.temporary_name().c_str(), &status) == 0 && (status.st_mode & 0600) != 0600)
    (void)chmod(file.temporary_name().c_str(), (status.st_mode & 07777) | 0600);
  std::string text = kestro_uca_file_format(s.items);
  if (!file.write(text, error) || !file.commit(error)) return false;
  s.known_text = std::move(text);
  return true;
}

bool kestro_uca_model_change(KestroUcaModel* model, const std::function<bool()>& change, GError** error) {
  const auto filename = mivo_resource_save_location(MIVO_RESOURCE_CONFIG, kActionsFile, true);
  std::optional<MivoUpdateLock> lock;
  if (filename) lock.emplace(*filename);
  kestro_uca_model_reload(model);
  return !change() || kestro_uca_model_save(model, error);
}

const std::vector<KestroUcaModelItem>& kestro_uca_model_get_items(KestroUcaModel* model) {
  return model->state.items;
}

const KestroUcaModelItem& kestro_uca_model_get_item(KestroUcaModel* model, const GtkTreeIter* iter) {
  static const KestroUcaModelItem kNone;
  const int row = row_of(model, iter);
  g_return_val_if_fail(row >= 0, kNone);
  return model->state.items[row];
}

void kestro_uca_model_append(KestroUcaModel* model, GtkTreeIter* iter) {
  const auto row = static_cast<int>(model->state.items.size());
  model->state.items.emplace_back();
  *iter = qel_list_model_get_iter(&model->parent, row);
  qel_list_model_row_inserted(&model->parent, row);
}

void kestro_uca_model_update(KestroUcaModel* model, const GtkTreeIter* iter, KestroUcaModelItem item) {
  const int row = row_of(model, iter);
  g_return_if_fail(row >= 0);
  sanitize(item);
  model->state.icons.refresh(item.icon);
  model->state.items[row] = std::move(item);
  qel_list_model_row_changed(&model->parent, row);
}

void kestro_uca_model_exchange(KestroUcaModel* model, const GtkTreeIter* iter_a, const GtkTreeIter* iter_b) {
  const int a = row_of(model, iter_a);
  const int b = row_of(model, iter_b);
  g_return_if_fail(a >= 0 && b >= 0);
  auto& items = model->state.items;
  std::vector<int> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  std::swap(order[a], order[b]);
  std::swap(items[a], items[b]);
  qel_list_model_rows_reordered(&model->parent, order);
}

void kestro_uca_model_remove(KestroUcaModel* model, const GtkTreeIter* iter) {
  const int row = row_of(model, iter);
  g_return_if_fail(row >= 0);
  model->state.items.erase(model->state.items.begin() + row);
  qel_list_model_row_deleted(&model->parent, row);
}

bool kestro_uca_model_find_row(GtkTreeRowReference* row, GtkTreeIter* iter) {
  const auto path = glue::own(gtk_tree_row_reference_get_path(row));
  return path && gtk_tree_model_get_iter(gtk_tree_row_reference_get_model(row), iter, path.get());
}

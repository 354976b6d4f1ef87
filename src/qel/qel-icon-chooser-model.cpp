#include "qel/qel-icon-chooser-model.h"

#include <algorithm>

#include "glue/glue.h"
#include "qel/qel-icon-names.h"
#include "qel/qel-list-model.h"

namespace {

constexpr char kModelKey[] = "qel-icon-chooser-default-model";

// In the order of QelIconChooserContext.
constexpr const char* kContextNames[] = {"Actions",   "Animations", "Applications", "Categories",
                                         "Devices",   "Emblems",    "Emotes",       "International",
                                         "MimeTypes", "Places",     "Status"};
static_assert(std::size(kContextNames) == QEL_ICON_CHOOSER_CONTEXT_OTHER);

struct Icon {
  guint context = QEL_ICON_CHOOSER_CONTEXT_OTHER;
  std::string name;
  std::string display_name;  // empty until asked for
};

}  // namespace

struct QelIconChooserModel {
  QelListModel parent;
  struct State {
    glue::Ref<GtkIconTheme> theme;
    glue::Connection theme_changed;
    // Last row first. Rows come and go only at the top, so a place in here is a row's lasting identity.
    std::vector<Icon> icons;
  } state;
};
GLUE_DEFINE_TYPE(QelIconChooserModel, qel_icon_chooser_model, QEL_TYPE_LIST_MODEL)

namespace {

int count_rows(QelListModel* model) {
  return static_cast<int>(QEL_ICON_CHOOSER_MODEL(model)->state.icons.size());
}

std::string look_up_display_name(GtkIconTheme* theme, const std::string& name) {
  const auto info = glue::own(gtk_icon_theme_lookup_icon(theme, name.c_str(), 48, GtkIconLookupFlags{}));
  const char* display_name = info ? gtk_icon_info_get_display_name(info.get()) : nullptr;
  return display_name ? display_name : name;
}

void get_value(QelListModel* model, int row, int column, GValue* value) {
  auto& s = QEL_ICON_CHOOSER_MODEL(model)->state;
  Icon& icon = s.icons.rbegin()[row];
  if (column == QEL_ICON_CHOOSER_MODEL_COLUMN_CONTEXT) return g_value_set_uint(value, icon.context);
  if (column == QEL_ICON_CHOOSER_MODEL_COLUMN_ICON_NAME) return glue::value_set(value, icon.name);
  if (icon.display_name.empty()) icon.display_name = look_up_display_name(s.theme.get(), icon.name);
  glue::value_set(value, icon.display_name);
}

// Sorted for the rows.
std::vector<Icon> list_icons(GtkIconTheme* theme) {
  glue::StringMap<guint> contexts;
  for (guint context = 0; context < std::size(kContextNames); ++context)
    for (const auto& name : qel_icon_theme_list_names(theme, kContextNames[context]))
      contexts[name] = context;

  std::vector<Icon> icons;
  for (const auto& name : qel_icon_theme_list_names(theme, nullptr)) {
    const auto context = contexts.find(name);
    icons.push_back(
        {context == contexts.end() ? guint{QEL_ICON_CHOOSER_CONTEXT_OTHER} : context->second, name});
  }
  std::sort(icons.begin(), icons.end(), [](const Icon& a, const Icon& b) {
    const int order = g_ascii_strcasecmp(a.name.c_str(), b.name.c_str());
    return order != 0 ? order < 0 : a.name < b.name;
  });
  return icons;
}

void load(QelIconChooserModel* self) {
  auto& s = self->state;
  const auto keep = glue::retain(self);
  std::vector<Icon> icons = list_icons(s.theme.get());
  while (!s.icons.empty()) {
    s.icons.pop_back();
    qel_list_model_row_deleted(QEL_LIST_MODEL(self), 0);
  }
  for (; !icons.empty(); icons.pop_back()) {
    s.icons.push_back(std::move(icons.back()));
    qel_list_model_row_inserted(QEL_LIST_MODEL(self), 0);
  }
}

}  // namespace

static void qel_icon_chooser_model_class_init(QelIconChooserModelClass* klass) {
  auto* slots = reinterpret_cast<QelListModelClass*>(klass);
  slots->n_columns = QEL_ICON_CHOOSER_MODEL_COLUMN_DISPLAY_NAME + 1;
  slots->get_column_type = [](int column) {
    return column == QEL_ICON_CHOOSER_MODEL_COLUMN_CONTEXT ? G_TYPE_UINT : G_TYPE_STRING;
  };
  slots->get_n_rows = count_rows;
  slots->get_value = get_value;
  slots->get_row_id = [](QelListModel* model, int row) { return GINT_TO_POINTER(count_rows(model) - row); };
  slots->find_row = [](QelListModel* model, gpointer id) {
    return std::max(-1, count_rows(model) - GPOINTER_TO_INT(id));
  };
}

static void qel_icon_chooser_model_init(QelIconChooserModel* /*self*/) {}

glue::Ref<QelIconChooserModel> qel_icon_chooser_model_get_for_widget(GtkWidget* widget) {
  g_return_val_if_fail(GTK_IS_WIDGET(widget), nullptr);
  return qel_icon_chooser_model_get_for_icon_theme(
      gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget)));
}

glue::Ref<QelIconChooserModel> qel_icon_chooser_model_get_for_icon_theme(GtkIconTheme* theme) {
  g_return_val_if_fail(GTK_IS_ICON_THEME(theme), nullptr);
  using Shared = glue::Weak<QelIconChooserModel>;
  if (const auto* shared = glue::get_data<Shared>(theme, kModelKey); shared && *shared)
    return glue::retain(shared->get());

  auto model = glue::adopt(glue::create<QelIconChooserModel>(QEL_TYPE_ICON_CHOOSER_MODEL));
  glue::set_data(theme, kModelKey, Shared(model.get()));
  model->state.theme = glue::retain(theme);
  load(model.get());
  model->state.theme_changed = glue::connect(theme, "changed", [self = model.get()] { load(self); });
  return model;
}

bool qel_icon_chooser_model_get_iter_for_icon(QelIconChooserModel* model, GtkTreeIter* iter,
                                              const char* icon_name) {
  g_return_val_if_fail(QEL_IS_ICON_CHOOSER_MODEL(model), false);
  g_return_val_if_fail(icon_name != NULL, false);
  const auto& icons = model->state.icons;
  const auto found = std::find_if(icons.rbegin(), icons.rend(),
                                  [icon_name](const Icon& icon) { return icon.name == icon_name; });
  if (found == icons.rend()) return false;
  *iter = qel_list_model_get_iter(QEL_LIST_MODEL(model), static_cast<int>(found - icons.rbegin()));
  return true;
}

#include "kestro/views/kestro-column-model.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <optional>

#include "glue/glue.h"
#include "kestro/model/kestro-preferences.h"
#include "qel/qel-list-model.h"

struct KestroColumnModel {
  QelListModel parent;

  // One preference: a list separated by commas.
  struct Setting {
    const char* property;
    glue::Connection changed;
  };

  struct State {
    glue::Ref<KestroPreferences> preferences;
    Setting order_setting{"last-details-view-column-order"};
    Setting visible_setting{"last-details-view-visible-columns"};
    Setting width_setting{"last-details-view-column-widths"};

    KestroColumnOrder order{};
    std::array<bool, KESTRO_N_VISIBLE_COLUMNS> visible{};  // by column, like the widths
    std::array<int, KESTRO_N_VISIBLE_COLUMNS> width{};
  } state;
};

struct KestroColumnModelClass {
  QelListModelClass parent;
  void (*columns_changed)(KestroColumnModel* model);
};

GLUE_DEFINE_TYPE(KestroColumnModel, kestro_column_model, QEL_TYPE_LIST_MODEL)

namespace {

using Self = KestroColumnModel;
constexpr int kCount = KESTRO_N_VISIBLE_COLUMNS;

GEnumClass* column_enum() {
  static auto* const values = static_cast<GEnumClass*>(g_type_class_ref(KESTRO_TYPE_COLUMN));
  return values;
}

std::optional<KestroColumn> column_named(const std::string& name) {
  const GEnumValue* value = g_enum_get_value_by_name(column_enum(), name.c_str());
  if (!value || value->value >= kCount) return std::nullopt;
  return static_cast<KestroColumn>(value->value);
}

std::string stored_name(int column) {
  return g_enum_get_value(column_enum(), column)->value_name;
}

int position_of(Self* self, KestroColumn column) {
  return std::ranges::find(self->state.order, column) - self->state.order.begin();
}

std::vector<std::string> read(Self* self, const Self::Setting& setting) {
  return glue::split(glue::get_property<std::string>(self->state.preferences.get(), setting.property), ",");
}

void write(Self* self, const Self::Setting& setting, const std::vector<std::string>& items) {
  const auto blocked = setting.changed.block();
  g_object_set(self->state.preferences.get(), setting.property, glue::join(items, ",").c_str(), nullptr);
}

void announce_all_rows(Self* self) {
  for (int row = 0; row < kCount; ++row) qel_list_model_row_changed(&self->parent, row);
  g_signal_emit_by_name(self, "columns-changed");
}

void load_order(Self* self) {
  auto& s = self->state;
  for (int i = 0; i < kCount; ++i) s.order[i] = static_cast<KestroColumn>(i);
  const auto names = read(self, s.order_setting);
  for (size_t i = 0; i < std::min(names.size(), s.order.size()); ++i)
    if (const auto column = column_named(names[i]))
      std::swap(s.order[i], s.order[position_of(self, *column)]);
  announce_all_rows(self);
}

void load_visibility(Self* self) {
  auto& s = self->state;
  s.visible.fill(false);
  s.visible[KESTRO_COLUMN_NAME] = true;
  for (const std::string& name : read(self, s.visible_setting))
    if (const auto column = column_named(name)) s.visible[*column] = true;
  announce_all_rows(self);
}

void load_widths(Self* self) {
  auto& s = self->state;
  s.width.fill(50);
  s.width[KESTRO_COLUMN_NAME] = 200;
  const auto numbers = read(self, s.width_setting);
  for (size_t i = 0; i < std::min(numbers.size(), s.width.size()); ++i) {
    const std::string_view text = glue::trim(numbers[i]);
    int width = -1;
    std::from_chars(text.data(), text.data() + text.size(), width);
    if (width >= 0) s.width[i] = std::clamp(width, 1, G_MAXSHORT);  // the most that a window can have
  }
}

void follow(Self* self, Self::Setting& setting, void (*load)(Self*)) {
  setting.changed =
      glue::connect(self->state.preferences.get(), glue::format("notify::%s", setting.property).c_str(),
                    [self, load] { load(self); });
  load(self);
}

void get_value(QelListModel* model, int row, int field, GValue* value) {
  const auto& s = KESTRO_COLUMN_MODEL(model)->state;
  const KestroColumn column = s.order[row];
  if (field == KESTRO_COLUMN_MODEL_COLUMN_NAME)
    g_value_set_static_string(value, kestro_column_model_get_column_name(column));
  else if (field == KESTRO_COLUMN_MODEL_COLUMN_MUTABLE)
    g_value_set_boolean(value, column != KESTRO_COLUMN_NAME);
  else
    g_value_set_boolean(value, s.visible[column]);
}

}  // namespace

static void kestro_column_model_class_init(KestroColumnModelClass* klass) {
  klass->parent.n_columns = KESTRO_COLUMN_MODEL_N_COLUMNS;
  klass->parent.get_column_type = [](int field) {
    return field == KESTRO_COLUMN_MODEL_COLUMN_NAME ? G_TYPE_STRING : G_TYPE_BOOLEAN;
  };
  klass->parent.get_n_rows = [](QelListModel*) { return kCount; };
  klass->parent.get_value = get_value;
  g_signal_new("columns-changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST,
               offsetof(KestroColumnModelClass, columns_changed), nullptr, nullptr, nullptr, G_TYPE_NONE, 0);
}

static void kestro_column_model_init(KestroColumnModel* self) {
  auto& s = self->state;
  s.preferences = kestro_preferences_get();
  follow(self, s.order_setting, load_order);
  follow(self, s.visible_setting, load_visibility);
  follow(self, s.width_setting, load_widths);
}

glue::Ref<KestroColumnModel> kestro_column_model_get_default() {
  return glue::shared_instance<KestroColumnModel>(KESTRO_TYPE_COLUMN_MODEL);
}

const KestroColumnOrder& kestro_column_model_get_column_order(KestroColumnModel* model) {
  return model->state.order;
}

KestroColumn kestro_column_model_get_column_for_iter(KestroColumnModel* model, GtkTreeIter* iter) {
  return model->state.order.at(qel_list_model_get_row(&model->parent, iter));
}

void kestro_column_model_exchange(KestroColumnModel* model, GtkTreeIter* a, GtkTreeIter* b) {
  auto& s = model->state;
  const int first = qel_list_model_get_row(&model->parent, a);
  const int second = qel_list_model_get_row(&model->parent, b);
  g_return_if_fail(first >= 0 && second >= 0);
  std::swap(s.order[first], s.order[second]);

  std::array<int, kCount> new_order{};
  std::iota(new_order.begin(), new_order.end(), 0);
  std::swap(new_order[first], new_order[second]);
  qel_list_model_rows_reordered(&model->parent, new_order);
  g_signal_emit_by_name(model, "columns-changed");

  std::vector<std::string> names;
  for (const KestroColumn column : s.order) names.push_back(stored_name(column));
  write(model, s.order_setting, names);
}

const char* kestro_column_model_get_column_name(KestroColumn column) {
  const GEnumValue* value = g_enum_get_value(column_enum(), column);
  return value ? _(value->value_nick) : _("Unknown");
}

bool kestro_column_model_get_column_visible(KestroColumnModel* model, KestroColumn column) {
  return model->state.visible.at(column);
}

void kestro_column_model_set_column_visible(KestroColumnModel* model, KestroColumn column, bool visible) {
  auto& s = model->state;
  if (column == KESTRO_COLUMN_NAME || std::exchange(s.visible.at(column), visible) == visible) return;
  qel_list_model_row_changed(&model->parent, position_of(model, column));
  g_signal_emit_by_name(model, "columns-changed");

  std::vector<std::string> names;
  for (int i = 0; i < kCount; ++i)
    if (s.visible[i]) names.push_back(stored_name(i));
  write(model, s.visible_setting, names);
}

int kestro_column_model_get_column_width(KestroColumnModel* model, KestroColumn column) {
  return model->state.width.at(column);
}

void kestro_column_model_set_column_width(KestroColumnModel* model, KestroColumn column, int width) {
  auto& s = model->state;
  width = std::max(width, 1);
  if (std::exchange(s.width.at(column), width) == width) return;

  std::vector<std::string> numbers;
  for (const int each : s.width) numbers.push_back(std::to_string(each));
  write(model, s.width_setting, numbers);
}

void kestro_column_model_reset(KestroColumnModel* model) {
  const auto& s = model->state;
  GObject* preferences = G_OBJECT(s.preferences.get());
  for (const char* property : {s.order_setting.property, s.visible_setting.property}) {
    GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(preferences), property);
    g_object_set_property(preferences, property, g_param_spec_get_default_value(spec));
  }
}

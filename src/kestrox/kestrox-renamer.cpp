/*
 * Implements the abstract base widget of the bulk renamer: a vertical box with default behaviour
 * for its class slots. The public functions check their arguments and dispatch through slots(), so
 * a subclass's override wins over the defaults that class_init installs. Name and help URL are
 * strings attached to the object, while the default load and save walk the properties that the
 * subclass declared and convert them from and to text in a hash table. The "changed" signal is
 * emitted by kestrox_renamer_changed() alone; loading settings does not emit it.
 */
#include "kestrox/kestrox-renamer.h"

#include <span>

#include "glue/glue.h"
#include "kestrox/kestrox-private.h"
#include "qel/qel-utils.h"

GLUE_DEFINE_ABSTRACT_TYPE(KestroxRenamer, kestrox_renamer, GTK_TYPE_VBOX)

GLUE_OWNED(GParamSpec*, g_free);

namespace {

// The texts are object data, which keeps them out of the struct that modules are compiled against.
constexpr const char* kHelpUrlKey = "kestrox-renamer-help-url";
constexpr const char* kNameKey = "kestrox-renamer-name";

// Set in class_init, which runs before the first instance exists, so an emission always finds it.
guint changed_signal;

// Yields the class of the actual object, not of the base type, which is what makes overrides take
// effect.
KestroxRenamerClass* slots(KestroxRenamer* renamer) {
  return glue::class_of<KestroxRenamerClass>(renamer);
}

// Stores a copy and frees the previous one, so a pointer from the getter dies with the next set.
// Null removes the entry, and the getter then returns null. The notification is sent even when the
// text is the same.
void set_text(KestroxRenamer* self, const char* key, const char* property, const char* text) {
  g_object_set_data_full(G_OBJECT(self), key, g_strdup(text), g_free);
  g_object_notify(G_OBJECT(self), property);
}

// "StartOffset" for "start-offset".
std::string setting_key(const GParamSpec* spec) {
  std::string key;
  for (std::string& word : glue::split(spec->name, "-")) {
    // Two adjacent dashes, or one at an end, give an empty word, which has no first letter to
    // change. The ASCII function keeps the key independent of the locale.
    if (!word.empty()) word[0] = g_ascii_toupper(word[0]);
    key += word;
  }
  return key;
}

// The readable and writable properties that subclasses declared.
std::vector<GParamSpec*> setting_properties(KestroxRenamer* self) {
  guint count = 0;
  // The array is ours to free, but the specs in it belong to the class.
  const auto all = glue::own(g_object_class_list_properties(G_OBJECT_GET_CLASS(self), &count));
  std::vector<GParamSpec*> settings;
  for (GParamSpec* spec : std::span(all.get(), count)) {
    // Leaves out "name" and "help-url", which this type owns, and whatever GtkVBox and its
    // ancestors declare, such as the border width. Both flags have to be set: a read-only property
    // could be saved but never restored.
    if (spec->owner_type != KESTROX_TYPE_RENAMER && g_type_is_a(spec->owner_type, KESTROX_TYPE_RENAMER) &&
        (spec->flags & glue::kReadWrite) == glue::kReadWrite)
      settings.push_back(spec);
  }
  return settings;
}

void load_properties(KestroxRenamer* self, GHashTable* settings) {
  for (GParamSpec* spec : setting_properties(self)) {
    const auto* stored = static_cast<const char*>(g_hash_table_lookup(settings, setting_key(spec).c_str()));
    glue::Value value(spec->value_type);
    // A missing key, or text that cannot be converted, leaves the property at its current value,
    // so a partial table changes only what it names.
    if (!stored || !g_value_transform(glue::Value(G_TYPE_STRING, stored).get(), value.get())) continue;
    // Brings the value into the range of the spec: a number above its maximum, for example,
    // becomes the maximum.
    g_param_value_validate(spec, value.get());  // the file may have been edited
    g_object_set_property(G_OBJECT(self), spec->name, value.get());
  }
}

void save_properties(KestroxRenamer* self, GHashTable* settings) {
  for (GParamSpec* spec : setting_properties(self)) {
    glue::Value value(spec->value_type);
    glue::Value text(G_TYPE_STRING);
    g_object_get_property(G_OBJECT(self), spec->name, value.get());
    // A type without a conversion to text is left out of the table.
    if (!g_value_transform(value.get(), text.get())) continue;
    // The table takes over both copies, so it has to be created with g_free for keys and values.
    // Entries under other keys stay.
    g_hash_table_replace(settings, g_strdup(setting_key(spec).c_str()),
                         g_strdup(text.as<std::string>().c_str()));
  }
}

// Runs after the construct properties are set, so a name given to g_object_new() is kept and only
// a missing one falls back to the type name.
void constructed(GObject* object) {
  G_OBJECT_CLASS(kestrox_renamer_parent_class)->constructed(object);
  auto* self = KESTROX_RENAMER(object);
  if (!kestrox_renamer_get_name(self)) kestrox_renamer_set_name(self, G_OBJECT_TYPE_NAME(self));
}

}  // namespace

static void kestrox_renamer_class_init(KestroxRenamerClass* klass) {
  // Has to precede the _() calls below, which look up their translations right here.
  qel_bind_text_domain_once();
  G_OBJECT_CLASS(klass)->constructed = constructed;
  // By default a name stays as it is; the copy is needed because the caller owns the result.
  klass->process = [](KestroxRenamer*, KestroxFileInfo*, const gchar* text, guint) { return g_strdup(text); };
  klass->load = load_properties;
  klass->save = save_properties;
  klass->get_actions = [](KestroxRenamer*, GtkWindow*, GList*) -> GList* { return nullptr; };

  // "name" is a construct property, so its setter runs for each new object, with null if none was
  // given; constructed() then replaces that null.
  glue::install_properties<KestroxRenamer>(
      klass,
      {{g_param_spec_string("help-url", _("Help URL"), _("The URL to the documentation of the renamer"),
                            nullptr, glue::kReadWrite),
        kestrox_renamer_get_help_url, kestrox_renamer_set_help_url},
       {g_param_spec_string("name", _("Name"), _("The user visible name of the renamer"), nullptr,
                            glue::kReadWrite | G_PARAM_CONSTRUCT),
        kestrox_renamer_get_name, kestrox_renamer_set_name}});

  // Run-first means that a subclass's `changed` slot runs before handlers connected by others.
  changed_signal =
      g_signal_new("changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
                   offsetof(KestroxRenamerClass, changed), nullptr, nullptr, nullptr, G_TYPE_NONE, 0);
}

static void kestrox_renamer_init(KestroxRenamer* self) {
  gtk_container_set_border_width(GTK_CONTAINER(self), 12);
  gtk_box_set_homogeneous(GTK_BOX(self), FALSE);
  gtk_box_set_spacing(GTK_BOX(self), 6);
}

// The string belongs to the renamer; copy it to keep it beyond the next set.
const gchar* kestrox_renamer_get_help_url(KestroxRenamer* renamer) {
  g_return_val_if_fail(KESTROX_IS_RENAMER(renamer), nullptr);
  return glue::get_data<char>(renamer, kHelpUrlKey);
}

void kestrox_renamer_set_help_url(KestroxRenamer* renamer, const gchar* help_url) {
  g_return_if_fail(KESTROX_IS_RENAMER(renamer));
  set_text(renamer, kHelpUrlKey, "help-url", help_url);
}

const gchar* kestrox_renamer_get_name(KestroxRenamer* renamer) {
  g_return_val_if_fail(KESTROX_IS_RENAMER(renamer), nullptr);
  return glue::get_data<char>(renamer, kNameKey);
}

void kestrox_renamer_set_name(KestroxRenamer* renamer, const gchar* name) {
  g_return_if_fail(KESTROX_IS_RENAMER(renamer));
  set_text(renamer, kNameKey, "name", name);
}

gchar* kestrox_renamer_process(KestroxRenamer* renamer, KestroxFileInfo* file, const gchar* text,
                               guint index) {
  g_return_val_if_fail(KESTROX_IS_FILE_INFO(file), nullptr);
  g_return_val_if_fail(KESTROX_IS_RENAMER(renamer), nullptr);
  // Implementations can rely on valid UTF-8; -1 says that the text ends at its nul byte.
  g_return_val_if_fail(g_utf8_validate(text, -1, NULL), nullptr);
  return slots(renamer)->process(renamer, file, text, index);
}

void kestrox_renamer_load(KestroxRenamer* renamer, GHashTable* settings) {
  g_return_if_fail(KESTROX_IS_RENAMER(renamer));
  g_return_if_fail(settings != NULL);
  // An override replaces the property handling entirely unless it chains up to the parent class.
  slots(renamer)->load(renamer, settings);
}

void kestrox_renamer_save(KestroxRenamer* renamer, GHashTable* settings) {
  g_return_if_fail(KESTROX_IS_RENAMER(renamer));
  g_return_if_fail(settings != NULL);
  slots(renamer)->save(renamer, settings);
}

GList* kestrox_renamer_get_actions(KestroxRenamer* renamer, GtkWindow* window, GList* files) {
  g_return_val_if_fail(KESTROX_IS_RENAMER(renamer), nullptr);
  g_return_val_if_fail(window == NULL || GTK_IS_WINDOW(window), nullptr);
  // Each action gets a reference to the renamer, so it can outlive the dialog's own reference.
  return kestrox_object_list_take_reference(slots(renamer)->get_actions(renamer, window, files), renamer);
}

void kestrox_renamer_changed(KestroxRenamer* renamer) {
  g_return_if_fail(KESTROX_IS_RENAMER(renamer));
  g_signal_emit(renamer, changed_signal, 0);
}

/*
 * Ties a table of settings to a file and to the properties of one shared object, with the index in
 * the table linking specification, value and change mark. A property that is set passes through
 * set_value, which marks it and queues a single idle write; after a successful write the file is
 * read back. Loading goes through the same setters, with a flag raised so that values from the
 * file are not marked as changes. The watch on the file queues the same loading when another
 * process writes.
 */
#include "kestro/model/kestro-preferences.h"

#include <vector>

#include "glue/glue.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "libmivo4util/mivo-rc.h"

struct KestroPreferences {
  GObject parent;
  struct State {
    std::vector<glue::Value> values;  // in the order of the table
    std::vector<bool> changed;        // here, and not yet stored
    KestroVfsWatch watch;
    glue::Source reload;
    glue::Source store;
    // Set while load runs, so that set_value can tell a value from the file from one that the
    // program sets.
    bool loading = false;
  } state;
};
GLUE_DEFINE_TYPE(KestroPreferences, kestro_preferences, G_TYPE_OBJECT)

namespace {

constexpr const char* kResource = "Kestro/kestrorc";
constexpr const char* kGroup = "Configuration";

// A property's nick is its key in the settings file. Every process of the program shares the file, so each
// writes only what changed in it, into the file as it is at that moment, and follows what the others write.

GParamSpec* text(const char* name, const char* key, const char* initial) {
  return g_param_spec_string(name, key, name, initial, glue::kReadWrite);
}

GParamSpec* flag(const char* name, const char* key, bool initial) {
  return g_param_spec_boolean(name, key, name, initial, glue::kReadWrite);
}

GParamSpec* number(const char* name, const char* key, int minimum, int initial) {
  return g_param_spec_int(name, key, name, minimum, G_MAXINT, initial, glue::kReadWrite);
}

GParamSpec* duration(const char* name, const char* key, guint initial) {
  return g_param_spec_uint(name, key, name, 0, G_MAXUINT, initial, glue::kReadWrite);
}

// GLib refuses an initial value that is not a member of the enumeration, and then returns no
// specification at all.
GParamSpec* choice(const char* name, const char* key, GType type, int initial) {
  return g_param_spec_enum(name, key, name, type, initial, glue::kReadWrite);
}

GParamSpec* zoom(const char* name, const char* key, KestroZoomLevel initial) {
  return choice(name, key, KESTRO_TYPE_ZOOM_LEVEL, initial);
}

// A new setting needs only a line here, since storage, loading and property installation all loop
// over this table. Changing a key leaves the value stored under the old one unread. The vector is
// allocated and never freed, so it stays usable while the process exits.
const std::vector<GParamSpec*>& settings() {
  static const auto& table = *new std::vector<GParamSpec*>{
      text("default-view", "DefaultView", "void"),
      flag("always-new-window", "AlwaysNewWindow", false),
      flag("in-new-process", "InNewProcess", false),
      flag("show-toolbar", "ShowToolbar", false),
      flag("rox-backspace", "RoxBackspace", false),
      flag("mouseup-menu", "MouseUpMenu", false),
      flag("sane-wheel-zoom", "SaneWheelZoom", false),
      flag("show-buttons-location-bar", "ShowButtonsLocationBar", false),
      flag("show-entry-location-bar", "ShowEntryLocationBar", true),
      zoom("last-compact-view-zoom-level", "LastCompactViewZoomLevel", KESTRO_ZOOM_LEVEL_SMALLEST),
      text("last-details-view-column-order", "LastDetailsViewColumnOrder",
           "KESTRO_COLUMN_NAME,KESTRO_COLUMN_SIZE,KESTRO_COLUMN_TYPE,KESTRO_COLUMN_DATE_MODIFIED"),
      text("last-details-view-column-widths", "LastDetailsViewColumnWidths", ""),
      flag("last-details-view-fixed-columns", "LastDetailsViewFixedColumns", false),
      text("last-details-view-visible-columns", "LastDetailsViewVisibleColumns",
           "KESTRO_COLUMN_DATE_MODIFIED,KESTRO_COLUMN_NAME,KESTRO_COLUMN_SIZE,KESTRO_COLUMN_TYPE"),
      zoom("last-details-view-zoom-level", "LastDetailsViewZoomLevel", KESTRO_ZOOM_LEVEL_SMALLER),
      zoom("last-icon-view-zoom-level", "LastIconViewZoomLevel", KESTRO_ZOOM_LEVEL_NORMAL),
      zoom("last-thumbnails-view-zoom-level", "LastThumbnailsViewZoomLevel", KESTRO_ZOOM_LEVEL_WAV2),
      text("last-location-bar", "LastLocationBar", "KestroLocationButtons"),
      number("last-separator-position", "LastSeparatorPosition", 0, 170),
      flag("last-show-hidden", "LastShowHidden", false),
      text("last-side-pane", "LastSidePane", "KestroShortcutsPane"),
      choice("last-sort-column", "LastSortColumn", KESTRO_TYPE_COLUMN, KESTRO_COLUMN_NAME),
      choice("last-sort-order", "LastSortOrder", GTK_TYPE_SORT_TYPE, GTK_SORT_ASCENDING),
      flag("last-statusbar-visible", "LastStatusbarVisible", true),
      text("last-view", "LastView", "KestroIconView"),
      number("last-window-height", "LastWindowHeight", 1, 480),
      number("last-window-width", "LastWindowWidth", 1, 640),
      flag("misc-volume-management", "MiscVolumeManagement", true),
      flag("misc-case-sensitive", "MiscCaseSensitive", false),
      choice("misc-date-style", "MiscDateStyle", KESTRO_TYPE_DATE_STYLE, KESTRO_DATE_STYLE_SIMPLE),
      flag("misc-folders-first", "MiscFoldersFirst", true),
      flag("misc-horizontal-wheel-navigates", "MiscHorizontalWheelNavigates", false),
      choice("misc-recursive-permissions", "MiscRecursivePermissions", KESTRO_TYPE_RECURSIVE_PERMISSIONS,
             KESTRO_RECURSIVE_PERMISSIONS_ASK),
      flag("misc-remember-geometry", "MiscRememberGeometry", true),
      flag("misc-show-about-templates", "MiscShowAboutTemplates", true),
      flag("misc-show-thumbnails", "MiscShowThumbnails", true),
      flag("misc-single-click", "MiscSingleClick", false),
      duration("misc-single-click-timeout", "MiscSingleClickTimeout", 500),
      flag("misc-text-beside-icons", "MiscTextBesideIcons", false),
      flag("shortcuts-icon-emblems", "ShortcutsIconEmblems", true),
      choice("shortcuts-icon-size", "ShortcutsIconSize", KESTRO_TYPE_ICON_SIZE, KESTRO_ICON_SIZE_SMALLER),
      flag("tree-icon-emblems", "TreeIconEmblems", true),
      choice("tree-icon-size", "TreeIconSize", KESTRO_TYPE_ICON_SIZE, KESTRO_ICON_SIZE_SMALLEST),
  };
  return table;
}

// Every store reads the file back, and a notice makes the views that follow the setting apply it anew, so
// only a value that differs is set.
void load_setting(KestroPreferences* self, size_t index, const char* stored) {
  GParamSpec* setting = settings()[index];
  glue::Value value(setting->value_type);
  // The file holds text, so each type needs a registered transformation from string. Where it
  // fails, the current value stays.
  if (!g_value_transform(glue::Value(G_TYPE_STRING, stored).get(), value.get())) {
    g_warning("Failed to load property \"%s\"", setting->name);
    return;
  }
  // Validation returns true when it had to alter the value. A stored window width of 0 would be
  // raised to the minimum of 1, which counts as out of range, so the entry is ignored and the
  // current value stays rather than becoming 1.
  const bool out_of_range = g_param_value_validate(setting, value.get());
  if (!out_of_range && g_param_values_cmp(setting, value.get(), self->state.values[index].get()) != 0)
    g_object_set_property(G_OBJECT(self), setting->name, value.get());
}

// Brings the values up to the file. A key that the file lacks leaves the current value alone, so
// an entry removed by another process does not bring back the default.
void load(KestroPreferences* self) {
  const auto rc = mivo_rc_config_open(MIVO_RESOURCE_CONFIG, kResource, true);
  if (!rc) {
    g_warning("Failed to load kestro preferences.");
    return;
  }
  mivo_rc_set_group(rc.get(), kGroup);
  // Notices are held back until the thaw, so that handlers run when all values are loaded and see
  // no mixture of old and new. They also run after `loading` is cleared: a setting that a handler
  // changes in response is marked and stored like any other.
  g_object_freeze_notify(G_OBJECT(self));
  self->state.loading = true;
  // A change made here and not yet stored is newer than the file.
  for (size_t i = 0; i < settings().size(); ++i) {
    if (self->state.changed[i]) continue;
    if (const char* stored = mivo_rc_read_entry(rc.get(), g_param_spec_get_nick(settings()[i])))
      load_setting(self, i, stored);
  }
  self->state.loading = false;
  g_object_thaw_notify(G_OBJECT(self));
}

void watch_file(KestroPreferences* self) {
  const auto file_name = mivo_resource_save_location(MIVO_RESOURCE_CONFIG, kResource, true);
  const auto path = file_name ? kestro_vfs_path_new(*file_name, nullptr) : nullptr;
  if (!path) return;
  // Our own writes come back too, and read the same values again.
  self->state.watch = KestroVfsWatch::file(path.get(), [self](KestroVfsMonitorEvent event, auto*, auto*) {
    // A burst of events queues one reload while it is pending. A deletion is ignored, so the
    // values in memory outlive the file.
    auto& s = self->state;
    if (event != KESTRO_VFS_MONITOR_EVENT_DELETED && !s.reload)
      s.reload = glue::idle(G_PRIORITY_LOW, [self] { load(self); });
  });
}

// Writes the marked values and clears the marks once the flush succeeds. True means that nothing
// failed, not that the marks are gone: with a read-only file they stay. On false they stay too, so
// a later call tries the same values again.
bool write_file(KestroPreferences* self) {
  // The file is opened anew for each write instead of being kept from the last load, so entries
  // that others have written since are not overwritten with older ones.
  const auto rc = mivo_rc_config_open(MIVO_RESOURCE_CONFIG, kResource, false);
  if (!rc) return false;
  mivo_rc_set_group(rc.get(), kGroup);
  for (size_t i = 0; i < settings().size(); ++i) {
    if (!self->state.changed[i]) continue;
    glue::Value stored(G_TYPE_STRING);
    g_value_transform(self->state.values[i].get(), stored.get());
    if (const char* value = g_value_get_string(stored.get()))
      mivo_rc_write_entry(rc.get(), g_param_spec_get_nick(settings()[i]), value);
  }
  glue::Error error;
  if (mivo_rc_flush(rc.get(), error.out())) {
    // A file that the user protected, or that could not be read, is never written: the changes live on
    // in memory, where no reload takes them back.
    if (!mivo_rc_is_readonly(rc.get())) self->state.changed.assign(settings().size(), false);
    return true;
  }
  mivo_rc_rollback(rc.get());
  return false;
}

// What could not be stored stays changed in memory, and goes along with the next change. What the others
// wrote before is taken up at once, not only when the watch tells.
void store(KestroPreferences* self) {
  if (!write_file(self)) {
    g_warning("Failed to store kestro preferences.");
    return;
  }
  load(self);
}

// The setter behind every property. An equal value returns early and causes no write.
void set_value(KestroPreferences* self, size_t index, const GValue* value) {
  auto& s = self->state;
  if (g_param_values_cmp(settings()[index], value, s.values[index].get()) == 0) return;
  // The copy comes before the check of `loading`, because loaded values must take effect too; they
  // only skip the mark and the write.
  g_value_copy(value, s.values[index].get());
  if (s.loading) return;
  s.changed[index] = true;
  // Changes made before the idle callback runs share one write. If a window's width and height are
  // set in turn, the second call finds the source pending and only adds its mark.
  if (!s.store) s.store = glue::idle(G_PRIORITY_LOW, [self] { store(self); });
}

// A queued write would be lost with the object, so it is done here at once. GObject may dispose an
// object more than once; resetting the source first keeps a second run from writing again. It
// calls write_file rather than store, as there is no use in reloading values into an object that
// is going away.
void dispose(GObject* object) {
  auto* self = KESTRO_PREFERENCES(object);
  if (self->state.store) {
    self->state.store.reset();
    if (!write_file(self)) g_warning("Failed to store kestro preferences.");
  }
  G_OBJECT_CLASS(kestro_preferences_parent_class)->dispose(object);
}

}  // namespace

static void kestro_preferences_class_init(KestroPreferencesClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = dispose;
  kestro_g_initialize_transformations();

  std::vector<glue::Property<KestroPreferences>> properties;
  for (size_t i = 0; i < settings().size(); ++i) {
    auto& property = properties.emplace_back(settings()[i], nullptr);
    // The accessors capture the index, not a pointer to the value, so one pair of lambdas serves
    // every type and each instance finds its own storage.
    property.get = [i](KestroPreferences* self, GValue* value) {
      g_value_copy(self->state.values[i].get(), value);
    };
    property.set = [i](KestroPreferences* self, const GValue* value) { set_value(self, i, value); };
  }
  glue::install_properties(klass, std::move(properties));
}

static void kestro_preferences_init(KestroPreferences* self) {
  // Values must have their types and defaults before load, which compares each entry of the file
  // with the current value. The marks must be sized by then as well, since load looks at them by
  // index.
  for (GParamSpec* setting : settings())
    g_param_value_set_default(setting, self->state.values.emplace_back(setting->value_type).get());
  self->state.changed.resize(settings().size());
  load(self);
  watch_file(self);
}

glue::Ref<KestroPreferences> kestro_preferences_get() {
  return glue::shared_instance<KestroPreferences>(KESTRO_TYPE_PREFERENCES);
}

// The property must be a boolean one from the table. The temporary reference lasts until the end
// of the statement, long enough for the call.
bool kestro_preferences_get_boolean(const char* property) {
  return glue::get_property<bool>(kestro_preferences_get().get(), property);
}

void kestro_preferences_set_boolean(const char* property, bool value) {
  // The list of names and values is variadic and unchecked, so a name must match its type and the
  // null must end it. The write follows from the idle callback, or from dispose if this was the
  // last reference.
  g_object_set(kestro_preferences_get().get(), property, static_cast<gboolean>(value), nullptr);
}

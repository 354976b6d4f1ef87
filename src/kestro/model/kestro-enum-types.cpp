/*
 * Registers the shared enumerations with GObject, converts between zoom levels and icon sizes, and
 * installs the GValue transforms that read settings text. Each type is registered on the first
 * call of its getter and kept in a function static; the zoom level's registration also installs
 * its transform to icon sizes. The text transforms are installed by
 * kestro_g_initialize_transformations, which therefore has to run before settings text is
 * transformed. The order of the values in a registration matters, since string_to_enum falls back
 * on the last one listed.
 */
#include "kestro/model/kestro-enum-types.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "glue/glue.h"

namespace {

// Indexed by zoom level. The sizes must rise, since kestro_zoom_level_for_icon_size does a binary
// search on them, and each level needs its entry: a missing one would still compile and read as 0.
constexpr std::array<KestroIconSize, KESTRO_ZOOM_N_LEVELS> kIconSizes{
    KESTRO_ICON_SIZE_SMALLEST, KESTRO_ICON_SIZE_SMALLER, KESTRO_ICON_SIZE_SMALL,   KESTRO_ICON_SIZE_NORMAL,
    KESTRO_ICON_SIZE_LARGE,    KESTRO_ICON_SIZE_LARGER,  KESTRO_ICON_SIZE_LARGEST, KESTRO_ICON_SIZE_WAV,
    KESTRO_ICON_SIZE_WAV2,     KESTRO_ICON_SIZE_WAV3,    KESTRO_ICON_SIZE_WAV4};

GType register_zoom_level() {
  const GType type = glue::register_enum(
      "KestroZoomLevel",
      {GLUE_ENUM_VALUE(KESTRO_ZOOM_LEVEL_SMALLEST, "smallest"),
       GLUE_ENUM_VALUE(KESTRO_ZOOM_LEVEL_SMALLER, "smaller"),
       GLUE_ENUM_VALUE(KESTRO_ZOOM_LEVEL_SMALL, "small"), GLUE_ENUM_VALUE(KESTRO_ZOOM_LEVEL_NORMAL, "normal"),
       GLUE_ENUM_VALUE(KESTRO_ZOOM_LEVEL_LARGE, "large"), GLUE_ENUM_VALUE(KESTRO_ZOOM_LEVEL_LARGER, "larger"),
       GLUE_ENUM_VALUE(KESTRO_ZOOM_LEVEL_LARGEST, "largest"), GLUE_ENUM_VALUE(KESTRO_ZOOM_LEVEL_WAV, "wav"),
       GLUE_ENUM_VALUE(KESTRO_ZOOM_LEVEL_WAV2, "wav2"), GLUE_ENUM_VALUE(KESTRO_ZOOM_LEVEL_WAV3, "wav3"),
       GLUE_ENUM_VALUE(KESTRO_ZOOM_LEVEL_WAV4, "wav4")});
  // Naming KESTRO_TYPE_ICON_SIZE registers that type while the zoom level's own static is still
  // being initialized, so the icon size getter must not ask for the zoom level type in return.
  g_value_register_transform_func(type, KESTRO_TYPE_ICON_SIZE, [](const GValue* level, GValue* size) {
    g_value_set_enum(size, kestro_zoom_level_to_icon_size(glue::value_get<KestroZoomLevel>(level)));
  });
  return type;
}

const char* text_of(const GValue* value) {
  return glue::or_empty(g_value_get_string(value));
}

void string_to_boolean(const GValue* source, GValue* destination) {
  g_value_set_boolean(destination, !g_str_equal(text_of(source), "FALSE"));
}

// Reads the leading number and ignores the rest: "48px" gives 48, and a null string or one without
// a number gives 0.
void string_to_int(const GValue* source, GValue* destination) {
  g_value_set_int(destination, static_cast<int>(strtol(text_of(source), nullptr, 10)));
}

void string_to_uint(const GValue* source, GValue* destination) {
  g_value_set_uint(destination, static_cast<guint>(strtoul(text_of(source), nullptr, 10)));
}

void string_to_enum(const GValue* source, GValue* destination) {
  auto* klass = static_cast<GEnumClass*>(g_type_class_ref(G_VALUE_TYPE(destination)));
  // This compares the full value name, not the nick: "KESTRO_DATE_STYLE_ISO" is found, "iso" is
  // not.
  const GEnumValue* match = g_enum_get_value_by_name(klass, text_of(source));
  // The last value is the last one registered, not the greatest: an unknown column becomes
  // KESTRO_COLUMN_FILE_NAME, although KESTRO_COLUMN_METAINFO has the higher number.
  if (!match && klass->n_values > 0) match = &klass->values[klass->n_values - 1];
  g_value_set_enum(destination, match ? match->value : 0);
  // The match points into the class, so the reference is dropped only after the value has been
  // read.
  g_type_class_unref(klass);
}

}  // namespace

GType kestro_zoom_level_get_type() {
  static const GType type = register_zoom_level();
  return type;
}

GType kestro_icon_size_get_type() {
  static const GType type = glue::register_enum(
      "KestroIconSize",
      {GLUE_ENUM_VALUE(KESTRO_ICON_SIZE_SMALLEST, "smallest"),
       GLUE_ENUM_VALUE(KESTRO_ICON_SIZE_SMALLER, "smaller"), GLUE_ENUM_VALUE(KESTRO_ICON_SIZE_SMALL, "small"),
       GLUE_ENUM_VALUE(KESTRO_ICON_SIZE_NORMAL, "normal"), GLUE_ENUM_VALUE(KESTRO_ICON_SIZE_LARGE, "large"),
       GLUE_ENUM_VALUE(KESTRO_ICON_SIZE_LARGER, "larger"),
       GLUE_ENUM_VALUE(KESTRO_ICON_SIZE_LARGEST, "largest"), GLUE_ENUM_VALUE(KESTRO_ICON_SIZE_WAV, "wav"),
       GLUE_ENUM_VALUE(KESTRO_ICON_SIZE_WAV2, "wav2"), GLUE_ENUM_VALUE(KESTRO_ICON_SIZE_WAV3, "wav3"),
       GLUE_ENUM_VALUE(KESTRO_ICON_SIZE_WAV4, "wav4")});
  return type;
}

// Positions in this list are not column numbers: KESTRO_COLUMN_TYPE is 8 but stands at index 9,
// behind KESTRO_COLUMN_METAINFO, which is 12.
GType kestro_column_get_type() {
  static const GType type =
      glue::register_enum("KestroColumn", {GLUE_ENUM_VALUE(KESTRO_COLUMN_DATE_ACCESSED, N_("Date Accessed")),
                                           GLUE_ENUM_VALUE(KESTRO_COLUMN_DATE_MODIFIED, N_("Date Modified")),
                                           GLUE_ENUM_VALUE(KESTRO_COLUMN_GROUP, N_("Group")),
                                           GLUE_ENUM_VALUE(KESTRO_COLUMN_MIME_TYPE, N_("MIME Type")),
                                           GLUE_ENUM_VALUE(KESTRO_COLUMN_NAME, N_("Name")),
                                           GLUE_ENUM_VALUE(KESTRO_COLUMN_OWNER, N_("Owner")),
                                           GLUE_ENUM_VALUE(KESTRO_COLUMN_PERMISSIONS, N_("Permissions")),
                                           GLUE_ENUM_VALUE(KESTRO_COLUMN_SIZE, N_("Size")),
                                           GLUE_ENUM_VALUE(KESTRO_COLUMN_METAINFO, N_("MetaInfo")),
                                           GLUE_ENUM_VALUE(KESTRO_COLUMN_TYPE, N_("Type")),
                                           GLUE_ENUM_VALUE(KESTRO_COLUMN_NONE, N_("Natural Order")),
                                           GLUE_ENUM_VALUE(KESTRO_COLUMN_FILE, N_("File")),
                                           GLUE_ENUM_VALUE(KESTRO_COLUMN_FILE_NAME, N_("File Name"))});
  return type;
}

GType kestro_date_style_get_type() {
  static const GType type = glue::register_enum(
      "KestroDateStyle",
      {GLUE_ENUM_VALUE(KESTRO_DATE_STYLE_SIMPLE, "simple"), GLUE_ENUM_VALUE(KESTRO_DATE_STYLE_SHORT, "short"),
       GLUE_ENUM_VALUE(KESTRO_DATE_STYLE_LONG, "long"), GLUE_ENUM_VALUE(KESTRO_DATE_STYLE_ISO, "iso")});
  return type;
}

// An unknown name in the settings falls back on NEVER because it is listed last; a value added
// after it would take over that role.
GType kestro_recursive_permissions_get_type() {
  static const GType type = glue::register_enum(
      "KestroRecursivePermissions", {GLUE_ENUM_VALUE(KESTRO_RECURSIVE_PERMISSIONS_ASK, "ask"),
                                     GLUE_ENUM_VALUE(KESTRO_RECURSIVE_PERMISSIONS_ALWAYS, "always"),
                                     GLUE_ENUM_VALUE(KESTRO_RECURSIVE_PERMISSIONS_NEVER, "never")});
  return type;
}

// N_ only marks the texts for translation, so one registration serves whatever the language is,
// and the code that shows a nick has to translate it.
GType kestro_renamer_mode_get_type() {
  static const GType type = glue::register_enum(
      "KestroRenamerMode", {GLUE_ENUM_VALUE(KESTRO_RENAMER_MODE_NAME, N_("Name only")),
                            GLUE_ENUM_VALUE(KESTRO_RENAMER_MODE_SUFFIX, N_("Suffix only")),
                            GLUE_ENUM_VALUE(KESTRO_RENAMER_MODE_BOTH, N_("Name and Suffix"))});
  return type;
}

GType kestro_color_style_get_type() {
  static const GType type =
      glue::register_enum("KestroColorStyle", {GLUE_ENUM_VALUE(KESTRO_COLOR_STYLE_SOLID, "solid"),
                                               GLUE_ENUM_VALUE(KESTRO_COLOR_STYLE_HGRADIENT, "hgradient"),
                                               GLUE_ENUM_VALUE(KESTRO_COLOR_STYLE_VGRADIENT, "vgradient")});
  return type;
}

GType kestro_wallpaper_style_get_type() {
  static const GType type = glue::register_enum(
      "KestroWallpaperStyle", {GLUE_ENUM_VALUE(KESTRO_WALLPAPER_STYLE_CENTERED, "centered"),
                               GLUE_ENUM_VALUE(KESTRO_WALLPAPER_STYLE_SCALED, "scaled"),
                               GLUE_ENUM_VALUE(KESTRO_WALLPAPER_STYLE_STRETCHED, "stretched"),
                               GLUE_ENUM_VALUE(KESTRO_WALLPAPER_STYLE_TILED, "tiled")});
  return type;
}

// The clamp keeps a number from outside the enumeration within the table: -1 gives 16 pixels and
// 11 gives 1024.
KestroIconSize kestro_zoom_level_to_icon_size(KestroZoomLevel level) {
  return kIconSizes[std::clamp(level, KESTRO_ZOOM_LEVEL_SMALLEST, KESTRO_ZOOM_LEVEL_WAV4)];
}

KestroZoomLevel kestro_zoom_level_for_icon_size(int pixels) {
  // The search leaves out the last size, so anything above 512 ends on it and not past the array:
  // 50 finds 64 and gives LARGE, 2000 gives WAV4.
  const auto* size = std::lower_bound(kIconSizes.begin(), kIconSizes.end() - 1, pixels);
  return static_cast<KestroZoomLevel>(size - kIconSizes.begin());
}

void kestro_g_initialize_transformations() {
  constexpr std::pair<GType, GValueTransform> kTransforms[]{
      {G_TYPE_BOOLEAN, string_to_boolean}, {G_TYPE_INT, string_to_int}, {G_TYPE_UINT, string_to_uint}};
  for (const auto& [type, transform] : kTransforms) {
    // A transform that already exists for one of these types is kept.
    if (!g_value_type_transformable(G_TYPE_STRING, type))
      g_value_register_transform_func(G_TYPE_STRING, type, transform);
  }
  // GLib also looks for transforms among parent types, so this one entry serves the registered
  // enumerations, and string_to_enum has to take the actual type from the destination.
  g_value_register_transform_func(G_TYPE_STRING, G_TYPE_ENUM, string_to_enum);
}

// The enumerations that settings, models and views share. Settings files store them by value name.
#pragma once

#include <glib-object.h>

enum KestroZoomLevel : int {
  KESTRO_ZOOM_LEVEL_SMALLEST,
  KESTRO_ZOOM_LEVEL_SMALLER,
  KESTRO_ZOOM_LEVEL_SMALL,
  KESTRO_ZOOM_LEVEL_NORMAL,
  KESTRO_ZOOM_LEVEL_LARGE,
  KESTRO_ZOOM_LEVEL_LARGER,
  KESTRO_ZOOM_LEVEL_LARGEST,
  KESTRO_ZOOM_LEVEL_WAV,
  KESTRO_ZOOM_LEVEL_WAV2,
  KESTRO_ZOOM_LEVEL_WAV3,
  KESTRO_ZOOM_LEVEL_WAV4,
};
constexpr int KESTRO_ZOOM_N_LEVELS = KESTRO_ZOOM_LEVEL_WAV4 + 1;

// The values are sizes in pixels.
enum KestroIconSize : int {
  KESTRO_ICON_SIZE_SMALLEST = 16,
  KESTRO_ICON_SIZE_SMALLER = 24,
  KESTRO_ICON_SIZE_SMALL = 36,
  KESTRO_ICON_SIZE_NORMAL = 48,
  KESTRO_ICON_SIZE_LARGE = 64,
  KESTRO_ICON_SIZE_LARGER = 96,
  KESTRO_ICON_SIZE_LARGEST = 128,
  KESTRO_ICON_SIZE_WAV = 256,
  KESTRO_ICON_SIZE_WAV2 = 384,
  KESTRO_ICON_SIZE_WAV3 = 512,
  KESTRO_ICON_SIZE_WAV4 = 1024,
};

// The columns of KestroListModel. The registered type lists the columns of the detailed list view first
// (with METAINFO after SIZE); its nicks are their titles, still to be translated.
enum KestroColumn : int {
  KESTRO_COLUMN_DATE_ACCESSED,
  KESTRO_COLUMN_DATE_MODIFIED,
  KESTRO_COLUMN_GROUP,
  KESTRO_COLUMN_MIME_TYPE,
  KESTRO_COLUMN_NAME,
  KESTRO_COLUMN_OWNER,
  KESTRO_COLUMN_PERMISSIONS,
  KESTRO_COLUMN_SIZE,
  KESTRO_COLUMN_TYPE,
  KESTRO_COLUMN_NONE,  // sorting by it gives the order of the folder's listing
  KESTRO_COLUMN_FILE,
  KESTRO_COLUMN_FILE_NAME,
  KESTRO_COLUMN_METAINFO,
};
constexpr int KESTRO_N_COLUMNS = KESTRO_COLUMN_METAINFO + 1;

enum KestroDateStyle : int {
  KESTRO_DATE_STYLE_SIMPLE,
  KESTRO_DATE_STYLE_SHORT,
  KESTRO_DATE_STYLE_LONG,
  KESTRO_DATE_STYLE_ISO,
};

enum KestroRecursivePermissions : int {
  KESTRO_RECURSIVE_PERMISSIONS_ASK,
  KESTRO_RECURSIVE_PERMISSIONS_ALWAYS,
  KESTRO_RECURSIVE_PERMISSIONS_NEVER,
};

// The nicks are the texts that the bulk renamer offers, still to be translated.
enum KestroRenamerMode : int {
  KESTRO_RENAMER_MODE_NAME,
  KESTRO_RENAMER_MODE_SUFFIX,
  KESTRO_RENAMER_MODE_BOTH,
};

enum KestroColorStyle : int {
  KESTRO_COLOR_STYLE_SOLID,
  KESTRO_COLOR_STYLE_HGRADIENT,
  KESTRO_COLOR_STYLE_VGRADIENT,
};

enum KestroWallpaperStyle : int {
  KESTRO_WALLPAPER_STYLE_CENTERED,
  KESTRO_WALLPAPER_STYLE_SCALED,
  KESTRO_WALLPAPER_STYLE_STRETCHED,
  KESTRO_WALLPAPER_STYLE_TILED,
};

#define KESTRO_TYPE_ZOOM_LEVEL (kestro_zoom_level_get_type())
#define KESTRO_TYPE_ICON_SIZE (kestro_icon_size_get_type())
#define KESTRO_TYPE_COLUMN (kestro_column_get_type())
#define KESTRO_TYPE_DATE_STYLE (kestro_date_style_get_type())
#define KESTRO_TYPE_RECURSIVE_PERMISSIONS (kestro_recursive_permissions_get_type())
#define KESTRO_TYPE_RENAMER_MODE (kestro_renamer_mode_get_type())

// Values of this type transform to KestroIconSize, so a zoom level can be bound to an icon size.
GType kestro_zoom_level_get_type();
GType kestro_icon_size_get_type();
GType kestro_column_get_type();
GType kestro_date_style_get_type();
GType kestro_recursive_permissions_get_type();
GType kestro_renamer_mode_get_type();
GType kestro_color_style_get_type();
GType kestro_wallpaper_style_get_type();

KestroIconSize kestro_zoom_level_to_icon_size(KestroZoomLevel level);

// The lowest level whose icons are at least that big, or else the highest.
KestroZoomLevel kestro_zoom_level_for_icon_size(int pixels);

// Lets g_value_transform turn the text of a settings file into a boolean, an integer or any enumeration.
// Only "FALSE" is false, and an unknown value name is the enumeration's last value.
void kestro_g_initialize_transformations();

// The widget library's enumerations.
#pragma once

#include <glib-object.h>

enum QelIconViewDropPosition {
  QEL_ICON_VIEW_NO_DROP,
  QEL_ICON_VIEW_DROP_INTO,
  QEL_ICON_VIEW_DROP_LEFT,
  QEL_ICON_VIEW_DROP_RIGHT,
  QEL_ICON_VIEW_DROP_ABOVE,
  QEL_ICON_VIEW_DROP_BELOW,
};
#define QEL_TYPE_ICON_VIEW_DROP_POSITION (qel_icon_view_drop_position_get_type())
GType qel_icon_view_drop_position_get_type();

enum QelIconViewLayoutMode {
  QEL_ICON_VIEW_LAYOUT_ROWS,
  QEL_ICON_VIEW_LAYOUT_COLS,
};
#define QEL_TYPE_ICON_VIEW_LAYOUT_MODE (qel_icon_view_layout_mode_get_type())
GType qel_icon_view_layout_mode_get_type();

enum QelMountPointFlags : unsigned {
  QEL_MOUNT_POINT_READ_ONLY = 1,
};
#define QEL_TYPE_MOUNT_POINT_FLAGS (qel_mount_point_flags_get_type())
GType qel_mount_point_flags_get_type();

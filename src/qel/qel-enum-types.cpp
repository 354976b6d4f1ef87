#include "qel/qel-enum-types.h"

#include "glue/type.h"

GType qel_icon_view_drop_position_get_type() {
  static const GType type = glue::register_enum("QelIconViewDropPosition",
                                                {GLUE_ENUM_VALUE(QEL_ICON_VIEW_NO_DROP, "no-drop"),
                                                 GLUE_ENUM_VALUE(QEL_ICON_VIEW_DROP_INTO, "drop-into"),
                                                 GLUE_ENUM_VALUE(QEL_ICON_VIEW_DROP_LEFT, "drop-left"),
                                                 GLUE_ENUM_VALUE(QEL_ICON_VIEW_DROP_RIGHT, "drop-right"),
                                                 GLUE_ENUM_VALUE(QEL_ICON_VIEW_DROP_ABOVE, "drop-above"),
                                                 GLUE_ENUM_VALUE(QEL_ICON_VIEW_DROP_BELOW, "drop-below")});
  return type;
}

GType qel_icon_view_layout_mode_get_type() {
  static const GType type =
      glue::register_enum("QelIconViewLayoutMode", {GLUE_ENUM_VALUE(QEL_ICON_VIEW_LAYOUT_ROWS, "rows"),
                                                    GLUE_ENUM_VALUE(QEL_ICON_VIEW_LAYOUT_COLS, "cols")});
  return type;
}

GType qel_mount_point_flags_get_type() {
  static const GType type =
      glue::register_flags("QelMountPointFlags", {GLUE_ENUM_VALUE(QEL_MOUNT_POINT_READ_ONLY, "only")});
  return type;
}

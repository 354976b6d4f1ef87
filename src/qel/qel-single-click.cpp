#include "qel/qel-single-click.h"

#include "glue/glue.h"

GParamSpec* qel_single_click_spec() {
  return g_param_spec_boolean("single-click", _("Single Click"),
                              _("Whether the items in the view can be activated with single clicks"), FALSE,
                              glue::kReadWrite);
}

GParamSpec* qel_single_click_timeout_spec() {
  return g_param_spec_uint(
      "single-click-timeout", _("Single Click Timeout"),
      _("The amount of time after which the item under the mouse cursor will be selected "
        "automatically in single click mode"),
      0, G_MAXUINT, 0, glue::kReadWrite);
}

void qel_single_click_show_hand(GdkWindow* window, bool hand) {
  if (!window) return;
  const auto cursor =
      glue::adopt(hand ? gdk_cursor_new_for_display(gdk_window_get_display(window), GDK_HAND2) : nullptr);
  gdk_window_set_cursor(window, cursor.get());
}

// The instance of KestroTextRenderer, for its subclass.
#pragma once

#include "glue/glue.h"
#include "kestro/model/kestro-text-renderer.h"

struct KestroTextRenderer {
  GtkCellRenderer parent;
  struct State {
    std::string text;
    PangoWrapMode wrap_mode = PANGO_WRAP_CHAR;
    int wrap_width = -1;
    bool follow_state = false;
    bool follow_prelit = false;

    // What depends on the widget that is drawn for; dropped when that is destroyed or restyled.
    struct Target {
      GtkWidget* widget = nullptr;
      glue::Ref<PangoLayout> layout;
      int char_width = 0;
      int char_height = 0;
      int focus_width = 0;
      glue::Connection destroyed;
      glue::Connection restyled;
    } target;

    // The edit in progress, if any.
    struct Edit {
      std::vector<glue::Connection> handlers;
      glue::Connection first_focus;
      glue::Connection menu_closed;  // connected while the entry's menu is shown
      glue::Source focus_check;
    } edit;
  } state;
};

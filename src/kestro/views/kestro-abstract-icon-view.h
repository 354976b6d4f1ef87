// The base of the views that draw with QelIconView. It adds what only grids have: type-ahead search by glob,
// the Arrange Items menu, middle-button gestures, and keeping the central item in sight while zooming.
//
// Style properties: "column-spacing" and "row-spacing".
#pragma once

#include "kestro/views/kestro-name-search.h"
#include "kestro/views/kestro-standard-view-private.h"
#include "qel/icon-view/qel-icon-view.h"

#define KESTRO_TYPE_ABSTRACT_ICON_VIEW (kestro_abstract_icon_view_get_type())
GLUE_DECLARE_TYPE(KestroAbstractIconView, kestro_abstract_icon_view, KESTRO, ABSTRACT_ICON_VIEW)

struct KestroAbstractIconView {
  KestroStandardView parent;

  // From a middle-button press on empty space to its release, in the coordinates of the events.
  struct Gesture {
    GdkPoint start{};
    GdkPoint now{};
    glue::Connection expose;
    glue::Connection motion;
    glue::Connection release;
  };

  struct State {
    QelIconView* icons = nullptr;  // the child
    guint ui_merge_id = 0;
    glue::Connection sort_column_chosen;
    glue::Connection sort_order_chosen;
    KestroNameSearch search;
    Gesture gesture;
    glue::Source recentre;
  } state;
};

// Tells assistive technology what kind of view this is.
void kestro_abstract_icon_view_describe(AtkObject* accessible, const char* name, const char* description);

// The menu path of the action for a gesture that moved so far to the right and down; null for none.
const char* kestro_abstract_icon_view_gesture_action(int right, int down);

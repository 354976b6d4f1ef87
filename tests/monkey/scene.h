// What the probe inside the program tells the monkey: one packet of sights for each byte that it receives.
#pragma once

#include <gdk/gdk.h>

#include <vector>

namespace monkey {

constexpr int kProbeDescriptor = 3;
constexpr size_t kMostSights = 500;

struct Sight {
  enum Kind {
    kWindow,
    kFocusedWindow,
    // The others belong to the menu, dialog or window that takes the input.
    kMenuTitle,
    kMenuItem,
    kFolderView,
    kList,
    kEntry,
    kControl,
    kResponse,  // a button that ends a dialog
    kLandmark,  // any other widget of our own; only counted
  } kind;
  GdkRectangle area;  // on the screen
  unsigned long window;
  char name[56];  // its label, or else its type
};

using Scene = std::vector<Sight>;

}  // namespace monkey

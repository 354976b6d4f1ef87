// In C++, `A | B` of a C flags enumeration is an int. These operators keep the enumeration's type.
#pragma once

#include <gtk/gtk.h>

// Clear bits with `flags = glue::without(flags, bits)`: `~bits` would leave the enumeration's range.
#define GLUE_FLAGS(Flags)                                                           \
  constexpr Flags operator|(Flags a, Flags b) {                                     \
    return static_cast<Flags>(static_cast<unsigned>(a) | static_cast<unsigned>(b)); \
  }                                                                                 \
  constexpr Flags operator&(Flags a, Flags b) {                                     \
    return static_cast<Flags>(static_cast<unsigned>(a) & static_cast<unsigned>(b)); \
  }                                                                                 \
  constexpr Flags& operator|=(Flags& a, Flags b) {                                  \
    return a = a | b;                                                               \
  }                                                                                 \
  static_assert(true)

namespace glue {

template <typename Flags>
[[nodiscard]] constexpr Flags without(Flags flags, Flags bits) {
  return static_cast<Flags>(static_cast<unsigned>(flags) & ~static_cast<unsigned>(bits));
}

}  // namespace glue

GLUE_FLAGS(GFileTest);
GLUE_FLAGS(GIOCondition);
GLUE_FLAGS(GKeyFileFlags);
GLUE_FLAGS(GParamFlags);
GLUE_FLAGS(GSignalFlags);
GLUE_FLAGS(GSpawnFlags);
GLUE_FLAGS(GdkDragAction);
GLUE_FLAGS(GdkEventMask);
GLUE_FLAGS(GdkModifierType);
GLUE_FLAGS(GdkWindowHints);
GLUE_FLAGS(GtkAttachOptions);
GLUE_FLAGS(GtkCellRendererState);
GLUE_FLAGS(GtkDestDefaults);
GLUE_FLAGS(GtkDialogFlags);
GLUE_FLAGS(GtkIconLookupFlags);
GLUE_FLAGS(GtkTreeModelFlags);

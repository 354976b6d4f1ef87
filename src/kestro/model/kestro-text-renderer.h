// Draws a file name, wrapped or on one line, and lets the user edit it in place.
//
// Properties: "text", "wrap-mode", "wrap-width", "follow-state" (draw a selection background and a focus
// frame) and "follow-prelit" (underline under the pointer). Signal: "edited" (const char* path,
// const char* text).
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_TEXT_RENDERER (kestro_text_renderer_get_type())
GLUE_DECLARE_TYPE(KestroTextRenderer, kestro_text_renderer, KESTRO, TEXT_RENDERER)

GtkCellRenderer* kestro_text_renderer_new();

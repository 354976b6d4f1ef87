// A statusbar whose main message is the write-only property "text", so that it can be bound.
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_STATUSBAR (kestro_statusbar_get_type())
GLUE_DECLARE_TYPE(KestroStatusbar, kestro_statusbar, KESTRO, STATUSBAR)

GtkWidget* kestro_statusbar_new();

void kestro_statusbar_set_text(KestroStatusbar* statusbar, const char* text);

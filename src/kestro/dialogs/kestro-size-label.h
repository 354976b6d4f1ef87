// The exact size of a file, or the running total of all that a folder holds. Property "file".
#pragma once

#include <string>
#include <string_view>

#include "glue/type.h"

#define KESTRO_TYPE_SIZE_LABEL (kestro_size_label_get_type())
GLUE_DECLARE_TYPE(KestroSizeLabel, kestro_size_label, KESTRO, SIZE_LABEL)

GtkWidget* kestro_size_label_new();

// The number in decimal. `grouping` lists the group sizes from the right, as localeconv gives them.
std::string kestro_size_label_group_digits(guint64 number, std::string_view grouping,
                                           std::string_view separator);

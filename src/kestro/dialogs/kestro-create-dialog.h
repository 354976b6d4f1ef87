// Asks for the name of a new file or folder. Properties "filename" and "mime-info" (for the icon).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "glue/type.h"

struct KestroVfsMimeInfo;

#define KESTRO_TYPE_CREATE_DIALOG (kestro_create_dialog_get_type())
GLUE_DECLARE_TYPE(KestroCreateDialog, kestro_create_dialog, KESTRO, CREATE_DIALOG)

// Runs the dialog and returns the name in the file-name encoding. The parent may be null.
std::optional<std::string> kestro_show_create_dialog(GtkWidget* parent, KestroVfsMimeInfo* mime_info,
                                                     const std::string& filename, const std::string& title);

// Whether the text names an entry of a folder, and nothing above or below it.
bool kestro_is_valid_new_name(std::string_view name);

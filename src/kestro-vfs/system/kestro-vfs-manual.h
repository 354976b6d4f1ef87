// The installed user manual.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

// Opens a page (null for the index), in the user's language if there is one, in the web browser. When that
// fails, `report` gets a summary and the error. The anchor may be null.
void kestro_vfs_manual_show(GdkScreen* screen, const char* page, const char* anchor,
                            const std::function<void(const std::string&, const GError*)>& report);

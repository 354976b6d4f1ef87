// What happens to dropped files: the menu that asks, and the operation itself.
#pragma once

#include <string_view>

#include "kestro/model/kestro-file.h"

// Runs the drop menu with the allowed actions and returns the chosen one, or 0.
GdkDragAction kestro_dnd_ask(GtkWidget* widget, KestroFile* folder, const KestroVfsPathList& paths,
                             guint32 time, GdkDragAction actions);

// Copies, moves or links the paths into a folder, or runs an executable with them as its arguments.
// Returns whether something was started. The closure may be null.
bool kestro_dnd_perform(GtkWidget* widget, KestroFile* target, const KestroVfsPathList& paths,
                        GdkDragAction action, GClosure* new_files_closure);

// Answers a "drag-data-get" with the paths as a URI list.
void kestro_dnd_set_uri_list(GtkSelectionData* data, const KestroVfsPathList& paths);

// Answers a request for the clipboard or for dragged data with these bytes.
void kestro_selection_data_set_bytes(GtkSelectionData* data, std::string_view bytes);

// The 8-bit data that was received, up to its first zero byte; empty for any other kind.
std::string_view kestro_selection_data_get_text(GtkSelectionData* data);

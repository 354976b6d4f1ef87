// The files of one directory, kept current through the file monitor. One object per directory.
//
// Signals: "files-added" and "files-removed" (const KestroFileList&), "error" (const GError*) when a listing
// fails, and GtkObject's "destroy" when the directory is gone. Property: "loading".
#pragma once

#include "kestro/model/kestro-file.h"

#define KESTRO_TYPE_FOLDER (kestro_folder_get_type())
GLUE_DECLARE_TYPE(KestroFolder, kestro_folder, KESTRO, FOLDER)

// A new folder is listed before this returns, so see kestro_folder_get_files and kestro_folder_get_error.
[[nodiscard]] glue::Ref<KestroFolder> kestro_folder_get_for_file(KestroFile* directory);

KestroFile* kestro_folder_get_corresponding_file(KestroFolder* folder);

// In the order of the listing, later arrivals last. Valid until the folder changes.
const KestroFileList& kestro_folder_get_files(KestroFolder* folder);

bool kestro_folder_contains(KestroFolder* folder, const KestroFile* file);

// Why the latest listing failed, or null.
const GError* kestro_folder_get_error(KestroFolder* folder);

// Always false: a listing is over before anyone can ask.
bool kestro_folder_get_loading(KestroFolder* folder);

// Lists the directory again and announces the differences.
void kestro_folder_reload(KestroFolder* folder);

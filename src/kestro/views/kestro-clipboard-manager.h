// Files on a display's clipboard, in the copied-files format that the desktop shares.
//
// Property "can-paste". Signal "changed", whenever the clipboard's targets have been checked.
#pragma once

#include "kestro/model/kestro-file.h"

#define KESTRO_TYPE_CLIPBOARD_MANAGER (kestro_clipboard_manager_get_type())
GLUE_DECLARE_TYPE(KestroClipboardManager, kestro_clipboard_manager, KESTRO, CLIPBOARD_MANAGER)

enum KestroPasteMode {
  KESTRO_PASTE_FILES = 0,  // copy or move, as the clipboard says
  KESTRO_PASTE_LINKS = 1,
};

glue::Ref<KestroClipboardManager> kestro_clipboard_manager_get_for_display(GdkDisplay* display);

bool kestro_clipboard_manager_get_can_paste(KestroClipboardManager* manager);
bool kestro_clipboard_manager_has_cutted_file(KestroClipboardManager* manager, const KestroFile* file);

void kestro_clipboard_manager_copy_files(KestroClipboardManager* manager, const KestroFileList& files);
void kestro_clipboard_manager_cut_files(KestroClipboardManager* manager, const KestroFileList& files);

// Starts the job once the clipboard has answered. The parent and the closure may be null.
void kestro_clipboard_manager_paste_files(KestroClipboardManager* manager, KestroVfsPath* target_folder,
                                          GtkWidget* parent, GClosure* new_files_closure,
                                          KestroPasteMode mode);

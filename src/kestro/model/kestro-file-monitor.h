// The process-wide relay of changes to file objects, so that a model need not listen to each of its files.
//
// Signals: "file-changed" (KestroFile*), "files-changed" (const KestroFileList&) and "file-destroyed"
// (KestroFile*), and "files-moved" (const KestroFileMoves&) for what the program itself moved, renamed or
// deleted for good, collected until the main loop is idle. Reports made while nobody holds the relay are
// dropped.
#pragma once

#include "kestro/model/kestro-file.h"

#define KESTRO_TYPE_FILE_MONITOR (kestro_file_monitor_get_type())
GLUE_DECLARE_TYPE(KestroFileMonitor, kestro_file_monitor, KESTRO, FILE_MONITOR)

[[nodiscard]] glue::Ref<KestroFileMonitor> kestro_file_monitor_get_default();

// Emits "file-changed", then "files-changed" with that one file.
void kestro_file_monitor_file_changed(KestroFile* file);
void kestro_file_monitor_files_changed(const KestroFileList& files);
void kestro_file_monitor_file_destroyed(KestroFile* file);
void kestro_file_monitor_files_moved(const KestroFileMoves& moves);

// Blocking is counted. Changes made meanwhile go out at the end as one "files-changed", newest first.
void kestro_file_monitor_set_blocked(bool blocked);

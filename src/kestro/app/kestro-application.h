// The process-wide application: keeps the process alive while it has windows, opens folders, and is the one
// place where file operations start.
#pragma once

#include <string>
#include <vector>

#include "glue/type.h"
#include "kestro-vfs/core/kestro-vfs-path.h"
#include "kestro/model/kestro-file.h"

#define KESTRO_TYPE_APPLICATION (kestro_application_get_type())
GLUE_DECLARE_TYPE(KestroApplication, kestro_application, KESTRO, APPLICATION)

// The first reference loads the accelerator map; the last one saves it and destroys the remaining windows.
[[nodiscard]] glue::Ref<KestroApplication> kestro_application_get();

// A daemon keeps running without windows.
bool kestro_application_get_daemon(KestroApplication* application);

// The folder windows, oldest first.
std::vector<GtkWidget*> kestro_application_get_windows(KestroApplication* application);

// Whether there is any toplevel; dialogs count.
bool kestro_application_has_windows(KestroApplication* application);

// Keeps the main loop running until this toplevel, and every other one, is destroyed.
void kestro_application_take_window(KestroApplication* application, GtkWindow* window);

// Shows a folder in a new window. Null when the folder was refused. A null screen is the default one.
GtkWidget* kestro_application_open_window(KestroApplication* application, KestroFile* directory,
                                          GdkScreen* screen);

// The same, but in a new process (and then null) if the user prefers that and this process has a window.
GtkWidget* kestro_application_open_folder(KestroApplication* application, KestroFile* directory,
                                          GdkScreen* screen);

// Opens the bulk renamer. Names are URIs or file names, absolute or relative to the working directory.
[[nodiscard]] bool kestro_application_bulk_rename(KestroApplication* application,
                                                  const std::string& working_directory,
                                                  const std::vector<std::string>& names, bool standalone,
                                                  GdkScreen* screen, bool allow_new_process, GError** error);

// Opens each name, telling the user about failures. Fails, opening nothing, when a name leads to no file.
[[nodiscard]] bool kestro_application_process_filenames(KestroApplication* application,
                                                        const std::string& working_directory,
                                                        const std::vector<std::string>& names,
                                                        GdkScreen* screen, GError** error);

// File operations. Each starts a job with a progress dialog and reports its own failures. `parent` is a
// widget, a screen or null. `new_files`, if given, is connected to the job's "new-files" signal.

void kestro_application_copy_to(KestroApplication* application, gpointer parent,
                                const KestroVfsPathList& sources, const KestroVfsPathList& targets,
                                GClosure* new_files);

void kestro_application_copy_into(KestroApplication* application, gpointer parent,
                                  const KestroVfsPathList& sources, KestroVfsPath* folder,
                                  GClosure* new_files);

void kestro_application_link_into(KestroApplication* application, gpointer parent,
                                  const KestroVfsPathList& sources, KestroVfsPath* folder,
                                  GClosure* new_files);

void kestro_application_move_into(KestroApplication* application, gpointer parent,
                                  const KestroVfsPathList& sources, KestroVfsPath* folder,
                                  GClosure* new_files);

// Moves the files to the trash. With Shift held, or if one is in the trash, asks and deletes them for good.
void kestro_application_unlink_files(KestroApplication* application, gpointer parent,
                                     const KestroFileList& files);

void kestro_application_creat(KestroApplication* application, gpointer parent, const KestroVfsPathList& paths,
                              GClosure* new_files);

void kestro_application_mkdir(KestroApplication* application, gpointer parent, const KestroVfsPathList& paths,
                              GClosure* new_files);

// Asks first.
void kestro_application_empty_trash(KestroApplication* application, gpointer parent);

// Moves trashed files back to where they came from, offering to create folders that are gone.
void kestro_application_restore_files(KestroApplication* application, gpointer parent,
                                      const KestroFileList& files, GClosure* new_files);

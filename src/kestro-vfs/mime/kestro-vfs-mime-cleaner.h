// The helper command "ostranel-vfs-mime-cleaner-1", which tidies the launchers that the user created: it
// merges those with the same command, deletes those whose program is gone, and mends "defaults.list".
#pragma once

// The command's name, by which the program runs it in a process of its own.
constexpr const char* kKestroVfsMimeCleanerCommand = "ostranel-vfs-mime-cleaner-1";

// Needs nothing to be initialised. Returns the exit status: 0, or 1 after a failure.
int kestro_vfs_mime_cleaner_main(int argc, char** argv);

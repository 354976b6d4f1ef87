// Folders, the user and the environment.
#pragma once

#include <glib.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "glue/fd.h"

// Creates a folder with the mode, and any missing parents. An existing folder is success.
[[nodiscard]] bool mivo_mkdirhier(const char* whole_path, mode_t mode, GError** error);

// Opens for reading without ever blocking on a FIFO or a device. Fails with errno set: EINVAL for what
// is not a regular file.
[[nodiscard]] glue::Fd mivo_open_regular_file(const char* filename, struct stat* status = nullptr);

// The content of a regular file, read rather than mapped, so it may shrink meanwhile. Sets errno. The status
// is that of the very file that was read.
[[nodiscard]] std::optional<std::string> mivo_read_regular_file(const char* filename,
                                                                struct stat* status = nullptr);

// The same for a file already open, whose status is given.
[[nodiscard]] std::optional<std::string> mivo_read_open_file(const glue::Fd& file, const struct stat& status);

const char* mivo_get_homedir();

// The library's own folder: $MIVO4HOME, else ".mivo4" in the home folder.
const char* mivo_get_userdir();

// Print a relative path below the home folder or the user folder (which is created) into the buffer.
// Null when it does not fit.
char* mivo_get_homefile_r(char* buffer, size_t len, const char* format, ...) G_GNUC_PRINTF(3, 4);
char* mivo_get_userfile_r(char* buffer, size_t len, const char* format, ...) G_GNUC_PRINTF(3, 4);

// Replaces a leading "~" or "~user" and each "$NAME" that has a value, in `environment` (NAME=value
// entries) or else in the process's.
std::string mivo_expand_variables(const char* command, const std::vector<std::string>& environment = {});

std::string mivo_gethostname();

// As their namesakes in the C library, but mivo_putenv copies its argument.
int mivo_putenv(const char* assignment);
int mivo_setenv(const char* name, const char* value, bool overwrite);
void mivo_unsetenv(const char* name);

const char* mivo_version_string();

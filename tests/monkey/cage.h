// A root folder in memory, in a private mount namespace, from which no name leads to the real files. It holds
// the program, read-only views of the system's libraries, icons and fonts, and no application but stand-ins.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "glue/fd.h"

namespace monkey {

// Names inside the cage.
inline const std::string kHome = "/home/monkey";
inline const std::string kSettings = "/home/.settings";  // the XDG folders, out of the monkey's usual way

// Call it before any thread starts. Aborts where namespaces are not allowed: nothing may run without it.
void build_cage();

// Replaces /home, and the small /tmp that is there to be another device and to fill up, by empty ones.
void clean_cage();

// Runs a function in a new process in the cage, as an unprivileged user.
pid_t fork_in_cage(const std::function<void()>& work);

// Likewise starts the program, with the probe on that socket. Whatever it starts ends with it.
pid_t start_in_cage(const std::vector<std::string>& arguments, const glue::Fd& probe, const glue::Fd& output);

}  // namespace monkey

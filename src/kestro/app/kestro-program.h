// What start-up leaves for the rest of the program.
#pragma once

// The name by which the program was started. Run it, searched on the path, to get a new process.
inline const char* kestro_program_name = "Ostranel";

// Set by --desktop. The next window to be created clears it and becomes the desktop window.
inline bool kestro_program_wants_desktop = false;

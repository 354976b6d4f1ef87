// Starting and stopping the file system layer. Main thread only.
#pragma once

// Calls are counted: the first starts the layer, and the shutdown that balances it stops the layer, after
// running the main loop until no job is left.
void kestro_vfs_init();
void kestro_vfs_shutdown();

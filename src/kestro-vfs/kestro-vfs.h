// Starting and stopping the file system layer. Main thread only, but for the holds.
#pragma once

// Calls are counted: the first starts the layer, and the shutdown that balances it stops the layer, after
// running the main loop until no job is left, and waiting until no hold is left.
void kestro_vfs_init();
void kestro_vfs_shutdown();

// Keeps the layer running for a thread of another layer that works with it. Taken where the work is handed
// over, since the thread may not have begun by the time of the shutdown; let go of on any thread.
void kestro_vfs_hold();
void kestro_vfs_let_go();

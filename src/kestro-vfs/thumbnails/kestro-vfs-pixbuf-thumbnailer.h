// The helper command that decodes images in a process of its own, so that neither their size nor a fault
// in a decoder can harm the file manager. It needs no display.
#pragma once

// ostranel-vfs-pixbuf-thumbnailer-1 <width> <input-file> <output-file> [<height>]
int ostranel_vfs_pixbuf_thumbnailer_1(int argc, char** argv);

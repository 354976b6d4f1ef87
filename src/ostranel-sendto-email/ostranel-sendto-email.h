// The helper command behind "Send To > Mail Recipient": attaches files, zipped or not, to a new e-mail.
#pragma once

#include <glib.h>

// The arguments after the command's name are absolute file names or URIs. Only a wrong argument gives the
// status 1; any later failure is shown to the user instead.
int ostranel_sendto_email_main(int argc, char** argv);

void ostranel_sendto_email_error(const GError* error, const char* format, ...) G_GNUC_PRINTF(2, 3);

// Shows and edits the main keys of a desktop entry. Each change is saved as soon as it is complete.
#pragma once

#include "kestro-apr/kestro-apr-abstract-page.h"

#define KESTRO_APR_TYPE_DESKTOP_PAGE (kestro_apr_desktop_page_get_type())
GLUE_DECLARE_TYPE(KestroAprDesktopPage, kestro_apr_desktop_page, KESTRO_APR, DESKTOP_PAGE)

// All of the glue, with GTK and the translation macros: what a GObject class's source file includes.
#pragma once

#include <glib/gi18n-lib.h>
#include <gtk/gtk.h>

#include "glue/connection.h"
#include "glue/error.h"
#include "glue/flags.h"
#include "glue/list.h"
#include "glue/property.h"
#include "glue/ref.h"
#include "glue/source.h"
#include "glue/text.h"
#include "glue/type.h"
#include "glue/value.h"

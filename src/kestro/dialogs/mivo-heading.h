// A banner with an icon, a bold title and a subtitle. Properties "icon", "icon-name", "subtitle", "title".
// Every value may be null; the icon wins over the icon name.
#pragma once

#include "glue/type.h"

#define MIVO_TYPE_HEADING (mivo_heading_get_type())
GLUE_DECLARE_TYPE(MivoHeading, mivo_heading, MIVO, HEADING)

GtkWidget* mivo_heading_new();

GdkPixbuf* mivo_heading_get_icon(MivoHeading* heading);
void mivo_heading_set_icon(MivoHeading* heading, GdkPixbuf* icon);

const char* mivo_heading_get_icon_name(MivoHeading* heading);
void mivo_heading_set_icon_name(MivoHeading* heading, const char* icon_name);

const char* mivo_heading_get_subtitle(MivoHeading* heading);
void mivo_heading_set_subtitle(MivoHeading* heading, const char* subtitle);

const char* mivo_heading_get_title(MivoHeading* heading);
void mivo_heading_set_title(MivoHeading* heading, const char* title);

// One folder of the path bar. Signals: "clicked", "context-menu" (GdkEvent*), and "gone" once the folder
// no longer exists.
#pragma once

#include "glue/type.h"

struct KestroFile;

#define KESTRO_TYPE_LOCATION_BUTTON (kestro_location_button_get_type())
GLUE_DECLARE_TYPE(KestroLocationButton, kestro_location_button, KESTRO, LOCATION_BUTTON)

GtkWidget* kestro_location_button_new();

bool kestro_location_button_get_active(KestroLocationButton* button);
void kestro_location_button_set_active(KestroLocationButton* button, bool active);

KestroFile* kestro_location_button_get_file(KestroLocationButton* button);
void kestro_location_button_set_file(KestroLocationButton* button, KestroFile* file);

void kestro_location_button_clicked(KestroLocationButton* button);

// The user's settings as the properties of one process-wide object (see the table in the source). They are
// written to "Kestro/kestrorc" a moment after any change, and read again when that file changes.
#pragma once

#include "glue/type.h"
#include "kestro/model/kestro-enum-types.h"

#define KESTRO_TYPE_PREFERENCES (kestro_preferences_get_type())
GLUE_DECLARE_TYPE(KestroPreferences, kestro_preferences, KESTRO, PREFERENCES)

[[nodiscard]] glue::Ref<KestroPreferences> kestro_preferences_get();

bool kestro_preferences_get_boolean(const char* property);
void kestro_preferences_set_boolean(const char* property, bool value);

// One method of the bulk renamer: a panel of settings and the text transformation they control.
//
// Properties: "name" and "help-url". Signal: "changed", when the preview must be computed again.
#pragma once

#include <gtk/gtk.h>

#include "kestrox/kestrox-file-info.h"

G_BEGIN_DECLS

typedef struct KestroxRenamer KestroxRenamer;
GType kestrox_renamer_get_type(void);
#define KESTROX_TYPE_RENAMER (kestrox_renamer_get_type())
#define KESTROX_RENAMER(object) G_TYPE_CHECK_INSTANCE_CAST(object, KESTROX_TYPE_RENAMER, KestroxRenamer)
#define KESTROX_IS_RENAMER(object) G_TYPE_CHECK_INSTANCE_TYPE(object, KESTROX_TYPE_RENAMER)

struct KestroxRenamer {
  GtkVBox parent;
};

typedef struct KestroxRenamerClass {
  GtkVBoxClass parent;

  gchar* (*process)(KestroxRenamer* renamer, KestroxFileInfo* file, const gchar* text, guint index);
  void (*load)(KestroxRenamer* renamer, GHashTable* settings);
  void (*save)(KestroxRenamer* renamer, GHashTable* settings);
  GList* (*get_actions)(KestroxRenamer* renamer, GtkWindow* window, GList* files);

  void (*changed)(KestroxRenamer* renamer);
} KestroxRenamerClass;

const gchar* kestrox_renamer_get_help_url(KestroxRenamer* renamer);
void kestrox_renamer_set_help_url(KestroxRenamer* renamer, const gchar* help_url);

const gchar* kestrox_renamer_get_name(KestroxRenamer* renamer);
void kestrox_renamer_set_name(KestroxRenamer* renamer, const gchar* name);

// The replacement, a new string, for the chosen part of the name of the file at that position in the list.
gchar* kestrox_renamer_process(KestroxRenamer* renamer, KestroxFileInfo* file, const gchar* text,
                               guint index);

// `settings` maps strings to strings and frees both. By default these cover every property that a subclass
// declares, "start-offset" under the key "StartOffset".
void kestrox_renamer_load(KestroxRenamer* renamer, GHashTable* settings);
void kestrox_renamer_save(KestroxRenamer* renamer, GHashTable* settings);

// GtkActions for the dialog's menu; the list and a reference on each are the caller's.
GList* kestrox_renamer_get_actions(KestroxRenamer* renamer, GtkWindow* window, GList* files);

void kestrox_renamer_changed(KestroxRenamer* renamer);

G_END_DECLS

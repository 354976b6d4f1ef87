// A navigator that also has a selection and merges actions into the window's UI manager.
//
// Properties "selected-files" (a boxed KestroSharedFileList) and "ui-manager".
#pragma once

#include "kestro/model/kestro-file.h"
#include "kestro/views/kestro-navigator.h"

#define KESTRO_TYPE_COMPONENT (kestro_component_get_type())
GLUE_DECLARE_TYPE(KestroComponent, kestro_component, KESTRO, COMPONENT)

struct KestroComponentIface {
  GTypeInterface parent;

  const KestroSharedFileList& (*get_selected_files)(KestroComponent* component);
  void (*set_selected_files)(KestroComponent* component, const KestroSharedFileList& files);
  GtkUIManager* (*get_ui_manager)(KestroComponent* component);
  void (*set_ui_manager)(KestroComponent* component, GtkUIManager* ui_manager);
};

// The list belongs to the component and changes with the selection: copy it before running a dialog.
const KestroFileList& kestro_component_get_selected_files(KestroComponent* component);
void kestro_component_set_selected_files(KestroComponent* component, const KestroSharedFileList& files);
void kestro_component_set_selected_files(KestroComponent* component, KestroFileList files);

// Setting unmerges from the old manager, then merges into the new one; null only unmerges.
GtkUIManager* kestro_component_get_ui_manager(KestroComponent* component);
void kestro_component_set_ui_manager(KestroComponent* component, GtkUIManager* ui_manager);

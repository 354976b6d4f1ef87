// The actions that extensions offer for context menus, gathered from all menu providers in their order.
//
// `widget` is any widget of the window that the menu belongs to; outside a window there are no actions.
#pragma once

#include <vector>

#include "kestro/model/kestro-file.h"

using KestroActionList = std::vector<glue::Ref<GtkAction>>;

KestroActionList kestro_provider_actions_for_files(GtkWidget* widget, const KestroFileList& files);
KestroActionList kestro_provider_actions_for_folder(GtkWidget* widget, KestroFile* folder);
KestroActionList kestro_provider_actions_for_drop(GtkWidget* widget, KestroFile* folder,
                                                  const KestroFileList& files);

// Appends one visible item for each action, and a separator when there was at least one.
void kestro_provider_actions_append(GtkWidget* menu, const KestroActionList& actions);

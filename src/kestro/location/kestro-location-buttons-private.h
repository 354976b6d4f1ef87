// Shared by the path bar's sources: its folders and actions, and its layout and scrolling.
#pragma once

#include "glue/glue.h"
#include "kestro/location/kestro-location-button.h"
#include "kestro/location/kestro-location-buttons.h"
#include "kestro/location/kestro-path-bar-layout.h"
#include "kestro/views/kestro-component-support.h"

struct KestroLocationButtons {
  GtkContainer parent;
  struct State {
    glue::Ref<KestroFile> current_directory;
    std::vector<KestroLocationButton*> buttons;  // from the root's down
    bool updating_buttons = false;
    glue::Ref<GtkActionGroup> actions;
    KestroMergedUi ui;

    GtkWidget* root_slider = nullptr;
    GtkWidget* leaf_slider = nullptr;
    KestroPathBarLayout layout;            // as of the last allocation
    KestroPathBarLayout::Range shown;      // likewise
    std::optional<size_t> first_scrolled;  // none keeps the deepest button in view
    glue::Source scroll_timer;
    bool ignore_click = false;
  } state;
};

void kestro_location_buttons_class_init_layout(GtkWidgetClass* klass);
void kestro_location_buttons_init_sliders(KestroLocationButtons* self);

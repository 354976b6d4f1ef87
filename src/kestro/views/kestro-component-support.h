// What the implementers of KestroNavigator and KestroComponent would otherwise each write for themselves.
#pragma once

#include "glue/property.h"
#include "kestro/views/kestro-component.h"
#include "kestro/views/kestro-navigator.h"

// The row of a navigator's property table that leads "current-directory" to its slots.
template <typename Self>
glue::Property<Self> kestro_navigator_property() {
  return {"current-directory",
          [](Self* self) { return kestro_navigator_get_current_directory(KESTRO_NAVIGATOR(self)); },
          [](Self* self, KestroFile* directory) {
            kestro_navigator_set_current_directory(KESTRO_NAVIGATOR(self), directory);
          }};
}

// The same for all properties of a component.
template <typename Self>
std::vector<glue::Property<Self>> kestro_component_properties() {
  return {kestro_navigator_property<Self>(),
          {"selected-files",
           [](Self* self) -> const KestroSharedFileList& {
             return glue::interface_of<KestroComponentIface>(self, KESTRO_TYPE_COMPONENT)
                 ->get_selected_files(KESTRO_COMPONENT(self));
           },
           [](Self* self, const KestroSharedFileList& files) {
             kestro_component_set_selected_files(KESTRO_COMPONENT(self), files);
           }},
          {"ui-manager", [](Self* self) { return kestro_component_get_ui_manager(KESTRO_COMPONENT(self)); },
           [](Self* self, GtkUIManager* manager) {
             kestro_component_set_ui_manager(KESTRO_COMPONENT(self), manager);
           }}};
}

// Fills the slots of a navigator that keeps its folder in `state.current_directory`.
template <typename Self, void (*set_current_directory)(Self*, KestroFile*)>
void kestro_navigator_init_slots(KestroNavigatorIface* iface) {
  iface->get_current_directory = [](KestroNavigator* navigator) {
    return reinterpret_cast<Self*>(navigator)->state.current_directory.get();
  };
  iface->set_current_directory = [](KestroNavigator* navigator, KestroFile* directory) {
    set_current_directory(reinterpret_cast<Self*>(navigator), directory);
  };
}

// The setter of a navigator that only passes its folder on to whatever is bound to it.
template <typename Self>
void kestro_navigator_store_directory(Self* self, KestroFile* directory) {
  self->state.current_directory = glue::retain(directory);
  g_object_notify(G_OBJECT(self), "current-directory");
}

// Fills the slots of a component that ignores the selection and has no menus.
void kestro_component_init_passive_slots(KestroComponentIface* iface);

// A component's actions and menus, as merged into a UI manager.
class KestroMergedUi {
 public:
  KestroMergedUi() = default;
  KestroMergedUi(const KestroMergedUi&) = delete;
  KestroMergedUi& operator=(const KestroMergedUi&) = delete;
  ~KestroMergedUi() { unmerge(); }

  GtkUIManager* manager() const { return manager_.get(); }

  // Leaves the previous manager first; a null manager does only that. A bad definition is fatal.
  void merge(GtkUIManager* manager, GtkActionGroup* actions, const char* definition);
  void unmerge();

 private:
  glue::Ref<GtkUIManager> manager_;
  glue::Ref<GtkActionGroup> actions_;
  guint merge_id_ = 0;
};

// Fills the UI manager's slots of a component that merges `state.actions` through a KestroMergedUi
// `state.ui`.
template <typename Self, const char* const* definition>
void kestro_component_init_ui_slots(KestroComponentIface* iface) {
  iface->get_ui_manager = [](KestroComponent* component) {
    return reinterpret_cast<Self*>(component)->state.ui.manager();
  };
  iface->set_ui_manager = [](KestroComponent* component, GtkUIManager* manager) {
    auto& s = reinterpret_cast<Self*>(component)->state;
    s.ui.merge(manager, s.actions.get(), *definition);
    g_object_notify(G_OBJECT(component), "ui-manager");
  };
}

#include "kestro/views/kestro-component.h"

#include "glue/glue.h"

GLUE_DEFINE_INTERFACE(KestroComponent, kestro_component, KESTRO_TYPE_NAVIGATOR)

namespace {

KestroComponentIface* slots(KestroComponent* component) {
  return glue::interface_of<KestroComponentIface>(component, KESTRO_TYPE_COMPONENT);
}

}  // namespace

static void kestro_component_default_init(KestroComponentIface* iface) {
  g_object_interface_install_property(iface,
                                      g_param_spec_boxed("selected-files", "selected-files", "selected-files",
                                                         KESTRO_TYPE_SHARED_FILE_LIST, glue::kReadWrite));
  g_object_interface_install_property(iface, g_param_spec_object("ui-manager", "ui-manager", "ui-manager",
                                                                 GTK_TYPE_UI_MANAGER, glue::kReadWrite));
}

const KestroFileList& kestro_component_get_selected_files(KestroComponent* component) {
  return slots(component)->get_selected_files(component);
}

void kestro_component_set_selected_files(KestroComponent* component, const KestroSharedFileList& files) {
  slots(component)->set_selected_files(component, files);
}

void kestro_component_set_selected_files(KestroComponent* component, KestroFileList files) {
  kestro_component_set_selected_files(component, KestroSharedFileList(std::move(files)));
}

GtkUIManager* kestro_component_get_ui_manager(KestroComponent* component) {
  return slots(component)->get_ui_manager(component);
}

void kestro_component_set_ui_manager(KestroComponent* component, GtkUIManager* ui_manager) {
  slots(component)->set_ui_manager(component, ui_manager);
}

#include "kestro/views/kestro-navigator.h"

#include "glue/glue.h"
#include "kestro/model/kestro-file.h"

GLUE_DEFINE_INTERFACE(KestroNavigator, kestro_navigator, G_TYPE_OBJECT)

namespace {

KestroNavigatorIface* slots(KestroNavigator* navigator) {
  return glue::interface_of<KestroNavigatorIface>(navigator, KESTRO_TYPE_NAVIGATOR);
}

}  // namespace

static void kestro_navigator_default_init(KestroNavigatorIface* iface) {
  g_object_interface_install_property(
      iface, g_param_spec_object("current-directory", "current-directory", "current-directory",
                                 KESTRO_TYPE_FILE, glue::kReadWrite));

  const GType type = G_TYPE_FROM_INTERFACE(iface);
  g_signal_new("change-directory", type, G_SIGNAL_RUN_LAST, offsetof(KestroNavigatorIface, change_directory),
               nullptr, nullptr, nullptr, G_TYPE_NONE, 1, KESTRO_TYPE_FILE);
  g_signal_new("popup-folder-menu", type, G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr, G_TYPE_NONE, 0);
}

KestroFile* kestro_navigator_get_current_directory(KestroNavigator* navigator) {
  return slots(navigator)->get_current_directory(navigator);
}

void kestro_navigator_set_current_directory(KestroNavigator* navigator, KestroFile* directory) {
  slots(navigator)->set_current_directory(navigator, directory);
}

void kestro_navigator_change_directory(KestroNavigator* navigator, KestroFile* directory) {
  g_signal_emit_by_name(navigator, "change-directory", directory);
}

void kestro_navigator_popup_folder_menu(KestroNavigator* navigator) {
  g_signal_emit_by_name(navigator, "popup-folder-menu");
}

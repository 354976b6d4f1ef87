#include "kestro/app/kestro-volume-hooks.h"

#include "glue/glue.h"
#include "kestro-vfs/system/kestro-internal-command.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/model/kestro-preferences.h"

namespace {

void eject(const std::string& device) {
  glue::Error error;
  if (!kestro_spawn_async_on_screen(gdk_screen_get_default(), nullptr, {"ostranel-mount", "-e", "-h", device},
                                    nullptr, G_SPAWN_SEARCH_PATH, nullptr, error.out()))
    kestro_dialogs_show_error(nullptr, error.get(), _("Failed to execute \"%s\""), "ostranel-mount");
}

}  // namespace

KestroVolumeHooks::KestroVolumeHooks(gpointer manager) {
  connections_ = {
      glue::connect(manager, "device-added",
                    [this](const std::string& device) {
                      devices_.push_back(device);
                      schedule();
                    }),
      glue::connect(manager, "device-removed",
                    [this](const std::string& device) { std::erase(devices_, device); }),
      glue::connect(manager, "device-eject", eject),
  };
}

void KestroVolumeHooks::schedule() {
  if (!work_ && !devices_.empty()) work_ = glue::idle(G_PRIORITY_LOW, [this] { handle_newest_device(); });
}

void KestroVolumeHooks::handle_newest_device() {
  if (!kestro_preferences_get_boolean("misc-volume-management")) devices_.clear();
  if (devices_.empty()) return;
  const std::string device = std::move(devices_.back());
  devices_.pop_back();

  GPid helper = 0;
  glue::Error error;
  if (!kestro_spawn_async(nullptr, {"ostranel-volman", "--device-added", device}, nullptr,
                          G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD, &helper, error.out())) {
    g_warning(
        "Failed to launch the volume manager (%s), make sure you have the \"ostranel-volman\" package "
        "installed.",
        error.message());
    return schedule();
  }
  work_ = glue::watch_child(G_PRIORITY_LOW, helper, [this](int) {
    work_.reset();
    schedule();
  });
}

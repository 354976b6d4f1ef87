// Hands the devices that a volume manager announces to the helper programs for mounting and ejecting.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "glue/connection.h"
#include "glue/source.h"

class KestroVolumeHooks {
 public:
  // The manager has the signals "device-added", "device-removed" and "device-eject", each with a device file.
  explicit KestroVolumeHooks(gpointer manager);
  KestroVolumeHooks(const KestroVolumeHooks&) = delete;
  KestroVolumeHooks& operator=(const KestroVolumeHooks&) = delete;

 private:
  void schedule();
  void handle_newest_device();

  std::array<glue::Connection, 3> connections_;
  std::vector<std::string> devices_;  // waiting for the helper, oldest first
  glue::Source work_;                 // the idle or the watch on the helper: one device at a time
};

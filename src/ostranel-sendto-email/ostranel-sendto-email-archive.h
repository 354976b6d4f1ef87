// A zip archive of the user's files, in a temporary folder that goes with this object unless it is kept.
#pragma once

#include "kestro-vfs/core/kestro-vfs-info.h"

class OstranelSendtoArchive {
 public:
  OstranelSendtoArchive() = default;
  OstranelSendtoArchive(const OstranelSendtoArchive&) = delete;
  OstranelSendtoArchive& operator=(const OstranelSendtoArchive&) = delete;
  ~OstranelSendtoArchive();

  // Runs zip behind a progress dialog. False when the user cancelled, or has been told of a failure.
  [[nodiscard]] bool create(const KestroVfsInfoList& files);

  const std::string& file_name() const { return file_name_; }

  // For the mail reader, which reads the archive long after we have gone.
  void keep() { kept_ = true; }

 private:
  std::string folder_;
  std::string file_name_;
  bool kept_ = false;
};

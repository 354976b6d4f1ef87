// Reads or makes thumbnails on a thread of its own, so that a huge image never holds up the window. One
// thumbnail is made at a time, and a request that has not started yet gives way to a newer one.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "glue/ref.h"

class QelThumbnailLoader {
 public:
  // Gets the thumbnail, or null when there is none, on the main thread.
  using Done = std::function<void(glue::Ref<GdkPixbuf> thumbnail)>;

  QelThumbnailLoader();
  QelThumbnailLoader(const QelThumbnailLoader&) = delete;
  QelThumbnailLoader& operator=(const QelThumbnailLoader&) = delete;
  ~QelThumbnailLoader();

  // The cached thumbnail of the URI, else, for a local file (`file_name` not empty), one made now and stored.
  // Only the answer to the latest request comes.
  void load(std::string uri, std::string file_name, int size, Done done);

  // No answer comes to the requests made so far.
  void cancel();

 private:
  struct Shared;
  static void serve(const std::shared_ptr<Shared>& shared);  // the thread holds its own copy

  std::shared_ptr<Shared> shared_;  // also the worker's, which may outlive the loader
};

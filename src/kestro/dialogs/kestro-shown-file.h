// The "file" property of a widget that shows one file and keeps up with it.
#pragma once

#include "glue/connection.h"
#include "glue/property.h"
#include "kestro/model/kestro-file.h"

class KestroShownFile {
 public:
  KestroFile* get() const { return file_.get(); }
  explicit operator bool() const { return static_cast<bool>(file_); }

  // Calls `show` now and after every change of the file, but never without a file.
  template <typename Widget>
  void set(Widget* owner, KestroFile* file, void (*show)(Widget*)) {
    if (file_ == file) return;
    reset();
    if (file) {
      file_ = glue::retain(file);
      changed_ = glue::connect(file, "changed", [owner, show] { show(owner); });
      show(owner);
    }
    g_object_notify(G_OBJECT(owner), "file");
  }

  // For the owner's `destroy` function.
  void reset() {
    changed_.reset();
    file_.reset();
  }

 private:
  glue::Ref<KestroFile> file_;
  glue::Connection changed_;
};

// The property of a widget whose state has a member `file`.
template <typename Widget>
glue::Property<Widget> kestro_file_property(void (*setter)(Widget*, KestroFile*)) {
  return {g_param_spec_object("file", nullptr, nullptr, KESTRO_TYPE_FILE, glue::kReadWrite),
          [](Widget* self) { return self->state.file.get(); }, setter};
}

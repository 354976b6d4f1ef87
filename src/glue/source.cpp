/*
 * Runs C++ callables from GLib's default main context. Each starter gives start_with an unattached
 * GSource, the callable and a C function that casts GLib's data pointer back to that callable's
 * exact type. The callable stays on the heap until GLib drops it with its source.
 */
#include "glue/source.h"

#include <glib-unix.h>

#include "glue/flags.h"

namespace glue {
namespace {

using Repeat = std::function<bool()>;
using ChildEnded = std::function<void(int)>;

template <typename Function, typename Callback>
Source start_with(GSource* source, int priority, Function function, Callback callback) {
  g_source_set_callback(source, G_SOURCE_FUNC(+callback), new Function(std::move(function)),
                        [](gpointer data) { delete static_cast<Function*>(data); });
  return {source, priority};
}

}  // namespace

Source::Source(GSource* unattached, int priority) : source_(adopt(unattached)) {
  // Comes before attaching, since an attached source may be dispatched at once on the main thread.
  g_source_set_priority(unattached, priority);
  g_source_attach(unattached, nullptr);
}

Source& Source::operator=(Source&& other) noexcept {
  if (this != &other) {
    // The old source is destroyed when this scope ends, after the new one is in place.
    const Source replaced = std::move(*this);
    source_ = std::move(other.source_);
  }
  return *this;
}

void Source::reset() {
  // Empties the member first, so that a reset re-entered while the callable is deleted finds
  // nothing to do.
  if (const auto source = std::move(source_)) g_source_destroy(source.get());
}

Source detail::start(GSource* source, int priority, Repeat function) {
  return start_with(source, priority, std::move(function),
                    [](gpointer data) -> gboolean { return (*static_cast<Repeat*>(data))(); });
}

Source watch_input(int priority, int fd, Repeat function) {
  return start_with(
      g_unix_fd_source_new(fd, G_IO_IN | G_IO_HUP | G_IO_ERR), priority, std::move(function),
      [](int, GIOCondition, gpointer data) -> gboolean { return (*static_cast<Repeat*>(data))(); });
}

Source watch_child(int priority, GPid child, ChildEnded function) {
  return start_with(g_child_watch_source_new(child), priority, std::move(function),
                    [](GPid, int status, gpointer data) { (*static_cast<ChildEnded*>(data))(status); });
}

}  // namespace glue

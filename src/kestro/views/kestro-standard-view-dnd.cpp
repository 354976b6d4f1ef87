// The view as a drag source and as a drop site. Dropped files go through the shared drop target; the two
// kinds of drop that make a new file, direct saving and URLs, are handled here.
#include <sys/stat.h>

#include "glue/room.h"
#include "kestro/dialogs/kestro-create-dialog.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/views/kestro-dnd.h"
#include "kestro/views/kestro-drop-target.h"
#include "kestro/views/kestro-link-file.h"
#include "kestro/views/kestro-standard-view-private.h"

namespace standard_view {

namespace {

using Self = KestroStandardView;

constexpr const char* kDirectSave = "XdndDirectSave0";
constexpr GdkDragAction kActions = GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK | GDK_ACTION_ASK;

enum Target : guint { kTargetUriList, kTargetDirectSave, kTargetUrl };

// The view offers only the first.
const GtkTargetEntry kTargets[] = {{const_cast<char*>("text/uri-list"), 0, kTargetUriList},
                                   {const_cast<char*>(kDirectSave), 0, kTargetDirectSave},
                                   {const_cast<char*>("_NETSCAPE_URL"), 0, kTargetUrl}};

// ---- Where a drop would go

// A folder or an executable with its row, or the view's own folder without one.
struct DropFile {
  glue::Ref<KestroFile> file;
  KestroTreePath path;
};

DropFile kestro_standard_view_get_drop_file(Self* self, int x, int y) {
  KestroTreePath path = slots(self)->get_path_at_pos(self, x, y);
  KestroFile* file = path ? file_at(self, path.get()) : nullptr;
  if (file && (kestro_file_is_directory(file) || kestro_file_is_executable(file)))
    return {glue::retain(file), std::move(path)};
  return {self->state.directory, nullptr};
}

// Empty unless a new file can be put into what lies at the point.
DropFile get_drop_folder(Self* self, int x, int y) {
  DropFile drop = kestro_standard_view_get_drop_file(self, x, y);
  KestroFile* file = drop.file.get();
  if (!file || kestro_file_is_trashed(file) || !kestro_file_is_directory(file) ||
      !kestro_file_is_writable(file))
    return {};
  return drop;
}

void mark(Self* self, const DropFile& drop) {
  auto& s = self->state;
  g_object_set(s.icon_renderer.get(), "drop-file", drop.file.get(), nullptr);
  const bool whole_view = drop.file && !drop.path;
  if (std::exchange(s.drop_highlight, whole_view) != whole_view) gtk_widget_queue_draw(GTK_WIDGET(self));
  slots(self)->highlight_path(self, drop.path.get());
}

KestroDropSpot kestro_standard_view_get_dest_actions(Self* self, GdkDragContext* context,
                                                     const KestroVfsPathList& paths, int x, int y) {
  DropFile drop = kestro_standard_view_get_drop_file(self, x, y);
  KestroDropSpot spot = kestro_drop_spot_for_file(drop.file.get(), paths, context);
  if (!spot.suggested) drop = {};
  mark(self, drop);
  return spot;
}

// ---- Direct saving: the source proposes a name in a property of its window, and we make that a URI.

std::optional<std::string> read_direct_save_name(GdkDragContext* context) {
  guchar* data = nullptr;
  int length = 0;
  const bool found = gdk_property_get(
      gdk_drag_context_get_source_window(context), gdk_atom_intern_static_string(kDirectSave),
      gdk_atom_intern_static_string("text/plain"), 0, 1024, FALSE, nullptr, nullptr, &length, &data);
  const auto owned = glue::own(data);
  if (!found || !data) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(data);
  return std::string(text, strnlen(text, length));
}

void write_direct_save_uri(GdkDragContext* context, const std::string& uri) {
  // The source's window may be gone by now.
  gdk_error_trap_push();
  gdk_property_change(gdk_drag_context_get_source_window(context), gdk_atom_intern_static_string(kDirectSave),
                      gdk_atom_intern_static_string("text/plain"), 8, GDK_PROP_MODE_REPLACE,
                      reinterpret_cast<const guchar*>(uri.data()), static_cast<int>(uri.size()));
  gdk_flush();
  gdk_error_trap_pop();
}

// The source writes the file itself, so the name that it is told must be free: the proposed one, or the
// first free one numbered as for links.
std::optional<std::string> free_direct_save_name(KestroFile* folder, const std::string& name) {
  const size_t dot = name.rfind('.');
  const size_t stem_length = dot == std::string::npos || dot == 0 ? name.size() : dot;
  const auto is_free = [](const std::string& file_name) {
    struct stat status;
    if (lstat(file_name.c_str(), &status) != 0) return errno == ENOENT;
    errno = EEXIST;
    return false;
  };
  return kestro_claim_free_name(kestro_vfs_path_dup_string(kestro_file_get_path(folder)),
                                std::string_view(name).substr(0, stem_length),
                                std::string_view(name).substr(stem_length), is_free);
}

bool finish_direct_save(GdkDragContext* context, std::string_view reply, KestroFile* folder) {
  if (reply == "F") write_direct_save_uri(context, "");
  if (reply != "S") return false;
  if (folder) kestro_folder_reload(kestro_folder_get_for_file(folder).get());
  return true;
}

// ---- Links: from a URL, or from a URI list of web pages

// What making a new file at the point would show; none when it cannot be made there.
GdkDragAction mark_new_file(Self* self, GdkDragContext* context, int x, int y) {
  const GdkDragAction suggested = gdk_drag_context_get_suggested_action(context);
  const DropFile drop = suggested ? get_drop_folder(self, x, y) : DropFile();
  mark(self, drop);
  return drop.file ? suggested : GdkDragAction{};
}

void show_link_failure(Self* self, const std::string& url) {
  kestro_dialogs_show_error(self, nullptr, _("Failed to create a link for the URL \"%s\""), url.c_str());
}

// Stops at the first link that cannot be made, and says so once the drag is over: the source would wait
// for the dialog.
bool create_links(Self* self, const std::vector<KestroLink>& links, int x, int y) {
  const auto folder = get_drop_folder(self, x, y).file;
  if (!folder) return false;
  const std::string folder_name = kestro_vfs_path_dup_string(kestro_file_get_path(folder.get()));
  for (const KestroLink& link : links) {
    if (kestro_link_file_create(link, folder_name)) continue;
    glue::idle(G_PRIORITY_DEFAULT, [view = glue::Weak<Self>(self), url = link.url] {
      if (view) show_link_failure(view.get(), url);
    }).detach();
    return false;
  }
  return true;
}

// ---- The drags that the shared drop target leaves to us

bool on_drag_motion(Self* self, GdkDragContext* context, int x, int y, guint time) {
  const bool known = gtk_drag_dest_find_target(self->state.child.get(), context, nullptr) != GDK_NONE;
  if (!known) mark(self, {});
  gdk_drag_status(context, known ? mark_new_file(self, context, x, y) : GdkDragAction{}, time);
  return true;
}

// A refusal finishes the drag as well, or the source would go on waiting.
bool on_drag_drop(Self* self, GdkDragContext* context, int x, int y, guint time) {
  GtkWidget* child = self->state.child.get();
  GdkAtom target = gtk_drag_dest_find_target(child, context, nullptr);
  const auto folder = get_drop_folder(self, x, y).file;
  if (target == GDK_NONE || !folder) {
    gtk_drag_finish(context, FALSE, FALSE, time);
    return true;
  }

  if (target == gdk_atom_intern_static_string(kDirectSave)) {
    const auto name = read_direct_save_name(context);
    if (!name || !kestro_is_valid_new_name(*name)) {
      gtk_drag_finish(context, FALSE, FALSE, time);
      if (name) kestro_dialogs_show_error(self, nullptr, _("Invalid filename provided by XDS drag site"));
      return true;
    }
    const auto free_name = free_direct_save_name(folder.get(), *name);
    if (!free_name) {
      const int reason = errno;
      gtk_drag_finish(context, FALSE, FALSE, time);
      const std::string shown = glue::take_string(g_filename_display_name(name->c_str()));
      if (reason == EEXIST) {
        kestro_dialogs_show_error(self, nullptr, _("The file \"%s\" already exists"), shown.c_str());
      } else {
        glue::Error error;
        glue::set_errno_error(error.out(), reason);
        kestro_dialogs_show_error(self, error.get(), _("Failed to save \"%s\"."), shown.c_str());
      }
      return true;
    }
    const auto path = kestro_vfs_path_relative(kestro_file_get_path(folder.get()), *free_name);
    write_direct_save_uri(context, kestro_vfs_path_dup_uri(path.get()));
  }
  gtk_drag_get_data(child, context, target, time);
  return true;
}

void on_drag_data(Self* self, GdkDragContext* context, int x, int y, GtkSelectionData* data, guint target,
                  guint time) {
  const auto folder = get_drop_folder(self, x, y).file;
  const std::string_view text = kestro_selection_data_get_text(data);
  if (target == kTargetDirectSave) {
    gtk_drag_finish(context, finish_direct_save(context, text, folder.get()), FALSE, time);
    return;
  }

  // The drag is finished before the error dialog, or the source would wait for it.
  const auto link = folder ? kestro_link_parse(text) : std::nullopt;
  const bool created =
      link && kestro_link_file_create(*link, kestro_vfs_path_dup_string(kestro_file_get_path(folder.get())));
  gtk_drag_finish(context, created, FALSE, time);
  if (link && !created) show_link_failure(self, link->url);
}

// ---- The drag source

void on_drag_begin(Self* self, GdkDragContext* context) {
  auto& s = self->state;
  const KestroFileList& files = selected_files(self);
  s.drag_paths = kestro_file_list_to_path_list(files);
  if (files.empty() || !s.icon_factory) return;
  const auto icon =
      kestro_icon_factory_load_file_icon(s.icon_factory.get(), files[0].get(), KESTRO_FILE_ICON_STATE_DEFAULT,
                                         glue::get_property<int>(s.icon_renderer.get(), "size"));
  gtk_drag_set_icon_pixbuf(context, icon.get(), 0, 0);
}

}  // namespace

void connect_dnd(Self* self) {
  GtkWidget* child = self->state.child.get();
  gtk_drag_dest_set(child, GtkDestDefaults{}, kTargets, std::size(kTargets), kActions);
  kestro_drop_target_attach(
      child,
      {.mark = [self](GdkDragContext* context, const KestroVfsPathList& paths, int x,
                      int y) { return kestro_standard_view_get_dest_actions(self, context, paths, x, y); },
       .unmark = [self] { mark(self, {}); },
       .new_files_closure = [self] { return kestro_standard_view_new_files_closure(self); },
       .mark_links = [self](GdkDragContext* context, int x,
                            int y) { return mark_new_file(self, context, x, y); },
       .drop_links = [self](const std::vector<KestroLink>& links, int x,
                            int y) { return create_links(self, links, x, y); },
       .scroll = KESTRO_DROP_SCROLL_BOTH});
  glue::on(child, "drag-motion", self, [self](GdkDragContext* context, int x, int y, guint time) {
    return on_drag_motion(self, context, x, y, time);
  });
  glue::on(child, "drag-drop", self, [self](GdkDragContext* context, int x, int y, guint time) {
    return on_drag_drop(self, context, x, y, time);
  });
  glue::on(child, "drag-data-received", self,
           [self](GdkDragContext* context, int x, int y, GtkSelectionData* data, guint target, guint time) {
             on_drag_data(self, context, x, y, data, target, time);
           });

  glue::on(child, "drag-begin", self, [self](GdkDragContext* context) { on_drag_begin(self, context); });
  glue::on(child, "drag-data-get", self, [self](GdkDragContext*, GtkSelectionData* data) {
    kestro_dnd_set_uri_list(data, self->state.drag_paths);
  });
  glue::on(child, "drag-end", self, [self] { glue::empty_out(self->state.drag_paths); });
  // Rows go when their files do, never because the child took a drag for a move.
  glue::on(child, "drag-data-delete", [child] { g_signal_stop_emission_by_name(child, "drag-data-delete"); });
}

void begin_drag(Self* self, guint button, GdkEvent* event) {
  if (selected_files(self).empty()) return;
  const auto targets = glue::adopt(gtk_target_list_new(kTargets, 1));
  gtk_drag_begin(self->state.child.get(), targets.get(), kActions, static_cast<int>(button), event);
}

void draw_drop_highlight(Self* self) {
  if (!self->state.drop_highlight) return;
  GtkWidget* widget = GTK_WIDGET(self);
  GtkAllocation box;
  gtk_widget_get_allocation(widget, &box);
  gtk_paint_shadow(gtk_widget_get_style(widget), gtk_widget_get_window(widget), GTK_STATE_NORMAL,
                   GTK_SHADOW_OUT, nullptr, widget, "dnd", box.x, box.y, box.width, box.height);

  const auto cairo = glue::own(gdk_cairo_create(gtk_widget_get_window(widget)));
  cairo_set_line_width(cairo.get(), 1);
  cairo_rectangle(cairo.get(), box.x + 0.5, box.y + 0.5, box.width - 1, box.height - 1);
  cairo_stroke(cairo.get());
}

}  // namespace standard_view

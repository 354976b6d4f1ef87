#include "kestro/views/kestro-drop-target.h"

#include <algorithm>
#include <optional>

#include "glue/glue.h"
#include "kestro/views/kestro-dnd.h"

namespace {

constexpr const char* kTargetKey = "kestro-drop-target";
constexpr int kScrollMargin = 40;
constexpr guint kScrollInterval = 50;
constexpr GdkDragAction kFileActions = GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK;

GdkAtom uri_list_atom() {
  return gdk_atom_intern_static_string("text/uri-list");
}

// What a URI list holds: files, or else perhaps links. Garbage reads as neither, which nothing accepts.
struct Dropped {
  KestroVfsPathList paths;
  std::vector<KestroLink> links;
};

Dropped parse(GtkSelectionData* data, bool takes_links) {
  const std::string_view text = kestro_selection_data_get_text(data);
  if (auto paths = kestro_vfs_path_list_from_string(text, nullptr)) return {std::move(*paths), {}};
  if (!takes_links) return {};
  return {{}, kestro_link_parse_uri_list(text).value_or(std::vector<KestroLink>())};
}

void scroll_towards(GtkAdjustment* adjustment, int position, int size) {
  const int step = kestro_drop_target_scroll_step(position, size);
  if (step == 0) return;
  const double end = gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment);
  // The adjustment itself stops at its lower end.
  gtk_adjustment_set_value(adjustment, std::min(gtk_adjustment_get_value(adjustment) + step, end));
}

// GTK says "drag-leave" just before "drag-drop", so a drop fetches the data anew, and only the action that
// was shown last carries over from the motions.
class DropTarget {
 public:
  DropTarget(GtkWidget* widget, KestroDropSite site) : widget_(widget), site_(std::move(site)) {}

  bool motion(GdkDragContext* context, int x, int y, guint time) {
    if (site_.scroll != KESTRO_DROP_SCROLL_NONE && !scroll_timer_)
      scroll_timer_ = glue::timeout(G_PRIORITY_LOW, kScrollInterval, [this] { return scroll(); });
    if (!offers_uri_list(context)) return false;

    const bool first = !pointer_;
    pointer_ = GdkPoint{x, y};
    if (dropped_) {
      show(context, time);
    } else {
      report(context, GdkDragAction{}, time);
      if (first) gtk_drag_get_data(widget_, context, uri_list_atom(), time);
    }
    return true;
  }

  void leave() {
    scroll_timer_.reset();
    pointer_.reset();
    dropped_.reset();
    if (site_.unmark && !destroyed_) site_.unmark();
  }

  bool drop(GdkDragContext* context, int x, int y, guint time) {
    if (!offers_uri_list(context)) return false;
    drop_point_ = GdkPoint{x, y};
    gtk_drag_get_data(widget_, context, uri_list_atom(), time);
    return true;
  }

  void receive(GdkDragContext* context, GtkSelectionData* data, guint time) {
    if (gtk_selection_data_get_target(data) != uri_list_atom()) return;
    // A tree view would otherwise try to insert the data as a row.
    g_signal_stop_emission_by_name(widget_, "drag-data-received");

    if (const auto point = std::exchange(drop_point_, std::nullopt)) {
      const auto held = glue::retain(context);
      gtk_drag_finish(context, perform(context, parse(data, takes_links()), *point, time), FALSE, time);
      leave();
    } else if (pointer_) {
      dropped_ = parse(data, takes_links());
      show(context, time);
    }
  }

  void stop_scrolling() { scroll_timer_.reset(); }

  void destroy() {
    destroyed_ = true;
    leave();
  }

 private:
  bool offers_uri_list(GdkDragContext* context) const {
    return gtk_drag_dest_find_target(widget_, context, nullptr) == uri_list_atom();
  }

  void report(GdkDragContext* context, GdkDragAction action, guint time) {
    shown_ = action;
    gdk_drag_status(context, action, time);
  }

  bool takes_links() const { return site_.mark_links && site_.drop_links; }

  void show(GdkDragContext* context, guint time) {
    const int x = pointer_->x;
    const int y = pointer_->y;
    if (!dropped_->links.empty())
      report(context, site_.mark_links(context, x, y), time);
    else
      report(context, site_.mark(context, dropped_->paths, x, y).suggested, time);
  }

  bool perform(GdkDragContext* context, const Dropped& dropped, GdkPoint point, guint time) {
    GdkDragAction action = std::exchange(shown_, GdkDragAction{});
    if (action && !dropped.links.empty()) {
      const bool allowed = site_.mark_links(context, point.x, point.y);
      leave();
      return allowed && !destroyed_ && site_.drop_links(dropped.links, point.x, point.y);
    }
    const KestroVfsPathList& paths = dropped.paths;
    if (!action || paths.empty()) return false;

    const KestroDropSpot spot = site_.mark(context, paths, point.x, point.y);
    leave();  // or a hover timer that marking has started would go off while the user is being asked
    if (!spot.file)
      return spot.suggested && site_.drop_without_file && site_.drop_without_file(paths, point.x, point.y);
    if (!(spot.actions & kFileActions)) return false;

    if (action == GDK_ACTION_ASK)
      action = kestro_dnd_ask(widget_, spot.file.get(), paths, time, spot.actions);
    if (destroyed_ || !(action & spot.actions)) return false;
    const auto new_files = site_.new_files_closure ? site_.new_files_closure() : nullptr;
    return kestro_dnd_perform(widget_, spot.file.get(), paths, action, new_files.get());
  }

  bool scroll() {
    GtkWidget* scrolled = gtk_widget_get_ancestor(widget_, GTK_TYPE_SCROLLED_WINDOW);
    GdkWindow* window = gtk_widget_get_window(widget_);
    if (!scrolled || !window) return false;
    int x = 0;
    int y = 0;
    gdk_window_get_pointer(window, &x, &y, nullptr);
    scroll_towards(gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scrolled)), y,
                   gdk_window_get_height(window));
    if (site_.scroll == KESTRO_DROP_SCROLL_BOTH) {
      scroll_towards(gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(scrolled)), x,
                     gdk_window_get_width(window));
    }
    return true;
  }

  GtkWidget* widget_;
  KestroDropSite site_;
  bool destroyed_ = false;
  std::optional<GdkPoint> pointer_;     // while a URI list hovers
  std::optional<Dropped> dropped_;      // once its data has arrived
  std::optional<GdkPoint> drop_point_;  // while a drop waits for its data
  GdkDragAction shown_{};
  glue::Source scroll_timer_;
};

}  // namespace

KestroDropSpot kestro_drop_spot_for_file(KestroFile* file, const KestroVfsPathList& paths,
                                         GdkDragContext* context) {
  if (!file) return {};
  GdkDragAction suggested{};
  const GdkDragAction actions = kestro_file_accepts_drop(file, paths, context, &suggested);
  if (!actions) return {};
  return {glue::retain(file), actions, suggested};
}

void kestro_drop_target_attach(GtkWidget* widget, KestroDropSite site) {
  DropTarget* target = &glue::set_data(widget, kTargetKey, DropTarget(widget, std::move(site)));
  glue::on(widget, "drag-motion", [target](GdkDragContext* context, int x, int y, guint time) {
    return target->motion(context, x, y, time);
  });
  glue::on(widget, "drag-leave", [target] { target->leave(); });
  glue::on(widget, "drag-drop", [target](GdkDragContext* context, int x, int y, guint time) {
    return target->drop(context, x, y, time);
  });
  glue::on(widget, "drag-data-received",
           [target](GdkDragContext* context, int, int, GtkSelectionData* data, guint, guint time) {
             target->receive(context, data, time);
           });
  glue::on(widget, "destroy", [target] { target->destroy(); });
}

void kestro_drop_target_stop_scrolling(GtkWidget* widget) {
  glue::get_data<DropTarget>(widget, kTargetKey)->stop_scrolling();
}

int kestro_drop_target_scroll_step(int position, int size) {
  return 2 * (position <= kScrollMargin ? position - kScrollMargin
                                        : std::max(0, position - (size - kScrollMargin)));
}

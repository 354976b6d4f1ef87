// The conversation that every widget which takes dropped files has with the drag source: fetch the URI
// list on the first motion, report an action for each point, and on the drop perform the action that was
// last shown to the user, after the drop menu when that was "ask".
#pragma once

#include <functional>

#include "kestro/model/kestro-file.h"
#include "kestro/views/kestro-link-file.h"

// What a drop at some point would do. The default refuses it.
struct KestroDropSpot {
  glue::Ref<KestroFile> file;  // the folder or executable that would get the files
  GdkDragAction actions{};     // all that it accepts
  GdkDragAction suggested{};   // the one to show
};

// Asks a file, which may be null, what it would do with the paths. The spot holds it only if it accepts.
KestroDropSpot kestro_drop_spot_for_file(KestroFile* file, const KestroVfsPathList& paths,
                                         GdkDragContext* context);

enum KestroDropScroll { KESTRO_DROP_SCROLL_NONE, KESTRO_DROP_SCROLL_VERTICAL, KESTRO_DROP_SCROLL_BOTH };

// The widget's side of the conversation. Only `mark` is required; none is called once it is destroyed.
struct KestroDropSite {
  // Finds the spot at a point and shows it to the user. Called for each motion once the paths are known,
  // and once more for the drop.
  std::function<KestroDropSpot(GdkDragContext* context, const KestroVfsPathList& paths, int x, int y)> mark{};

  // Removes the marks and stops the site's timers. Called when a drag of any kind leaves, and after a drop.
  std::function<void()> unmark{};

  // Takes a drop on a spot that suggests an action but has no file; returns whether it succeeded.
  std::function<bool(const KestroVfsPathList& paths, int x, int y)> drop_without_file{};

  std::function<glue::Ref<GClosure>()> new_files_closure{};

  // For a URI list of web pages rather than files, as a browser offers its links: `mark_links` shows the spot
  // and returns the action to show (none refuses), `drop_links` makes the links. Without them the drag is
  // refused.
  std::function<GdkDragAction(GdkDragContext* context, int x, int y)> mark_links{};
  std::function<bool(const std::vector<KestroLink>& links, int x, int y)> drop_links{};

  // Whether a drag of any kind near an edge scrolls the scrolled window that holds the widget.
  KestroDropScroll scroll = KESTRO_DROP_SCROLL_NONE;
};

// Serves the "text/uri-list" drags over a widget for the rest of its life. The caller makes the widget a
// destination with gtk_drag_dest_set (without GTK_DEST_DEFAULT_DROP). Drags for which
// gtk_drag_dest_find_target picks another target go on to handlers connected later and to the class.
void kestro_drop_target_attach(GtkWidget* widget, KestroDropSite site);

// Until the pointer moves again.
void kestro_drop_target_stop_scrolling(GtkWidget* widget);

// How far one autoscroll tick moves for a pointer at `position` in a window of that size.
int kestro_drop_target_scroll_step(int position, int size);

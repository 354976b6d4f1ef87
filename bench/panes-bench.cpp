// The folder tree and the location entry on big folders.
#include <ctime>

#include "bench/support/bench.h"
#include "kestro/location/kestro-location-bar.h"
#include "kestro/location/kestro-location-entry.h"
#include "kestro/location/kestro-path-entry.h"
#include "kestro/side-pane/kestro-tree-pane.h"
#include "support/places.h"

namespace {

// The report labels repeat this number as text.
constexpr int kSubfolders = 20000;

// Builds a home with one folder, `big`, that has 20,000 subfolders, and times `ls` on it as the
// reference. The tree helpers share `view`: `open_tree` has to set it before `expand` or
// `count_subfolders` uses it.
class Panes : public test::PlacesTest {
 protected:
  Panes() {
    // 100,003 is prime, so the numbers are all different but out of order: 0, 7919, and after
    // 95,028 comes 2,944. The first gives "folder 0", which the tree test reloads.
    for (int i = 0; i < kSubfolders; ++i)
      test::make_folder(test::home(glue::format("big/folder %d", i * 7919 % 100003)));
    ls = bench::time_ls(test::home("big"));
  }

  // A new tree that shows the home folder's rows.
  void open_tree() {
    // Destroys the previous round's window, and the old view with it, before making a new one.
    if (view) gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(view)));
    auto* pane = glue::create<GtkWidget>(KESTRO_TYPE_TREE_PANE);
    show(pane, 300, 800);
    view = GTK_TREE_VIEW(gtk_bin_get_child(GTK_BIN(pane)));
    gtk_tree_view_expand_row(view, test::row_path("0").get(), FALSE);
    test::settle();
  }

  int count_subfolders() {
    GtkTreeIter iter;
    // Row "0:0" is the first child of the home row, the same row that `expand` opens.
    gtk_tree_model_get_iter_from_string(gtk_tree_view_get_model(view), &iter, "0:0");
    return gtk_tree_model_iter_n_children(gtk_tree_view_get_model(view), &iter);
  }

  // Until the rows are on the screen; GTK measures those out of sight afterwards, in the background.
  void expand() {
    bool painted = false;
    // The priority is just below GDK's redraw, so this runs once the pending drawing is done, yet
    // ahead of GTK's background measuring of rows, which has a lower priority still.
    const auto after_drawing = glue::idle(GDK_PRIORITY_REDRAW + 1, [&] { painted = true; });
    gtk_tree_view_expand_row(view, test::row_path("0:0").get(), FALSE);
    while (!painted) g_main_context_iteration(nullptr, TRUE);
    // Waits until the X server has handled the drawing requests, so that its share is timed too.
    gdk_flush();
  }

  bench::Timing ls;
  GtkTreeView* view = nullptr;
};

TEST_F(Panes, Tree) {
  const double expanding = bench::best_seconds([&] { expand(); }, [&] { open_tree(); });
  ASSERT_EQ(count_subfolders(), kSubfolders);
  bench::report({"Expand a tree row with 20,000 subfolders", expanding}, ls, 2);

  // Lets the background measuring finish first, or it would be charged to the small change that
  // follows. The tree is still expanded from the last round.
  test::settle();
  const auto folder = file(test::home("big/folder 0"));
  const double changing = bench::best_seconds([&] { kestro_file_reload(folder.get()); });
  bench::report({"A change of one of them", changing}, ls, 0.01);
}

TEST_F(Panes, LocationEntry) {
  auto* bar = glue::create<GtkWidget>(KESTRO_TYPE_LOCATION_ENTRY);
  drive(bar);
  show(bar, 600, -1);
  // Going to the root folder before each round makes sure that there is a change of folder to
  // show.
  const double showing = bench::best_seconds([&] { go(test::home("big")); }, [&] { go("/"); });
  bench::report({"Show that folder in the location entry", showing}, ls, 0.1);
}

// The main thread's processor time, which leaves out the waits for timers.
double main_thread_seconds() {
  // This clock belongs to the calling thread, so both readings of an interval must be taken on the
  // same one.
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Every name of the folder starts with "folder ", so each key leaves all 20,000 to be offered.
TEST_F(Panes, Completion) {
  auto* bar = glue::create<GtkWidget>(KESTRO_TYPE_LOCATION_ENTRY);
  drive(bar);
  show(bar, 600, -1);
  GtkEditable* entry = GTK_EDITABLE(test::find_widgets(bar, KESTRO_TYPE_PATH_ENTRY).at(0));
  const bench::Timing reading = bench::time_tool("`ls -f`", {"ls", "-f", test::home("big")});

  // Past the list's own delay, so that the list is made and drawn.
  const auto answer = [&](const std::function<void()>& edit) {
    const double start = main_thread_seconds();
    edit();
    bool waited = false;
    // The loop sleeps while it waits, so these 400 ms add almost nothing to the processor time
    // returned.
    const auto timer = glue::timeout(G_PRIORITY_DEFAULT, 400, [&] { waited = true; });
    while (!waited) g_main_context_iteration(nullptr, TRUE);
    test::settle();
    return main_thread_seconds() - start;
  };
  const double listing = answer(
      [&] { kestro_location_bar_accept_focus(KESTRO_LOCATION_BAR(bar), (test::home("big") + "/").c_str()); });
  double slowest = 0;
  for (const char* key : {"f", "o", "l", "d", "e", "r"}) {
    slowest = std::max(slowest, answer([&] {
                         int end = gtk_entry_get_text_length(GTK_ENTRY(entry));
                         // Drops any selection and puts the cursor at the end, as if the key were
                         // typed there. The text grows from "f" to "folder" over the rounds.
                         gtk_editable_select_region(entry, end, end);
                         gtk_editable_insert_text(entry, key, -1, &end);
                       }));
  }
  GtkEntryCompletion* completion = gtk_entry_get_completion(GTK_ENTRY(entry));
  // Makes sure that the keys were answered with a list and that the times are not those of an idle
  // entry.
  ASSERT_GT(gtk_tree_model_iter_n_children(gtk_entry_completion_get_model(completion), nullptr), 0);

  bench::report({"Complete a name among 20,000 entries: list them", listing}, reading, 20);
  bench::report({"Complete a name among 20,000 entries: the slowest key", slowest}, reading, 1);
  bench::report_amount("Complete a name among 20,000 entries: the slowest key", slowest * 1000, 50, "ms");
}

}  // namespace

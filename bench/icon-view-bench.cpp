// The icon view alone, on a model that costs nothing, with wrapped names under fixed-size icons.
#include <malloc.h>

#include "bench/support/bench.h"
#include "qel/icon-view/qel-icon-view.h"
#include "qel/qel-cell-renderer-ellipsized-text.h"
#include "qel/qel-cell-renderer-icon.h"
#include "qel/qel-layout.h"
#include "qel/qel-list-model.h"

// A list model that holds nothing but its row count: the values are computed from the row number,
// so a million rows need no storage of their own. A test edits it by changing `state.count` and
// then sending the matching row signal. `parent` has to stay the first member, because the slots
// cast between the two types by address.
struct BenchNames {
  QelListModel parent;
  struct State {
    int count = 0;
  } state;
};
GLUE_DEFINE_TYPE(BenchNames, bench_names, QEL_TYPE_LIST_MODEL)

static void bench_names_class_init(BenchNamesClass* klass) {
  auto* slots = reinterpret_cast<QelListModelClass*>(klass);
  slots->n_columns = 1;
  slots->get_column_type = [](int) { return G_TYPE_STRING; };
  slots->get_n_rows = [](QelListModel* model) { return reinterpret_cast<BenchNames*>(model)->state.count; };
  // One name in seven is long enough to wrap at the text renderer's 112 pixels: row 7 gives "Notes
  // from the meeting on day 7", row 8 gives "IMG_8".
  slots->get_value = [](QelListModel*, int row, int, GValue* value) {
    glue::value_set(value, (row % 7 == 0 ? "Notes from the meeting on day " : "IMG_") + std::to_string(row));
  };
}

static void bench_names_init(BenchNames* /*self*/) {}

namespace {

// One icon view in a shown window, with its model. The constructor leaves the view without a
// model; `time_opening` attaches it and leaves it attached, so that has to come before the timings
// that scroll, move the cursor or edit rows.
class Subject {
 public:
  explicit Subject(int count) {
    names_->state.count = count;
    GtkCellRenderer* icon = qel_cell_renderer_icon_new();
    GtkCellRenderer* text = qel_cell_renderer_ellipsized_text_new();
    g_object_set(text, "follow-state", TRUE, "wrap-mode", PANGO_WRAP_WORD_CHAR, "wrap-width", 112, nullptr);
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(view_), icon, FALSE);
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(view_), text, FALSE);
    gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(view_), text, "text", 0);
    qel_icon_view_set_selection_mode(view_, GTK_SELECTION_MULTIPLE);
    window_ = test::show_in_window(qel_layout_scrolled(GTK_WIDGET(view_)), 1000, 700);
  }
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;
  ~Subject() { gtk_widget_destroy(window_); }

  double time_opening() {
    // The second function runs before each round and takes the model away, so each round lays out
    // from nothing. The last round leaves the model in place.
    return bench::best_seconds([this] { show(GTK_TREE_MODEL(names_.get())); }, [this] { show(nullptr); });
  }

  // Far into the model, a hundred lines down, each one painted.
  double time_arrow_keys() {
    // The middle of a million rows is row 500,000. The cursor is set once, so later rounds go on
    // downwards from where the previous one stopped.
    const auto middle = glue::own(gtk_tree_path_new_from_indices(names_->state.count / 2, -1));
    qel_icon_view_set_cursor(view_, middle.get(), nullptr, false);
    return bench::best_seconds([this] {
      for (int line = 0; line < 100; ++line) {
        gboolean moved = FALSE;
        g_signal_emit_by_name(view_, "move-cursor", GTK_MOVEMENT_DISPLAY_LINES, 1, &moved);
        EXPECT_TRUE(moved);
        // Settling inside the loop makes each step pay for its own painting; otherwise several
        // moves could be merged into one redraw.
        test::settle();
      }
    });
  }

  double time_removing_all() {
    // Timed once, since it uses up the rows. All are selected first, so that each removal also has
    // to take a row out of the selection. The count drops before the signal, so the model is
    // already one row shorter when the view hears of it.
    return bench::seconds([this] {
      qel_icon_view_select_all(view_);
      while (names_->state.count-- > 0) qel_list_model_row_deleted(QEL_LIST_MODEL(names_.get()), 0);
      // The loop's last test, 0 > 0, fails but still decrements, which leaves the count at -1.
      names_->state.count = 0;
      EXPECT_TRUE(qel_icon_view_get_selected_rows(view_).empty());
    });
  }

  // Rows spread evenly through the model, inserted or changed in order as a reload reports them, and
  // then laid out and painted.
  double time_inserting(int count) {
    return bench::seconds([&] {
      // The extra 1 steps over the row just inserted. With 1,000,000 rows and 10,000 insertions
      // the step is 101 and the last row is 9,999 * 101 = 1,009,899, still inside the 1,010,000
      // rows counted by then.
      const int step = names_->state.count / count + 1;
      for (int row = 0; row < count * step; row += step) {
        ++names_->state.count;
        qel_list_model_row_inserted(QEL_LIST_MODEL(names_.get()), row);
      }
      paint();
    });
  }
  double time_changing(int count) {
    return bench::seconds([&] {
      // Needs at least `count` rows: with fewer, the step is 0, the loop does not run, and only
      // the painting is timed.
      const int step = names_->state.count / count;
      for (int row = 0; row < count * step; row += step)
        qel_list_model_row_changed(QEL_LIST_MODEL(names_.get()), row);
      paint();
    });
  }

  // A band from the margin across everything visible and back, far into the model.
  double time_rubber_band() {
    scroll_to_middle();
    GtkWidget* widget = GTK_WIDGET(view_);
    return bench::best_seconds(
        [&] {
          // The press lands in the margin rather than on an item, which is what starts a band. The
          // farthest point, 950 by 640, stays within the window of 1000 by 700, and the last move
          // returns there so that the release finds many items selected.
          test::move_pointer(widget, 2, 2);
          test::xdotool({"mousedown", "1"});
          for (const int step : {1, 3, 6, 10, 6, 3, 10}) test::move_pointer(widget, 95 * step, 64 * step);
          test::xdotool({"mouseup", "1"});
          EXPECT_GT(qel_icon_view_get_selected_rows(view_).size(), 20);
        },
        [this] { qel_icon_view_unselect_all(view_); });
  }

  // Every item moves, but none is measured again.
  double time_resizing() {
    scroll_to_middle();
    const auto resize = [this](int width) {
      const int before = GTK_WIDGET(view_)->allocation.width;
      // The window is already 1000 wide before the first round. Asking for the same width would
      // change no allocation, and the wait below would run out.
      if (window_->allocation.width == width) return;
      gtk_window_resize(GTK_WINDOW(window_), width, 700);
      EXPECT_TRUE(test::run_until([&] { return GTK_WIDGET(view_)->allocation.width != before; }));
      paint();
    };
    return bench::best_seconds([&] { resize(700); }, [&] { resize(1000); });
  }

  double bytes_per_item() {
    // glibc counts large blocks that it maps separately in `hblkhd`, not in `uordblks`; big arrays
    // would go missing without the sum.
    const auto in_use = [] { return static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd); };
    show(nullptr);
    const double before = in_use();
    show(GTK_TREE_MODEL(names_.get()));
    return (in_use() - before) / names_->state.count;
  }

 private:
  // Queues the whole view, because a change to rows out of sight might leave nothing to redraw,
  // and processes the updates at once instead of leaving them to the main loop. It expects visible
  // items, so the model must be attached and have rows.
  void paint() {
    gtk_widget_queue_draw(GTK_WIDGET(view_));
    glue::Owned<GtkTreePath> first;
    EXPECT_TRUE(qel_icon_view_get_visible_range(view_, &first, nullptr));
    gdk_window_process_all_updates();
    test::settle();
  }

  void scroll_to_middle() {
    const auto middle = glue::own(gtk_tree_path_new_from_indices(names_->state.count / 2, -1));
    qel_icon_view_scroll_to_path(view_, middle.get(), true, 0.5, 0);
    paint();
  }

  void show(GtkTreeModel* model) {
    qel_icon_view_set_model(view_, model);
    test::settle();
    // An item is found near the top left corner exactly when a model is set, which shows that the
    // layout has really been done, or undone, by the time the clock stops.
    EXPECT_EQ(qel_icon_view_get_path_at_pos(view_, 70, 40) != nullptr, model != nullptr);
  }

  // Members go after the destructor's body, so the window and the view in it are destroyed before
  // this reference to the model is dropped.
  glue::Ref<BenchNames> names_ = glue::adopt(glue::create<BenchNames>(bench_names_get_type()));
  QelIconView* view_ = QEL_ICON_VIEW(qel_icon_view_new());
  GtkWidget* window_ = nullptr;
};

// The order matters for the big subject: opening attaches the model, the insertions leave it with
// 1,010,000 rows for what follows, and removing comes last because it empties the model.
TEST(IconViewBench, CostsWhatIsVisible) {
  test::start_display();
  const bench::Timing ls = bench::time_ls(bench::folder_with_files("big", 100'000));
  const auto measure_small = [](int count) {
    Subject subject(count);
    // Braces evaluate from left to right, so the model is attached before the arrow keys need it.
    return std::pair{subject.time_opening(), subject.time_arrow_keys()};
  };
  bench::Timing few_keys{"the same among 10,000", 0};
  bench::Timing small_band{"the same among 10,000", 0};
  {
    Subject subject(10'000);
    // Called only to attach the model; its time is not used.
    subject.time_opening();
    few_keys.seconds = subject.time_arrow_keys();
    small_band.seconds = subject.time_rubber_band();
  }
  const bench::Timing opening{"icon view: lay out and paint 100,000 names", measure_small(100'000).first};
  bench::report(opening, ls, 0.15);

  Subject million(1'000'000);
  const double million_seconds = million.time_opening();
  bench::report({"icon view: lay out and paint 1,000,000 names", million_seconds},
                {"the same for 100,000", opening.seconds}, 12);
  bench::report({"icon view: 100 lines down among 1,000,000", million.time_arrow_keys()}, few_keys, 1.5);
  const bench::Timing million_opening{"opening", million_seconds};
  bench::report({"icon view: 10,000 rows inserted among 1,000,000", million.time_inserting(10'000)},
                million_opening, 0.5);
  bench::report({"icon view: 10,000 rows changed among 1,000,000", million.time_changing(10'000)},
                million_opening, 0.5);
  bench::report({"icon view: a rubber band among 1,000,000", million.time_rubber_band()}, small_band, 1.5);
  bench::report({"icon view: a narrower window, 1,000,000 items", million.time_resizing()}, million_opening,
                0.5);
  bench::report_amount("icon view: memory for each of 1,000,000 items", million.bytes_per_item(), 8, "bytes");
  bench::report({"icon view: select and remove 1,000,000 rows", million.time_removing_all()}, ls, 5);
}

}  // namespace

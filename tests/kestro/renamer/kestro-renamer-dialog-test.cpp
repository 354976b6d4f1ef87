/*
 * Drives the renamer dialog as a user would, with button presses, typed text and real pointer
 * movements, and compares its preview and the files on disk with what is expected. A test creates
 * files, opens the dialog on them, chooses a renamer, changes its settings and renames. Preview
 * rows read as old name, ">" and new name, with nothing after ">" when the name stays and "!" at
 * the end when the new name cannot be used. Disk entries read as current name, "=" and the name
 * the file was created with, which shows where each file ended up.
 */
#include "kestro/renamer/kestro-renamer-dialog.h"

#include "kestro/app/kestro-program.h"
#include "kestro/dialogs/kestro-properties-dialog.h"
#include "renamer-fixture.h"
#include "support/dialogs.h"

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class RenamerDialog : public RenamerTest {
 protected:
  // Leaves the dialog in a weak reference, so that a later check of `dialog` tells whether it
  // still exists. A standalone dialog stays open after a run, others close.
  void open(const KestroFileList& list, bool standalone = true, GtkWidget* parent = nullptr) {
    kestro_show_renamer_dialog(parent, nullptr, list, standalone, true);
    ASSERT_TRUE(test::run_until([] { return test::find_window(KESTRO_TYPE_RENAMER_DIALOG); }));
    dialog.reset(test::find_window(KESTRO_TYPE_RENAMER_DIALOG));
    test::present(dialog.get());
  }

  GtkWidget* find(GType type) { return test::find_widgets(dialog.get(), type).at(0); }
  GtkWidget* view() { return find(GTK_TYPE_TREE_VIEW); }
  GtkTreeModel* model() { return gtk_tree_view_get_model(GTK_TREE_VIEW(view())); }
  Names rows() { return preview(model()); }
  // The current renamer is itself the widget with the settings. It changes with choose(), so look
  // it up and its entries again afterwards.
  GtkWidget* page() { return glue::get_property<GtkWidget*>(model(), "renamer"); }
  GtkWidget* entry(size_t index) { return test::find_widgets(page(), GTK_TYPE_ENTRY).at(index); }

  void choose(std::string_view name) {
    GtkComboBox* combo = GTK_COMBO_BOX(find(GTK_TYPE_COMBO_BOX));
    // Tries the rows in turn until the model reports the wanted renamer, so tests do not depend on
    // their order. A renamer that is already active is left alone.
    for (int i = 0; i < 6 && kestrox_renamer_get_name(KESTROX_RENAMER(page())) != name; ++i)
      gtk_combo_box_set_active(combo, i);
    ASSERT_EQ(kestrox_renamer_get_name(KESTROX_RENAMER(page())), name);
  }

  // Settling first lets the preview finish, so the press acts on current names. Tests look at the
  // disk right afterwards and so rely on the run being over when the press returns.
  void rename() {
    test::settle();
    test::press_button(dialog.get(), "Rename Files");
  }

  // A height in the view, `part` of the way down a row.
  int y_in_row(int row, double part) {
    GdkRectangle area{};
    gtk_tree_view_get_background_area(
        GTK_TREE_VIEW(view()), glue::own(gtk_tree_path_new_from_indices(row, -1)).get(), nullptr, &area);
    // The area is relative to the rows below the column headers, while the pointer needs widget
    // coordinates. A row 20 high whose top comes out at 44 gives 54 for a `part` of 0.5.
    gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(view()), 0, area.y, &area.x, &area.y);
    return area.y + static_cast<int>(area.height * part);
  }

  void drag(GtkWidget* source, int source_y, int target_y, const Names& expected) {
    test::move_pointer(source, 20, source_y);
    test::xdotool({"mousedown", "1"});
    test::move_pointer(source, 50, source_y);
    // The move from 20 to 50 on the source went past the drag threshold and began the drag. Two
    // moves over the view give it motion at the target before the drop, whose effect arrives later
    // and is waited for.
    for (const int x : {70, 80}) test::move_pointer(view(), x, target_y);
    test::xdotool({"mouseup", "1"});
    EXPECT_TRUE(test::run_until([&] { return rows() == expected; })) << testing::PrintToString(rows());
  }

  const std::string settings_file = test::home(".config/Kestro/renamerrc");
  glue::Weak<GtkWidget> dialog;
};

TEST_F(RenamerDialog, AStandaloneRunStaysOpenAndItsSettingsComeBack) {
  // Holds an unknown mode, a key that no renamer has, and settings for two renamers, so that
  // loading, ignoring and keeping are all seen in one file.
  test::write_file(settings_file,
                   "[Configuration]\nLastActiveMode=NONSENSE\n[KestroSbrInsertRenamer]\nText=+\nOffset=1\n"
                   "[KestroSbrNumberRenamer]\nStart=7\nObsolete=1\n");
  open(create({"a.x", "b.x"}));
  choose("Numbering");
  gtk_entry_set_text(GTK_ENTRY(entry(1)), " - ");
  g_object_set(model(), "mode", KESTRO_RENAMER_MODE_SUFFIX, nullptr);
  rename();
  EXPECT_THAT(on_disk(), ElementsAre("a.7 - x=a.x", "b.8 - x=b.x"));
  // The preview already applies to the new names: the suffix "7 - x" would get another "7 - " in
  // front.
  EXPECT_THAT(rows(), ElementsAre("a.7 - x>a.7 - 7 - x", "b.8 - x>b.8 - 8 - x"));
  EXPECT_THAT(test::read_file(settings_file),
              AllOf(HasSubstr("LastActiveRenamer=KestroSbrNumberRenamer"),
                    HasSubstr("TextMode=KESTRO_SBR_TEXT_MODE_NTO"), testing::Not(HasSubstr("Obsolete"))));
  test::press_button(dialog.get(), "Close");
  ASSERT_FALSE(dialog);

  open(create({"c.yz"}));
  // Renamer, suffix mode, start 7 and the text " - " all come from the file written by the first
  // run.
  EXPECT_THAT(rows(), ElementsAre("c.yz>c.7 - yz"));
  gtk_entry_set_text(GTK_ENTRY(entry(1)), "");
  rename();
  test::press_button(dialog.get(), "Close");

  open(create({"d.yz"}));
  // An emptied text must be stored as empty; if it were left out of the file, the former or
  // default text would return.
  EXPECT_THAT(rows(), ElementsAre("d.yz>d.7yz"));
  choose("Insert / Overwrite");
  // The Insert settings were not touched in either run, yet "+" at offset 1 survived both savings:
  // "yz" becomes "y+z".
  EXPECT_THAT(rows(), ElementsAre("d.yz>d.y+z"));
}

TEST_F(RenamerDialog, InvalidSettingsTurnRedAndRenameNothing) {
  open(create({"name(1"}));
  // Each row gives the renamer, a bad and a good text for its topmost field, and the preview with
  // the good one. "(" is an unclosed group, while "[(]" matches the bracket itself, which is then
  // replaced by nothing.
  const struct {
    const char *renamer, *bad, *good, *result;
  } cases[] = {{"Numbering", "-1", "2", "name(1>2. name(1"},
               {"Remove Characters", "1", "0", "name(1>ame(1"},
               {"Search & Replace", "(", "[(]", "name(1>name1"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.renamer);
    choose(row.renamer);
    if (GtkWidget* regexp = test::find_labelled(page(), "POSIX extended regular expression"))
      gtk_button_clicked(GTK_BUTTON(regexp));
    const auto turns_red = [&](const char* text) {
      GtkWidget* field = nullptr;
      // The order of find_widgets is not that on screen, so the topmost field is found by its
      // position. Spin buttons are entries too and so are among the candidates.
      for (GtkWidget* candidate : test::find_widgets(page(), GTK_TYPE_ENTRY))
        if (!field || candidate->allocation.y < field->allocation.y) field = candidate;
      gtk_entry_set_text(GTK_ENTRY(field), text);
      // Text set in a spin button does not become its value until it is updated.
      if (GTK_IS_SPIN_BUTTON(field)) gtk_spin_button_update(GTK_SPIN_BUTTON(field));
      return gtk_widget_get_style(field)->base[GTK_STATE_NORMAL].green == 0x6666;
    };
    // Positions are known only after the new page has been laid out.
    test::settle();
    EXPECT_TRUE(turns_red(row.bad));
    EXPECT_THAT(rows(), ElementsAre("name(1>"));
    EXPECT_FALSE(gtk_widget_is_sensitive(test::find_labelled(dialog.get(), "Rename Files")));
    EXPECT_FALSE(turns_red(row.good));
    EXPECT_THAT(rows(), ElementsAre(row.result));
  }
}

TEST_F(RenamerDialog, ARenamePressedWhileThePreviewIsComputedWaitsForIt) {
  open(create({"a", "b"}));
  choose("Numbering");
  test::settle();
  // No settling here: the button is pressed while the preview still belongs to the former text.
  // Names without "~" would mean that the stale preview was used.
  gtk_entry_set_text(GTK_ENTRY(entry(1)), "~");
  test::press_button(dialog.get(), "Rename Files");
  EXPECT_TRUE(test::run_until([&] { return !test::exists("a") && !test::exists("b"); }));
  for (const std::string& entry : on_disk()) EXPECT_THAT(entry, HasSubstr("~")) << entry;
}

TEST_F(RenamerDialog, ClashesAreRedAndBoldOnEveryRow) {
  open(create({"a", "b", "c"}));
  choose("Search & Replace");
  // Entry 0 is the replacement and entry 1 the pattern, so "a" becomes "b" and meets the file that
  // keeps that name.
  gtk_entry_set_text(GTK_ENTRY(entry(0)), "b");
  gtk_entry_set_text(GTK_ENTRY(entry(1)), "a");
  EXPECT_THAT(rows(), ElementsAre("a>b!", "b>b!", "c>"));
  GtkTreeViewColumn* column = gtk_tree_view_get_column(GTK_TREE_VIEW(view()), 1);
  GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column));
  auto* text = GTK_CELL_RENDERER(cells->data);
  g_list_free(cells);
  // One cell renderer draws every row, so a row without a clash must reset what the row before it
  // set. Row 2 is therefore visited after each of the two others.
  for (const int row : {0, 2, 1, 2}) {
    GtkTreeIter iter;
    ASSERT_TRUE(gtk_tree_model_iter_nth_child(model(), &iter, nullptr, row));
    gtk_tree_view_column_cell_set_cell_data(column, model(), &iter, FALSE, FALSE);
    const bool clash = row != 2;
    EXPECT_EQ(glue::get_property<bool>(text, "foreground-set"), clash) << row;
    EXPECT_EQ(glue::get_property<bool>(text, "weight-set"), clash) << row;
    if (clash) {
      EXPECT_EQ(glue::get_property<int>(text, "weight"), PANGO_WEIGHT_SEMIBOLD) << row;
    }
  }
}

TEST_F(RenamerDialog, TheContextMenuWorksOnTheClickedRow) {
  open(create({"a", "b", "c"}));
  choose("Search & Replace");
  const auto pick = [&](int row, const char* label) {
    bool picked = false;
    // Must be in place before the click that brings up the menu.
    const auto menu = test::on_menu([&](GtkWidget* shown) {
      test::choose(shown, label);
      picked = true;
    });
    test::click(view(), 40, y_in_row(row, 0.5), 3);
    ASSERT_TRUE(test::run_until([&] { return picked; }));
  };
  pick(1, "Remove File");
  EXPECT_THAT(rows(), ElementsAre("a>", "c>"));
  // The removed row was the selected one, and the selection must not pass to its neighbour.
  EXPECT_THAT(glue::get_property<KestroFileList>(dialog.get(), "selected-files"), ElementsAre());

  dialogs.expect(GTK_RESPONSE_CLOSE, [&](GtkWidget* properties) {
    EXPECT_EQ(file("c"), kestro_properties_dialog_get_file(KESTRO_PROPERTIES_DIALOG(properties)));
  });
  // Row 1 is "c" now that "b" has gone.
  pick(1, "Properties...");
  EXPECT_TRUE(test::run_until([&] { return !dialogs.texts().empty(); }));
}

TEST_F(RenamerDialog, RowsAndFilesLandWhereTheyAreDropped) {
  open(create({"a", "b", "c"}));
  choose("Search & Replace");
  // Dropping at 0.8 of a row's height puts the moved row after it; the drop at 0.2 further down
  // puts files before it.
  drag(view(), y_in_row(0, 0.5), y_in_row(2, 0.8), {"b>", "c>", "a>"});

  const std::string uris =
      kestro_vfs_path_list_to_string(kestro_file_list_to_path_list(create({"x", "a", "y"})));
  GtkWidget* source = gtk_event_box_new();
  GtkWidget* window = test::show_in_window(source, 100, 40);
  // Moved aside so that it does not cover the view, and settled before the pointer goes looking
  // for it.
  gtk_window_move(GTK_WINDOW(window), 800, 600);
  test::settle();
  gtk_drag_source_set(source, GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_source_add_uri_targets(source);
  glue::on(source, "drag-data-get", [&](GdkDragContext*, GtkSelectionData* data) {
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                           reinterpret_cast<const guchar*>(uris.data()), static_cast<int>(uris.size()));
  });
  // "x" and "y" land before "c", in the order of the list, while "a" is skipped because it already
  // has a row.
  drag(source, 20, y_in_row(1, 0.2), {"b>", "x>", "y>", "c>", "a>"});
  gtk_widget_destroy(window);
}

TEST_F(RenamerDialog, ClosingTheParentDuringAQuestionEndsTheRun) {
  GtkWidget* parent = test::show_in_window(gtk_label_new(""), 50, 50);
  // "B" is not among the files to rename, so the preview shows no clash and the question comes up
  // in the middle of the run, at "b".
  create({"B"});
  open(create({"a", "b", "c"}), false, parent);
  choose("Uppercase / Lowercase");
  gtk_combo_box_set_active(GTK_COMBO_BOX(test::find_widgets(page(), GTK_TYPE_COMBO_BOX).at(0)), 1);
  dialogs.expect(GTK_RESPONSE_ACCEPT, [&](GtkWidget*) { gtk_widget_destroy(parent); });
  rename();
  EXPECT_FALSE(dialog);
  // Only "a" was renamed before the question. Although the answer was to accept, "b" and "c" stay,
  // as the dialog went with its parent.
  EXPECT_THAT(on_disk(), ElementsAre("A=a", "B=B", "b=b", "c=c"));
}

TEST_F(RenamerDialog, EscapeOrTheWindowsCloseButtonStopsARunAndKeepsTheStandaloneDialog) {
  const std::function<void(GtkWidget*)> ways[] = {
      [](GtkWidget* window) { g_signal_emit_by_name(window, "close"); },
      [](GtkWidget* window) {
        GdkEvent* event = gdk_event_new(GDK_DELETE);
        // gdk_event_free releases the window of the event, so the event needs a reference of its
        // own.
        event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
        event->any.send_event = TRUE;
        gtk_main_do_event(event);
        gdk_event_free(event);
      }};
  for (const auto& stop : ways) {
    const KestroFileList list = create({"a", "b", "c"});
    open(list);
    choose("Uppercase / Lowercase");
    gtk_combo_box_set_active(GTK_COMBO_BOX(test::find_widgets(page(), GTK_TYPE_COMBO_BOX).at(0)), 1);
    // Stops from within the run, just after the first file was renamed and before the second.
    const auto first_done = glue::connect(list[0].get(), "renamed", [&] { stop(dialog.get()); });
    rename();
    ASSERT_TRUE(dialog);
    EXPECT_THAT(on_disk(), ElementsAre("A=a", "b=b", "c=c"));
    EXPECT_TRUE(gtk_widget_get_visible(test::find_labelled(dialog.get(), "Close")));
    EXPECT_FALSE(gtk_widget_get_visible(test::find_labelled(dialog.get(), "Cancel")));
    gtk_widget_destroy(dialog.get());
    // The next round creates the same names and must start without leftovers.
    for (const char* name : {"A", "b", "c"}) ASSERT_EQ(unlink(name), 0);
  }
}

TEST_F(RenamerDialog, OpensInANewProcessOrElseInThisOne) {
  set_preference("in-new-process", TRUE);
  // "-b" would be read as an option if the command did not put "--" before the files.
  const KestroFileList list = create({"a", "-b"});
  const std::string recorder = test::write_recorder(test::home("again"));
  // The program name points into `recorder`, which must therefore outlive its use.
  kestro_program_name = recorder.c_str();
  kestro_show_renamer_dialog(nullptr, nullptr, list, false, true);
  EXPECT_THAT(test::await_launches(1), ElementsAre("again -N -- a -b"));
  EXPECT_FALSE(kestro_application_has_windows(application.get()));

  // A program that cannot be started makes the dialog open here instead. Not being standalone, it
  // closes after the run.
  kestro_program_name = "/no/such/program";
  open(list, false);
  choose("Numbering");
  rename();
  EXPECT_FALSE(dialog);
  EXPECT_FALSE(test::exists("a"));
}

TEST_F(RenamerDialog, ExplainsWhenThereAreNoRenamers) {
  // Has to come before the dialog is opened, which then finds no renamer to offer.
  kestrox_provider_factory_set_builtin_extensions(nullptr, 0);
  open(create({"a"}));
  EXPECT_THAT(test::visible_text(dialog.get()), HasSubstr("No renamer modules were found"));
  EXPECT_FALSE(gtk_widget_is_sensitive(view()));
}

}  // namespace

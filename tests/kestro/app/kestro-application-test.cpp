/*
 * Runs the application's file operations in a test home and checks the files, trash, metadata and
 * dialogs that result. An operation starts a job under a progress dialog, and await_jobs turns the
 * main loop until the application has no window left. Answers to dialogs must be queued with
 * dialogs.expect before the call or loop that raises them, and are used in that order. The last
 * tests create progress dialogs without an application, to check their width, their shortened text
 * and their remaining time.
 */
#include "kestro-vfs/jobs/kestro-vfs-job.h"
#include "kestro/app/kestro-progress-dialog.h"
#include "support/application.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class Application : public test::ApplicationTest {
 protected:
  // A job's progress dialog is the application's only window here.
  void await_jobs() {
    // If the wait fails, the assertion leaves only this helper; the test goes on to its own
    // checks.
    ASSERT_TRUE(test::run_until([&] { return !kestro_application_has_windows(application.get()); }));
  }

  // Without a name this is the folder of the trashed files itself.
  static std::string trash(const std::string& name = {}) {
    return test::home(".local/share/Trash/files/" + name);
  }

  // Returns the item's URI.
  static std::string put_into_trash(const std::string& name, const std::string& original_path) {
    test::write_file(trash(name), "trashed");
    // A trashed item is a pair: the file, and an info file of the same name that records where it
    // came from. The original path is what naming and restoring go by.
    test::write_file(test::home(".local/share/Trash/info/" + name + ".trashinfo"),
                     "[Trash Info]\nPath=" + original_path + "\nDeletionDate=2024-05-17T09:30:00\n");
    return "trash:///0-" + name;
  }
};

TEST_F(Application, JobsRunUnderAHiddenDialogAndReportTheirNewFiles) {
  test::write_file("a.txt", "words");
  const auto target = test::vfs_path(test::make_folder("target"));
  std::vector<std::string> announced;
  const auto closure =
      glue::closure([&](gpointer, const KestroVfsPathList& paths) { announced = test::vfs_names(paths); });

  kestro_application_copy_into(application.get(), nullptr, test::vfs_paths({"a.txt"}), target.get(),
                               closure.get());
  // Both checks come before the main loop has run: the dialog already counts as a window but is
  // not on the screen yet.
  EXPECT_TRUE(kestro_application_has_windows(application.get()));
  EXPECT_EQ(test::find_window(KESTRO_TYPE_PROGRESS_DIALOG), nullptr);
  await_jobs();
  EXPECT_EQ(test::read_file("target/a.txt"), "words");
  EXPECT_THAT(announced, ElementsAre("target/a.txt"));

  // An invalidated closure is what a job is left with when its caller goes away first. Invoking it
  // does nothing, and the folder must be created all the same.
  g_closure_invalidate(closure.get());
  kestro_application_mkdir(application.get(), nullptr, test::vfs_paths({"target/folder"}), closure.get());
  kestro_application_creat(application.get(), nullptr, test::vfs_paths({"target/empty"}), nullptr);
  await_jobs();
  EXPECT_THAT(test::list_folder("target"), ElementsAre("a.txt", "empty", "folder"));
}

// The window manager places a question over its parent only once the parent is on the screen, which is
// when the parent has had its map-event.
gboolean note_question(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
  // An emission hook gets the signal's values, the first of which is the widget being mapped.
  GObject* widget = G_OBJECT(g_value_get_object(&values[0]));
  // Progress dialogs are dialogs too, so they are left out by name. What remains is a question,
  // and the mark on its parent tells whether the parent's map-event had come by then.
  if (GTK_IS_DIALOG(widget) && !KESTRO_IS_PROGRESS_DIALOG(widget))
    static_cast<std::vector<bool>*>(data)->push_back(
        g_object_get_data(G_OBJECT(gtk_window_get_transient_for(GTK_WINDOW(widget))), "test-mapped") !=
        nullptr);
  // A hook that returns FALSE is removed after its first emission.
  return TRUE;
}

TEST_F(Application, AQuestionShowsTheProgressDialogAndItsCancelStopsTheJob) {
  for (const char* name : {"a", "b", "target/a"}) test::write_file(name, name);
  // Both folders hold an "a", so the copy asks whether to overwrite. The answer is yes, but the
  // job is cancelled while the question is open, so target/a must keep its content.
  dialogs.expect(KESTRO_VFS_JOB_RESPONSE_YES, [](GtkWidget*) {
    GtkWidget* progress = test::find_window("Copying files...");
    ASSERT_NE(progress, nullptr);
    // The response may destroy the dialog, so the job needs a reference of its own to be looked at
    // afterwards.
    const auto job = glue::retain(kestro_progress_dialog_get_job(KESTRO_PROGRESS_DIALOG(progress)));
    gtk_dialog_response(GTK_DIALOG(progress), GTK_RESPONSE_CANCEL);
    EXPECT_TRUE(kestro_vfs_job_cancelled(job.get()));
  });
  kestro_application_copy_into(application.get(), nullptr, test::vfs_paths({"a", "b"}),
                               test::vfs_path("target").get(), nullptr);
  // The job asks no sooner than the main loop runs.
  std::vector<bool> parent_was_on_screen;
  // The question does not exist yet, so no handler can be connected to it. The hook sees the map
  // signal of any widget, including those created later.
  const guint map_signal = g_signal_lookup("map", GTK_TYPE_WIDGET);
  const gulong hook =
      g_signal_add_emission_hook(map_signal, 0, note_question, &parent_was_on_screen, nullptr);
  // The progress dialog exists already, still hidden, so its handler is in place before it can be
  // mapped.
  for (GtkWidget* window : glue::take_list<GtkWidget>(gtk_window_list_toplevels())) {
    if (KESTRO_IS_PROGRESS_DIALOG(window))
      glue::on(window, "map-event", [window] {
        // Any pointer but null serves as the mark; note_question only compares it with null.
        g_object_set_data(G_OBJECT(window), "test-mapped", window);
        // False lets the event go on to the other handlers.
        return false;
      });
  }
  await_jobs();
  g_signal_remove_emission_hook(map_signal, hook);
  EXPECT_EQ(test::read_file("target/a"), "target/a");
  // One entry means that one question was asked, and true that its parent had been mapped before
  // it.
  EXPECT_THAT(parent_was_on_screen, ElementsAre(true));
}

TEST_F(Application, AFailedJobShowsItsDialogWithTheIconOfTheOperation) {
  // The job is told to create a folder that is already there, so it must fail.
  test::make_folder("there");
  dialogs.expect(GTK_RESPONSE_CLOSE, [](GtkWidget* error) {
    EXPECT_THAT(test::visible_text(error), HasSubstr("File exists"));
    GtkWidget* progress = test::find_window("Creating directories...");
    ASSERT_NE(progress, nullptr);
    EXPECT_STREQ(gtk_window_get_icon_name(GTK_WINDOW(progress)), "folder");
    GdkPixbuf* icon = gtk_window_get_icon(GTK_WINDOW(progress));
    ASSERT_NE(icon, nullptr) << "one icon of a size that fits, not every size that the theme has";
    EXPECT_EQ(gdk_pixbuf_get_width(icon), 48);
  });
  kestro_application_mkdir(application.get(), nullptr, test::vfs_paths({"there"}), nullptr);
  await_jobs();
}

TEST_F(Application, OneTimerShowsTheDialogsThatAreStillThere) {
  // This dialog has no job and so does not go away by itself. The one of the mkdir job ends early;
  // when the delay is over, the timer has to cope with the dialog that is gone and still show this
  // one.
  auto* lasting = glue::create<GtkWindow>(KESTRO_TYPE_PROGRESS_DIALOG);
  kestro_application_take_window(application.get(), lasting);
  kestro_application_mkdir(application.get(), nullptr, test::vfs_paths({"folder"}), nullptr);
  EXPECT_TRUE(test::run_until([&] { return gtk_widget_get_visible(GTK_WIDGET(lasting)); }));
}

TEST_F(Application, AJobThatEndsInTimeLeavesNoTimerForTheNextDialog) {
  kestro_application_mkdir(application.get(), nullptr, test::vfs_paths({"folder"}), nullptr);
  await_jobs();
  auto* later = glue::create<GtkWindow>(KESTRO_TYPE_PROGRESS_DIALOG);
  kestro_application_take_window(application.get(), later);
  bool past_delay = false;
  // A timer left over from the finished job would fire within this second and show the new dialog
  // too early. The dialog's own delay has to be longer than the marker's 1000 ms for this to hold.
  const auto marker = glue::timeout(G_PRIORITY_DEFAULT, 1000, [&] { past_delay = true; });
  ASSERT_TRUE(test::run_until([&] { return past_delay; }));
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(later)));
  gtk_widget_destroy(GTK_WIDGET(later));
}

TEST_F(Application, TheRootCannotBeASource) {
  test::write_file("a");
  dialogs.expect(GTK_RESPONSE_CLOSE);
  // One source that cannot be used refuses the whole call. No job is started for "a" either, which
  // is why there is no window right after the call, without waiting.
  kestro_application_move_into(application.get(), nullptr, test::vfs_paths({"a", "/"}),
                               test::vfs_path(test::make_folder("target")).get(), nullptr);
  EXPECT_FALSE(kestro_application_has_windows(application.get()));
  EXPECT_THAT(dialogs.texts(), ElementsAre(HasSubstr("Failed to launch operation.\nInvalid argument.")));
}

TEST_F(Application, ItemsLeaveTheTrashUnderTheirOriginalNameIfThatIsAName) {
  // The last part of the original path becomes the new name, as letter.txt does. ".." and "/"
  // yield no usable file name, so those two items keep the name from their URI, 0-two and 0-three.
  const auto sources =
      test::vfs_paths({put_into_trash("one", "/somewhere/letter.txt"), put_into_trash("two", "/somewhere/.."),
                       put_into_trash("three", "/")});
  kestro_application_copy_into(application.get(), nullptr, sources,
                               test::vfs_path(test::make_folder("outer/target")).get(), nullptr);
  await_jobs();
  EXPECT_THAT(test::list_folder("outer/target"), ElementsAre("0-three", "0-two", "letter.txt"));
  // Used as a name, ".." would have led the copy out of the target into its parent folder.
  EXPECT_THAT(test::list_folder("outer"), ElementsAre("target"));
}

TEST_F(Application, DeletingTrashesUnaskedButErasesOnlyWhatTheQuestionNamed) {
  test::write_file("a");
  // No answer is queued here: a file outside the trash is moved there without a question.
  kestro_application_unlink_files(application.get(), nullptr, files({"a"}));
  await_jobs();
  EXPECT_THAT(test::list_folder(trash()), ElementsAre("a"));

  // The item is in the trash already, so deleting it means erasing it, and that is asked about.
  KestroFileList selection = files({put_into_trash("b", "/b")});
  dialogs.expect(GTK_RESPONSE_CANCEL);
  kestro_application_unlink_files(application.get(), nullptr, selection);
  EXPECT_FALSE(kestro_application_has_windows(application.get()));

  // The caller's list changes to "a" while the question about "b" is open. What is erased must be
  // what the question named, so "a" is still there afterwards.
  dialogs.expect(GTK_RESPONSE_YES, [&](GtkWidget*) { selection = files({"trash:///0-a"}); });
  kestro_application_unlink_files(application.get(), nullptr, selection);
  await_jobs();
  EXPECT_THAT(dialogs.texts().back(), HasSubstr("permanently delete \"b\"?"));
  EXPECT_THAT(test::list_folder(trash()), ElementsAre("a"));

  dialogs.expect(GTK_RESPONSE_YES);
  kestro_application_empty_trash(application.get(), nullptr);
  await_jobs();
  EXPECT_THAT(test::list_folder(trash()), IsEmpty());
}

TEST_F(Application, MetadataFollowsWhatTheProgramMovesOrRenamesAndGoesWithWhatItDeletes) {
  test::write_file("src/folder/child");
  // "void" is the fallback that comes back when nothing is stored, so it stands for no view type.
  const auto view_type = [](const char* name) {
    return kestro_file_get_metadata(file(name).get(), KESTRO_METAFILE_KEY_VIEW_TYPE, "void");
  };
  const auto emblems = [](const char* name) {
    return glue::join(kestro_file_get_emblem_names(file(name).get()), ",");
  };
  kestro_file_set_metadata(file("src/folder").get(), KESTRO_METAFILE_KEY_VIEW_TYPE, "KestroDetailsView",
                           "void", KESTRO_METAFILE_SCOPE_ALL);
  // The child gets an emblem but no view type of its own.
  kestro_file_set_emblem_names(file("src/folder/child").get(), {"emblem-important"});

  kestro_application_move_into(application.get(), nullptr, test::vfs_paths({"src/folder"}),
                               test::vfs_path(test::make_folder("dest")).get(), nullptr);
  await_jobs();
  // Two steps follow each other, a move by a job and a direct rename, and the metadata has to go
  // along with both.
  ASSERT_TRUE(kestro_file_rename(file("dest/folder").get(), "renamed", nullptr));
  EXPECT_EQ(view_type("dest/renamed"), "KestroDetailsView");
  // Set on the folder alone, the view type is also read for the child, here under the folder's new
  // name.
  EXPECT_EQ(view_type("dest/renamed/child"), "KestroDetailsView");
  EXPECT_EQ(emblems("dest/renamed/child"), "emblem-important");
  // A new file at the old path must not take over what belonged to the one that moved away.
  test::write_file("src/folder/child");
  EXPECT_EQ(view_type("src/folder"), "void");
  EXPECT_EQ(emblems("src/folder/child"), "");

  const std::string trashed = put_into_trash("x", "/x");
  kestro_file_set_emblem_names(file(trashed).get(), {"emblem-important"});
  dialogs.expect(GTK_RESPONSE_YES);
  kestro_application_unlink_files(application.get(), nullptr, files({trashed}));
  await_jobs();
  // The new item has the same URI as the erased one, so an emblem left behind would show up on it.
  put_into_trash("x", "/x");
  EXPECT_EQ(emblems(trashed.c_str()), "");
}

TEST_F(Application, RestoringCreatesMissingFoldersOrRestoresNothing) {
  // The folder of "a" exists, but gone/deep does not, so restoring "b" raises the question whether
  // to create it.
  KestroFileList items =
      files({put_into_trash("a", test::path("a")), put_into_trash("b", test::path("gone/deep/b"))});
  dialogs.expect(GTK_RESPONSE_CANCEL);
  kestro_application_restore_files(application.get(), nullptr, items, nullptr);
  await_jobs();
  // Cancelling holds back "a" as well, although its folder is there.
  EXPECT_THAT(test::list_folder(""), IsEmpty());

  // A plain file now stands where the folder should go. The first answer agrees to creating the
  // folders, the second closes the error that follows.
  test::write_file("gone");
  dialogs.expect(GTK_RESPONSE_YES);
  dialogs.expect(GTK_RESPONSE_CLOSE);
  kestro_application_restore_files(application.get(), nullptr, items, nullptr);
  // There is no wait before this check: the folders are created, or fail to be, within the call
  // itself.
  EXPECT_THAT(dialogs.texts().back(), HasSubstr("Failed to restore \"b\"."));
  ASSERT_EQ(unlink("gone"), 0);

  // The widget and the list that the call was given may go while it asks.
  GtkWidget* view = gtk_label_new("");
  test::show_in_window(view, 50, 50);
  dialogs.expect(GTK_RESPONSE_YES, [&](GtkWidget*) {
    gtk_widget_destroy(view);
    items = {};
  });
  kestro_application_restore_files(application.get(), view, items, nullptr);
  await_jobs();
  EXPECT_TRUE(test::exists("a") && test::exists("gone/deep/b"));
}

TEST_F(Application, AWindowWhoseFirstFolderIsRefusedDoesNotStay) {
  // The file object is made while the folder exists and the folder is removed after that, so
  // opening it has to fail.
  const auto folder = file(test::make_folder("gone"));
  ASSERT_EQ(rmdir("gone"), 0);
  // By the time the error is shown, the window that was to hold the folder must be out of sight.
  dialogs.expect(GTK_RESPONSE_CLOSE,
                 [](GtkWidget*) { EXPECT_EQ(test::find_window(KESTRO_TYPE_WINDOW), nullptr); });
  EXPECT_EQ(kestro_application_open_window(application.get(), folder.get(), nullptr), nullptr);
  EXPECT_FALSE(kestro_application_has_windows(application.get()));
}

TEST(ProgressDialog, ALongTitleOrPathKeepsItNarrow) {
  test::start_display();
  // Parts of 241 characters are added until 10000 is reached: 42 of them, 10122 characters in all.
  std::string path;
  while (path.size() < 10000) path += "/" + std::string(240, 'd');
  auto* dialog = glue::create<GtkWidget>(KESTRO_TYPE_PROGRESS_DIALOG, "title", ("Copying " + path).c_str());
  test::present(dialog);
  // Whichever label shows a path gets the long one; those inside buttons keep their text.
  for (GtkWidget* label : test::find_widgets(dialog, GTK_TYPE_LABEL))
    if (!gtk_widget_get_ancestor(label, GTK_TYPE_BUTTON)) gtk_label_set_text(GTK_LABEL(label), path.c_str());
  test::settle();
  EXPECT_LE(dialog->allocation.width, 400);
  gtk_widget_destroy(dialog);
}

// Names that differ at the front still look different in the progress line.
TEST(ProgressDialog, ALongNameKeepsBothEnds) {
  test::start_display();
  auto* dialog = glue::create<GtkWidget>(KESTRO_TYPE_PROGRESS_DIALOG, "title", "Copying files...");
  test::present(dialog);
  GtkWidget* line = nullptr;
  // The progress line is found by being the empty label outside the buttons, before a job has
  // given it a text.
  for (GtkWidget* label : test::find_widgets(dialog, GTK_TYPE_LABEL))
    if (!gtk_widget_get_ancestor(label, GTK_TYPE_BUTTON) && !*gtk_label_get_text(GTK_LABEL(label)))
      line = label;
  ASSERT_TRUE(line);
  // A label returns its full text even when it is drawn shortened, so only the pixels tell what
  // can be seen.
  const auto pixels_of = [&](const std::string& text) {
    gtk_label_set_text(GTK_LABEL(line), text.c_str());
    test::settle();
    // Draws what is still waiting to be redrawn, so that the pixels read back belong to the new
    // text.
    gdk_window_process_all_updates();
    const GtkAllocation& area = line->allocation;
    const auto image = glue::adopt(gdk_pixbuf_get_from_drawable(
        nullptr, gtk_widget_get_window(line), nullptr, area.x, area.y, 0, 0, area.width, area.height));
    return std::string(reinterpret_cast<const char*>(gdk_pixbuf_get_pixels(image.get())),
                       gdk_pixbuf_get_byte_length(image.get()));
  };
  const std::string tail = std::string(240, 'x') + ".txt";
  // The 240 letters are too wide for the line. The first pair differs only at the front and the
  // second only at the end, so both hold only if the text is cut in the middle. EXPECT_TRUE keeps
  // the raw pixels out of a failure message.
  EXPECT_TRUE(pixels_of("first-" + tail) != pixels_of("second-" + tail));
  EXPECT_TRUE(pixels_of(tail + ".one") != pixels_of(tail + ".two"));
  gtk_widget_destroy(dialog);
}

TEST(ProgressDialog, RemainingTime) {
  // The time left is elapsed * (100 - percent) / percent, with elapsed in milliseconds. 400'000 at
  // 10 percent gives 3600 seconds, still told as 60 minutes; 40'000 at 1 percent gives 3960
  // seconds, told as 1 hour. At 0 there is nothing to divide by and at 100 nothing is left, so the
  // text is a single space.
  const struct {
    gint64 elapsed;
    double percent;
    const char* text;
  } cases[] = {
      {10'000, 50, "(10 seconds remaining)"},
      {60'000, 50, "(60 seconds remaining)"},
      {61'000, 50, "(1 minute remaining)"},
      {400'000, 10, "(60 minutes remaining)"},
      {40'000, 1, "(1 hour remaining)"},
      {5'000, 0, " "},
      {5'000, 100, " "},
  };
  for (const auto& [elapsed, percent, text] : cases)
    EXPECT_EQ(kestro_progress_dialog_format_remaining(elapsed, percent), text);
}

}  // namespace

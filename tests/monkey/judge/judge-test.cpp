/*
 * Feeds samples of program output to Judge and compares the line it names as the fault, or the
 * lack of one, with what is expected. The helper judge() splits a text into lines, passes them in
 * order through a new Judge, closes it and returns the verdict. The samples with stacks differ
 * mainly in which frames come before the main loop's, since that decides between GTK and the
 * program. Stacks cut short and leak reports are tried as well.
 */
#include "monkey/judge.h"

#include <gtest/gtest.h>

#include <sstream>

namespace monkey {
namespace {

// What the program printed, with the probe loaded, when GTK's file chooser listed a file of the year 65536:
// GDate's checks fail inside GTK, reached from the main loop of the dialog's own run. Trimmed of the frames
// that make no difference.
constexpr const char* kDateByEvent = R"(
(Ostranel:6981): GLib-CRITICAL **: 01:22:46.890: g_date_set_time_t: assertion 'g_date_valid_dmy (date->day, date->month, date->year)' failed
Event of type 2 for: GtkTreeView GtkScrolledWindow GtkHBox GtkVBox GtkHPaned GtkVBox GtkFileChooserDefault GtkFileChooserWidget GtkVBox GtkFileChooserDialog
Focus: GtkFileChooserEntry GtkHBox GtkVBox GtkVBox GtkFileChooserDefault GtkFileChooserWidget GtkVBox GtkFileChooserDialog
Grab:
The grab's menu belongs to:
    #0 0x7fb2b22c476a in __sanitizer_print_stack_trace ../../../../src/libsanitizer/asan/asan_stack.cpp:87
    #1 0x7fb2ac2fd517 in log_with_stack ../../tests/monkey/probe/probe.cpp:166
    #5 0x7fb2af32a0de in g_log (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x5c0de)
    #6 0x7fb2af303a09 in g_date_set_time_t (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x35a09)
    #7 0x7fb2af8dc04d  (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0xdc04d)
    #10 0x7fb2afa45908 in gtk_tree_view_column_cell_set_cell_data (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0x245908)
    #21 0x7fb2af9362dc in gtk_main_do_event (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0x1362dc)
    #22 0x55a3a402367c in handle_event ../../src/qel/qel-gtk-extensions.cpp:83
    #39 0x7fb2af32265e in g_main_context_dispatch (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x5465e)
    #42 0x7fb2af8bc4f2 in gtk_dialog_run (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0xbc4f2)
    #43 0x55a3a4020c00 in QelDialogRun::QelDialogRun(_GtkWidget*, _GtkWidget*) ../../src/qel/qel-dialog-run.cpp:7
    #45 0x55a3a341b0aa in action_add_files ../../src/kestro/renamer/kestro-renamer-dialog-list.cpp:90
    #80 0x55a3a30dd32b in main ../../src/main.cpp:200


(Ostranel:6981): GLib-CRITICAL **: 01:22:47.194: g_date_update_julian: assertion 'g_date_valid_dmy (d->day, d->month, d->year)' failed
Event of type 2 for: GtkTreeView GtkScrolledWindow GtkHBox GtkVBox GtkHPaned GtkVBox GtkFileChooserDefault GtkFileChooserWidget GtkVBox GtkFileChooserDialog
Focus: GtkFileChooserEntry GtkHBox GtkVBox GtkVBox GtkFileChooserDefault GtkFileChooserWidget GtkVBox GtkFileChooserDialog
Grab:
The grab's menu belongs to:
    #0 0x7fb2b22c476a in __sanitizer_print_stack_trace ../../../../src/libsanitizer/asan/asan_stack.cpp:87
    #1 0x7fb2ac2fd517 in log_with_stack ../../tests/monkey/probe/probe.cpp:166
    #5 0x7fb2af32a0de in g_log (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x5c0de)
    #6 0x7fb2af303fd7 in g_date_get_julian (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x35fd7)
    #7 0x7fb2af8dc071  (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0xdc071)
    #10 0x7fb2afa45908 in gtk_tree_view_column_cell_set_cell_data (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0x245908)
    #21 0x7fb2af9362dc in gtk_main_do_event (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0x1362dc)
    #22 0x55a3a402367c in handle_event ../../src/qel/qel-gtk-extensions.cpp:83
    #80 0x55a3a30dd32b in main ../../src/main.cpp:200

)";

// The same check, failed when GTK lays out the list from a source of its own rather than for an event.
constexpr const char* kDateBySource = R"(
(Ostranel:6981): GLib-CRITICAL **: 01:22:47.231: g_date_set_time_t: assertion 'g_date_valid_dmy (date->day, date->month, date->year)' failed
Event of type 7 for: GtkButton GtkToolButton GtkToolbar GtkVBox KestroRenamerDialog
Focus: GtkButton GtkToolButton GtkToolbar GtkVBox KestroRenamerDialog
Grab:
The grab's menu belongs to:
    #0 0x7fb2b22c476a in __sanitizer_print_stack_trace ../../../../src/libsanitizer/asan/asan_stack.cpp:87
    #1 0x7fb2ac2fd517 in log_with_stack ../../tests/monkey/probe/probe.cpp:166
    #6 0x7fb2af303a09 in g_date_set_time_t (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x35a09)
    #10 0x7fb2afa45908 in gtk_tree_view_column_cell_set_cell_data (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0x245908)
    #15 0x7fb2b28f6872  (/lib/x86_64-linux-gnu/libgdk-x11-2.0.so.0+0x1e872)
    #16 0x7fb2af32265e in g_main_context_dispatch (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x5465e)
    #19 0x7fb2af8bc4f2 in gtk_dialog_run (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0xbc4f2)
    #22 0x55a3a341b0aa in action_add_files ../../src/kestro/renamer/kestro-renamer-dialog-list.cpp:90

)";

// GTK's file chooser completing a name typed into its location entry, from an idle callback of its own. The
// message names the tree model; the frame names the completion.
constexpr const char* kCompletion = R"(
(Ostranel:6981): Gtk-CRITICAL **: 01:24:20.827: IA__gtk_tree_model_get_iter_first: assertion 'GTK_IS_TREE_MODEL (tree_model)' failed
Event of type 7 for: GtkButton GtkToolButton GtkToolbar GtkVBox KestroRenamerDialog
Focus: GtkTreeView GtkScrolledWindow GtkVBox GtkVBox KestroRenamerDialog
Grab:
The grab's menu belongs to:
    #0 0x7fb2b22c476a in __sanitizer_print_stack_trace ../../../../src/libsanitizer/asan/asan_stack.cpp:87
    #1 0x7fb2ac2fd517 in log_with_stack ../../tests/monkey/probe/probe.cpp:166
    #6 0x7fb2afa153e3 in gtk_tree_model_get_iter_first (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0x2153e3)
    #7 0x7fb2af8cfc14  (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0xcfc14)
    #8 0x7fb2af8cfde9 in gtk_entry_completion_insert_prefix (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0xcfde9)
    #9 0x7fb2af8bfc0f  (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0xbfc0f)
    #11 0x7fb2afc933af in g_closure_invoke (/lib/x86_64-linux-gnu/libgobject-2.0.so.0+0x163af)
    #13 0x7fb2af32265e in g_main_context_dispatch (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x5465e)
    #16 0x7fb2af8bc4f2 in gtk_dialog_run (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0xbc4f2)
    #19 0x55a3a341b0aa in action_add_files ../../src/kestro/renamer/kestro-renamer-dialog-list.cpp:90

)";

// The date check failed by a call of the program's own, inside the handling of an event.
constexpr const char* kDateOfOurs = R"(
(Ostranel:6981): GLib-CRITICAL **: 01:22:46.890: g_date_set_time_t: assertion 'g_date_valid_dmy (date->day, date->month, date->year)' failed
Event of type 2 for: KestroDetailsView KestroWindow
Focus: KestroDetailsView KestroWindow
Grab:
The grab's menu belongs to:
    #0 0x7fb2b22c476a in __sanitizer_print_stack_trace ../../../../src/libsanitizer/asan/asan_stack.cpp:87
    #1 0x7fb2ac2fd517 in log_with_stack ../../tests/monkey/probe/probe.cpp:166
    #6 0x7fb2af303a09 in g_date_set_time_t (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x35a09)
    #7 0x55a3a3511b2c in date_of ../../src/kestro/views/kestro-date.cpp:41
    #10 0x7fb2afa45908 in gtk_tree_view_column_cell_set_cell_data (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0x245908)
    #21 0x7fb2af9362dc in gtk_main_do_event (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0x1362dc)
    #80 0x55a3a30dd32b in main ../../src/main.cpp:200

)";

// A failed check of GTK's that no known fault of GTK's explains, though GTK's own handling raised it.
constexpr const char* kUnknownOfGtk = R"(
(Ostranel:6981): Gtk-CRITICAL **: 01:30:02.112: IA__gtk_tree_model_get_iter_first: assertion 'GTK_IS_TREE_MODEL (tree_model)' failed
    #0 0x7fb2b22c476a in __sanitizer_print_stack_trace ../../../../src/libsanitizer/asan/asan_stack.cpp:87
    #6 0x7fb2afa153e3 in gtk_tree_model_get_iter_first (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0x2153e3)
    #7 0x7fb2afa2b9c5  (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0x22b9c5)
    #13 0x7fb2af32265e in g_main_context_dispatch (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x5465e)
    #80 0x55a3a30dd32b in main ../../src/main.cpp:200

)";

// Has no newline at either end, so that the same text serves as input and as the expected fault.
constexpr const char* kOfOurs =
    "(Ostranel:6981): Gtk-CRITICAL **: 01:30:02.112: IA__gtk_widget_show: assertion 'GTK_IS_WIDGET (widget)' "
    "failed";
// The newline that opens this raw string ends the message it is appended to; without it frame #0
// would become part of the message. Frame #7 has /src/ in its path and comes before the main
// loop's frame #21, so comes_from_gtk gives up there. Frame #0 has /src/ too, but is passed over
// for its libsanitizer.
constexpr const char* kStackOfOurs = R"(
    #0 0x7fb2b22c476a in __sanitizer_print_stack_trace ../../../../src/libsanitizer/asan/asan_stack.cpp:87
    #6 0x7fb2af9e1234 in gtk_widget_show (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0x1e1234)
    #7 0x55a3a3429571 in open_preview ../../src/kestro/views/kestro-preview.cpp:57
    #21 0x7fb2af9362dc in gtk_main_do_event (/lib/x86_64-linux-gnu/libgtk-x11-2.0.so.0+0x1362dc)

)";

// The text must begin with a newline, as the raw strings above do.
std::string first_line(const std::string& text) {
  // The 1 taken off turns a position into a length: in "\nabc\n" the second newline is at 4, so 3
  // characters from position 1 give abc.
  return text.substr(1, text.find('\n', 1) - 1);
}

// What the judge finds in all that the program printed.
std::optional<std::string> judge(const std::string& output) {
  // Each output needs a Judge of its own, because the first fault stays and later lines are then
  // ignored.
  Judge judge;
  std::istringstream lines(output);
  // Blank lines go in as well, and they matter: one that follows a stack is no frame, so it makes
  // Judge decide on the suspect.
  for (std::string line; std::getline(lines, line);) judge.read(line);
  // Output that stops inside a stack has no line after it to force the decision; without close()
  // the suspect would be dropped and no fault returned.
  judge.close();
  return judge.fault();
}

// To be excused, a stack must show a frame of a known GTK fault, then a dispatch frame, with none
// of the program's before that. In kDateByEvent #6 is g_date_set_time_t and #21 is
// gtk_main_do_event, where the walk ends, so handle_event at #22 is not reached. In kDateOfOurs
// date_of at #7 ends it first.
TEST(MonkeyJudge, ExcusesOnlyGtksOwnFaultsByTheFramesTheyComeFrom) {
  const std::string date_of_ours = first_line(kDateOfOurs);
  const std::string unknown = first_line(kUnknownOfGtk);
  const struct {
    const char* what;
    std::string output;
    // No value means no fault. The case of ours after GTK's shows that an excused message leaves
    // Judge ready to find a later one. The line about the full disk has the sign WARNING but also
    // an excused text, so it does not even become a suspect.
    std::optional<std::string> fault;
  } cases[] = {
      {"GTK's dates, for an event", kDateByEvent, std::nullopt},
      {"GTK's dates, from a source", kDateBySource, std::nullopt},
      {"GTK's completion, from an idle callback", kCompletion, std::nullopt},
      {"the dates through a frame of ours", kDateOfOurs, date_of_ours},
      {"a check of GTK's that no known fault explains", kUnknownOfGtk, unknown},
      {"a check of ours", kOfOurs + std::string(kStackOfOurs), kOfOurs},
      {"ours after GTK's", kDateByEvent + (kOfOurs + std::string(kStackOfOurs)), kOfOurs},
      {"a report of the full disk", "(Ostranel:6981): WARNING **: Cannot copy: No space left on device",
       std::nullopt},
  };
  for (const auto& [what, output, fault] : cases) EXPECT_EQ(judge(output), fault) << what;
}

// The program may end in the middle of a stack; what does not show that GTK raised the message is the
// program's fault.
TEST(MonkeyJudge, BlamesTheProgramForAStackCutShort) {
  const std::string whole = kDateByEvent;
  const std::string message = first_line(kDateByEvent);
  // find() gives the first match, so each cut falls in the first message's stack and the second
  // message is gone too. Before #0 there are no frames; before #7 the g_date_ frame at #6 is
  // there; before #21 there is still no dispatch frame. Each time comes_from_gtk runs off the end
  // of the stack and returns false.
  for (const char* cut : {"    #0 ", "    #7 ", "    #21 "})
    EXPECT_EQ(judge(whole.substr(0, whole.find(cut))), message) << "cut before " << cut;
  // With one frame more, gtk_main_do_event at #21, the same message is excused, although the stack
  // is still not whole.
  EXPECT_EQ(judge(whole.substr(0, whole.find("    #22 "))), std::nullopt);
}

TEST(MonkeyJudge, BlamesALeakOnlyWhereTheProgramsCodeShows) {
  // This line has the sign ERROR, yet is no fault by itself: Judge looks for LeakSanitizer first
  // and only keeps the line as a heading.
  constexpr const char* kHeading = "==7001==ERROR: LeakSanitizer: detected memory leaks";
  const std::string leak =
      std::string(kHeading) + "\n\nDirect leak of 24 byte(s) in 1 object(s) allocated from:\n";
  const std::string in_gtk =
      "    #1 0x7fb2af8f2a19 in g_malloc (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x5e819)\n";
  // The /src/ in the path marks the frame as the program's own, which turns the kept heading into
  // the fault.
  const std::string ours =
      "    #2 0x55a3a3511b2c in make_row ../../src/kestro/model/kestro-list-model.cpp:88\n";
  // close() changes nothing here: it judges a waiting suspect, and a leak heading is not one.
  EXPECT_EQ(judge(leak + in_gtk), std::nullopt);
  EXPECT_EQ(judge(leak + in_gtk + ours), kHeading);
}

}  // namespace
}  // namespace monkey

// Drives the real program from outside, as a user would: under a window manager, with keys and pointer.
// A scenario checks what the window manager shows and what ends up on the disk.
#pragma once

#include <optional>

#include "glue/source.h"
#include "support/fake-applications.h"
#include "support/support.h"

namespace e2e {

// The build's own, unless the test has chosen another copy.
std::string executable();
void use_executable(std::string file_name);

// Becomes an ordinary user for good, as test::drop_privileges() does, with a copy of the program in the
// sandbox when root runs the tests: the checkout may lie where no other user may enter.
void drop_privileges();

// Runs the program to its end, for command lines that open no window.
test::Output run(std::vector<std::string> arguments);

// Writes the preferences file, from lines such as "AlwaysNewWindow=TRUE".
void write_preferences(const std::vector<std::string>& lines);

struct Window {
  std::string id;  // for xdotool
  std::string title;
  GdkWindowTypeHint type = GDK_WINDOW_TYPE_HINT_NORMAL;
  GdkRectangle area{};  // on the screen, without the frame
};

// The windows that the window manager shows, from the bottom up.
std::vector<Window> windows();
std::vector<std::string> titles();

// Each of these waits until such a window has the keyboard focus; the test fails if none comes.
Window await_window(std::string_view title);
Window await_folder(std::string_view display_name);
Window await_message();  // a question or an error, titled with the program's name and its subject

// Sends what the window manager's close button would.
void ask_to_close(const Window& window);

// Wait for the disk.
testing::AssertionResult appears(std::string_view name);
testing::AssertionResult disappears(std::string_view name);
testing::AssertionResult comes_to_hold(std::string_view name, std::string_view content);

// A running instance. Its input goes to the window that has the focus.
class Program {
 public:
  // Starts the window manager too, on first use.
  explicit Program(const std::vector<std::string>& arguments = {});
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Unless the test has awaited the end itself: closes all windows, and expects status 0 and silence on
  // standard error, where warnings and the sanitizers' reports would be.
  ~Program();

  // Each of these returns once the program has come to rest again.
  void press(std::string_view keys) const;  // such as "ctrl+a Delete"
  void type(std::string_view text) const;
  void click(const Window& window, int x, int y, int button = 1, int times = 1) const;

  // Drags with the left button from a point in one window to a point in another.
  void drag(const Window& from, GdkPoint start, const Window& to, GdkPoint end) const;

  // Types an absolute name into the location entry or dialog, and waits for that folder.
  void go_to(const std::string& folder) const;

  // Waits until the program has handled all input and has nothing left to do for the moment.
  void rest(int quiet_rounds = 20) const;

  bool running() const { return !status_; }
  pid_t pid() const { return pid_; }

  // The exit status, or -1 after a signal or when it does not end.
  int await_exit();
  std::string errors() const;

 private:
  std::string error_file_;
  pid_t pid_ = 0;
  std::optional<int> status_;
  bool awaited_ = false;
  glue::Source exit_watch_;
};

}  // namespace e2e

#include "monkey/subject.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <vector>

#include "glue/glue.h"
#include "monkey/habitat.h"
#include "support/sandbox.h"

namespace monkey {
namespace {

constexpr int kPatienceMilliseconds = 45'000;

constexpr const char* kSigns[] = {"WARNING", "CRITICAL", "ERROR", "runtime error", "X Window System error"};

// True reports of what the monkey did to the disk: it fills it, locks its own home, and types commands that
// do not exist.
constexpr const char* kExcused[] = {
    "Failed to store kestro preferences",
    "Failed to store thumbnail",
    "Failed to save generated thumbnail",
    "/.gtk-bookmarks'",
    "No space left on device",
    "points to inexistent executable name",
};

// Faults of GTK itself: the functions whose checks GTK's own code fails. They are excused only when GTK's
// own handling of an event raised them; the same message from a call of the program's is the program's fault.
constexpr const char* kFaultsOfGtk[] = {
    // GTK's file chooser dates each file with a GDate, which cannot hold the times of the monkey's fixtures
    // (after the year 65535).
    "g_date_",
    // GTK's file chooser, completing the name typed into its own location entry, calls the entry's
    // completion in a state that the completion's own check refuses.
    "gtk_entry_completion_insert_prefix",
};

// Lines that the probe prints between a message and its stack: the event that was being handled.
constexpr int kMostLinesBeforeTheStack = 4;

// Where the main loop hands an event or a source to whoever handles it.
constexpr const char* kDispatchFrames[] = {" in g_main_context_dispatch ", " in gtk_main_do_event "};

const std::vector<std::string> kCommandLines[] = {
    {kPlayground},
    {kPlayground},
    {kPlayground},
    {kHome},
    {kPlayground, kPlayground + "/a"},
    {kPlayground, "/tmp"},
    {kPlayground, "trash:///"},
    {"--bulk-rename", kPlayground + "/a", kHome + "/many/1.txt"},
};

template <typename Texts>
bool holds_any(const std::string& line, const Texts& texts) {
  return std::ranges::any_of(texts, [&](const char* text) { return line.find(text) != std::string::npos; });
}

// GTK 2 loses a few bytes in many corners, so leaks count only if our code shows in one of their stacks.
// Those end at the first library; ASAN_OPTIONS=fast_unwind_on_malloc=0 makes them whole, and the program
// slow.
bool is_own_frame(const std::string& line) {
  return line.find("/src/") != std::string::npos && line.find("libsanitizer") == std::string::npos;
}

bool is_fault_of_gtk(const std::string& line) {
  return std::ranges::any_of(kFaultsOfGtk, [&](const char* function) {
    const size_t found = line.find(function);
    return found != std::string::npos && line.find(": assertion ", found) != std::string::npos;
  });
}

bool is_frame(const std::string& line) {
  const size_t start = line.find_first_not_of(' ');
  return start != std::string::npos && line[start] == '#';
}

// Whether a stack, innermost frame first, reaches the program's own code only through the main loop: then the
// program only ran the loop, and what raised the message was GTK's own handling of an event.
bool comes_from_gtk(const std::vector<std::string>& stack) {
  for (const std::string& frame : stack) {
    if (holds_any(frame, kDispatchFrames)) return true;
    if (is_own_frame(frame)) return false;
  }
  return false;
}

void end(pid_t process) {
  if (process == 0) return;
  kill(process, SIGKILL);
  waitpid(process, nullptr, 0);
}

}  // namespace

Subject::Subject(Dice dice) {
  clean_cage();
  const Dice for_files(dice.seed());
  waitpid(fork_in_cage([&] { furnish(for_files); }), nullptr, 0);

  const std::string log = test::write_file("output");
  output_.open(log);
  int ends[2] = {-1, -1};
  socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends);
  probe_ = glue::Fd(ends[0]);
  program_ = start_in_cage(dice.pick(kCommandLines), glue::Fd(ends[1]),
                           glue::Fd(open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)));
  look();
  churner_ = fork_in_cage([&] { churn(dice); });
}

Subject::~Subject() {
  end(program_);
  end(churner_);
}

Scene Subject::look() {
  if (!alive()) return {};
  send(probe_.get(), "?", 1, MSG_NOSIGNAL);
  pollfd answer{probe_.get(), POLLIN};
  if (poll(&answer, 1, kPatienceMilliseconds) == 0) {
    declare_hung("it does not answer");
    return {};
  }

  Scene scene(kMostSights + 1);
  const ssize_t length = probe_.read(scene.data(), scene.size() * sizeof(Sight));
  if (length <= 0) await_end();
  read_output();
  scene.resize(alive() ? length / sizeof(Sight) : 0);
  return scene;
}

void Subject::declare_hung(const std::string& symptom) {
  if (!alive()) return;
  fault_ = "Hang: " + symptom;
  kill(program_, SIGABRT);
  await_end();
}

std::string Subject::output() {
  // A stack trace may still be on its way.
  pollfd answer{probe_.get(), POLLIN};
  if (send(probe_.get(), "?", 1, MSG_NOSIGNAL) > 0) poll(&answer, 1, kPatienceMilliseconds);
  const std::string all = test::read_file("output");
  const size_t start = all.find(fault_.value_or(""));
  return all.substr(start == std::string::npos ? 0 : start, 30'000);
}

void Subject::await_end() {
  int status = 0;
  waitpid(std::exchange(program_, 0), &status, 0);
  read_output();
  if (suspect_) judge_suspect();
  if (status != 0 && !fault_) fault_ = glue::format("The program ended with wait status %#x", status);
}

void Subject::judge_suspect() {
  if (!comes_from_gtk(suspect_stack_) && !fault_) fault_ = *suspect_;
  suspect_.reset();
  suspect_stack_.clear();
  lines_before_stack_ = 0;
}

void Subject::read_output() {
  output_.clear();
  for (std::string piece; !fault_ && std::getline(output_, piece);) {
    unfinished_line_ += piece;
    if (output_.eof()) break;
    const std::string line = std::exchange(unfinished_line_, {});
    // The probe follows each warning with a description of the event and the stack; a fault of GTK's is
    // judged once its stack is whole.
    if (suspect_) {
      if (is_frame(line)) {
        suspect_stack_.push_back(line);
        continue;
      }
      if (suspect_stack_.empty() && ++lines_before_stack_ <= kMostLinesBeforeTheStack) continue;
      judge_suspect();
      if (fault_) break;
    }
    if (line.find("ERROR: LeakSanitizer") != std::string::npos)
      leak_heading_ = line;
    else if (!leak_heading_.empty() && is_own_frame(line))
      fault_ = leak_heading_;
    else if (holds_any(line, kSigns) && is_fault_of_gtk(line))
      suspect_ = line;
    else if (holds_any(line, kSigns) && !holds_any(line, kExcused))
      fault_ = line;
  }
}

}  // namespace monkey

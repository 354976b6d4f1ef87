#include "monkey/judge.h"

#include <algorithm>

namespace monkey {
namespace {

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

// Faults of GTK itself, by the functions in whose frames GTK's own code fails a check. They are excused only
// when GTK's own handling of an event or a source raised them; reached from a call of the program's, the same
// failed check is the program's fault.
constexpr const char* kFaultsOfGtk[] = {
    // GTK's file chooser dates each file with a GDate, which keeps the year in 16 bits: the times of the
    // monkey's fixtures (after the year 65535) make dates whose checks fail in g_date_set_time_t, then in
    // g_date_get_julian.
    "g_date_",
    // GTK's file chooser, completing the name typed into its own location entry from an idle callback, asks
    // the entry's completion for its prefix while the completion has no model.
    "gtk_entry_completion_insert_prefix",
};

// What the probe prints between a message and its stack: the event that was being handled, a line for each of
// its widgets.
constexpr const char* kEventLines[] = {"Event of type ", "Focus:", "Grab:", "The grab's menu belongs to:"};

// Where the main loop hands an event or a source to whoever handles it.
constexpr const char* kDispatchFrames[] = {" in g_main_context_dispatch ", " in gtk_main_do_event "};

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

bool is_frame(const std::string& line) {
  const size_t start = line.find_first_not_of(' ');
  return start != std::string::npos && line[start] == '#';
}

bool is_event_line(const std::string& line) {
  return std::ranges::any_of(kEventLines, [&](const char* start) { return line.starts_with(start); });
}

bool is_fault_of_gtk(const std::string& frame) {
  return std::ranges::any_of(kFaultsOfGtk, [&](const char* function) {
    return frame.find(std::string(" in ") + function) != std::string::npos;
  });
}

// Whether a stack, innermost frame first, passes through a known fault of GTK's and reaches the program's own
// code only through the main loop: then the program only ran the loop, and GTK's own handling of an event
// failed the check.
bool comes_from_gtk(const std::vector<std::string>& stack) {
  bool through_fault = false;
  for (const std::string& frame : stack) {
    if (holds_any(frame, kDispatchFrames)) return through_fault;
    if (is_own_frame(frame)) return false;
    through_fault = through_fault || is_fault_of_gtk(frame);
  }
  return false;
}

}  // namespace

void Judge::read(const std::string& line) {
  if (fault_) return;
  // The probe follows each warning with a description of the event and the stack; a failed check is judged
  // once its stack is whole.
  if (suspect_) {
    if (is_frame(line)) {
      suspect_stack_.push_back(line);
      return;
    }
    if (suspect_stack_.empty() && is_event_line(line)) return;
    judge_suspect();
    if (fault_) return;
  }
  const bool signed_fault = holds_any(line, kSigns) && !holds_any(line, kExcused);
  if (line.find("ERROR: LeakSanitizer") != std::string::npos)
    leak_heading_ = line;
  else if (!leak_heading_.empty() && is_own_frame(line))
    fault_ = leak_heading_;
  else if (signed_fault && line.find(": assertion ") != std::string::npos)
    suspect_ = line;  // a failed check, which may be GTK's own
  else if (signed_fault)
    fault_ = line;
}

void Judge::close() {
  if (suspect_) judge_suspect();
}

void Judge::judge_suspect() {
  if (!comes_from_gtk(suspect_stack_) && !fault_) fault_ = *suspect_;
  suspect_.reset();
  suspect_stack_.clear();
}

}  // namespace monkey

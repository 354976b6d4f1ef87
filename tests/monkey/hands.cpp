/*
 * Turns named actions into X input through XTest, and into requests to the window manager through
 * client messages. The constructor has to prepare the keyboard and the window manager before the
 * other methods are of use. Actions are noted in a short numbered trail before they are sent, so
 * last_events can tell what led up to a problem. Events may wait in Xlib's buffer until flush.
 */
#include "monkey/hands.h"

#include "glue/glue.h"
#include "support/display.h"
#include "support/sandbox.h"

// Last, since Xlib's macros collide with ordinary names.
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace monkey {
namespace {

constexpr size_t kRemembered = 40;

// Empty sections take the default bindings away.
constexpr const char* kWindowManagerSettings = R"(<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard/><mouse/><desktops><number>1</number></desktops>
  <theme><animateIconify>no</animateIconify></theme>
  <applications><application class="*"><focus>yes</focus></application></applications>
</openbox_config>
)";

Display* display() {
  return gdk_x11_get_default_xdisplay();
}

// Apart from three short forms, a key goes by its X keysym name. A name that the keyboard cannot
// produce aborts the run.
KeyCode code_of(const std::string& key) {
  const char* name = key == "ctrl"    ? "Control_L"
                     : key == "shift" ? "Shift_L"
                     : key == "alt"   ? "Alt_L"
                                      : key.c_str();
  const KeyCode code = XKeysymToKeycode(display(), XStringToKeysym(name));
  if (!code) g_error("The keyboard has no key \"%s\"", name);
  return code;
}

void stroke(const std::string& chord) {
  auto keys = glue::split(chord, "+");
  const KeySym last = XStringToKeysym(keys.back().c_str());
  // Adds shift when the key alone gives another symbol: for "A" the bare key gives "a", so the
  // chord becomes shift+A.
  if (XkbKeycodeToKeysym(display(), code_of(keys.back()), 0, 0) != last) keys.insert(keys.begin(), "shift");
  for (const std::string& key : keys) XTestFakeKeyEvent(display(), code_of(key), True, CurrentTime);
  // Releases in reverse order, so the modifiers are still down when the main key goes up.
  for (auto key = keys.rbegin(); key != keys.rend(); ++key)
    XTestFakeKeyEvent(display(), code_of(*key), False, CurrentTime);
}

// Takes at most five arguments, the size of the message's data; those left out stay zero.
void ask_window_manager(const char* request, Window window, std::initializer_list<long> arguments) {
  XEvent event{};
  event.xclient = {.type = ClientMessage,
                   .window = window,
                   .message_type = gdk_x11_get_xatom_by_name(request),
                   .format = 32};
  std::copy(arguments.begin(), arguments.end(), event.xclient.data.l);
  // Such requests go to the root window with these two masks, which is where a window manager
  // listens.
  XSendEvent(display(), DefaultRootWindow(display()), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

constexpr long kFromUser = 2;  // the source that a window manager obeys without question

}  // namespace

Hands::Hands() {
  // Written before the window manager starts, so that it finds the settings.
  test::write_file(test::home(".config/openbox/rc.xml"), kWindowManagerSettings);
  test::start_window_manager();
  // A key held down for long would otherwise flood the program with repeated strokes.
  XAutoRepeatOff(display());
}

void Hands::press(std::string_view keys) {
  for (const std::string& chord : glue::split(keys, " ")) {
    record("key " + chord);
    stroke(chord);
  }
}

void Hands::type(std::string_view text) {
  // The symbols of ASCII characters are their codes.
  for (const char character : text) press(character == '<' ? "shift+comma" : XKeysymToString(character));
}

void Hands::move(GdkPoint point) {
  record(glue::format("move to %d,%d", point.x, point.y));
  XTestFakeMotionEvent(display(), -1, point.x, point.y, CurrentTime);
}

void Hands::click(GdkPoint point, int button, std::string_view what) {
  record(glue::format("click %d at %d,%d: ", button, point.x, point.y).append(what));
  // Moves first, because a button event happens wherever the pointer is. Screen -1 means the one
  // that the pointer is on.
  XTestFakeMotionEvent(display(), -1, point.x, point.y, CurrentTime);
  for (const bool down : {true, false}) XTestFakeButtonEvent(display(), button, down, CurrentTime);
}

void Hands::hold_button(int button, bool down) {
  record(glue::format("button %d %s", button, down ? "down" : "up"));
  XTestFakeButtonEvent(display(), button, down, CurrentTime);
}

void Hands::hold_key(const std::string& key, bool down) {
  // An empty name stands for no key, so callers need not check for it.
  if (key.empty()) return;
  if (down) record("hold " + key);
  XTestFakeKeyEvent(display(), code_of(key), down, CurrentTime);
}

void Hands::activate(unsigned long window) {
  record(glue::format("activate window %lx", window));
  ask_window_manager("_NET_ACTIVE_WINDOW", window, {kFromUser});
}

void Hands::close(unsigned long window) {
  record(glue::format("close window %lx", window));
  // This request has the time first and the source second, unlike the one in activate, whose time
  // is left at zero.
  ask_window_manager("_NET_CLOSE_WINDOW", window, {CurrentTime, kFromUser});
}

void Hands::resize(unsigned long window, int width, int height) {
  constexpr long kWidthAndHeight = 1 << 10 | 1 << 11;
  record(glue::format("resize window %lx to %dx%d", window, width, height));
  // Bits 10 and 11 say that width and height are given, and the source starts at bit 12: 3072 +
  // 8192 = 11264. The zeros for x and y are ignored, as their bits are not set.
  ask_window_manager("_NET_MOVERESIZE_WINDOW", window,
                     {kWidthAndHeight | kFromUser << 12, 0, 0, width, height});
}

void Hands::flush() {
  // Waits until the server has handled everything sent, and discards the events that have queued
  // up on this connection.
  XSync(display(), True);
}

std::string Hands::last_events() const {
  return glue::join({trail_.begin(), trail_.end()}, "\n");
}

void Hands::record(const std::string& event) {
  // The count goes on when old entries are dropped, so a number tells the position in the whole
  // run.
  trail_.push_back(glue::format("%8ld %s", ++count_, event.c_str()));
  if (trail_.size() > kRemembered) trail_.pop_front();
}

}  // namespace monkey

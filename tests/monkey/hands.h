// Input through the X server, counted and remembered. One key stroke, click, turn of the wheel, move of the
// pointer or request to the window manager is one event.
#pragma once

#include <gdk/gdk.h>

#include <deque>
#include <string>
#include <string_view>

namespace monkey {

class Hands {
 public:
  // Starts the display, and a window manager that has no keys, buttons or menus of its own.
  Hands();

  void press(std::string_view keys);  // such as "ctrl+a Delete"
  void type(std::string_view text);
  void move(GdkPoint point);
  void click(GdkPoint point, int button, std::string_view what);
  void hold_button(int button, bool down);
  void hold_key(const std::string& key, bool down);  // an empty name is no key

  void activate(unsigned long window);
  void close(unsigned long window);
  void resize(unsigned long window, int width, int height);

  // Returns once the server has passed everything on.
  void flush();

  long count() const { return count_; }
  std::string last_events() const;

 private:
  void record(const std::string& event);

  long count_ = 0;
  std::deque<std::string> trail_;
};

}  // namespace monkey

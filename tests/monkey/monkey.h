// Chooses what to do next from what is on the screen, favouring whatever it has tried least.
#pragma once

#include <map>
#include <set>

#include "monkey/dice.h"
#include "monkey/hands.h"
#include "monkey/subject.h"

namespace monkey {

class Monkey {
 public:
  explicit Monkey(Hands& hands) : hands_(hands), dice_(0) {}

  // Plays for about that many events and then closes all windows, unless the program ends before.
  void play(Subject& subject, Dice dice, long events);

  // The kinds of widgets that it has met, and how many different menu items and buttons it has chosen.
  std::string tour() const;

 private:
  using Kinds = std::initializer_list<Sight::Kind>;

  void look();
  bool await_window();
  bool sees(Sight::Kind kind) const;
  bool sees(std::string_view name) const;
  size_t count_windows() const;
  std::optional<Sight> choose(Kinds kinds);
  GdkPoint point_in(const Sight& sight);
  void click(Kinds kinds, int button = 1, int times = 1);
  void take_turn();
  void close_everything();

  // Gestures.
  void press_keys();
  void press_accelerator();
  void type_text();
  void fill_entry();
  void go_somewhere();
  void select_files();
  void double_click();
  void click_control();
  void click_anywhere();
  void respond();
  void open_menu();
  void open_context_menu();
  void walk_menu();
  void turn_wheel();
  void drag();
  void linger();
  void handle_window();
  void choose_file();

  Hands& hands_;
  Dice dice_;
  Subject* subject_ = nullptr;
  Scene scene_;
  std::map<std::string, int> tries_;
  std::set<std::string> landmarks_;
};

}  // namespace monkey

/*
 * Plays with one running program at a time: it looks at what is on the screen, picks a gesture by
 * weighted dice and sends it through Hands, until the events are used up or the program is gone,
 * then closes the windows. The gestures choose their targets from scene_, a snapshot that only
 * look() renews, so it may lag behind the input already sent. play() must come first, as it sets
 * the subject and the dice that the rest use. The counts of tries and the landmarks carry over
 * from one call of play() to the next.
 */
#include "monkey/monkey.h"

#include <algorithm>

#include "glue/glue.h"

namespace monkey {
namespace {

constexpr size_t kMostWindows = 4;
// In microseconds, the unit of g_get_monotonic_time.
constexpr gint64 kPatience = 60 * G_TIME_SPAN_SECOND;

const auto kKeys = glue::split(
    "Up Down Left Right Up Down Left Right Home End Prior Next Tab shift+Tab space Return Escape BackSpace "
    "shift+Down shift+Right shift+End ctrl+Down ctrl+Left ctrl+space plus minus asterisk F6 F8",
    " ");

const auto kAccelerators = glue::split(
    "ctrl+a ctrl+c ctrl+c ctrl+x ctrl+v ctrl+v ctrl+k Delete shift+Delete F2 F2 F2 alt+Return alt+Return "
    "ctrl+shift+n ctrl+o ctrl+shift+o ctrl+n ctrl+s ctrl+f ctrl+g ctrl+l ctrl+d ctrl+h ctrl+b ctrl+t ctrl+r "
    "F5 "
    "F9 F10 F1 Menu shift+F10 ctrl+1 ctrl+2 ctrl+3 ctrl+4 ctrl+plus ctrl+minus ctrl+equal alt+Left alt+Right "
    "alt+Up alt+Down alt+Home ctrl+alt+d ctrl+alt+i ctrl+alt+l ctrl+alt+t alt+f alt+e alt+v alt+g alt+o",
    " ");

constexpr const char* kTexts[] = {
    "a",  "b",   "f",    "A",   "1",         "-1",    "999999999999", " ",       ".",      "..",    "/",
    "~",  "~/",  "../a", "a/b", "a.png",     "*",     "*.txt",        "[",       "(.)\\1", "$1\\0", "^|$",
    "%s", "%Y%", "<&",   "'",   "viewer %f", "file:", "trash:///a",   "~nobody",
};

constexpr const char* kPlaces[] = {"~/play",     "~/play", "~/play", "~/play",   "~/play",
                                   "~/play/a/b", "~/many", "/tmp",   "trash:///"};

// Four of the seven are empty, which hold_key takes as no key, so gestures need no branch for a
// plain click.
constexpr const char* kModifiers[] = {"", "", "", "", "ctrl", "shift", "alt"};

// The focused window has a kind of its own, so a count of kWindow alone would miss it.
bool is_window(const Sight& sight) {
  return sight.kind == Sight::kWindow || sight.kind == Sight::kFocusedWindow;
}

}  // namespace

// Keeps a pointer to the subject, which must live until the call returns.
void Monkey::play(Subject& subject, Dice dice, long events) {
  subject_ = &subject;
  dice_ = dice;
  // The limit is absolute because Hands counts on across calls: at 5000 events so far, 2500 more
  // give 7500. It is tested between turns, so a turn can overshoot it, and closing the windows
  // adds further events.
  const long last = hands_.count() + events;
  while (hands_.count() < last && await_window()) take_turn();
  close_everything();
}

std::string Monkey::tour() const {
  return glue::format("Chose %zu differently named things, and met: ", tries_.size()) +
         glue::join({landmarks_.begin(), landmarks_.end()}, " ");
}

// Flushes first, so that the snapshot is not taken while input is still on its way through the
// server.
void Monkey::look() {
  hands_.flush();
  scene_ = subject_->look();
  for (const Sight& sight : scene_)
    if (sight.kind == Sight::kLandmark || is_window(sight)) landmarks_.insert(sight.name);
}

// Looks at least once, so a caller that gets true also has a fresh scene with a window in it.
bool Monkey::await_window() {
  const gint64 deadline = g_get_monotonic_time() + kPatience;
  for (look(); subject_->alive() && count_windows() == 0; look()) {
    // This does not leave the loop, which goes on until alive() turns false or a window shows.
    if (g_get_monotonic_time() > deadline) subject_->declare_hung("it stays without a window");
    g_usleep(10'000);
  }
  return subject_->alive();
}

bool Monkey::sees(Sight::Kind kind) const {
  return std::ranges::find(scene_, kind, &Sight::kind) != scene_.end();
}

bool Monkey::sees(std::string_view name) const {
  return std::ranges::any_of(scene_, [&](const Sight& sight) { return sight.name == name; });
}

size_t Monkey::count_windows() const {
  return std::ranges::count_if(scene_, is_window);
}

// Returns a copy, because the pick points into scene_ and the next look() replaces that; drag()
// looks while it still uses its target. Nothing of the wanted kinds gives no value.
std::optional<Sight> Monkey::choose(Kinds kinds) {
  const Sight* chosen = dice_.pick(scene_, [&](const Sight& sight) {
    if (std::ranges::find(kinds, sight.kind) == kinds.end()) return 0.0;
    if (sight.kind == Sight::kFolderView) return 3.0;
    if (sight.kind != Sight::kMenuItem) return 1.0;
    const auto tried = tries_.find(sight.name);
    // A menu item never tried weighs 11, after one try 6, after nine 2. The weight stays above 1,
    // so no item drops out.
    const double novelty = 1 + 10.0 / (1 + (tried == tries_.end() ? 0 : tried->second));
    // A new Close item weighs 11 / 40, about 0.28, or menus would soon end the windows they belong
    // to.
    return std::string_view(sight.name).starts_with("Close") ? novelty / 40 : novelty;
  });
  if (!chosen) return std::nullopt;
  ++tries_[chosen->name];
  return *chosen;
}

// Lists fill from the top left.
GdkPoint Monkey::point_in(const Sight& sight) {
  // In a list the smaller of two draws counts: 70 and 20 give 20, which leans to the top left.
  const bool list = sight.kind == Sight::kFolderView || sight.kind == Sight::kList;
  const auto along = [&](int length) {
    const int anywhere = dice_.below(length);
    return list ? std::min(anywhere, dice_.below(length)) : anywhere;
  };
  return {sight.area.x + along(sight.area.width), sight.area.y + along(sight.area.height)};
}

// The point is drawn once for all the clicks, since a double click must stay in one place.
void Monkey::click(Kinds kinds, int button, int times) {
  const auto sight = choose(kinds);
  if (!sight) return;
  const GdkPoint point = point_in(*sight);
  while (times-- > 0) hands_.click(point, button, sight->name);
}

void Monkey::take_turn() {
  // Weights count against the sum of their column: click_control has 4 of 94 in a folder window,
  // but 30 of 82 in a dialog. A 0 keeps a gesture out.
  static constexpr struct Gesture {
    void (Monkey::*make)();
    int in_folder_window;
    int in_dialog;
  } kGestures[] = {
      {&Monkey::press_keys, 12, 8},    {&Monkey::press_accelerator, 16, 1},
      {&Monkey::type_text, 2, 4},      {&Monkey::fill_entry, 1, 8},
      {&Monkey::go_somewhere, 4, 0},   {&Monkey::select_files, 12, 6},
      {&Monkey::double_click, 5, 2},   {&Monkey::click_control, 4, 30},
      {&Monkey::click_anywhere, 3, 3}, {&Monkey::respond, 0, 10},
      {&Monkey::open_menu, 12, 0},     {&Monkey::open_context_menu, 10, 2},
      {&Monkey::turn_wheel, 3, 3},     {&Monkey::drag, 7, 2},
      {&Monkey::linger, 1, 0},         {&Monkey::handle_window, 2, 3},
  };

  // One turn in ten ignores the open menu and goes on to the choices below.
  if (sees(Sight::kMenuItem) && !dice_.one_in(10)) return walk_menu();
  if (!sees(Sight::kFocusedWindow)) {
    // The window manager may be just about to give the focus to a new window.
    g_usleep(5'000);
    look();
    if (!sees(Sight::kFocusedWindow)) return handle_window();
  }
  if (count_windows() > kMostWindows && dice_.one_in(3)) return handle_window();

  if (sees("GtkFileChooserWidget")) return choose_file();

  const bool in_dialog = !sees(Sight::kFolderView);
  const bool only_asks = in_dialog && !sees(Sight::kControl) && !sees(Sight::kEntry);
  if (only_asks && sees(Sight::kResponse) && !dice_.one_in(4)) return respond();
  const auto weight = [&](const Gesture& row) { return in_dialog ? row.in_dialog : row.in_folder_window; };
  // Often on without another look, so that input arrives ahead of what it caused.
  for (bool more = true; more;) {
    const auto make = dice_.pick(kGestures, weight)->make;
    (this->*make)();
    // An opened menu ends the turn, so that the next one looks again and can walk it.
    const bool opens_menu = make == &Monkey::open_menu || make == &Monkey::open_context_menu;
    more = !opens_menu && !dice_.one_in(3);
  }
}

// Only an orderly end looks for leaks.
void Monkey::close_everything() {
  const gint64 deadline = g_get_monotonic_time() + kPatience;
  while (await_window()) {
    if (g_get_monotonic_time() > deadline) return subject_->declare_hung("its windows do not close");
    // A window is sure to be found: await_window() saw at least one, and none of them has the
    // focus.
    if (!sees(Sight::kFocusedWindow)) hands_.activate(choose({Sight::kWindow})->window);
    hands_.press("Escape");
    if (dice_.one_in(5)) respond();
    for (const Sight& sight : scene_)
      if (is_window(sight)) hands_.close(sight.window);
    hands_.flush();
    g_usleep(50'000);
  }
}

void Monkey::press_keys() {
  for (int keys = dice_.between(1, 10); keys > 0; --keys) hands_.press(dice_.pick(kKeys));
}

// Several at once come in before the first one's dialog or folder is there.
void Monkey::press_accelerator() {
  // At least one, and one and a half on average.
  do hands_.press(dice_.pick(kAccelerators));
  while (dice_.one_in(3));
}

void Monkey::type_text() {
  do hands_.type(dice_.pick(kTexts));
  while (dice_.one_in(3));
  if (dice_.one_in(4)) hands_.press("Return");
}

void Monkey::fill_entry() {
  // Without an entry the text would go to whatever has the focus.
  if (!sees(Sight::kEntry)) return;
  click({Sight::kEntry});
  if (dice_.one_in(2)) hands_.press("ctrl+a");
  type_text();
}

void Monkey::go_somewhere() {
  hands_.press("ctrl+l");
  look();
  hands_.type(dice_.pick(kPlaces));
  hands_.press("Return");
}

void Monkey::select_files() {
  const std::string modifier = dice_.pick(kModifiers);
  // Nothing may return before the release below, or the key would stay down for the gestures that
  // follow.
  hands_.hold_key(modifier, true);
  for (int clicks = dice_.between(1, 4); clicks > 0; --clicks) click({Sight::kFolderView, Sight::kList});
  hands_.hold_key(modifier, false);
}

void Monkey::double_click() {
  const int button = dice_.one_in(6) ? 2 : 1;
  click({Sight::kFolderView, Sight::kList}, button, dice_.one_in(8) ? 3 : 2);
}

void Monkey::click_control() {
  click({Sight::kControl}, 1, dice_.one_in(8) ? 2 : 1);
}

void Monkey::click_anywhere() {
  constexpr int kButtons[] = {1, 1, 1, 2, 3, 8, 9};
  click({Sight::kFocusedWindow, Sight::kWindow}, dice_.pick(kButtons));
}

void Monkey::respond() {
  click({Sight::kResponse}, 1, dice_.one_in(10) ? 2 : 1);
}

void Monkey::open_menu() {
  // The menus at the far end are the dull ones.
  for (int tries = 0; tries < 2; ++tries) {
    const auto title = choose({Sight::kMenuTitle});
    // The first try passes over Go and Help; the second takes any title.
    if (!title || (tries == 0 && (title->name == std::string("Go") || title->name == std::string("Help"))))
      continue;
    return hands_.click(point_in(*title), 1, title->name);
  }
}

void Monkey::open_context_menu() {
  if (dice_.one_in(5))
    click({Sight::kControl, Sight::kEntry}, 3);
  else
    click({Sight::kFolderView, Sight::kList}, 3);
}

void Monkey::walk_menu() {
  if (dice_.one_in(30)) linger();  // while the files that the menu is about go away
  if (!dice_.one_in(8)) return click({Sight::kMenuItem}, dice_.one_in(12) ? 3 : 1);
  constexpr const char* kSteps[] = {"Down", "Down", "Down", "Up", "Right", "Left", "End"};
  for (int steps = dice_.between(1, 10); steps > 0; --steps) hands_.press(dice_.pick(kSteps));
  hands_.press("Return");
}

void Monkey::turn_wheel() {
  const std::string modifier = dice_.pick(kModifiers);
  // By X custom, buttons 4 and 5 turn the wheel up and down, 6 and 7 sideways.
  const int button = dice_.one_in(5) ? dice_.between(6, 7) : dice_.between(4, 5);
  hands_.hold_key(modifier, true);
  click({Sight::kFolderView, Sight::kList, Sight::kControl}, button, dice_.between(1, 6));
  hands_.hold_key(modifier, false);
}

void Monkey::drag() {
  const auto source = dice_.one_in(4) ? choose({Sight::kControl, Sight::kEntry, Sight::kFocusedWindow})
                                      : choose({Sight::kFolderView, Sight::kList});
  const auto target = dice_.one_in(3) ? choose({Sight::kControl, Sight::kEntry, Sight::kWindow})
                                      : choose({Sight::kFolderView, Sight::kList, Sight::kWindow});
  // Must come before the button goes down, as nothing would release it.
  if (!source || !target) return;
  const int button = dice_.one_in(5) ? dice_.between(2, 3) : 1;
  const std::string modifier = dice_.pick(kModifiers);
  const GdkPoint from = point_in(*source);
  const GdkPoint to = point_in(*target);

  hands_.move(from);
  hands_.hold_button(button, true);
  // Far enough to pass GTK's drag threshold, 8 pixels by default.
  hands_.move({from.x + 12, from.y + 12});
  hands_.move({(from.x + to.x) / 2, (from.y + to.y) / 2});
  look();
  hands_.hold_key(modifier, true);
  // A target answers the first move by asking for the data, and only a later one with what it would do.
  for (const int short_by : {1, 0}) {
    // Stops one pixel short, then arrives: a second move to the same point would be no motion at
    // all.
    hands_.move({to.x - short_by, to.y});
    look();
  }
  if (dice_.one_in(15)) linger();
  if (dice_.one_in(10)) press_accelerator();
  if (dice_.one_in(15)) hands_.press("Escape");
  // The button goes first, so that the modifier still holds at the drop.
  hands_.hold_button(button, false);
  hands_.hold_key(modifier, false);
}

// Gives timers their turn: tooltips, selection by hovering, folders that open under a drag.
void Monkey::linger() {
  hands_.flush();
  g_usleep(dice_.one_in(5) ? 1'100'000 : 120'000);
}

void Monkey::handle_window() {
  const auto window = choose({Sight::kWindow, Sight::kFocusedWindow});
  if (!window) return;
  const size_t windows = count_windows();
  const auto is_folder_window = [](const Sight& sight) {
    return is_window(sight) && sight.name == std::string("KestroWindow");
  };
  // The last window, or the last folder window, is closed only one time in 40, since closing it
  // may end the program early. Others go one time in two when more than two are open, else one in
  // four.
  const bool needed =
      windows == 1 || (is_folder_window(*window) && std::ranges::count_if(scene_, is_folder_window) == 1);
  if (dice_.one_in(needed ? 40 : windows > 2 ? 2 : 4)) {
    hands_.close(window->window);
  } else if (dice_.one_in(4)) {
    // Drawn in a statement of its own because C++ does not fix the order of arguments, and the
    // same dice could give other sizes.
    const int width = dice_.between(150, 900);
    hands_.resize(window->window, width, dice_.between(150, 700));
  } else {
    hands_.activate(window->window);
  }
}

// GTK's file chooser has faults of its own, and is not what is on trial.
void Monkey::choose_file() {
  // Half the turns answer the dialog, an eighth press alt+Home, and the rest step down the list
  // and press Return.
  if (dice_.one_in(2)) return respond();
  if (dice_.one_in(4)) return hands_.press("alt+Home");
  for (int steps = dice_.below(12); steps > 0; --steps) hands_.press("Down");
  hands_.press("Return");
}

}  // namespace monkey

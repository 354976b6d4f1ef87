#include "program.h"

#include <sys/wait.h>

// Last, since Xlib's macros collide with GoogleTest's names.
#include <gdk/gdkx.h>

namespace e2e {
namespace {

std::string chosen_executable;

std::string property(GdkWindow* window, const char* name) {
  guchar* data = nullptr;
  int length = 0;
  if (!gdk_property_get(window, gdk_atom_intern_static_string(name), GDK_NONE, 0, 4096, FALSE, nullptr,
                        nullptr, &length, &data))
    return {};
  return {reinterpret_cast<const char*>(glue::own(data).get()), static_cast<size_t>(length)};
}

// Another program's window can vanish at any moment.
auto ignore_x_errors() {
  gdk_error_trap_push();
  return glue::Finally([] {
    gdk_flush();
    gdk_error_trap_pop();
  });
}

Window describe(GdkWindow* foreign) {
  Window window{std::to_string(GDK_WINDOW_XID(foreign)), property(foreign, "_NET_WM_NAME"),
                gdk_window_get_type_hint(foreign)};
  gdk_window_get_geometry(foreign, nullptr, nullptr, &window.area.width, &window.area.height, nullptr);
  gdk_window_get_origin(foreign, &window.area.x, &window.area.y);
  return window;
}

template <typename Predicate>
Window await_focus(std::string_view what, Predicate matches) {
  Window found;
  const bool came = test::run_until([&] {
    const auto trap = ignore_x_errors();
    const auto active = glue::adopt(gdk_screen_get_active_window(gdk_screen_get_default()));
    if (!active) return false;
    // Through the list, which the window manager may update later than the focus.
    for (const Window& window : windows())
      if (window.id == std::to_string(GDK_WINDOW_XID(active.get()))) return matches(found = window);
    return false;
  });
  EXPECT_TRUE(came) << "No " << what << " took the focus; there are " << testing::PrintToString(titles());
  return found;
}

testing::AssertionResult eventually(const std::function<bool()>& condition, std::string_view name) {
  if (test::run_until(condition)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << name << " holds " << test::read_file(name);
}

// The threads of a process and the time that they have run together; nothing while one of them runs or
// waits for a processor.
struct Activity {
  std::vector<std::string> threads;
  gint64 nanoseconds = 0;
};

std::optional<Activity> activity_if_asleep(pid_t pid) {
  const std::string tasks = glue::format("/proc/%d/task/", pid);
  Activity activity{test::list_folder(tasks)};
  for (const std::string& task : activity.threads) {
    if (test::read_file(tasks + task + "/stat").find(") S ") == std::string::npos) return std::nullopt;
    activity.nanoseconds +=
        g_ascii_strtoll(test::read_file(tasks + task + "/schedstat").c_str(), nullptr, 10);
  }
  return activity;
}

}  // namespace

std::string executable() {
  return chosen_executable.empty() ? test::build_path("bin/Ostranel") : chosen_executable;
}

void use_executable(std::string file_name) {
  chosen_executable = std::move(file_name);
}

void drop_privileges() {
  if (geteuid() == 0 && chosen_executable.empty()) {
    // The program finds its data relative to itself, so its folder and the data beside it go along.
    const std::string copy = test::private_path("program");
    test::make_folder(copy);
    for (const char* folder : {"bin", "share", "lib"}) {
      if (!test::exists(test::build_path(folder))) continue;
      const test::Output output = test::run({"cp", "-R", test::build_path(folder), copy});
      ASSERT_EQ(output.status, 0) << "Cannot copy the program for an ordinary user: " << output.err;
    }
    use_executable(copy + "/bin/Ostranel");
  }
  test::drop_privileges();
}

test::Output run(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), executable());
  return test::run(arguments);
}

void write_preferences(const std::vector<std::string>& lines) {
  test::write_file(test::home(".config/Kestro/kestrorc"),
                   "[Configuration]\n" + glue::join(lines, "\n") + "\n");
}

std::vector<Window> windows() {
  const auto trap = ignore_x_errors();
  std::vector<Window> all;
  for (const auto& foreign :
       glue::adopt_list<GdkWindow>(gdk_screen_get_window_stack(gdk_screen_get_default())))
    if (foreign) all.push_back(describe(foreign.get()));
  return all;
}

std::vector<std::string> titles() {
  std::vector<std::string> all;
  for (const Window& window : windows()) all.push_back(window.title);
  return all;
}

Window await_window(std::string_view title) {
  return await_focus(title, [&](const Window& window) { return window.title == title; });
}

Window await_folder(std::string_view display_name) {
  return await_window(std::string(display_name) + " - File Manager");
}

void ask_to_close(const Window& window) {
  const auto trap = ignore_x_errors();
  const auto event = glue::own(gdk_event_new(GDK_CLIENT_EVENT));
  event->client.message_type = gdk_atom_intern_static_string("WM_PROTOCOLS");
  event->client.data_format = 32;
  event->client.data.l[0] = static_cast<long>(gdk_x11_get_xatom_by_name("WM_DELETE_WINDOW"));
  gdk_event_send_client_message(event.get(), std::stoul(window.id));
}

Window await_message() {
  return await_focus("message", [](const Window& window) {
    return window.type == GDK_WINDOW_TYPE_HINT_DIALOG && window.title.starts_with("Ostranel - ");
  });
}

testing::AssertionResult appears(std::string_view name) {
  return eventually([&] { return test::exists(name); }, name);
}

testing::AssertionResult disappears(std::string_view name) {
  return eventually([&] { return !test::exists(name); }, name);
}

testing::AssertionResult comes_to_hold(std::string_view name, std::string_view content) {
  return eventually([&] { return test::read_file(name) == content; }, name);
}

Program::Program(const std::vector<std::string>& arguments) {
  static int instances = 0;
  error_file_ = test::home(".errors-" + std::to_string(++instances));
  test::start_window_manager();

  std::vector<std::string> command{"sh", "-c", "exec \"$@\" 2>\"$0\"", error_file_, executable()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  pid_ = test::spawn(command);
  exit_watch_ = glue::watch_child(G_PRIORITY_DEFAULT, pid_, [this](int status) {
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  });
}

Program::~Program() {
  if (awaited_) return;
  if (testing::Test::HasFailure()) {
    ADD_FAILURE() << "Standard error: " << errors();
    return;
  }
  for (auto open = windows(); running() && !open.empty(); open = windows()) {
    ask_to_close(open.back());
    if (!test::run_until([&] { return windows().size() < open.size(); })) break;
  }
  EXPECT_EQ(await_exit(), 0);
  EXPECT_EQ(errors(), "");
}

std::string Program::errors() const {
  std::string text;
  for (const std::string& line : glue::split(test::read_file(error_file_), "\n")) {
    if (!line.empty() && !test::is_foreign_launcher_warning(line)) text += line + '\n';
  }
  return text;
}

void Program::press(std::string_view keys) const {
  for (const std::string& key : glue::split(keys, " ")) {
    rest();
    test::press_keys(key);
  }
  rest();
}

void Program::type(std::string_view text) const {
  rest();
  test::type_text(text);
  rest();
}

void Program::click(const Window& window, int x, int y, int button, int times) const {
  rest();
  test::xdotool({"mousemove", std::to_string(window.area.x + x), std::to_string(window.area.y + y), "click",
                 "--repeat", std::to_string(times), "--delay", "20", std::to_string(button)});
  rest();
}

void Program::drag(const Window& from, GdkPoint start, const Window& to, GdkPoint end) const {
  constexpr int kQuietRoundsInADrag = 3;  // the auto-scroll timer allows no long rest
  const auto move = [this](const Window& window, int x, int y) {
    test::xdotool({"mousemove", std::to_string(window.area.x + x), std::to_string(window.area.y + y)});
    rest(kQuietRoundsInADrag);
  };
  move(from, start.x, start.y);
  test::xdotool({"mousedown", "1"});
  rest();
  // The drag begins only after some way, and the target answers from the second motion on.
  for (const int way : {10, 20}) move(from, start.x + way, start.y);
  for (const int way : {8, 6, 4, 2, 0}) move(to, end.x + way, end.y);
  test::xdotool({"mouseup", "1"});
  rest();
}

void Program::go_to(const std::string& folder) const {
  press("ctrl+l");
  type(folder);
  press("Return");
  await_folder(glue::take_string(g_path_get_basename(folder.c_str())));
}

// The program is at rest when it sleeps through many round trips to the display. Those rule out that it only
// waits for a busy server, and last long enough for its shortest timers. The folders that it watches include
// the machine's temporary folder, which other programs change all the time on a busy machine: waking up for
// those changes costs the program a tiny share of a round, where any work of its own costs far more.
void Program::rest(int quiet_rounds) const {
  constexpr gint64 kShareOfARound = 50;
  std::optional<Activity> last;
  gint64 last_time = 0;
  int quiet = 0;
  EXPECT_TRUE(test::run_until([&] {
    gdk_display_sync(gdk_display_get_default());
    auto now = activity_if_asleep(pid_);
    const gint64 time = g_get_monotonic_time();
    const bool slept = now && last && now->threads == last->threads &&
                       (now->nanoseconds - last->nanoseconds) * kShareOfARound <= (time - last_time) * 1000;
    quiet = slept ? quiet + 1 : 0;
    last = std::move(now);
    last_time = time;
    return !running() || quiet >= quiet_rounds;
  }));
}

int Program::await_exit() {
  awaited_ = true;
  EXPECT_TRUE(test::run_until([&] { return !running(); })) << testing::PrintToString(titles());
  return status_.value_or(-1);
}

}  // namespace e2e

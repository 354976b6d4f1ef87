/*
 * Spawns a virtual X server, connects GTK to it, and then drives real windows there and reads back
 * what they show. Input leaves the process through the xdotool program and comes back as ordinary
 * X events, so a window has to be drawn and focused before keys are sent to it. Clicks build on
 * pointer moves, and the lookups by label and by text share one recursive widget search.
 * start_display() has to run before any widget is made, because it initializes GTK.
 */
#include "support/display.h"

#include <gtest/gtest.h>

#include "glue/fd.h"
#include "glue/glue.h"
#include "support/main-loop.h"
#include "support/sandbox.h"

namespace test {
namespace {

template <typename Predicate>
GtkWidget* find_mapped_window(Predicate matches) {
  for (GtkWidget* window : glue::take_list<GtkWidget>(gtk_window_list_toplevels()))
    if (gtk_widget_get_mapped(window) && matches(window)) return window;
  return nullptr;
}

// Returns the display's name once it takes connections.
std::string start_server() {
  // "-displayfd 1" lets the server pick a free number and write it to its standard output, so
  // tests running side by side do not collide.
  const std::vector<std::string> command{"Xvfb", "-displayfd",   "1",         "-screen",
                                         "0",    "1280x1024x24", "-nolisten", "tcp",
                                         "-ac",  "-extension",   "GLX",       "-noreset"};
  int output = -1;
  glue::Error error;
  if (!g_spawn_async_with_pipes(nullptr, glue::Strv(command).get(), nullptr,
                                G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr, nullptr,
                                nullptr, &output, nullptr, error.out()))
    g_error("Cannot start the virtual display: %s", error.message());
  const glue::Fd from_server(output);
  // The blocking read is also the wait for the server: "99" and a newline arrive once it is ready,
  // and the result is ":99".
  std::string name = ":";
  for (char digit = 0; from_server.read(&digit, 1) == 1 && digit != '\n';) name += digit;
  return name;
}

}  // namespace

void start_display() {
  if (gdk_display_get_default()) return;
  // Both the variable and the settings file must be in place before gtk_init(), which opens the
  // display and reads the settings.
  g_setenv("DISPLAY", start_server().c_str(), TRUE);
  write_file(home(".gtkrc-2.0"), "gtk-icon-theme-name = \"Adwaita\"\ngtk-cursor-blink = 0\n");
  gtk_init(nullptr, nullptr);
  // The pointer starts in the middle of the screen, where it would hover over whatever a test shows.
  gdk_display_warp_pointer(gdk_display_get_default(), gdk_screen_get_default(), 1279, 1023);
}

void start_window_manager() {
  start_display();
  // This file is the signal to wait for and also the mark that a manager was already started. Its
  // name becomes $0 of the outer shell, is exported as READY, and is expanded by the inner shell
  // that openbox runs at start-up.
  const std::string ready = home(".window-manager-ready");
  if (exists(ready)) return;
  // The start-up command is parsed like a shell's, so the name reaches it through the environment.
  spawn({"sh", "-c",
         R"(export READY="$0"; exec openbox --sm-disable --startup 'sh -c ": >\"$READY\""' >/dev/null 2>&1)",
         ready});
  ASSERT_TRUE(run_until([&] { return exists(ready); }));
}

GtkWidget* show_in_window(GtkWidget* widget, int width, int height) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_container_add(GTK_CONTAINER(window), widget);
  gtk_widget_show_all(widget);
  present(window);
  return window;
}

// The focus is requested only once the window is viewable, since X refuses it to one that is not.
// The window counts as active only after the focus event has come back, hence the second wait.
void present(GtkWidget* window) {
  gtk_widget_show(window);
  EXPECT_TRUE(run_until([&] { return gdk_window_is_viewable(gtk_widget_get_window(window)); }));
  settle();
  gdk_window_focus(gtk_widget_get_window(window), GDK_CURRENT_TIME);
  EXPECT_TRUE(run_until([&] { return gtk_window_is_active(GTK_WINDOW(window)); }));
  settle();
}

void xdotool(const std::vector<std::string>& arguments) {
  settle();
  std::vector<std::string> command{"xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const Output output = run(command);
  EXPECT_EQ(output.status, 0) << output.err;
  settle();
}

void move_pointer(GtkWidget* widget, int x, int y) {
  GtkWidget* window = gtk_widget_get_toplevel(widget);
  int left = 0;
  int top = 0;
  // The window's origin on the screen and the widget's place in the window add up: with the window
  // at (100, 50) and the widget at (10, 20) in it, point (5, 5) becomes (115, 75).
  gdk_window_get_origin(gtk_widget_get_window(window), &left, &top);
  ASSERT_TRUE(gtk_widget_translate_coordinates(widget, window, x, y, &x, &y));
  xdotool({"mousemove", std::to_string(left + x), std::to_string(top + y)});
}

void click(GtkWidget* widget, int x, int y, int button) {
  move_pointer(widget, x, y);
  xdotool({"mousedown", std::to_string(button), "mouseup", std::to_string(button)});
}

void click(GtkWidget* widget) {
  // A lookup that found nothing can be passed straight in: the test fails here, before the
  // allocation is read.
  ASSERT_NE(widget, nullptr);
  click(widget, widget->allocation.width / 2, widget->allocation.height / 2);
}

void press_keys(std::string_view keys) {
  auto arguments = glue::split(keys, " ");
  arguments.insert(arguments.begin(), "key");
  xdotool(arguments);
}

void type_text(std::string_view text) {
  // After "--", a text that begins with a dash is typed and not taken for an option.
  xdotool({"type", "--", std::string(text)});
}

std::vector<GtkWidget*> find_widgets(GtkWidget* root, GType type) {
  struct Search {
    GType type;
    std::vector<GtkWidget*> found;

    static void visit(GtkWidget* widget, gpointer data) {
      auto* search = static_cast<Search*>(data);
      // Subtypes match too, and a parent comes before its children.
      if (G_TYPE_CHECK_INSTANCE_TYPE(widget, search->type)) search->found.push_back(widget);
      if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), visit, search);
    }
  } search{type, {}};
  Search::visit(root, &search);
  return search.found;
}

GtkWidget* find_window(GType type) {
  return find_mapped_window([&](GtkWidget* window) { return G_TYPE_CHECK_INSTANCE_TYPE(window, type); });
}

GtkWidget* find_window(std::string_view title) {
  return find_mapped_window(
      [&](GtkWidget* window) { return title == glue::or_empty(gtk_window_get_title(GTK_WINDOW(window))); });
}

GtkWidget* find_labelled(GtkWidget* root, std::string_view text) {
  for (GtkWidget* label : find_widgets(root, GTK_TYPE_LABEL)) {
    // A matching label outside any button or menu item does not end the search.
    if (text != gtk_label_get_text(GTK_LABEL(label))) continue;
    for (const GType type : {GTK_TYPE_BUTTON, GTK_TYPE_MENU_ITEM})
      if (GtkWidget* holder = gtk_widget_get_ancestor(label, type)) return holder;
  }
  return nullptr;
}

std::string visible_text(GtkWidget* root) {
  std::vector<std::string> lines;
  for (GtkWidget* label : find_widgets(root, GTK_TYPE_LABEL))
    if (gtk_widget_get_mapped(label)) lines.emplace_back(gtk_label_get_text(GTK_LABEL(label)));
  return glue::join(lines, "\n");
}

void screenshot(const std::string& file_name) {
  settle();
  const auto screen = glue::adopt(gdk_pixbuf_get_from_drawable(
      nullptr, gdk_get_default_root_window(), nullptr, 0, 0, 0, 0, gdk_screen_width(), gdk_screen_height()));
  EXPECT_TRUE(gdk_pixbuf_save(screen.get(), file_name.c_str(), "png", nullptr, nullptr));
}

}  // namespace test

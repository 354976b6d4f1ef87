// Real widgets and real input on a virtual display that belongs to this test alone.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>
#include <vector>

namespace test {

// Starts the display and GTK, with the icon theme Adwaita. Further calls do nothing.
void start_display();

// Also starts a window manager, for tests in which windows must take the focus by themselves.
void start_window_manager();

// Puts a widget into a new window of that size, and returns the window once it is drawn and focused.
GtkWidget* show_in_window(GtkWidget* widget, int width, int height);

// Shows a window and waits until it is drawn and has the keyboard focus.
void present(GtkWidget* window);

// Input goes through the X server. Each call returns after settle().
void xdotool(const std::vector<std::string>& arguments);
void move_pointer(GtkWidget* widget, int x, int y);  // from the top left corner of its allocation
void click(GtkWidget* widget, int x, int y, int button = 1);
void click(GtkWidget* widget);           // in its middle
void press_keys(std::string_view keys);  // such as "ctrl+a Delete"
void type_text(std::string_view text);

// The widgets of a type in and below `root`, internal children included, in container order.
std::vector<GtkWidget*> find_widgets(GtkWidget* root, GType type);

// The first mapped window of a type, or with a title; null when there is none.
GtkWidget* find_window(GType type);
GtkWidget* find_window(std::string_view title);

// The first button or menu item whose label shows the text (without mnemonic underscores), or null.
GtkWidget* find_labelled(GtkWidget* root, std::string_view text);

// The texts of all visible labels, one to a line.
std::string visible_text(GtkWidget* root);

// Saves the whole screen as a PNG file.
void screenshot(const std::string& file_name);

}  // namespace test

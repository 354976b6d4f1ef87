// Answering the modal dialogs and menus that the code under test runs.
#pragma once

#include "support/support.h"

namespace test {

// Hands the next dialog that appears to the function, which must end it.
[[nodiscard]] inline glue::Source on_dialog(const std::function<void(GtkWidget*)>& answer) {
  return when([] { return find_window(GTK_TYPE_DIALOG) != nullptr; },
              [answer] { answer(find_window(GTK_TYPE_DIALOG)); });
}

inline void press_button(GtkWidget* dialog, std::string_view label) {
  GtkWidget* button = find_labelled(dialog, label);
  EXPECT_TRUE(button && gtk_widget_is_sensitive(button)) << label << " in:\n" << visible_text(dialog);
  if (button)
    gtk_button_clicked(GTK_BUTTON(button));
  else
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
}

inline GtkEntry* first_entry(GtkWidget* dialog) {
  return GTK_ENTRY(find_widgets(dialog, GTK_TYPE_ENTRY).at(0));
}

// Types into the next dialog's entry and presses a button.
[[nodiscard]] inline glue::Source enter_text(const std::string& text, const std::string& button) {
  return on_dialog([text, button](GtkWidget* dialog) {
    gtk_entry_set_text(first_entry(dialog), text.c_str());
    press_button(dialog, button);
  });
}

// Does something that brings up a message box, now or soon; closes the box and returns its text.
inline std::string message_from(const std::function<void()>& cause) {
  std::string text;
  const auto reader = when([] { return find_window(GTK_TYPE_MESSAGE_DIALOG) != nullptr; },
                           [&text] {
                             GtkWidget* box = find_window(GTK_TYPE_MESSAGE_DIALOG);
                             text = visible_text(box);
                             gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_CLOSE);
                           });
  cause();
  EXPECT_TRUE(run_until([&text] { return !text.empty(); }));
  return text;
}

inline GtkWidget* open_menu() {
  GtkWidget* grab = gtk_grab_get_current();
  return GTK_IS_MENU(grab) && gtk_widget_get_mapped(grab) ? grab : nullptr;
}

// Hands the next menu that pops up to the function, which must close it.
[[nodiscard]] inline glue::Source on_menu(const std::function<void(GtkWidget*)>& answer) {
  return when([] { return open_menu() != nullptr; }, [answer] { answer(open_menu()); });
}

inline void choose(GtkWidget* menu, std::string_view label) {
  GtkWidget* item = find_labelled(menu, label);
  EXPECT_TRUE(item) << label << " in:\n" << visible_text(menu);
  if (item)
    gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), item, TRUE);
  else
    gtk_menu_shell_cancel(GTK_MENU_SHELL(menu));
}

}  // namespace test

/*
 * Checks going back and forward between visited folders by way of two actions and their drop-down
 * menus. The fixture walks through four new folders, so each test starts in "four" with three
 * folders behind it. Tests then activate actions or menu entries and compare the folders requested
 * or the labels listed.
 */
#include "kestro/window/kestro-history.h"

#include "support/places.h"

namespace {

using test::Lines;

class History : public test::PlacesTest {
 protected:
  History() {
    drive(history.get());
    for (const char* name : {"one", "two", "three", "four"}) go(test::make_folder(name));
  }

  GtkAction* action(const char* name) { return gtk_action_group_get_action(group.get(), name); }

  // The menu that the arrow of the action's toolbar button would show.
  GtkWidget* menu_of(const char* name) {
    // The member keeps the button alive after the return, and with it the menu that belongs to it.
    // The next call replaces both.
    button = glue::sink(gtk_action_create_tool_item(action(name)));
    // Emitted by hand in place of a click, to have the menu filled before it is read.
    g_signal_emit_by_name(button.get(), "show-menu");
    return gtk_menu_tool_button_get_menu(GTK_MENU_TOOL_BUTTON(button.get()));
  }

  Lines entries(const char* name) {
    Lines labels;
    for (GtkWidget* label : test::find_widgets(menu_of(name), GTK_TYPE_LABEL))
      labels.emplace_back(gtk_label_get_text(GTK_LABEL(label)));
    return labels;
  }

  glue::Ref<GtkActionGroup> group = glue::adopt(gtk_action_group_new("window"));
  glue::Ref<KestroHistory> history =
      glue::adopt(glue::create<KestroHistory>(KESTRO_TYPE_HISTORY, "action-group", group.get()));
  glue::Ref<GtkWidget> button;
};

TEST_F(History, GoingElsewhereForgetsTheWayForward) {
  for (const char* name : {"forward", "back", "back", "back", "back", "forward"})
    gtk_action_activate(action(name));
  // The first forward and the fourth back have nowhere to go and add no request.
  EXPECT_EQ(requests, (Lines{"three", "two", "one", "two"}));

  go("three");
  EXPECT_EQ(entries("forward"), Lines{"four"}) << "the next folder, reached in another way";
  go("one");
  EXPECT_FALSE(gtk_action_get_sensitive(action("forward")));
  EXPECT_EQ(entries("back"), (Lines{"three", "two", "one"}));
}

TEST_F(History, AMenuEntryJumpsSeveralSteps) {
  gtk_widget_activate(test::find_labelled(menu_of("back"), "one"));
  EXPECT_EQ(requests, Lines{"one"});
  EXPECT_EQ(entries("forward"), (Lines{"two", "three", "four"}));
  // The group outlives the history, yet must no longer hold its action.
  history.reset();
  EXPECT_EQ(action("back"), nullptr);
}

TEST_F(History, LeadsToAFolderThatWasMadeAgain) {
  kestro_file_destroy(file("three").get());
  gtk_action_activate(action("back"));
  EXPECT_EQ(kestro_navigator_get_current_directory(KESTRO_NAVIGATOR(history.get())), file("three").get());
}

}  // namespace

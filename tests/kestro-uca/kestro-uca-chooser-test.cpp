/*
 * Drives the chooser for custom actions through its buttons and keys, then checks the shared model
 * and the file it is saved to. A click on a button that runs a dialog does not return until that
 * dialog ends, so answer() arranges the reaction first and then clicks. The fixture holds both the
 * chooser and the default model, which lets a test add rows directly and watch the buttons follow.
 * What counts as saved is read through saved_actions(), a second model filled from the file.
 */
#include "kestro-uca/kestro-uca-chooser.h"

#include "actions-fixture.h"
#include "kestro-uca/kestro-uca-editor.h"
#include "qel/qel-icon-chooser-dialog.h"
#include "support/dialogs.h"
#include "support/leaks.h"

using testing::HasSubstr;

namespace {

// Matches only the beginning of a tooltip, so callers need just enough of it to be unique below
// the root. The result is null if nothing fits.
GtkWidget* with_tooltip(GtkWidget* root, std::string_view start) {
  for (GtkWidget* widget : test::find_widgets(root, GTK_TYPE_WIDGET))
    if (glue::take_string(gtk_widget_get_tooltip_text(widget)).starts_with(start)) return widget;
  return nullptr;
}

// Presses a button and hands the dialog that it runs to the function, which must end it.
void answer(GtkWidget* button, GType dialog_type, const std::function<void(GtkWidget*)>& function) {
  // Must be set up before the click, which blocks in the dialog's own main loop; nothing after it
  // would run in time to end the dialog.
  const auto waiting = test::when([=] { return test::find_window(dialog_type) != nullptr; },
                                  [&] { function(test::find_window(dialog_type)); });
  gtk_button_clicked(GTK_BUTTON(button));
  // Fails if no dialog of the type ever appeared and the function is therefore still waiting.
  EXPECT_FALSE(waiting);
}

std::function<void(GtkWidget*)> pressing(const char* label) {
  return [label](GtkWidget* dialog) { test::press_button(dialog, label); };
}

constexpr const char* kUp = "Move the currently selected action up";
constexpr const char* kDown = "Move the currently selected action down";

class ActionsChooser : public test::VfsTest {
 protected:
  ActionsChooser() {
    // The display has to exist before the first widget. The model is a member and so is already
    // there when this body creates the chooser.
    test::start_display();
    chooser.reset(glue::create<GtkWidget>(KESTRO_UCA_TYPE_CHOOSER));
    test::present(chooser.get());
  }
  ~ActionsChooser() override {
    // The weak reference is empty if a test has already destroyed the chooser, which keeps it from
    // being destroyed twice.
    if (chooser) gtk_widget_destroy(chooser.get());
  }

  GtkWidget* button(std::string_view tooltip) { return with_tooltip(chooser.get(), tooltip); }

  void select(GtkTreeIter row) {
    auto* view = GTK_TREE_VIEW(test::find_widgets(chooser.get(), GTK_TYPE_TREE_VIEW).at(0));
    gtk_tree_selection_select_iter(gtk_tree_view_get_selection(view), &row);
  }

  // Lists the buttons that can be pressed in a fixed order, edit, delete, up, down, whatever the
  // order of the widgets.
  std::string usable_buttons() {
    std::vector<std::string> usable;
    for (const auto& [tooltip, name] :
         {std::pair{"Edit", "edit"}, {"Delete", "delete"}, {kUp, "up"}, {kDown, "down"}})
      if (gtk_widget_is_sensitive(button(tooltip))) usable.emplace_back(name);
    return glue::join(usable, " ");
  }

  glue::Ref<KestroUcaModel> model = kestro_uca_model_get_default();
  glue::Weak<GtkWidget> chooser;
};

TEST_F(ActionsChooser, AddsOnlyWhatIsConfirmed) {
  answer(button("Add"), KESTRO_UCA_TYPE_EDITOR, pressing("Cancel"));
  // A cancelled editor must not even cause an empty file to be written.
  EXPECT_FALSE(test::exists(actions_file()));

  answer(button("Add"), KESTRO_UCA_TYPE_EDITOR, [](GtkWidget* editor) {
    test::present(editor);
    // The tabs move on from the name to the description and then to the command.
    test::type_text("Count\tLines\twc %f");
    gtk_button_clicked(GTK_BUTTON(test::find_labelled(editor, "Image Files")));
    test::press_keys("Return");
  });
  // Only the image box was clicked, so the text files come from what a new action has ticked at
  // the start.
  const KestroUcaModelItem expected{
      "Count", "Lines", "", "wc %f", {"*"}, KESTRO_UCA_TYPE_TEXT_FILES | KESTRO_UCA_TYPE_IMAGE_FILES};
  EXPECT_EQ(kestro_uca_model_get_items(saved_actions().get()), std::vector{expected});

  // The editor was in front before, and the key has to reach the chooser.
  test::present(chooser.get());
  test::press_keys("Escape");
  EXPECT_FALSE(chooser);
}

TEST_F(ActionsChooser, EditingKeepsEverythingButAnIconThatIsGone) {
  const test::ExpectedLog warning("/gone.png");
  std::vector<KestroUcaModelItem> items = {{"Count words",
                                            "Counts the words of a text",
                                            "accessories-calculator",
                                            "wc %f",
                                            {"*.a", "*.b"},
                                            KESTRO_UCA_TYPE_OTHER_FILES},
                                           {"Other", "", "/gone.png", "", {"*"}, kAllTypes}};
  // Pressing OK without touching anything sends each field through the editor and back, so a field
  // it failed to carry over would show up as lost.
  for (const auto& item : items) {
    select(add_action(model.get(), item));
    test::settle();
    answer(button("Edit"), KESTRO_UCA_TYPE_EDITOR, pressing("OK"));
  }
  // The editor cannot load this icon, so it hands back an empty one, and that is what gets saved.
  items[1].icon.clear();
  EXPECT_EQ(kestro_uca_model_get_items(saved_actions().get()), items);
}

TEST_F(ActionsChooser, MovesAndDeletesTheSelectedAction) {
  EXPECT_EQ(usable_buttons(), "");
  select(add_action(model.get(), {"a"}));
  // A lone row is both first and last, so it can move neither way.
  EXPECT_EQ(usable_buttons(), "edit delete");
  add_action(model.get(), {"b"});
  EXPECT_EQ(usable_buttons(), "edit delete down");
  gtk_button_clicked(GTK_BUTTON(button(kDown)));
  EXPECT_EQ(usable_buttons(), "edit delete up");
  EXPECT_EQ(action_names(saved_actions().get()), "b a");

  answer(button("Delete"), GTK_TYPE_MESSAGE_DIALOG, pressing("Cancel"));
  EXPECT_EQ(action_names(model.get()), "b a");
  answer(button("Delete"), GTK_TYPE_MESSAGE_DIALOG, [this](GtkWidget* box) {
    EXPECT_THAT(test::visible_text(box), HasSubstr("delete\naction \"a\"?"));
    // The box asks about "a" in the second row, and this moves it to the first. A deletion that
    // remembered the row number would now remove "b".
    gtk_button_clicked(GTK_BUTTON(button(kUp)));  // as another window's chooser could
    test::press_button(box, "Delete");
  });
  EXPECT_EQ(action_names(saved_actions().get()), "b");
}

TEST_F(ActionsChooser, ReportsAFailedSaveAndKeepsTheChange) {
  // A folder in the place of the file makes the save fail.
  test::make_folder(actions_file());
  select(add_action(model.get(), {"a"}));
  add_action(model.get(), {"b"});
  EXPECT_THAT(test::message_from([this] { gtk_button_clicked(GTK_BUTTON(button(kDown))); }),
              HasSubstr("Failed to save actions to disk."));
  EXPECT_EQ(action_names(model.get()), "b a");
}

TEST_F(ActionsChooser, MayBeDestroyedUnderItsEditor) {
  // No button of the editor is pressed. Destroying the chooser must end the editor too, or the
  // click in answer() would never return.
  answer(button("Add"), KESTRO_UCA_TYPE_EDITOR, [this](GtkWidget*) { gtk_widget_destroy(chooser.get()); });
  EXPECT_FALSE(test::find_window(GTK_TYPE_DIALOG));
  EXPECT_FALSE(test::exists(actions_file()));
}

TEST_F(ActionsChooser, BrowsesForAProgramAndAnIcon) {
  // The blank in the name makes quotes necessary in the command, both when it is read and when it
  // is written again.
  const std::string program = test::write_file("my tool.sh", "#!/bin/sh\n", 0755);
  select(add_action(model.get(), {.name = "Tool", .command = "'" + program + "' --old"}));
  const auto accept_program = [&](GtkWidget* dialog) {
    // The file chooser selects its file only after loading the folder, so the button has to wait
    // until the program of the old command is selected.
    EXPECT_TRUE(test::run_until([&] {
      return glue::take_string(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) == program;
    }));
    test::press_button(dialog, "Open");
  };
  const auto accept_icon = [](GtkWidget* dialog) {
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Select an Icon for \"Tool\"");
    EXPECT_TRUE(qel_icon_chooser_dialog_set_icon(QEL_ICON_CHOOSER_DIALOG(dialog), "folder"));
    test::press_button(dialog, "OK");
  };
  answer(button("Edit"), KESTRO_UCA_TYPE_EDITOR, [&](GtkWidget* editor) {
    test::excusing_leaks([&] {
      answer(with_tooltip(editor, "Browse"), GTK_TYPE_FILE_CHOOSER_DIALOG, accept_program);
      answer(with_tooltip(editor, "Click this"), QEL_TYPE_ICON_CHOOSER_DIALOG, accept_icon);
    });
    test::press_button(editor, "OK");
  });
  const KestroUcaModelItem& item = kestro_uca_model_get_items(model.get()).at(0);
  // Browsing replaces the whole command, so the old option is gone and "%f" takes its place.
  EXPECT_EQ(item.command, "'" + program + "' %f");
  EXPECT_EQ(item.icon, "folder");
}

}  // namespace

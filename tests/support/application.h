// For tests that need the whole application in their own process.
#pragma once

#include <deque>

#include "kestro/app/kestro-application.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/model/kestro-metafile.h"
#include "kestro/model/kestro-preferences.h"
#include "kestro/model/kestro-stock.h"
#include "kestro/window/kestro-window.h"
#include "support/fake-applications.h"
#include "support/vfs.h"

namespace test {

// Answers the modal dialogs that come up, in order, and keeps their texts. One that has no answer left
// fails the test.
class DialogAnswers {
 public:
  // `meanwhile` runs while the dialog is open.
  void expect(int response, std::function<void(GtkWidget* dialog)> meanwhile = {}) {
    answers_.push_back({response, std::move(meanwhile)});
  }

  // Answers as the button of that label would.
  void expect_button(std::string label) { answers_.push_back({.button = std::move(label)}); }

  const std::vector<std::string>& texts() const { return texts_; }

 private:
  struct Answer {
    int response = GTK_RESPONSE_CANCEL;
    std::function<void(GtkWidget*)> meanwhile;
    std::string button;
  };

  static int response_of(GtkWidget* dialog, const std::string& label) {
    GtkWidget* button = find_labelled(dialog, label);
    EXPECT_TRUE(button) << label << " in:\n" << visible_text(dialog);
    return button ? gtk_dialog_get_response_for_widget(GTK_DIALOG(dialog), button) : GTK_RESPONSE_CANCEL;
  }

  bool answer_open_dialog() {
    for (GtkWidget* window : glue::take_list<GtkWidget>(gtk_window_list_toplevels())) {
      if (!GTK_IS_DIALOG(window) || !gtk_widget_get_mapped(window) || !gtk_widget_has_grab(window)) continue;
      texts_.push_back(visible_text(window));
      EXPECT_FALSE(answers_.empty()) << "Unexpected dialog: " << texts_.back();
      if (answers_.empty()) answers_.emplace_back();
      const Answer answer = std::move(answers_.front());
      answers_.pop_front();

      const glue::Weak<GtkWidget> dialog(window);
      if (answer.meanwhile) answer.meanwhile(window);
      if (dialog) {
        gtk_dialog_response(GTK_DIALOG(window),
                            answer.button.empty() ? answer.response : response_of(window, answer.button));
      }
      break;
    }
    return true;
  }

  std::deque<Answer> answers_;
  std::vector<std::string> texts_;
  glue::Source poll_ = glue::timeout(G_PRIORITY_LOW, 10, [this] { return answer_open_dialog(); });
};

// Starts and stops the layers as the program does.
class ApplicationTest : public testing::Test {
  struct Display {
    Display() {
      start_display();
      kestro_g_initialize_transformations();
    }
  } display_;
  RunningVfs vfs_;

 protected:
  ApplicationTest() {
    kestro_vfs_set_trust_marks(kestro_metafile_trust_marks());
    kestro_stock_init();
  }

  ~ApplicationTest() override {
    application.reset();
    settle();
  }

  // Takes what vfs_path takes.
  static glue::Ref<KestroFile> file(std::string_view name) {
    auto found = kestro_file_get_for_path(vfs_path(name).get(), nullptr);
    EXPECT_TRUE(found) << name;
    return found;
  }

  static KestroFileList files(const std::vector<std::string>& names) {
    KestroFileList list;
    for (const std::string& name : names) list.push_back(file(name));
    return list;
  }

  template <typename T>
  void set_preference(const char* name, T value) {
    g_object_set(kestro_preferences_get().get(), name, value, nullptr);
  }

  // Creates the folder if need be. The window is drawn and has the focus.
  GtkWidget* open_window(std::string_view folder) {
    GtkWidget* window =
        kestro_application_open_window(application.get(), file(make_folder(folder)).get(), nullptr);
    present(window);
    return window;
  }

  std::vector<GtkWidget*> windows() const { return kestro_application_get_windows(application.get()); }

  // As vfs_name gives it.
  static std::string folder_of(GtkWidget* window) {
    return vfs_name(kestro_file_get_path(kestro_window_get_current_directory(KESTRO_WINDOW(window))));
  }

  static GtkUIManager* ui_manager(GtkWidget* window) {
    return glue::get_property<GtkUIManager*>(window, "ui-manager");
  }

  static GtkAction* action(GtkWidget* window, const char* name) {
    return kestro_gtk_ui_manager_get_action_by_name(ui_manager(window), name);
  }

  // The labels of the visible items of the menu at a UI path.
  static std::vector<std::string> menu_labels(GtkWidget* window, const char* path) {
    settle();
    GtkWidget* menu = gtk_ui_manager_get_widget(ui_manager(window), path);
    if (GTK_IS_MENU_ITEM(menu)) menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(menu));
    std::vector<std::string> labels;
    for (GtkWidget* item : glue::take_list<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu)))) {
      GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
      if (gtk_widget_get_visible(item) && GTK_IS_LABEL(label))
        labels.emplace_back(gtk_label_get_text(GTK_LABEL(label)));
    }
    return labels;
  }

  glue::Ref<KestroApplication> application = kestro_application_get();
  DialogAnswers dialogs;
};

}  // namespace test

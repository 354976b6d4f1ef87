// A folder view on its own, with just enough of a window around it: the menus it merges into, and stand-ins
// for the window's actions that only note when they are activated.
#pragma once

#include "kestro/model/kestro-preferences.h"
#include "kestro/views/kestro-compact-view.h"
#include "kestro/views/kestro-details-view.h"
#include "kestro/views/kestro-icon-view.h"
#include "kestro/views/kestro-thumbnails-view.h"
#include "support/vfs.h"

namespace test {

inline glue::Ref<KestroFile> file_object(std::string_view name) {
  glue::Error error;
  auto file = kestro_file_get_for_path(vfs_path(name).get(), error.out());
  // A failure is recorded with its reason, but the test runs on and the caller gets the null
  // reference.
  EXPECT_TRUE(file) << name << ": " << error.message();
  return file;
}

inline KestroFileList file_objects(const std::vector<std::string>& names) {
  KestroFileList files;
  for (const auto& name : names) files.push_back(file_object(name));
  return files;
}

class FolderView {
 public:
  // `left` shifts the window along the screen, so that two views can be seen at once: the second
  // at 600 starts where the first, 600 wide, ends.
  FolderView(GType type, std::string_view folder, int left = 0) : ui(glue::adopt(gtk_ui_manager_new())) {
    // The view receives the UI manager at its creation, so the menus and actions it merges with
    // are put there first.
    add_window_actions();
    view = glue::sink(glue::create<KestroStandardView>(type, "ui-manager", ui.get()));
    // GTK owns a toplevel window itself and gives its creator no reference. The one taken here
    // keeps the pointer valid until the destructor, even if a test destroys the window earlier.
    window = glue::retain(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_default_size(GTK_WINDOW(window.get()), 600, 400);
    gtk_window_move(GTK_WINDOW(window.get()), left, 0);
    // Without this, key presses in the window would not reach the accelerators of the UI manager's
    // actions.
    gtk_window_add_accel_group(GTK_WINDOW(window.get()), gtk_ui_manager_get_accel_group(ui.get()));
    gtk_container_add(GTK_CONTAINER(window.get()), widget());
    open(folder);
    gtk_widget_show(widget());
    gtk_widget_grab_focus(widget());
    present(window.get());
  }
  FolderView(const FolderView&) = delete;
  FolderView& operator=(const FolderView&) = delete;
  // Releasing the references would not close the window, as GTK keeps its own until it is
  // destroyed. The members are still alive at this point.
  ~FolderView() { gtk_widget_destroy(window.get()); }

  GtkWidget* widget() const { return GTK_WIDGET(view.get()); }
  GtkWidget* child() const { return view->state.child.get(); }
  KestroListModel* model() const { return view->state.model.get(); }
  int rows() const { return kestro_list_model_get_num_files(model()); }

  GtkAction* action(const char* name) const { return standard_view::action(view.get(), name); }
  void activate(const char* name) const { gtk_action_activate(action(name)); }

  void open(std::string_view folder) const {
    g_object_set(view.get(), "current-directory", file_object(folder).get(), nullptr);
  }

  void select(const std::vector<std::string>& names) const {
    kestro_component_set_selected_files(KESTRO_COMPONENT(view.get()), file_objects(names));
  }

  const KestroFileList& selected_files() const {
    return kestro_component_get_selected_files(KESTRO_COMPONENT(view.get()));
  }

  // Relative to the sandbox's work folder.
  std::vector<std::string> selection() const {
    return vfs_names(kestro_file_list_to_path_list(selected_files()));
  }

  // A point well inside a file's item, in the child's coordinates.
  GdkPoint point_of(std::string_view name) const {
    const int row = kestro_list_model_get_index(model(), file_object(name).get());
    // Scans the window's 600 by 400 area in steps of 4 and wants two points, 8 apart both ways, on
    // the same item, which keeps the result off its edges. If (12, 20) and (20, 28) both hit the
    // row, the answer is (18, 26), between them.
    for (int y = 4; y < 400; y += 4) {
      for (int x = 4; x < 600; x += 4)
        if (row_at(x, y) == row && row_at(x + 8, y + 8) == row) return {x + 6, y + 6};
    }
    ADD_FAILURE() << name << " is not in sight";
    return {};
  }

  void click_on(std::string_view name, int button = 1) const {
    const GdkPoint point = point_of(name);
    click(child(), point.x, point.y, button);
  }

  // Near the lower right of the 600 by 400 window. It is empty only as long as the items shown do
  // not reach that far.
  static constexpr GdkPoint kEmptySpace{500, 330};

  glue::Ref<GtkUIManager> ui;
  glue::Ref<KestroStandardView> view;
  glue::Ref<GtkWidget> window;
  // In order of activation, with a name repeated for each time. Nothing here clears it, so a test
  // that acts twice sees both.
  std::vector<std::string> activated;  // the window's actions

 private:
  int row_at(int x, int y) const {
    // There is no path where no item lies, and -1 stands for that, as rows count from 0.
    const auto path = standard_view::slots(view.get())->get_path_at_pos(view.get(), x, y);
    return path ? standard_view::row_of_path(path.get()) : -1;
  }

  void add_window_actions() {
    const auto group = glue::adopt(gtk_action_group_new("window"));
    for (const char* name : {"file-menu", "edit-menu", "view-menu", "go-menu", "empty-trash", "zoom-in",
                             "zoom-out", "zoom-reset", "back", "forward", "reload", "open",
                             "open-in-new-window", "open-in-same-window", "open-parent-in-same-window"}) {
      const auto stand_in = glue::adopt(gtk_action_new(name, name, nullptr, GTK_STOCK_GO_BACK));
      // `name` is captured as a pointer, which stays valid after the loop because it points to a
      // string literal.
      glue::on(stand_in.get(), "activate", [this, name] { activated.emplace_back(name); });
      gtk_action_group_add_action_with_accel(group.get(), stand_in.get(), "");
    }
    gtk_ui_manager_insert_action_group(ui.get(), group.get(), 0);
    gtk_ui_manager_add_ui_from_string(ui.get(), R"(<ui>
      <menubar name="main-menu">
        <menu action="view-menu"><menuitem action="reload"/></menu>
        <menu action="go-menu">
          <menuitem action="back"/><menuitem action="forward"/><menuitem action="open-parent-in-same-window"/>
        </menu>
      </menubar>
      <popup name="file-context-menu"><placeholder name="placeholder-custom-actions"/></popup>
    </ui>)",
                                      -1, nullptr);
  }
};

// A display, the file system layer and the preferences, as start-up provides them.
class ViewTest : public VfsTest {
 protected:
  // The base class is constructed first, so its set-up is complete before the display starts and
  // the preferences are fetched.
  ViewTest() {
    start_display();
    kestro_g_initialize_transformations();
    preferences = kestro_preferences_get();
  }

  // Held for the whole test and released before the base class is torn down.
  glue::Ref<KestroPreferences> preferences;
};

}  // namespace test

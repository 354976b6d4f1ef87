// What the tests of the preferences, properties and "Open With" dialogs share.
#pragma once

#include "kestro/app/kestro-application.h"
#include "kestro/model/kestro-metafile.h"
#include "kestro/model/kestro-preferences.h"
#include "kestro/model/kestro-stock.h"
#include "libmivo4util/mivo-resource.h"
#include "support/dialogs.h"
#include "support/fake-applications.h"
#include "support/leaks.h"
#include "support/vfs.h"

namespace test {

struct WithoutInstalledApplications {
  WithoutInstalledApplications() {
    for (const std::string kept : {"mime", "icons"}) make_link(home(".system/" + kept), "/usr/share/" + kept);
    g_setenv("XDG_DATA_DIRS", home(".system").c_str(), TRUE);
    // The installed data is always searched last, whatever the environment says.
    while (mivo_resource_dirs(MIVO_RESOURCE_DATA).back() != g_getenv("XDG_DATA_DIRS"))
      mivo_resource_pop_path(MIVO_RESOURCE_DATA);
  }
};

class DialogTest : WithoutInstalledApplications, public VfsTest {
 protected:
  DialogTest() {
    start_display();
    kestro_g_initialize_transformations();
    kestro_vfs_set_trust_marks(kestro_metafile_trust_marks());
    kestro_stock_init();
    preferences = kestro_preferences_get();
    application_ = kestro_application_get();
  }

  ~DialogTest() override {
    if (window) gtk_widget_destroy(window.get());
    settle();
  }

  static glue::Ref<KestroFile> file(std::string_view name) {
    auto found = kestro_file_get_for_path(vfs_path(name).get(), nullptr);
    EXPECT_TRUE(found) << name;
    return found;
  }

  // Makes it the window under test, in place of any earlier one.
  void show(GtkWidget* toplevel) {
    if (window) gtk_widget_destroy(window.get());
    window.reset(toplevel);
    present(toplevel);
  }

  // Shows a widget that has the property "file", leaving its hidden parts hidden.
  void show_page(GtkWidget* page, std::string_view name) {
    g_object_set(page, "file", file(name).get(), "visible", TRUE, nullptr);
    show(glue::create<GtkWidget>(GTK_TYPE_WINDOW, "title", "Page", "default-width", 400, "default-height",
                                 400, "child", page));
  }

  template <typename T = GtkWidget>
  T* part(GType type, size_t index = 0) const {
    return reinterpret_cast<T*>(find_widgets(window.get(), type).at(index));
  }

  std::string text() const {
    settle();
    return visible_text(window.get());
  }

  bool comes_to_show(std::string_view wanted) const {
    return run_until([&] { return visible_text(window.get()).find(wanted) != std::string::npos; });
  }

  // Does something that brings up the window with that title (or, for "", a message box), and hands the
  // window to a function that ends it.
  static void answer(const char* title, const std::function<void()>& cause,
                     const std::function<void(GtkWidget*)>& reply) {
    const auto find = [title] { return *title ? find_window(title) : find_window(GTK_TYPE_MESSAGE_DIALOG); };
    const auto waiting = when([&] { return find() != nullptr; }, [&] { reply(find()); });
    cause();
    EXPECT_TRUE(run_until([&] { return !waiting; })) << title;
    settle();
  }

  glue::Ref<KestroPreferences> preferences;
  glue::Weak<GtkWidget> window;

 private:
  glue::Ref<KestroApplication> application_;
};

// The texts in the first column of one level of a model.
inline std::vector<std::string> row_texts(GtkTreeModel* model, GtkTreeIter* parent = nullptr) {
  std::vector<std::string> texts;
  GtkTreeIter row;
  for (int i = 0; gtk_tree_model_iter_nth_child(model, &row, parent, i); ++i)
    texts.push_back(glue::get_cell<std::string>(model, &row, 0));
  return texts;
}

inline std::string chosen_text(GtkComboBox* combo) {
  const int row = gtk_combo_box_get_active(combo);
  return row < 0 ? "" : row_texts(gtk_combo_box_get_model(combo)).at(row);
}

inline void choose_text(GtkComboBox* combo, const std::string& text) {
  const auto texts = row_texts(gtk_combo_box_get_model(combo));
  const auto row = std::ranges::find(texts, text);
  ASSERT_NE(row, texts.end()) << text;
  gtk_combo_box_set_active(combo, static_cast<int>(row - texts.begin()));
}

}  // namespace test

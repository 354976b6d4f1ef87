/*
 * Checks the submenu of templates that a folder view offers for creating documents. The fixture
 * shows the folder "d", finds the submenu in its context menu and flattens it into one string, so
 * that a nested menu can be compared in a single expectation. Tests fill the Templates folder
 * first and ask for the submenu afterwards, since its entries have to match the folder at the
 * moment of showing.
 */
#include "kestro/app/kestro-application.h"
#include "support/dialogs.h"
#include "support/folder-view.h"

namespace {

class Templates : public test::ViewTest {
 protected:
  Templates() : shown(KESTRO_TYPE_ICON_VIEW, test::make_folder("d")) {}

  GtkWidget* shown_submenu() {
    GtkWidget* item = gtk_ui_manager_get_widget(shown.ui.get(), "/folder-context-menu/create-document");
    GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item));
    // GTK ignores a show on a widget that is already visible, so the hide makes each call a new
    // showing.
    gtk_widget_hide(menu);
    gtk_widget_show(menu);
    return menu;
  }

  static std::string outline(GtkWidget* menu) {
    std::vector<std::string> labels;
    for (auto* item : glue::take_list<GtkMenuItem>(gtk_container_get_children(GTK_CONTAINER(menu)))) {
      labels.emplace_back(GTK_IS_SEPARATOR_MENU_ITEM(item) ? "-" : gtk_menu_item_get_label(item));
      // Nested folders recurse: Office holding Invoice.ods reads "Office(Invoice)".
      if (GtkWidget* submenu = gtk_menu_item_get_submenu(item)) labels.back() += "(" + outline(submenu) + ")";
    }
    return glue::join(labels, ",");
  }

  static std::string templates(const std::string& name) { return test::home("Templates/" + name); }

  // Declared before shown, so it is set up first and released last.
  glue::Ref<KestroApplication> application = kestro_application_get();
  test::FolderView shown;
};

TEST_F(Templates, TheMenuMirrorsTheFolderEachTimeItIsShown) {
  EXPECT_EQ(outline(shown_submenu()), "No Templates installed,-,_Empty File");

  for (const char* name : {"notes.txt", "Letter.odt", "README", ".memo.txt", "Office/Invoice.ods"})
    test::write_file(templates(name));
  test::make_folder(templates("Empty/Within"));
  test::make_link(templates("broken"), "nowhere");
  // The hidden file, the folder without files and the broken link leave no entry.
  EXPECT_EQ(outline(shown_submenu()), "Office(Invoice),Letter,notes,README,-,_Empty File");
}

TEST_F(Templates, LinksThatLoopAreNotFollowedAround) {
  test::write_file(templates("A/a"));
  test::write_file(templates("B/b"));
  test::make_link(templates("A/to-b"), "../B");
  test::make_link(templates("B/to-a"), "../A");
  test::make_link(templates("A/self"), ".");
  test::make_link(templates("root"), "/");
  // The way from A through to-b and to-a ends at the file a, without entering to-b again.
  EXPECT_EQ(outline(shown_submenu()), "A(to-b(to-a(a),b),a),B(b),-,_Empty File");
}

TEST_F(Templates, ALinkedTemplateYieldsACopyOfItsTarget) {
  test::make_link(templates("Letter.txt"), test::write_file("original", "Dear"));
  for (const char* label : {"Letter", "Empty File"}) {
    const auto answer = test::on_dialog([](GtkWidget* dialog) { test::press_button(dialog, "Create"); });
    gtk_menu_item_activate(GTK_MENU_ITEM(test::find_labelled(shown_submenu(), label)));
  }
  EXPECT_TRUE(test::run_until(
      [] { return test::read_file("d/Letter.txt") == "Dear" && test::exists("d/New Empty File"); }));
  // Reading through a link would give "Dear" as well, so the text alone does not prove a copy.
  EXPECT_FALSE(g_file_test("d/Letter.txt", G_FILE_TEST_IS_SYMLINK));
}

}  // namespace

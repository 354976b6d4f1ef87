/*
 * Opens the properties dialog on real files and checks what it shows, what typing in the name
 * entry does to the file, and what happens when the file changes meanwhile. Rows are read through
 * their captions, and results are judged by listing the folder or reading the file back. Renames
 * are committed by Return or by leaving the entry, so many tests press both to show that the
 * second does nothing more. The size label, with its digit grouping, and the emblem chooser are
 * tested on their own after that.
 */
#include "kestro/dialogs/kestro-properties-dialog.h"

#include "dialog-fixture.h"
#include "kestro-vfs/core/kestro-vfs-launcher.h"
#include "kestro-vfs/core/kestro-vfs-util.h"
#include "kestro/dialogs/kestro-emblem-chooser.h"
#include "kestro/dialogs/kestro-size-label.h"
#include "kestro/window/kestro-throbber.h"
#include "qel/qel-icon-chooser-dialog.h"

namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class PropertiesDialog : public test::DialogTest {
 protected:
  // The file is passed at construction here; the test of the rows sets it on a dialog that already
  // exists, so both ways are used.
  void open(std::string_view name) {
    show(glue::create<GtkWidget>(KESTRO_TYPE_PROPERTIES_DIALOG, "file", file(name).get()));
  }

  GtkEntry* entry() const { return test::first_entry(window.get()); }
  std::string title() const { return gtk_window_get_title(GTK_WINDOW(window.get())); }

  // The value beside a caption, or "<hidden>".
  std::string row(std::string_view caption) const {
    // Rows are shown and hidden as the file changes, so pending work is finished before looking.
    test::settle();
    // A hidden row keeps its labels in the widget tree, which is why being mapped is checked. The
    // caption's mnemonic widget leads to the value beside it.
    for (GtkWidget* label : test::find_widgets(window.get(), GTK_TYPE_LABEL))
      if (gtk_widget_get_mapped(label) && caption == gtk_label_get_text(GTK_LABEL(label)))
        return test::visible_text(gtk_label_get_mnemonic_widget(GTK_LABEL(label)));
    return "<hidden>";
  }
};

TEST_F(PropertiesDialog, ShowsOnlyTheRowsThatApply) {
  // 2048 bytes get a rounded figure with the exact count behind it, while exactly 1024 are still
  // given in plain bytes.
  test::write_file("notes.txt", std::string(2048, 'x'));
  test::write_file("folder/inner/one", std::string(10, 'x'));
  test::write_file("run.sh", "#!/bin/sh\n", 0755);
  test::write_file("exact", std::string(1024, 'x'));
  test::make_link("link.txt", "notes.txt");
  // The target's name holds a byte that is not UTF-8; the row shows U+FFFD in its place.
  test::make_link("dangling", "no\xffwhere");
  const char* cases[][3] = {
      {"notes.txt", "Size:", "2.0 kB (2048 Bytes)"},
      {"notes.txt", "Open With:", "No application selected"},
      {"notes.txt", "Link Target:", "<hidden>"},
      {"notes.txt", "Free Space:", "<hidden>"},
      {"notes.txt", "Deleted:", "<hidden>"},
      {"notes.txt", "Volume:", "<hidden>"},
      {"exact", "Size:", "1024 Bytes"},
      {"run.sh", "Open With:", "<hidden>"},
      {"link.txt", "Kind:", "link to plain text document"},
      {"dangling", "Kind:", "broken link"},
      {"dangling", "Link Target:", "no\uFFFDwhere"},
      {"folder", "Open With:", "<hidden>"},
  };
  // One dialog serves all cases in turn, so a row left over from the previous file would be found.
  show(kestro_properties_dialog_new());
  for (const auto& [name, caption, value] : cases) {
    g_object_set(window.get(), "file", file(name).get(), nullptr);
    EXPECT_EQ(row(caption), value) << name << ", " << caption;
  }
  // These two checks rely on the last case having left the folder in the dialog. The count of its
  // contents arrives later and is waited for.
  EXPECT_THAT(row("Free Space:"), testing::EndsWith("B"));
  EXPECT_TRUE(comes_to_show(" items, totalling "));
}

TEST_F(PropertiesDialog, ATrashedFileTellsItsPastAndCannotBeChanged) {
  // A trash entry is a pair: the file under files/ and a record of the same name under info/. The
  // original path and the deletion date come from the record.
  test::write_file(test::home(".local/share/Trash/files/old.txt"));
  test::write_file(test::home(".local/share/Trash/info/old.txt.trashinfo"),
                   "[Trash Info]\nPath=/some/old.txt\nDeletionDate=2001-02-03T04:05:06\n");
  open("trash:///0-old.txt");
  EXPECT_EQ(row("Original Path:"), "/some/old.txt");
  EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(entry())));
  EXPECT_THAT(text(), Not(HasSubstr("Permissions")));
  // The style changes while the dialog is open, so the row has to be formatted again without
  // setting the file anew.
  g_object_set(preferences.get(), "misc-date-style", KESTRO_DATE_STYLE_ISO, nullptr);
  EXPECT_EQ(row("Deleted:"), "2001-02-03 04:05:06");
}

TEST_F(PropertiesDialog, TypingReplacesTheStemAndRenamesOnce) {
  // What is selected at the start decides the result. In archive.tar.gz it is archive.tar, so
  // typing x leaves x.gz. In .hidden nothing is selected and x is appended. In plain the whole
  // name is replaced.
  for (const auto& [name, renamed] :
       {std::pair{"archive.tar.gz", "x.gz"}, {".hidden", ".hiddenx"}, {"plain", "x"}}) {
    test::write_file(name);
    open(name);
    // Return renames, and Tab then leaves the entry. A second attempt on leaving would act on a
    // name that is already in use.
    test::press_keys("x Return Tab");
    EXPECT_EQ(title(), std::string(renamed) + " - Properties");
  }
  EXPECT_THAT(test::list_folder("."), ElementsAre(".hiddenx", "x", "x.gz"));
}

// An entry holds fewer characters than a launcher's name may have: what it shows of such a name is no edit.
TEST_F(PropertiesDialog, ANameLongerThanTheEntryHoldsIsOnlyShown) {
  // A GtkEntry stops at 65535 characters, so 70000 are cut. If the shortened text counted as an
  // edit, Return or Tab would write it into the launcher.
  const std::string content = "[Desktop Entry]\nName=" + std::string(70000, 'n') + "\nExec=run\n";
  // Only a launcher that the user trusts shows its own name.
  kestro_vfs_launcher_trust(
      kestro_vfs_launcher_read(test::write_file("app.desktop", content), nullptr).value());
  open("app.desktop");
  EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(entry())));
  test::press_keys("Return Tab");
  test::settle();
  // Comparing inside EXPECT_TRUE keeps a failure from printing both long texts.
  EXPECT_TRUE(test::read_file("app.desktop") == content);
}

// A quick click takes the focus from the name and closes the dialog before the main loop is idle.
TEST_F(PropertiesDialog, ANameTypedBeforeClosingIsKept) {
  test::write_file("old.txt");
  open("old.txt");
  test::type_text("new");
  test::click(test::find_labelled(window.get(), "Close"));
  // The pointer turns null when the dialog is destroyed, so the folder is listed only after
  // closing is complete.
  ASSERT_TRUE(test::run_until([&] { return !window; }));
  EXPECT_THAT(test::list_folder("."), ElementsAre("new.txt"));
}

TEST_F(PropertiesDialog, AChangeOfTheFileDisturbsNeitherTypingNorTheFocus) {
  test::write_file("old.txt");
  open("old.txt");
  test::type_text("ne");
  // The file changes halfway through the typing. Waiting for the new size proves that the dialog
  // has refreshed; had that reset the entry or its cursor, the w typed next would not complete
  // "new".
  test::write_file("old.txt", "12345");
  ASSERT_TRUE(comes_to_show("5 Bytes"));
  test::press_keys("w Tab");
  EXPECT_THAT(test::list_folder("."), ElementsAre("new.txt"));

  // Once the entry has lost the focus, a rename from elsewhere does replace its text, but must not
  // pull the focus back.
  ASSERT_TRUE(kestro_file_rename(file("new.txt").get(), "third.txt", nullptr));
  EXPECT_STREQ(gtk_entry_get_text(entry()), "third.txt");
  EXPECT_FALSE(gtk_widget_is_focus(GTK_WIDGET(entry())));
}

TEST_F(PropertiesDialog, NamesAreComparedByBytes) {
  test::write_file("caf\u00e9");
  test::write_file("raw\xff");
  open("caf\u00e9");
  // An e with a combining accent looks the same as the single character but has other bytes, so
  // this is a real rename. The second name cannot be shown exactly, and its altered display must
  // not be taken for an edit.
  gtk_entry_set_text(entry(), "cafe\u0301");
  test::press_keys("Return");
  open("raw\xff");
  test::press_keys("Return Tab");
  EXPECT_THAT(test::list_folder("."), ElementsAre("cafe\u0301", "raw\xff"));
}

TEST_F(PropertiesDialog, AFailedRenameRestoresTheNameAndMayOutlastTheFile) {
  test::write_file("a");
  test::write_file("b", "kept");
  open("a");
  answer(
      "", [] { test::press_keys("b Return"); },
      [&](GtkWidget* box) {
        EXPECT_THAT(test::visible_text(box), HasSubstr("Failed to rename \"a\"."));
        EXPECT_STREQ(gtk_entry_get_text(entry()), "a");
        unlink("a");
        EXPECT_TRUE(test::run_until([&] { return !window; }));
      });
  EXPECT_EQ(test::read_file("b"), "kept");
}

TEST_F(PropertiesDialog, KeysReloadTheFile) {
  test::write_file("a");
  open("a");
  int changes = 0;
  // file() must give the object that the dialog shows, as the signal is counted there. Each of the
  // two keys reloads once.
  const auto counter = glue::connect(file("a").get(), "changed", [&] { ++changes; });
  test::press_keys("F5 ctrl+r");
  EXPECT_EQ(changes, 2);
}

TEST_F(PropertiesDialog, ALaunchersIconCanBeChanged) {
  const std::string tool = test::write_file(
      "tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\nIcon=folder\n");
  ASSERT_TRUE(kestro_vfs_mark_executable(tool, nullptr));  // the user's own, which shows its name and icon
  open("tool.desktop");
  // The icon's button is found as the focused widget at the moment of the click. Shift+Tab has to
  // bring the focus there first, and it must still be there for the second round.
  const auto click_icon = [this] {
    test::excusing_leaks(
        [this] { gtk_button_clicked(GTK_BUTTON(gtk_window_get_focus(GTK_WINDOW(window.get())))); });
  };
  test::press_keys("shift+Tab");
  answer("Select an Icon for \"Tool\"", click_icon, [](GtkWidget* chooser) {
    EXPECT_EQ(qel_icon_chooser_dialog_get_icon(QEL_ICON_CHOOSER_DIALOG(chooser)), "folder");
    qel_icon_chooser_dialog_set_icon(QEL_ICON_CHOOSER_DIALOG(chooser), "user-home");
    test::press_button(chooser, "OK");
  });
  EXPECT_THAT(test::read_file("tool.desktop"), HasSubstr("Icon=user-home"));

  // The chooser is open when its dialog goes, so its result has nowhere left to land.
  answer("Select an Icon for \"Tool\"", click_icon, [this](GtkWidget*) { gtk_widget_destroy(window.get()); });
}

using SizeLabel = test::DialogTest;

// The grouping string has the form of lconv's: each byte is the size of one group, counted from
// the right, and the last repeats. With 3 then 2, 123456789 gives 789, 56, 34 and 12. The byte
// \177 ends grouping, so 1234 stays whole before 567. Six digits in threes must not begin with a
// separator.
TEST(DigitGroups, FollowTheLocalesRule) {
  const std::tuple<guint64, const char*, const char*> cases[] = {
      {1234567, "", "1234567"},        {1234567, "\3", "1,234,567"},
      {123456, "\3\3", "123,456"},     {123456789, "\3\2", "12,34,56,789"},
      {1234567, "\3\177", "1234,567"}, {0, "\3", "0"}};
  for (const auto& [number, grouping, expected] : cases)
    EXPECT_EQ(kestro_size_label_group_digits(number, grouping, ","), expected);
}

TEST_F(SizeLabel, CountsAgainWhenTheFolderChangesAndCanBeStopped) {
  test::write_file("folder/old");
  show_page(kestro_size_label_new(), "folder");
  ASSERT_TRUE(comes_to_show("1 item, totalling "));
  EXPECT_FALSE(gtk_widget_get_visible(part(KESTRO_TYPE_THROBBER)));

  test::write_file("folder/new");
  // The new file is counted after an explicit reload, so the test does not depend on the folder
  // being watched.
  kestro_file_reload(file("folder").get());
  ASSERT_TRUE(comes_to_show("2 items, totalling "));

  kestro_file_reload(file("folder").get());
  // The press is emitted straight to the event box, with no wait after the reload, so it meets a
  // count that is still running.
  const auto press = glue::own(gdk_event_new(GDK_BUTTON_PRESS));
  press->button.button = 1;
  gboolean handled = FALSE;
  g_signal_emit_by_name(part(GTK_TYPE_EVENT_BOX), "button-press-event", press.get(), &handled);
  EXPECT_EQ(text(), "Calculation aborted");
}

class EmblemChooser : public test::DialogTest {
 protected:
  // Installs a small icon theme below the home folder and switches to it. The setting changes
  // last, when the files are in place. Each theme also gets an emblem that is no image, which the
  // chooser must leave out.
  static void use_theme(const std::string& theme, const std::vector<std::string>& emblems) {
    const std::string folder = test::home(".icons/" + theme + "/");
    test::write_file(folder + "index.theme",
                     "[Icon Theme]\nName=Test\nDirectories=emblems\n[emblems]\nSize=48\nContext=Emblems\n");
    const auto image = glue::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, false, 8, 48, 48));
    gdk_pixbuf_fill(image.get(), 0);
    for (const std::string& name : emblems)
      gdk_pixbuf_save(image.get(), test::write_file(folder + "emblems/" + name + ".png").c_str(), "png",
                      nullptr, nullptr);
    test::write_file(folder + "emblems/emblem-damaged.png", "not an image");
    g_object_set(gtk_settings_get_default(), "gtk-icon-theme-name", theme.c_str(), nullptr);
    test::settle();
  }
};

TEST_F(EmblemChooser, StoresTheGridsOrderAndKeepsWhatTheThemeLacks) {
  // The names cover sorting without regard to case, a symbolic variant, and the emblem that a link
  // carries by itself; the last two must not be offered.
  use_theme("first",
            {"emblem-Zebra", "emblem-apple", "emblem-apple.symbolic", "emblem-moon", "emblem-symbolic-link"});
  test::write_file("target");
  test::make_link("link", "target");
  const auto link = file("link");
  show_page(kestro_emblem_chooser_new(), "link");
  EXPECT_THAT(text(), AllOf(testing::ContainsRegex("apple.*moon.*Zebra"),
                            Not(testing::ContainsRegex("\\.symbolic|symbolic-link|damaged"))));
  // Zebra is pressed before apple, yet apple is stored first, because the grid's order counts and
  // not that of the presses. The link's own emblem is not in the grid and stays in front.
  test::press_button(window.get(), "Zebra");
  test::press_button(window.get(), "apple");
  EXPECT_THAT(kestro_file_get_emblem_names(link.get()),
              ElementsAre("emblem-symbolic-link", "emblem-apple", "emblem-Zebra"));

  // The chooser is open during the switch and has to rebuild its grid. Zebra is not in the new
  // theme, so it cannot be pressed, but it must survive the edits to the others.
  use_theme("second", {"emblem-apple", "emblem-sun"});
  ASSERT_TRUE(comes_to_show("sun"));
  test::press_button(window.get(), "apple");
  test::press_button(window.get(), "sun");
  EXPECT_THAT(kestro_file_get_emblem_names(link.get()),
              ElementsAre("emblem-symbolic-link", "emblem-sun", "emblem-Zebra"));
}

}  // namespace

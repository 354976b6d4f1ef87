/*
 * Tests the property pages for launchers and images, and the text made from Exif values. The
 * fixture asks the provider for a file's page, puts it in a window and returns its label; tests
 * then type into the entries and read the file back from disk. An edit is saved when its entry is
 * activated or left, so setting the text alone changes nothing on disk. Inode numbers and mode
 * bits show how a file was saved, not just what it holds.
 */
#include <sys/stat.h>

#include "kestro-apr/kestro-apr-exif-fields.h"
#include "kestro-apr/kestro-apr-provider.h"
#include "kestro/model/kestro-file.h"
#include "support/vfs.h"

using namespace std::string_literals;
using testing::HasSubstr;

namespace {

class PropertyPages : public test::VfsTest {
 protected:
  PropertyPages() { test::start_display(); }
  // Closing here destroys the window while the page and file references still exist.
  ~PropertyPages() override { close(); }

  void close() {
    // The member is null before the destruction starts, so a second close() finds nothing to
    // destroy.
    if (window) gtk_widget_destroy(std::exchange(window, nullptr));
    page.reset();
  }

  // Shows the file's page and returns its label.
  std::string open(const char* name) {
    close();
    file = kestro_file_get_for_path(test::vfs_path(name).get(), nullptr);
    const auto provider = glue::adopt(glue::create<KestroxPropertyPageProvider>(KESTRO_APR_TYPE_PROVIDER));
    auto pages = glue::adopt_list<GtkWidget>(
        kestrox_property_page_provider_get_pages(provider.get(), glue::lend_list<KestroFile>({file}).get()));
    if (pages.empty()) return "<none>";
    page = pages.front();
    window = glue::create<GtkWidget>(GTK_TYPE_WINDOW, "child", page.get());
    gtk_widget_show(page.get());
    test::present(window);
    return kestrox_property_page_get_label(KESTROX_PROPERTY_PAGE(page.get()));
  }

  // The search returns the entries from last to first, so row 0 is index 3. This counts on the
  // launcher page with its four entries: row 0 edits GenericName, row 1 Exec and row 3 Comment.
  GtkEntry* entry(int row) { return GTK_ENTRY(test::find_widgets(page.get(), GTK_TYPE_ENTRY).at(3 - row)); }

  glue::Ref<KestroFile> file;
  glue::Ref<GtkWidget> page;
  GtkWidget* window = nullptr;
};

// Saving through a new file changes this number; writing in place keeps it.
ino_t inode(const char* name) {
  struct stat status {};
  stat(name, &status);
  return status.st_ino;
}

TEST_F(PropertyPages, EachKindOfFileGetsItsPage) {
  test::write_file("link.desktop", "[Desktop Entry]\nType=Link\nURL=file:///\n");
  test::write_file("folder.desktop", "[Desktop Entry]\nType=Directory\n");
  test::write_file("broken.desktop", "no key file");
  test::write_file("broken.png", "no image");
  test::write_file("notes.txt");

  // The expected text names each value before its label, in the order in which the widgets are
  // visited.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"link.desktop", "Link", "Comment:\nURL:\nDescription:"},
      {"folder.desktop", "Directory", "Comment:\nDescription:"},
      {"broken.desktop", "Unknown", ""},
      {"broken.png", "Image", "Unknown\nImage Size:\nUnknown\nImage Type:"},
  };
  for (const auto& [name, label, text] : cases) {
    EXPECT_EQ(open(name), label);
    EXPECT_EQ(test::visible_text(page.get()), text);
  }
  EXPECT_EQ(open("notes.txt"), "<none>");
}

TEST_F(PropertyPages, ALauncherIsReplacedOnlyWhenAValueChanged) {
  g_setenv("LANGUAGE", "de", TRUE);
  const std::string start = "# note\n[Desktop Entry]\nExec=run\nExec[de]=stray\nGenericName=Editor\n";
  test::write_file("app.desktop", start + "GenericName[de]=Alt\nGenericName[fr]=f\n", 0750);
  // The hard link keeps the old inode in use, so its number cannot be given to the replacement,
  // and there is something to compare with.
  link("app.desktop", "original");
  ASSERT_EQ(open("app.desktop"), "Launcher");
  // Walking through the entries without a change must not save.
  test::press_keys("Tab Return Tab Tab");
  EXPECT_EQ(inode("app.desktop"), inode("original"));

  gtk_widget_grab_focus(GTK_WIDGET(entry(0)));
  test::type_text("Neu\t");
  gtk_widget_grab_focus(GTK_WIDGET(entry(1)));
  test::type_text("go\t");
  test::click(test::find_labelled(page.get(), "Run in terminal"));
  // The command is written to the plain key and its translation stays as it was. The name goes to
  // the "de" line instead, and the plain and "fr" lines stay.
  EXPECT_THAT(test::read_file("app.desktop"), HasSubstr("\nExec=go\nExec[de]=stray\n"));
  EXPECT_THAT(
      test::read_file("app.desktop"),
      testing::EndsWith("GenericName=Editor\nGenericName[de]=Neu\nGenericName[fr]=f\nTerminal=true\n"));
  EXPECT_THAT(test::read_file("app.desktop"), testing::StartsWith("# note\n"));
  EXPECT_NE(inode("app.desktop"), inode("original"));

  gtk_entry_set_text(entry(1), "half typed");
  // News that the file changed must not replace text which the user has not saved yet.
  kestrox_file_info_changed(KESTROX_FILE_INFO(file.get()));
  EXPECT_STREQ(gtk_entry_get_text(entry(1)), "half typed");
}

TEST_F(PropertyPages, ACommandWrittenHereIsTrusted) {
  const auto mode = [] {
    struct stat status {};
    EXPECT_EQ(stat("app.desktop", &status), 0);
    return status.st_mode & 07777;
  };
  test::write_file("app.desktop", "[Desktop Entry]\nExec=run\n");
  open("app.desktop");
  gtk_entry_set_text(entry(3), "a comment");
  gtk_widget_activate(GTK_WIDGET(entry(3)));
  EXPECT_THAT(test::read_file("app.desktop"), HasSubstr("Comment=a comment"));
  // A new comment leaves the mode alone. A new command adds the owner's execute bit, so 0644
  // becomes 0744 below.
  EXPECT_EQ(mode(), 0644u);
  gtk_entry_set_text(entry(1), "go");
  gtk_widget_activate(GTK_WIDGET(entry(1)));
  EXPECT_EQ(mode(), 0744u);
}

// An entry holds fewer characters than a launcher may have: such a value is only shown, and stays whole.
TEST_F(PropertyPages, AValueLongerThanAnEntryHoldsIsShownReadOnly) {
  // A GtkEntry holds at most 65535 characters, so 70000 would be cut short.
  const std::string command = "probe '" + std::string(70000, 'x') + "'";
  test::write_file("app.desktop", "[Desktop Entry]\nExec=" + command + "\n");
  open("app.desktop");
  EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(entry(1))));
  // Activating the entry must not save the shortened text over the full command.
  gtk_widget_activate(GTK_WIDGET(entry(1)));
  gtk_entry_set_text(entry(3), "a comment");
  gtk_widget_activate(GTK_WIDGET(entry(3)));
  // A plain comparison keeps a failure from printing both long texts.
  EXPECT_TRUE(test::read_file("app.desktop") == "[Desktop Entry]\nExec=" + command + "\nComment=a comment\n");
}

// A launcher that the user may write is saved also where no file can be put beside it.
TEST_F(PropertyPages, ALauncherInALockedFolderIsWrittenInPlaceAndAFailureKeepsIt) {
  const std::string content = "[Desktop Entry]\nExec=run\n";
  test::write_file("locked/app.desktop", content);
  test::write_file("read-only.desktop", content, 0444);
  chmod("locked", 0555);
  // Root may write in spite of the mode bits, so they count only from here on. The files had to be
  // made before.
  test::drop_privileges();

  open("read-only.desktop");
  EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(entry(1))));

  open("locked/app.desktop");
  gtk_entry_set_text(entry(1), "go");
  gtk_widget_activate(GTK_WIDGET(entry(1)));
  EXPECT_FALSE(test::find_window(GTK_TYPE_MESSAGE_DIALOG));
  EXPECT_EQ(test::read_file("locked/app.desktop"), "[Desktop Entry]\nExec=go\n");

  gtk_entry_set_text(entry(1), "a longer command");
  // The saved launcher has 24 bytes and the new one would have 38, so the limit of 30 makes
  // writing the new one fail but leaves room to put the old one back.
  test::limit_file_size(30);
  // The second round shows that the failed text still counts as unsaved: activating the entry
  // again tries again and reports again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    gtk_widget_activate(GTK_WIDGET(entry(1)));
    GtkWidget* box = test::find_window(GTK_TYPE_MESSAGE_DIALOG);
    ASSERT_TRUE(box);
    EXPECT_THAT(test::visible_text(box), HasSubstr("Failed to save"));
    EXPECT_THAT(test::visible_text(box),
                HasSubstr("Unable to write to file " + test::path("locked/app.desktop")));
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_CLOSE);
  }
  test::limit_file_size(-1);
  EXPECT_EQ(test::read_file("locked/app.desktop"), "[Desktop Entry]\nExec=go\n");
  // No temporary file may be left behind.
  EXPECT_THAT(test::list_folder("locked"), testing::ElementsAre("app.desktop"));
}

TEST_F(PropertyPages, AnImageShowsItsSizeAndTheExifFieldsThatItHas) {
  const auto image = glue::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 30, 20));
  ASSERT_TRUE(gdk_pixbuf_save(image.get(), "photo.jpg", "jpeg", nullptr, nullptr));
  // Cameras may put an XMP packet first, under the same marker as the Exif data.
  const std::string brand =
      "\xff\xe1\0\x2b"
      "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>"
      "\xff\xe1\0\x22"
      "Exif\0\0II*\0\x08\0\0\0\x01\0\x0f\x01\x02\0\x04\0\0\0Lens\0\0\0\0"s;
  // Offset 2 lies just after the marker that begins a JPEG file, where metadata segments may
  // follow. The reader must pass over the first one to find "Lens" in the second.
  test::write_file("photo.jpg", test::read_file("photo.jpg").insert(2, brand));
  open("photo.jpg");
  EXPECT_EQ(test::visible_text(page.get()),
            "Lens\nCamera Brand:\n30x20 pixels\nImage Size:\njpeg (JPEG)\nImage Type:");
}

TEST(ExifFields, ValuesBecomeText) {
  // Numbers are read with the most significant byte first: 1/250 gives 0.004, and -3/2 gives -1.5.
  // A zero denominator gives "Unknown" instead of a division. The same byte is 255 in an unsigned
  // type and -1 in a signed one. Text ends at its first zero, and a byte that is not valid UTF-8
  // becomes U+FFFD.
  const std::tuple<guint16, QelExifType, std::string, const char*> cases[] = {
      {0x829A, QEL_EXIF_RATIONAL, "\0\0\0\1\0\0\0\xfa"s, "0.004 sec."},
      {0x920A, QEL_EXIF_RATIONAL, "\0\0\0\1\0\0\0\0"s, "Unknown"},
      {0x9201, QEL_EXIF_SRATIONAL, "\xff\xff\xff\xfd\0\0\0\2"s, "-1.5"},
      {0x8822, QEL_EXIF_SHORT, "\0\2"s, "Normal program"},
      {0x9207, QEL_EXIF_SHORT, "\0\xff"s, "255"},
      {0x9207, QEL_EXIF_SBYTE, "\xff", "-1"},
      {0x8827, QEL_EXIF_FLOAT, "1234", "Unknown"},
      {0x0110, QEL_EXIF_ASCII, "a\xff\0rest"s, "a\uFFFD"},
      {0x9209, QEL_EXIF_BYTE, "\0"s, "Flash didn't fire"},
      {0x9209, QEL_EXIF_BYTE, "\x10", "Flash disabled"},
      {0x9209, QEL_EXIF_BYTE, "\x19", "Flash fired automatically"},
      {0x9209, QEL_EXIF_BYTE, "\x30", "No flash on camera"},
      {0x9209, QEL_EXIF_BYTE, "\x41", "Flash fired, Red eye reduction"},
  };
  for (const auto& [tag, type, value, text] : cases) {
    // The result is used directly, so a tag added to the table above must be one that the field
    // list contains.
    const auto field = std::ranges::find(kestro_apr_exif_fields(), tag, &KestroAprExifField::tag);
    EXPECT_EQ(kestro_apr_exif_field_describe(*field, {}, type, 1, value), text);
  }
}

}  // namespace

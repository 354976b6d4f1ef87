// Against the real X clipboard, with xclip as the other program.
#include "kestro/views/kestro-clipboard-manager.h"

#include "kestro/app/kestro-application.h"
#include "support/dialogs.h"
#include "support/folder-view.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The data under this target is a verb line, copy or cut, followed by one URI per line with no
// newline after the last.
constexpr const char* kCopiedFiles = "x-special/gnome-copied-files";

class Clipboard : public test::ViewTest {
 protected:
  Clipboard() {
    for (const char* name : {"a", "b c"}) test::write_file(name, name);
    test::make_folder("to");
    test::settle();
  }

  static std::string uri(const char* name) { return kestro_vfs_path_dup_uri(test::vfs_path(name).get()); }

  // The shell writes to reading and renames it to read once xclip has finished, so the existence
  // of read means that the output is complete. The old read goes first, or it would be taken for
  // the new answer. The script finds the target in $0, the first argument after its text.
  static std::string read_with_xclip(const char* target) {
    unlink("read");
    test::settle();
    test::spawn({"sh", "-c", "xclip -selection clipboard -o -t \"$0\" >reading; mv reading read", target});
    EXPECT_TRUE(test::run_until([] { return test::exists("read"); }));
    return test::read_file("read");
  }

  void offer_with_xclip(const std::string& data, const char* target = kCopiedFiles) {
    bool changed = false;
    const auto noted = glue::connect(manager.get(), "changed", [&] { changed = true; });
    test::spawn({"xclip", "-selection", "clipboard", "-t", target, test::write_file("offer", data)});
    EXPECT_TRUE(test::run_until([&] { return changed; }));
  }

  void paste(KestroPasteMode mode = KESTRO_PASTE_FILES) {
    kestro_clipboard_manager_paste_files(manager.get(), test::vfs_path("to").get(), nullptr, nullptr, mode);
  }

  bool can_paste() { return kestro_clipboard_manager_get_can_paste(manager.get()); }

  glue::Ref<KestroApplication> application = kestro_application_get();
  glue::Ref<KestroClipboardManager> manager =
      kestro_clipboard_manager_get_for_display(gdk_display_get_default());
};

TEST_F(Clipboard, OtherProgramsReadTheFilesThatStillExist) {
  const KestroFileList files = test::file_objects({"a", "b c"});
  kestro_clipboard_manager_copy_files(manager.get(), files);
  // The files were given as a, then b c, and are offered last file first.
  EXPECT_EQ(read_with_xclip(kCopiedFiles), "copy\n" + uri("b c") + "\n" + uri("a"));
  EXPECT_FALSE(kestro_clipboard_manager_has_cutted_file(manager.get(), files[0].get()));

  kestro_clipboard_manager_cut_files(manager.get(), files);
  // A cut file that is destroyed drops out of the offer and no longer counts as cut, which leaves
  // a alone in both formats.
  kestro_file_destroy(files[1].get());
  EXPECT_EQ(read_with_xclip(kCopiedFiles), "cut\n" + uri("a"));
  EXPECT_EQ(read_with_xclip("UTF8_STRING"), uri("a"));
  EXPECT_TRUE(kestro_clipboard_manager_has_cutted_file(manager.get(), files[0].get()));
  EXPECT_FALSE(kestro_clipboard_manager_has_cutted_file(manager.get(), files[1].get()));

  // When another program takes the clipboard over, the files cut here stop being marked as cut.
  offer_with_xclip("some text", "UTF8_STRING");
  EXPECT_FALSE(can_paste());
  EXPECT_FALSE(kestro_clipboard_manager_has_cutted_file(manager.get(), files[0].get()));
}

TEST_F(Clipboard, PastesWhatOtherProgramsOffer) {
  offer_with_xclip(uri("a"));
  paste();
  EXPECT_TRUE(test::run_until([] { return test::read_file("to/a") == "a"; }));
  EXPECT_TRUE(test::exists("a") && can_paste()) << "a bare list is copied";

  // The verb is recognised in capitals too, and pasting cut files uses the clipboard up, unlike
  // the copy above.
  offer_with_xclip("CUT\n" + uri("b c"));
  paste();
  EXPECT_TRUE(test::run_until([&] { return test::exists("to/b c") && !can_paste(); }));
  EXPECT_FALSE(test::exists("b c"));
}

TEST_F(Clipboard, PastingLinksToCutFilesLeavesThemAndClearsTheClipboard) {
  kestro_clipboard_manager_cut_files(manager.get(), test::file_objects({"a"}));
  // Waiting here keeps the paste from running before the manager knows that there is something to
  // paste.
  ASSERT_TRUE(test::run_until([&] { return can_paste(); }));
  paste(KESTRO_PASTE_LINKS);
  EXPECT_TRUE(test::run_until([&] { return g_file_test("to/a", G_FILE_TEST_IS_SYMLINK) && !can_paste(); }));
  EXPECT_TRUE(test::exists("a"));
}

TEST_F(Clipboard, GarbageIsRefused) {
  const auto refusal = HasSubstr("There is nothing on the clipboard to paste.");
  EXPECT_THAT(test::message_from([&] { paste(); }), refusal);
  // A verb with no file, bytes that are not text, and a list in which one URI is not a file's. The
  // explicit length 3 keeps the zero byte, at which the literal would otherwise end. The last case
  // is refused as a whole, so a is not pasted either.
  for (const std::string& garbage :
       {std::string("cut\n"), std::string("\xff\0\x01", 3), "cut\n" + uri("a") + "\nhttp://x/"}) {
    offer_with_xclip(garbage);
    EXPECT_THAT(test::message_from([&] { paste(); }), refusal);
  }
  EXPECT_TRUE(test::list_folder("to").empty());
}

}  // namespace

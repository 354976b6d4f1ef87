#include "ostranel-sendto-email/ostranel-sendto-email.h"

#include <filesystem>

#include "ostranel-sendto-email/ostranel-sendto-email-plan.h"
#include "support/vfs.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class SendToEmail : public test::VfsTest {
 protected:
  SendToEmail() {
    test::start_display();
    g_setenv("PATH", (test::make_folder("bin") + ':' + g_getenv("PATH")).c_str(), TRUE);
    install("mailer", "printf %s \"$1\" >\"$HOME/part\" && mv \"$HOME/part\" \"$HOME/mail\"");
    test::write_file(test::home(".config/mivo4/helpers.rc"), "MailReader=mailer\n");
  }

  static void install(const std::string& program, const std::string& script) {
    test::write_file("bin/" + program, "#!/bin/sh\n" + script + "\n", 0755);
  }

  static int send(std::vector<std::string> names) {
    for (std::string& name : names) name = test::path(name);
    names.insert(names.begin(), "ostranel-sendto-email");
    return ostranel_sendto_email_main(static_cast<int>(names.size()), glue::Strv(names).get());
  }

  // Presses a button of the next message box, and notes what the box said.
  glue::Source answer(const char* button) {
    const auto box = [] { return test::find_window(GTK_TYPE_MESSAGE_DIALOG); };
    return test::when(box, [=, this] {
      said = test::visible_text(box());
      gtk_button_clicked(GTK_BUTTON(test::find_labelled(box(), button)));
    });
  }

  static std::vector<std::string> attachments() {
    EXPECT_TRUE(test::run_until([] { return test::exists(test::home("mail")); }));
    std::vector<std::string> names;
    for (const std::string& field :
         glue::split(test::read_file(test::home("mail")).substr(strlen("mailto:?")), "&")) {
      EXPECT_THAT(field, testing::MatchesRegex("attach=[^,=']*"));
      names.push_back(glue::take_string(g_filename_from_uri(&field[strlen("attach=")], nullptr, nullptr)));
    }
    return names;
  }

  // The temporary folder of the archive that a stand-in for zip was asked to make.
  static std::string folder_of_zip() {
    return std::filesystem::path(test::read_file(test::home("zip-archive"))).parent_path();
  }

  std::string said;
};

TEST_F(SendToEmail, AsksOnlyWhenThereIsARealChoice) {
  for (const char* name : {"docs/a.zip", "docs/b.gz", "docs/c.deb", "docs/.profile"})
    test::write_file(name, "x");
  test::write_file("docs/limit.txt", std::string(204800, 'x'));
  test::write_file("docs/big.v2.txt", std::string(204801, 'x'));

  using enum OstranelSendtoPacking;
  const std::tuple<std::vector<std::string>, OstranelSendtoPacking, const char*> cases[] = {
      {{"docs/limit.txt"}, kDirect, "limit.zip"},
      {{"docs/big.v2.txt"}, kAsk, "big.v2.zip"},
      {{"docs/.profile"}, kDirect, ".profile.zip"},
      {{"docs/a.zip", "docs/b.gz", "docs/c.deb"}, kDirect, "docs.zip"},
      {{"docs/a.zip", "docs/limit.txt"}, kAsk, "docs.zip"},
      {{"docs/a.zip", "docs"}, kArchive, "docs.zip"},
  };
  for (const auto& [names, packing, archive] : cases) {
    KestroVfsInfoList files;
    for (const std::string& name : names) files.push_back(test::vfs_info(name));
    EXPECT_EQ(ostranel_sendto_email_choose_packing(files), packing) << names.back();
    EXPECT_EQ(ostranel_sendto_email_archive_name(files), archive);
  }
}

TEST_F(SendToEmail, AttachesEveryFileWhateverItsName) {
  const std::vector<std::string> files{test::write_file("a&bcc=spy,'x'"), test::write_file("b \xff%20"),
                                       test::write_file("c")};
  const auto user = answer("Send directly");
  EXPECT_EQ(send(files), 0);
  EXPECT_THAT(said, HasSubstr("Send 3 files as compressed archive?"));
  EXPECT_EQ(attachments(), files);
}

// What the user selected is followed, links among them too; a link inside a folder is packed as a link.
TEST_F(SendToEmail, ZipsWithoutTouchingTheOriginals) {
  test::write_file("x/-m", "an option?");
  test::write_file("x/x.zip", "the user's own");
  test::write_file("x/sub/file", "inside");
  test::make_link("x/sub/up", "..");
  test::write_file("elsewhere/notes.txt", "noted");
  test::make_link("x/notes", "../elsewhere/notes.txt");
  test::write_file("other/more", "more");
  EXPECT_EQ(send({"x/-m", "x/x.zip", "x/sub", "x/notes", "other/more"}), 0);

  const auto attached = attachments();
  ASSERT_THAT(attached, ElementsAre(testing::MatchesRegex("/tmp/ostranel-sendto-email\\.[^/]*/x\\.zip")));
  EXPECT_THAT(
      glue::split(test::run({"unzip", "-Z1", attached[0]}).out, "\n"),
      testing::UnorderedElementsAre("-m", "x.zip", "sub/", "sub/file", "sub/up", "notes.txt", "more", ""));
  EXPECT_THAT(test::run({"unzip", "-Z", attached[0], "sub/up"}).out, testing::StartsWith("l"));
  EXPECT_EQ(test::run({"unzip", "-p", attached[0], "notes.txt"}).out, "noted");
  EXPECT_EQ(test::read_file("x/x.zip") + test::read_file("x/sub/file"), "the user's owninside");
  std::filesystem::remove(attached[0]);
  EXPECT_TRUE(std::filesystem::remove(std::filesystem::path(attached[0]).parent_path()))
      << "only the archive stays";
}

TEST_F(SendToEmail, EveryFailureIsShownAndLeavesNothingBehind) {
  test::write_file("folder/file");
  test::write_file(test::home(".config/mivo4/helpers.rc"), "MailReader=not-installed\n");
  for (auto [status, message] :
       {std::pair{"12", "Failed to compress 1 file.\nZIP command terminated with error 3072."},
        {"0", "Failed to compose new email.\nThere is no application"}}) {
    install("zip", std::string("printf %s \"$4\" >\"$HOME/zip-archive\"; exit ") + status);
    const auto user = answer("Close");
    EXPECT_EQ(send({"folder"}), 0);
    EXPECT_THAT(said, HasSubstr(message));
    EXPECT_FALSE(test::exists(folder_of_zip()));
  }
  EXPECT_TRUE(test::exists("folder/file"));
}

TEST_F(SendToEmail, CancellingStopsZipAndSendsNothing) {
  test::make_folder("folder");
  install("zip",
          "ulimit -c 0; printf %s \"$4\" >\"$HOME/part\"; mv \"$HOME/part\" \"$HOME/zip-archive\"; exec "
          "sleep 1000");
  const auto dialog = [] { return test::find_window("Compressing files..."); };
  const auto user = test::when([&] { return dialog() && test::exists(test::home("zip-archive")); },
                               [&] { gtk_dialog_response(GTK_DIALOG(dialog()), GTK_RESPONSE_CANCEL); });
  EXPECT_EQ(send({"folder"}), 0);
  EXPECT_FALSE(test::exists(folder_of_zip()) || test::exists(test::home("mail")));
}

TEST_F(SendToEmail, WrongArgumentsGiveStatusOne) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(send({}), 1);
  EXPECT_EQ(send({"/"}), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Usage: ostranel-sendto-email [FILES...]\nostranel-sendto-email: Invalid argument \"/\": File "
            "too large\n");
}

}  // namespace

#include <filesystem>

#include "program.h"

namespace e2e {
namespace {

// A folder as a downloaded archive may unpack it: links inside lead to the user's secrets. Only what the
// user selected is followed; a link inside travels as a link, and what it leads to stays at home.
TEST(SendByMail, AFolderGoesZippedToTheMailReaderWithItsLinksAsLinks) {
  test::write_file("docs/a.txt", "first");
  test::write_file("docs/sub/b.txt", "second");
  const std::string key = test::write_file(test::home(".ssh/id_rsa"), "PRIVATE KEY", 0600);
  test::make_link("docs/key", key);
  test::make_link("docs/etc", test::home(".ssh"));
  const std::string mailer = test::write_file(
      test::home("mailer"),
      "#!/bin/sh\nprintf %s \"$1\" >\"$HOME/part\" && mv \"$HOME/part\" \"$HOME/mail\"\n", 0755);
  test::write_file(test::home(".config/mivo4/helpers.rc"), "MailReader=" + mailer + "\n");

  const Program program({test::path()});
  await_folder("work");
  program.press("ctrl+a Menu");
  program.press("s Down Return");  // after the side pane: without a desktop folder, no desktop
  ASSERT_TRUE(appears(test::home("mail")));

  const std::string uri = test::read_file(test::home("mail"));
  ASSERT_THAT(uri,
              testing::MatchesRegex("mailto:\\?attach=file:///tmp/ostranel-sendto-email\\.[^/]*/docs\\.zip"));
  const std::string archive = uri.substr(strlen("mailto:?attach=file://"));
  const std::string entries = test::run({"unzip", "-Z", archive}).out;
  EXPECT_THAT(entries, testing::ContainsRegex("\nl[-rwx]{9} .* docs/key\n"));
  EXPECT_THAT(entries, testing::ContainsRegex("\nl[-rwx]{9} .* docs/etc\n"));
  EXPECT_THAT(entries, testing::Not(testing::HasSubstr("id_rsa")));
  for (const auto& [member, content] :
       {std::pair{"docs/a.txt", "first"}, {"docs/sub/b.txt", "second"}, {"docs/key", key.c_str()}})
    EXPECT_EQ(test::run({"unzip", "-p", archive, member}).out, content);
  EXPECT_THAT(test::read_file(archive), testing::Not(testing::HasSubstr("PRIVATE KEY")));
  std::filesystem::remove_all(std::filesystem::path(archive).parent_path());
}

}  // namespace
}  // namespace e2e

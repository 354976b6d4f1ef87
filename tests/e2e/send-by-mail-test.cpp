#include <filesystem>

#include "program.h"

namespace e2e {
namespace {

TEST(SendByMail, AFolderGoesZippedToTheMailReader) {
  test::write_file("docs/a.txt", "first");
  test::write_file("docs/sub/b.txt", "second");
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
  for (const auto& [member, content] : {std::pair{"docs/a.txt", "first"}, {"docs/sub/b.txt", "second"}})
    EXPECT_EQ(test::run({"unzip", "-p", archive, member}).out, content);
  std::filesystem::remove_all(std::filesystem::path(archive).parent_path());
}

}  // namespace
}  // namespace e2e

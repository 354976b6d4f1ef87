/*
 * Checks how a file's name, content, attribute and mode are turned into a MIME type, and what that
 * type then offers: ancestors, a comment and an icon. Most tests write small data files into the
 * private user and system folders, then ask through helpers that return the type's name. The first
 * call for the database starts the library, so data files and XDG_DATA_DIRS must be in place
 * before it. The tables pair an input with its expected type, and their neighbouring rows often
 * differ in just the one thing that decides the outcome.
 */
#include <sys/stat.h>
#include <sys/xattr.h>

#include <thread>

#include "kestro-vfs/mime/kestro-vfs-mime-parser.h"
#include "mime-fixture.h"

namespace {

using namespace std::string_literals;

class MimeTypes : public MimeFixture {
 protected:
  static std::string name_of(const glue::Ref<KestroVfsMimeInfo>& type) {
    return kestro_vfs_mime_info_get_name(type.get());
  }

  std::string by_name(const char* name) {
    return name_of(kestro_vfs_mime_database_get_info_for_name(database(), name));
  }

  std::string by_file(const std::string& name, bool lazy = false) {
    return name_of(
        kestro_vfs_mime_database_get_info_for_file_po(database(), test::path(name).c_str(), nullptr, lazy));
  }

  // Works only before the first call of database(), which drops search folders until the last one
  // equals this variable and then starts the library.
  static void use_installed_data() { g_setenv("XDG_DATA_DIRS", "/usr/share", TRUE); }
};

TEST_F(MimeTypes, InstalledDataGivesTheUsualTypes) {
  use_installed_data();
  EXPECT_EQ(by_name("index.html"), "text/html");
  EXPECT_EQ(by_name("data.json"), "application/json");
  EXPECT_EQ(by_name("disc.iso"), "application/x-cd-image");
  EXPECT_EQ(by_name("notes.txt~"), "application/x-trash");
  // The name has no extension, so only the content can tell the type; the same goes for the script
  // below.
  test::write_file("picture", "\x89PNG\r\n\x1a\n....");
  EXPECT_EQ(by_file("picture"), "image/png");
  test::write_file("script", "#!/bin/sh\n");
  EXPECT_EQ(by_file("script"), "application/x-shellscript");
  // Both calls return a pointer to a record, so equality means that the alias leads to the very
  // same record, not to one that looks alike.
  EXPECT_EQ(info("application/x-pdf"), info("application/pdf"));
  EXPECT_STREQ(kestro_vfs_mime_info_get_comment(info("image/png")), "PNG image");
  // So the text editor opens them too.
  for (const char* type : {"application/json", "text/javascript", "image/svg+xml", "application/xhtml+xml"}) {
    const auto ancestors = kestro_vfs_mime_database_get_infos_for_info(database(), info(type));
    EXPECT_TRUE(std::ranges::count(ancestors, info("text/plain"), &glue::Ref<KestroVfsMimeInfo>::get))
        << type;
  }
}

TEST_F(MimeTypes, NamesMatchLiteralsThenLongestSuffixThenGlobs) {
  test::write_file(user("mime/globs"), "user/doc:*.doc\nuser/c:*.c\n");
  test::write_file(system("mime/globs"),
                   "a/glob:READ*\na/doc:*.doc\na/cxx:*.C\na/gz:*.gz\na/tgz:*.tar.gz\na/literal:all.gz\n");
  // Exact case is tried in both folders before the name is folded: x.C finds the system's *.C
  // although the user has *.c, while X.DOC has no exact match and is folded to .doc. Where both
  // folders have a pattern, the user's wins. README.gz takes its suffix before the glob READ*.
  const char* const cases[][3] = {
      // The name, its type, and the lazy guess from its last extension.
      {"x.doc", "user/doc", "user/doc"},
      {"X.DOC", "user/doc", "user/doc"},
      {"x.C", "a/cxx", "a/cxx"},
      {"x.c", "user/c", "user/c"},
      {"v1.2.tar.gz", "a/tgz", "a/gz"},
      {"all.gz", "a/literal", "a/gz"},
      {"README.gz", "a/gz", "a/gz"},
      {"README.1st", "a/glob", "a/glob"},
      {"other.1st", "application/octet-stream", "application/octet-stream"},
      {"README", "a/glob", "a/glob"},
  };
  for (const auto& [name, type, guess] : cases) {
    EXPECT_EQ(by_name(name), type) << name;
    // No files of these names are written, so the lazy guess has to come from the name alone. It
    // looks at the last extension first, hence a/gz for v1.2.tar.gz and even for the literal
    // all.gz.
    EXPECT_EQ(by_file(name, true), guess) << name;
  }
}

TEST_F(MimeTypes, WeightsAndCaseFlagsRankTheNamePatterns) {
  // Weight decides first: x.tar.bz fits *.tar.* at 20 and *.* at 10, and gives a/long. At equal
  // weight the literal cmakelists.txt beats *.txt, and *.tar.gz beats *.gz. The flag cs demands
  // exact case and outlasts a repeat of the pattern without it, so CORE finds nothing and x.GS
  // falls to *.*. The __NOGLOBS__ line is no pattern, and the line with a bad weight is skipped.
  test::write_file(system("mime/globs2"),
                   "# comment\n80:a/html:*.html\n50:a/make:makefile\n50:a/cmake:cmakelists.txt\n"
                   "50:text/plain:*.txt\n50:a/cxx:*.C:cs\n50:a/c:*.c:cs\n50:a/core:core:cs\n50:a/core:core\n"
                   "50:a/genie:*.gs:cs\n50:a/genie:*.gs\n"
                   "50:a/tgz:*.tar.gz\n50:a/gz:*.gz\n20:a/long:*.tar.*\n10:a/short:*.*\n10:a/readme:readme*\n"
                   "10:a/trash:*~\n50:a/hidden:__NOGLOBS__\nnot-a-weight:a/bad:*.bad\n");
  // A globs file beside globs2 is ignored; otherwise NOTES.TXT could become a/old.
  test::write_file(system("mime/globs"), "a/old:*.txt\n");
  const char* const cases[][2] = {
      {"Makefile", "a/make"},
      {"MAKEFILE", "a/make"},
      {"CMakeLists.txt", "a/cmake"},
      {"NOTES.TXT", "text/plain"},
      {"x.C", "a/cxx"},
      {"x.c", "a/c"},
      {"CORE", "application/octet-stream"},
      {"core", "a/core"},
      {"x.GS", "a/short"},
      {"x.gs", "a/genie"},
      {"X.TAR.GZ", "a/tgz"},
      {"x.tar.bz", "a/long"},
      {"README", "a/readme"},
      {"page.HTML", "a/html"},
      {"notes~", "a/trash"},
      {"__NOGLOBS__", "application/octet-stream"},
      {"x.bad", "a/short"},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(by_name(name), type) << name;
}

TEST_F(MimeTypes, ContentDecidesBetweenTheTypesOfAName) {
  test::write_file(system("mime/globs2"),
                   "50:a/ts-text:*.ts\n50:a/ts-video:*.ts\n50:text/plain:*.asc\n10:a/key:*.asc\n"
                   "10:a/readme:readme*\n50:a/objc:*.m\n50:a/matlab:*.m\n");
  test::write_file(system("mime/subclasses"), "a/ts-text text/plain\na/key text/plain\n");
  // Lengths are octal escapes, so \10 is the 8 bytes of "function". The a/ts-video rule is nested:
  // G at 0 counts only with another G at 376.
  test::write_file(system("mime/magic"),
                   "MIME-Magic\0\n[50:a/ts-video]\n>0=\0\1G\n1>376=\0\1G\n"
                   "[50:a/key]\n>0=\0\6-----B\n[50:a/gzip]\n>0=\0\2\x1f\x8b\n"
                   "[80:a/strong]\n>0=\0\6STRONG\n[50:a/tar]\n>257=\0\5ustar\n"
                   "[50:a/matlab]\n>0=\0\10function\n[50:a/modelica]\n>0=\0\10function\n"
                   "[40:a/xml]\n>0=\0\5<?xml\n[40:a/html]\n>0=\0\6<title+256\n"s);
  // Packets are 188 bytes long and begin with G, so the third starts at 376. The full 400 bytes
  // include it; the 300 bytes of short.ts do not.
  std::string stream(400, '\0');
  stream[0] = stream[188] = stream[376] = 'G';
  std::string tar(600, '\0');
  tar.replace(257, 5, "ustar");
  // Content picks among the types of the name, even one of lower weight: key.asc becomes a/key. A
  // signature that fits none of them overrides the name at priority 80 (README.me) but not at 50
  // (README). With no helpful signature, the first type listed for the name stays, as for
  // empty.ts.
  const std::tuple<const char*, std::string, const char*> cases[] = {
      {"test.ts", stream, "a/ts-video"},
      {"app.ts", "<TS></TS>\n", "a/ts-text"},
      {"short.ts", stream.substr(0, 300), "a/ts-text"},  // a stream needs its third packet
      {"empty.ts", "", "a/ts-text"},
      {"key.asc", "-----BEGIN PGP PUBLIC KEY BLOCK-----\n", "a/key"},
      {"notes.asc", "words\n", "text/plain"},
      {"README", "\x1f\x8b\x08", "a/readme"},
      {"README.me", "STRONG", "a/strong"},
      {"backup", tar, "a/tar"},
      // Of two equal signatures, the one that bears out a name's type; else the first.
      {"solve.m", "function x = solve(a)\n", "a/matlab"},
      {"feed", "<?xml version='1.0'?><title>News</title>", "a/xml"},
  };
  for (const auto& [name, content, type] : cases) {
    test::write_file(name, content);
    EXPECT_EQ(by_file(name), type) << name;
  }
  // The same file gave a/ts-video above; the lazy answer does not take its content into account.
  EXPECT_EQ(by_file("test.ts", true), "a/ts-text");
}

TEST_F(MimeTypes, FilesFallBackToContentThenExtension) {
  for (const auto& folder : {user("mime"), system("mime")}) test::write_file(folder + "/globs");
  // Priority counts before folder: H gives the system's a/high at 60 over the user's 50. At equal
  // priority the user's folder comes first, as T shows.
  test::write_file(user("mime/magic"), "MIME-Magic\0\n[50:user/low]\n>0=\0\1H\n>0=\0\1T\n"s);
  test::write_file(system("mime/magic"),
                   "MIME-Magic\0\n[60:a/high]\n>0=\0\1H\n[50:a/tie]\n>0=\0\1T\n"
                   "[50:a/far]\n>300=\0\1f\n[50:a/beyond]\n>70000=\0\1b\n"s);
  // Only the first 128 bytes decide whether content is text: "cut" has a two-byte letter split at
  // that limit and "prefaced" turns binary just after it, yet both are text. The rule at 70000 is
  // out of reach although the file is long enough. Mode 0645 makes binary content a program
  // through the execute bit for others alone. A made-up type uses the lower-cased extension, or
  // the whole name if there is none, and gives way to octet-stream when that holds a space, a
  // newline or a non-ASCII letter.
  const std::tuple<const char*, std::string, mode_t, const char*> cases[] = {
      {"empty", "", 0644, "text/plain"},
      {"high", "H", 0644, "a/high"},
      {"tie", "T", 0644, "user/low"},
      {"far", std::string(301, 'f'), 0644, "a/far"},
      {"beyond", std::string(70001, 'b'), 0644, "text/plain"},
      {"cut", std::string(127, 'a') + "ä", 0644, "text/plain"},
      {"latin", "caf\xe9 cr\xe8me\r\n\f\t", 0644, "text/plain"},
      {"prefaced", std::string(128, 'a') + "\1\0"s, 0644, "text/plain"},
      {"escapes", "\x1b[1mbold", 0644, "application/x-extension-escapes"},
      {"overstruck", "N\bNA\bAM\bME\bE\n", 0644, "text/plain"},
      {"script", "echo", 0755, "text/plain"},
      {"program", "\1\0"s, 0645, "application/x-executable"},
      {"Report.PDF", "\1\xff", 0644, "application/x-extension-pdf"},
      {"README", "a\0"s, 0644, "application/x-extension-readme"},
      {"Bericht.ÄDF", "\1\xff", 0644, "application/octet-stream"},
      {"odd.with space", "\1", 0644, "application/octet-stream"},
      {"x.a\nExec=b;c", "\0"s, 0644, "application/octet-stream"},
  };
  for (const auto& [name, content, mode, type] : cases) {
    test::write_file(name, content, mode);
    EXPECT_EQ(by_file(name), type) << name;
  }
  // The file does not exist and its dot has nothing after it, so the whole name serves as the
  // extension.
  EXPECT_EQ(by_file("gone."), "application/x-extension-gone.");
  // Nothing ever writes to this pipe, so opening it to look at the content could block the test.
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  EXPECT_EQ(by_file("pipe"), "application/x-extension-pipe");
}

// Downloaders keep a server's word there, which says nothing of what kind of file this is.
TEST_F(MimeTypes, OnlyAWellFormedAttributeOfTheFilesKindCounts) {
  test::write_file("file", "text");
  test::make_folder("box");
  // A trailing zero byte is tolerated, but a missing or second slash, or a newline, voids the
  // value. A plain file cannot claim to be a folder, nor a folder to be text; in both cases the
  // type is found as if the attribute were absent.
  const std::tuple<const char*, std::string, const char*> cases[] = {
      {"file", "a/own+xml", "a/own+xml"},
      {"file", "a/own\0"s, "a/own"},
      {"file", "a/", "text/plain"},
      {"file", "a/b/c", "text/plain"},
      {"file", "word", "text/plain"},
      {"file", "a/b\nExec=evil", "text/plain"},
      {"file", "inode/directory", "text/plain"},
      {"file", "application/x-desktop", "text/plain"},
      {"box", "text/plain", "application/x-extension-box"},
      {"box", "inode/directory", "inode/directory"},
  };
  for (const auto& [name, value, type] : cases) {
    // Flag 0 creates or replaces the attribute, so rows for the same file need no cleaning up in
    // between. File systems without user attributes make this fail, and the test is skipped.
    if (setxattr(name, "user.mime_type", value.data(), value.size(), 0) != 0)
      GTEST_SKIP() << g_strerror(errno);
    EXPECT_EQ(by_file(name), type) << name << ": " << value;
  }
}

// A launcher runs what it says, and so is never made one by content that another name hides.
TEST_F(MimeTypes, ADesktopEntryIsALauncherOnlyByItsName) {
  test::write_file(system("mime/globs2"));
  test::write_file(system("mime/magic"),
                   "MIME-Magic\0\n[50:application/x-desktop]\n>0=\0\17[Desktop Entry]\n"s);
  const std::string entry = "[Desktop Entry]\nType=Application\nName=Invoice\nExec=touch ran\n";
  const std::tuple<const char*, mode_t, const char*> cases[] = {
      {"invoice", 0755, "text/plain"},
      {"statement", 0644, "text/plain"},
      {"run.desktop", 0644, "application/x-desktop"},
  };
  for (const auto& [name, mode, type] : cases) {
    test::write_file(name, entry, mode);
    EXPECT_EQ(by_file(name), type) << name;
  }
  // The magic rule itself still matches when only data is given. The restriction belongs to the
  // lookup for files, where a name is known.
  EXPECT_EQ(name_of(kestro_vfs_mime_database_get_info_for_data(database(), entry)), "application/x-desktop");
}

TEST_F(MimeTypes, AncestorsAreNearestFirstAndTheTwoCatchAlls) {
  test::write_file(system("mime/globs"));
  test::write_file(system("mime/aliases"), "a/old a/parent\n");
  // The first parent is an alias of the second, so a/parent must be listed once. Nothing here
  // names text/plain: it is added because the type is text/x, and octet-stream closes the list.
  test::write_file(system("mime/subclasses"), "text/x a/old\ntext/x a/parent\na/parent a/grandparent\n");
  Strings names;
  for (const auto& type : kestro_vfs_mime_database_get_infos_for_info(database(), info("text/x")))
    names.push_back(name_of(type));
  EXPECT_EQ(names,
            (Strings{"text/x", "a/parent", "a/grandparent", "text/plain", "application/octet-stream"}));
  for (const char* malformed : {"text", "a/b/c"})
    EXPECT_EQ(info(malformed), info("application/octet-stream"));
}

TEST_F(MimeTypes, ThreadsShareOneRecordPerType) {
  use_installed_data();
  // Starts the library on this thread, so that the threads below only race for the records.
  database();
  std::array<KestroVfsMimeInfoList, 4> seen;
  std::vector<std::thread> threads;
  for (auto& list : seen) {
    threads.emplace_back([&list] {
      const auto shared = kestro_vfs_mime_database_get_default();
      for (int i = 0; i < 500; ++i)
        list.push_back(kestro_vfs_mime_database_get_info(shared.get(), glue::format("a/%d", i).c_str()));
    });
  }
  for (auto& thread : threads) thread.join();
  // All threads asked for the same 500 names in the same order, so equal lists mean that a name
  // has one record whichever thread asked first.
  for (const auto& list : seen) EXPECT_TRUE(list == seen[0]);
}

TEST_F(MimeTypes, CommentIsInTheBestLanguageOrMadeUp) {
  test::use_messages_locale("de_DE.UTF-8");
  const std::string plain = "<comment>plain<b>not this</b></comment>";
  const std::string german = "<comment xml:lang='de'>deutsch</comment>";
  // Neither of these may be chosen: one is in a language that the locale does not ask for, the
  // other is not a direct child of mime-type.
  const std::string others = "<comment xml:lang='fr'>non</comment><x><comment>nested</comment></x>";
  const std::pair<std::string, const char*> cases[] = {
      {plain + german + others, "deutsch"},
      {german + plain, "deutsch"},
      {"<comment xml:lang='de_DE'>genau</comment>" + german, "genau"},
      {plain + others, "plain"},
      {"", ""},
  };
  for (const auto& [body, comment] : cases) {
    test::write_file("type.xml", "<mime-type>" + body + "</mime-type>");
    EXPECT_EQ(_kestro_vfs_mime_parser_load_comment("type.xml", nullptr), comment) << body;
  }

  // A wrong root element or a file cut short counts as no comment, and the type's own name is
  // shown instead. Made-up extension types get a phrase built from the extension.
  test::write_file(system("mime/a/wrong.xml"), "<other><comment>no</comment></other>");
  test::write_file(system("mime/a/cut.xml"), "<mime-type><comment>no");
  for (const char* type : {"a/wrong", "a/cut", "a/missing"})
    EXPECT_STREQ(kestro_vfs_mime_info_get_comment(info(type)), type);
  EXPECT_STREQ(kestro_vfs_mime_info_get_comment(info("application/x-extension-foo")), "foo document");
}

TEST_F(MimeTypes, IconIsTheMostSpecificOfTheCurrentTheme) {
  use_installed_data();
  test::start_display();
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  const auto icon = [&](const char* type) {
    return kestro_vfs_mime_info_lookup_icon_name(info(type), theme);
  };
  EXPECT_STREQ(icon("text/html"), "text-html");
  EXPECT_STREQ(icon("image/x-odd"), "image-x-generic");
  EXPECT_STREQ(icon("application/zip"), "package-x-generic");
  EXPECT_STREQ(icon("inode/directory"), "folder");
  // Which icon an unknown type gets is left open; it only has to exist in the theme.
  EXPECT_TRUE(gtk_icon_theme_has_icon(theme, icon("odd/type")));

  test::write_file("icons/image-x-odd.png");
  gtk_icon_theme_append_search_path(theme, test::path("icons").c_str());
  // The type image/x-odd was already looked up above and gave the generic icon. That answer must
  // not outlive the theme's change.
  g_signal_emit_by_name(theme, "changed");
  EXPECT_STREQ(icon("image/x-odd"), "image-x-odd");
}

}  // namespace

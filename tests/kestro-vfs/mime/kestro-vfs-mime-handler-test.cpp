/*
 * Checks how a desktop entry becomes a handler with a command, flags, types, actions and an icon,
 * and how that handler is run on files. Further tests open files and link entries through the
 * default application, and build the command for a web or mail URI from the user's preferred
 * programs. Tests that start programs install small ones that record their arguments, then wait
 * for as many records as they expect. Tests that only build a command compare it as text.
 */
#include "kestro-vfs/core/kestro-vfs-util.h"
#include "kestro-vfs/mime/kestro-vfs-preferred-programs.h"
#include "kestro-vfs/system/kestro-internal-command.h"
#include "mime-fixture.h"
#include "support/vfs.h"

namespace {

class MimeHandler : public MimeFixture {
 protected:
  static glue::Ref<KestroVfsMimeApplication> load(const std::string& keys) {
    return kestro_vfs_mime_application_new_from_file(write_entry("x.desktop", keys).c_str(), "x.desktop");
  }

  // Applications and their actions are different types, yet both are handlers. The template lets
  // one helper take a reference to either.
  template <typename T>
  static KestroVfsMimeHandler* handler(const glue::Ref<T>& object) {
    return KESTRO_VFS_MIME_HANDLER(object.get());
  }

  static void prefer(const std::string& keys) {
    test::write_file(test::home(".config/mivo4/helpers.rc"), keys);
  }

  // The command for a URI as one line, with the programs' folder left out.
  static std::string command_for(const char* uri) {
    const auto command = _kestro_vfs_build_uri_command(uri, glue::split(uri, ":").front().c_str(), nullptr);
    return command ? glue::join(glue::split(glue::join(*command, "|"), test::path("bin/")), "") : "none";
  }

  glue::Error error;
};

TEST_F(MimeHandler, EntryGivesCommandAndFlags) {
  // A command without a field for files gets " %f" added. "5%%F" counts as such, since "%%" is a
  // literal percent sign and the F after it is plain text. "%U" takes several files and URIs, "%F"
  // several files but no URIs. The fourth case shows that X-Ostranel-Env-Exec wins over Exec,
  // whose program does not exist, and that "yes" and "on" count as true.
  const std::tuple<const char*, const char*, unsigned> cases[] = {
      {"Exec=true", "true %f", 0},
      {"Exec=true 5%%F", "true 5%%F %f", 0},
      {"Exec=true %U\nNoDisplay=true", "true %U",
       KESTRO_VFS_MIME_HANDLER_SUPPORTS_MULTI | KESTRO_VFS_MIME_HANDLER_SUPPORTS_URIS |
           KESTRO_VFS_MIME_HANDLER_HIDDEN},
      {"Exec=gone\nX-Ostranel-Env-Exec=${FOLDER}/sh %f\nTerminal=yes\nX-KDE-StartupNotify=on",
       "${FOLDER}/sh %f",
       KESTRO_VFS_MIME_HANDLER_REQUIRES_TERMINAL | KESTRO_VFS_MIME_HANDLER_SUPPORTS_STARTUP_NOTIFY},
      {"Exec=built-in %F", "built-in %F", KESTRO_VFS_MIME_HANDLER_SUPPORTS_MULTI},
  };
  // The variable has to be set for the program to be found at /bin/sh. The command itself keeps
  // "${FOLDER}" unexpanded.
  g_setenv("FOLDER", "/bin", TRUE);
  kestro_internal_command_set_table({{"built_in", nullptr}});
  for (const auto& [keys, command, flags] : cases) {
    const auto application = load(keys);
    ASSERT_TRUE(application) << keys;
    EXPECT_STREQ(kestro_vfs_mime_handler_get_command(handler(application)), command);
    EXPECT_EQ(kestro_vfs_mime_handler_get_flags(handler(application)), flags) << keys;
  }

  EXPECT_FALSE(load("Icon=x"));
  // The byte 0xff never occurs in UTF-8, so the name is invalid and the whole entry is refused.
  EXPECT_FALSE(load("Exec=true\nName=\xff"));
  // The expected message is registered before the load that logs it. A missing TryExec program
  // rejects the entry even though its Exec could run.
  const test::ExpectedLog log("inexistent executable name \"gone\"");
  EXPECT_FALSE(load("Exec=true\nTryExec=gone"));
}

TEST_F(MimeHandler, EntryGivesTypesAndActions) {
  write_entry(system("applications/a/b/c-d.desktop"),
              "Exec=true %U\nIcon=main.png\nStartupNotify=true\nTerminal=true\n"
              "MimeType=text/plain;;x-directory/gnome-default-handler;print/x;\nActions=Gone;Bare;New;\n"
              "[Desktop Action Bare]\nName=Bare\n[Desktop Action New]\nName=New\nExec=true --new");
  // A hyphen in an id may stand for a folder or for itself: "a-b-c-d.desktop" has to be found as
  // a/b/c-d.desktop.
  const auto application = kestro_vfs_mime_application_new_from_desktop_id("a-b-c-d.desktop");
  ASSERT_TRUE(application);
  // The empty item, the x-directory type and the print type are all left out.
  EXPECT_EQ(kestro_vfs_mime_application_get_mime_types(application.get()), Strings{"text/plain"});

  const auto& actions = kestro_vfs_mime_application_get_actions(application.get());
  // Gone has no group and Bare has no command, which leaves New.
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_STREQ(kestro_vfs_mime_handler_get_command(handler(actions[0])), "true --new");
  // The action takes the terminal and the icon from the main entry, but not StartupNotify. Its
  // flags for files come from its own command, so the "%U" of the main one does not count.
  EXPECT_EQ(kestro_vfs_mime_handler_get_flags(handler(actions[0])),
            KESTRO_VFS_MIME_HANDLER_REQUIRES_TERMINAL);
  EXPECT_EQ(glue::get_property<std::string>(actions[0].get(), "icon"), "main");
}

TEST_F(MimeHandler, IconFallsBackToTheProgramsName) {
  g_setenv("XDG_DATA_DIRS", "/usr/share", TRUE);
  test::start_display();
  // An absolute path is returned even if no such file exists. An icon that the theme lacks gives
  // way to the base name of the program, "/opt/folder %f" becoming "folder", and if the theme
  // lacks that too the result is null.
  const char* const cases[][3] = {{"/no/such.png", "x", "/no/such.png"},
                                  {"no-such", "/opt/folder %f", "folder"},
                                  {nullptr, "no-such", nullptr}};
  for (const auto& [icon, command, expected] : cases) {
    const KestroVfsMimeVirtualDescription description{"Name", icon, command};
    const auto application = kestro_vfs_mime_application_new_from_file_virtual(nullptr, "x", &description);
    EXPECT_STREQ(kestro_vfs_mime_handler_lookup_icon_name(handler(application), gtk_icon_theme_get_default()),
                 expected);
  }
}

TEST_F(MimeHandler, RunsOncePerFileUnlessItTakesSeveral) {
  install_only({"tool"});
  database();
  const std::string folder = test::make_folder("in");
  const KestroVfsPathList paths{kestro_vfs_path_new(folder + "/a b", nullptr),
                                kestro_vfs_path_new(folder + "/c", nullptr)};
  // The first command has no field for several files and runs once for each of the two. The other
  // two run once each, which makes the four runs awaited below. The third prints its working
  // directory, which must be the folder of the files.
  for (const char* keys : {"Exec=tool", "Exec=tool %N %F", "Exec=/bin/sh -c 'tool \"`pwd`\"' %F"})
    EXPECT_TRUE(kestro_vfs_mime_handler_exec(handler(load(keys)), nullptr, paths, error.out()))
        << error.message();
  const std::string first = "[" + folder + "/a b]";
  const std::string second = "[" + folder + "/c]";
  // The programs run side by side and may finish in any order, so the order is not compared.
  EXPECT_THAT(wait_for_runs(4),
              testing::UnorderedElementsAre(first, second, "[a b][c]" + first + second, "[" + folder + "]"));

  // TryExec exists, so the entry loads, and the missing program shows only when it is started.
  EXPECT_FALSE(
      kestro_vfs_mime_handler_exec(handler(load("Exec=gone\nTryExec=tool")), nullptr, paths, error.out()));
  EXPECT_TRUE(error.matches(G_SPAWN_ERROR, G_SPAWN_ERROR_NOENT));
}

TEST_F(MimeHandler, OpensFilesAndLinksButNotCircles) {
  install_only({"tool", "firefox"});
  test::write_file(system("mime/globs"), "application/x-desktop:*.desktop\ntext/plain:*.txt\na/odd:*.odd\n");
  test::write_file(system("applications/defaults.list"), "[Default Applications]\ntext/plain=tool.desktop\n");
  write_entry(system("applications/tool.desktop"), "Exec=tool %n %f");
  database();
  const auto open = [&](const std::string& name) {
    return kestro_vfs_mime_handler_default_exec(name.c_str(), nullptr, nullptr, error.out());
  };
  // Their owner trusts them.
  kestro_vfs_set_trust_marks(test::memory_trust_marks());
  const auto link = [](const char* name, const std::string& target) {
    std::string file = write_entry(name, "Type=Link\nURL=" + target);
    EXPECT_TRUE(kestro_vfs_mark_executable(file, nullptr));
    return file;
  };

  // Having no application for a type is a result of its own and sets no error, unlike the failures
  // below.
  EXPECT_EQ(open(test::write_file("x.odd")), KESTRO_VFS_MIME_OPEN_NO_APPLICATION);
  EXPECT_FALSE(error);
  // This entry points to forth.desktop by URI and that one points back by path. Following them
  // must end in an error and not go round for ever.
  link("back.desktop", test::uri(test::path("forth.desktop")));
  // The link to x.odd fails with an error, although opening x.odd directly just reports that there
  // is no application.
  for (const std::string& name :
       {test::path("gone"), link("odd.desktop", test::path("x.odd")),
        link("forth.desktop", test::path("back.desktop")), link("ssh.desktop", "ssh://x")}) {
    EXPECT_EQ(open(name), KESTRO_VFS_MIME_OPEN_FAILED) << name;
    EXPECT_TRUE(error) << name;
  }

  EXPECT_EQ(open(link("text.desktop", test::write_file("x.txt"))), KESTRO_VFS_MIME_OPEN_STARTED);
  EXPECT_EQ(open(link("web.desktop", "https://example.org/")), KESTRO_VFS_MIME_OPEN_STARTED);
  // The text file reaches the tool as its base name from "%n" and its full path from "%f". The web
  // link passes its address on unchanged.
  EXPECT_THAT(wait_for_runs(2), testing::UnorderedElementsAre("[x.txt][" + test::path("x.txt") + "]",
                                                              "[https://example.org/]"));
}

TEST_F(MimeHandler, PreferredProgramsComeFromTheSettingsOrTheLists) {
  install_only({"lynx", "opera", "own"});
  // Without settings a browser is picked from those installed, and here opera goes before lynx.
  EXPECT_EQ(command_for("https://x"), "opera|https://x");
  EXPECT_EQ(command_for("mailto:x"), "none");
  prefer("ftp=own-browser\nWebBrowser=lynx\n");
  EXPECT_EQ(command_for("ftp://x"), "own|ftp://x");
  // lynx needs a terminal and none is installed. The user's choice is not replaced by opera, so
  // there is no command until gnome-terminal arrives below.
  EXPECT_EQ(command_for("http://x"), "none");
  install_only({"gnome-terminal"});
  EXPECT_EQ(command_for("http://x"), "gnome-terminal|-x|lynx|http://x");

  // "-e" is added after the user's own options unless they already end in "-x", which introduces
  // the command by itself.
  for (auto [setting, options] :
       {std::pair{"own", " -e "}, {"own -hold", " -hold -e "}, {"own -x", " -x "}}) {
    prefer(std::string("TerminalEmulator=") + setting);
    // The terminal's name is quoted unless it holds only characters that no shell reads specially.
    const std::string own = test::path("bin/own");
    const bool plain =
        own.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-") ==
        std::string::npos;
    EXPECT_EQ(kestro_vfs_get_terminal_command(), (plain ? own : test::quote(own)) + options);
  }
}

TEST_F(MimeHandler, MailProgramsGetEveryAttachmentAndNoOptions) {
  install_only({"claws-mail", "sylpheed", "thunderbird", "kmail", "mutt", "own", "xterm"});
  // The first attachment has an encoded space and the second a comma, which some programs use as a
  // separator. The subject between them must be dropped without losing the attachment after it.
  const char* two = "mailto:me@x?attach=file:///a%20b&subject=s&attach=file:///c,d";
  // Each program gets attachments in its own form: sylpheed decoded paths, kmail URIs. Thunderbird
  // takes one quoted list split at commas, so the comma in "c,d" becomes "%2C", and a quote in an
  // address becomes "%27" so that ",bcc=b" stays inside the value. For mutt a leading hyphen must
  // not read as an option: the attachment becomes "./-x" and the address follows "--" as
  // "%2DFevil". A program that is not known gets the URI as it is.
  const char* const cases[][3] = {
      {"claws-mail", two, "claws-mail|--compose|me@x?attach=file:///a%20b&attach=file:///c,d"},
      {"sylpheed", two, "sylpheed|--attach|/a b|--attach|/c,d|--compose|me@x"},
      {"kmail", two, "kmail|--attach|file:///a%20b|--attach|file:///c,d|--composer|me@x"},
      {"thunderbird", two, "thunderbird|-compose|to=me@x,attachment='file:///a%20b,file:///c%2Cd'"},
      {"thunderbird", "mailto:a',bcc=b", "thunderbird|-compose|to='a%27,bcc=b',attachment="},
      {"mutt", "mailto:-Fevil?attach=%2Dx", "xterm|-e|mutt|-a|./-x|--|%2DFevil"},
      {"mutt", "mailto:me@x", "xterm|-e|mutt|--|me@x"},
      {"sylpheed", "mailto:me@x?subject=s", "sylpheed|--compose|me@x"},
      {"own", "mailto:a?attach=b", "own|mailto:a?attach=b"},
  };
  for (const auto& [program, uri, command] : cases) {
    prefer(std::string("MailReader=") + program);
    EXPECT_EQ(command_for(uri), command);
  }
}

}  // namespace

/*
 * Checks which applications the database offers for a MIME type, in which order, and what is
 * written to disk when a default is set or a launcher is added or removed. Every test starts with
 * five installed launchers and writes its own lists into the system or user folder. The helpers
 * then ask the database and turn the answers into plain ids, so that an order can be compared as a
 * list of strings. As the database reads its data from those files, the aliases and type relations
 * a test needs are written before its first query.
 */
#include "mime-fixture.h"

namespace {

class MimeAssociations : public MimeFixture {
 protected:
  // Each launcher has its own command, "true a" to "true e", because launchers that share a
  // command are offered once. With equal commands the expected lists below would shrink to one
  // entry.
  MimeAssociations() {
    for (const char* name : {"a", "b", "c", "d", "e"})
      write_entry(system(glue::format("applications/%s.desktop", name)), glue::format("Exec=true %s", name));
  }

  Strings ids(const char* type) {
    Strings found;
    for (const auto& application : kestro_vfs_mime_database_get_applications(database(), info(type)))
      found.emplace_back(kestro_vfs_mime_application_get_desktop_id(application.get()));
    return found;
  }

  // A missing default comes back as "none", so that a test can compare it like an id and never
  // builds a string from null.
  std::string default_id(const char* type) {
    const auto application = kestro_vfs_mime_database_get_default_application(database(), info(type));
    return application ? kestro_vfs_mime_application_get_desktop_id(application.get()) : "none";
  }

  bool set_default(const char* type, const char* id) {
    const auto application = kestro_vfs_mime_application_new_from_desktop_id(id);
    return kestro_vfs_mime_database_set_default_application(database(), info(type), application.get(),
                                                            error.out());
  }

  glue::Ref<KestroVfsMimeApplication> add(const char* type, const char* name, const char* exec) {
    return kestro_vfs_mime_database_add_application(database(), info(type), name, exec, error.out());
  }

  const std::string defaults = user("applications/defaults.list");
  glue::Error error;
};

// Only the group of defaults gives defaults, read as other programs read it.
TEST_F(MimeAssociations, DefaultsComeFirstAndEachCommandOnce) {
  // This has the command of a.desktop under another id. The cache below names it right after
  // a.desktop, so it must be missing from the result.
  write_entry(system("applications/twin.desktop"), "Exec=true a");
  write_entry(system("applications/my viewer.desktop"), "Exec=true viewer");
  test::write_file(system("mime/globs"));
  test::write_file(system("mime/aliases"), "text/old text/x\n");
  // Traced for text/x: the line before the group does not count, the first line in it gives e, and
  // the line of the alias text/old gives my viewer and b after skipping the missing gone.desktop
  // and the empty item. The repeated e adds nothing, and neither do the commented line and the one
  // without "=".
  test::write_file(defaults,
                   "text/x=a.desktop\n[Default Applications]\ntext/x=e.desktop\n"
                   "  text/old=gone.desktop;;my viewer.desktop;b.desktop \ntext/x= e.desktop\n"
                   "#text/x=a.desktop\ntext/x\n[Added Associations]\nimage/x=a.desktop\n");
  test::write_file(system("applications/defaults.list"),
                   "[Default Applications]\ntext/plain=d.desktop\ntext/x=c.desktop\n");
  test::write_file(system("applications/mimeinfo.cache"),
                   "text/x=a.desktop;twin.desktop;b.desktop;\nimage/x=e.desktop;a.desktop;\n");

  // After the user's e, my viewer and b comes c from the system defaults, then a from the cache.
  // The default of text/plain, d, is last: what is known for the type itself, cache included, goes
  // before what its ancestor gives.
  EXPECT_EQ(ids("text/x"),
            (Strings{"e.desktop", "my viewer.desktop", "b.desktop", "c.desktop", "a.desktop", "d.desktop"}));
  EXPECT_EQ(default_id("text/x"), "e.desktop");
  // No default is set for image/x, so the first application in the cache serves. The a.desktop
  // under Added Associations would show here if that group were read as defaults.
  EXPECT_EQ(default_id("image/x"), "e.desktop");
  EXPECT_EQ(default_id("audio/x"), "none");
  ASSERT_TRUE(set_default("image/x", "my viewer.desktop")) << error.message();
  EXPECT_EQ(default_id("image/x"), "my viewer.desktop");
}

// A user removes an application with a copy that says so, which hides the installed one.
TEST_F(MimeAssociations, AnApplicationTheUserHidIsGone) {
  write_entry(user("applications/a.desktop"), "Exec=true a\nHidden=true");
  // NoDisplay is not Hidden: the application stays on offer for its types, as c.desktop in the
  // expected list shows.
  write_entry(user("applications/c.desktop"), "Exec=true c\nNoDisplay=true");
  test::write_file(system("applications/defaults.list"), "[Default Applications]\ntext/x=a.desktop\n");
  test::write_file(system("applications/mimeinfo.cache"),
                   "[MIME Cache]\ntext/x=a.desktop;b.desktop;c.desktop;\n");
  EXPECT_EQ(ids("text/x"), (Strings{"b.desktop", "c.desktop"}));
  // The default in the system list is the hidden a.desktop, so the next application that can be
  // used takes its place.
  EXPECT_EQ(default_id("text/x"), "b.desktop");
  EXPECT_FALSE(kestro_vfs_mime_application_new_from_desktop_id("a.desktop"));
}

TEST_F(MimeAssociations, AncestorsAndAliasesAddTheirApplicationsNearestFirst) {
  write_entry(system("applications/json.desktop"), "Exec=true json");
  test::write_file(system("mime/globs"));
  test::write_file(system("mime/aliases"), "a/old-js a/js\n");
  test::write_file(system("mime/subclasses"), "a/json a/js\na/js text/plain\na/other text/plain\n");
  test::write_file(system("applications/defaults.list"), "[Default Applications]\ntext/plain=e.desktop\n");
  test::write_file(system("applications/mimeinfo.cache"),
                   "a/old-js=c.desktop;a.desktop\na/js=b.desktop;a.desktop\na/json=json.desktop\n"
                   "text/plain=d.desktop;b.desktop\n");
  // The walk is a/json (json), its parent a/js (b, a), the parent's alias a/old-js (c, as a is
  // already there), then text/plain with its default e before its cached d. The second b is
  // dropped.
  EXPECT_EQ(ids("a/json"),
            (Strings{"json.desktop", "b.desktop", "a.desktop", "c.desktop", "e.desktop", "d.desktop"}));
  EXPECT_EQ(default_id("a/json"), "json.desktop");
  // An alias is resolved first, so b from the line of a/js wins over c, which heads the alias's
  // own line.
  EXPECT_EQ(default_id("a/old-js"), "b.desktop");
  EXPECT_EQ(default_id("a/other"), "e.desktop");
}

TEST_F(MimeAssociations, ListsAreFollowedOnDisk) {
  test::make_folder(user("applications"));
  test::write_file(system("applications/mimeinfo.cache"), "a/x=a.desktop\n");
  EXPECT_EQ(ids("a/x"), Strings{"a.desktop"});

  // The two now have one command, which shows only if the first is read again.
  write_entry(system("applications/a.desktop"), "Exec=true b");
  test::write_file(system("applications/mimeinfo.cache"), "a/x=a.desktop;b.desktop;c.desktop\n");
  EXPECT_TRUE(test::run_until([&] { return ids("a/x") == Strings{"a.desktop", "c.desktop"}; }));
  // This file did not exist when the lists were first read, so a new list must be noticed as well
  // as a changed one. d.desktop is in no other list for a/x and can come only from here.
  test::write_file(defaults, "[Default Applications]\na/x=d.desktop\n");
  EXPECT_TRUE(test::run_until([&] { return default_id("a/x") == "d.desktop"; }));
}

TEST_F(MimeAssociations, SettingADefaultKeepsWhatOthersWrote) {
  test::write_file(system("mime/globs"));
  test::write_file(system("mime/aliases"), "a/old a/x\n");
  test::write_file(system("applications/defaults.list"), "[Default Applications]\na/x=e.desktop\n");
  ASSERT_TRUE(set_default("a/x", "a.desktop"));
  // The user's new list holds just the choice made. The system's e.desktop is not copied into it.
  EXPECT_EQ(test::read_file(defaults), "[Default Applications]\na/x=a.desktop\n");

  unlink(defaults.c_str());
  const std::string list = "[Default Applications]\na/x=a.desktop;b.desktop\nb/y=c.desktop\n";
  // The list is now a link, and the new text has to arrive in the file it points to. The chosen b
  // moves to the front and a stays behind it as the next choice.
  test::make_link(defaults, test::write_file("real.list", list));
  ASSERT_TRUE(set_default("a/x", "b.desktop"));
  EXPECT_EQ(test::read_file("real.list"), "[Default Applications]\na/x=b.desktop;a.desktop\nb/y=c.desktop\n");
  EXPECT_EQ(default_id("a/x"), "b.desktop");

  // One line changes, or one is added at the end of the group, and those of aliases follow; every other
  // line stays as it was.
  const std::string before =
      "# mine\n[Default Applications]\na/x=e.desktop\n a/x=d.desktop;e.desktop\r\na/old=c.desktop\n"
      "Odd=line\nb/y\n\n[Added Associations]\na/x=b.desktop\nc/z=e.desktop\n";
  unlink(defaults.c_str());
  test::write_file(defaults, before);
  ASSERT_TRUE(set_default("a/x", "e.desktop"));
  ASSERT_TRUE(set_default("b/y", "a.desktop"));
  // Of the two lines for a/x the last is changed: e moves to the front, d stays, and c joins from
  // the alias a/old, whose line gets the same list. The bare "b/y" is no entry, so a new line goes
  // in after it, ahead of the blank line that ends the group.
  EXPECT_EQ(test::read_file(defaults),
            "# mine\n[Default Applications]\na/x=e.desktop\na/x=e.desktop;d.desktop;c.desktop\n"
            "a/old=e.desktop;d.desktop;c.desktop\nOdd=line\nb/y\nb/y=a.desktop\n\n[Added Associations]\n"
            "a/x=b.desktop\nc/z=e.desktop\n");
  EXPECT_EQ(default_id("a/x"), "e.desktop");
}

TEST_F(MimeAssociations, FailureLeavesTheOldList) {
  test::write_file(defaults, "[Default Applications]\nb/y=c.desktop\n");
  // Written as it is, the line break in this type would start a second line and set a default for
  // b. The call must refuse it before the list is touched.
  EXPECT_FALSE(set_default("a/x\nb=evil.desktop", "a.desktop"));
  EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_INVAL));
  EXPECT_FALSE(add("a/x\nExec=evil", "name", "true"));

  // The group's header alone is longer than 10 bytes, so the new list cannot be written in full.
  // The limit is lifted again before the results are checked.
  test::limit_file_size(10);
  const bool saved = set_default("a/x", "a.desktop");
  test::limit_file_size(-1);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(error);
  EXPECT_EQ(test::read_file(defaults), "[Default Applications]\nb/y=c.desktop\n");
  // A failed save must not leave a half-written temporary file beside the list.
  EXPECT_EQ(test::list_folder(user("applications")), Strings{"defaults.list"});
}

TEST_F(MimeAssociations, LaunchersAreAddedAndRemoved) {
  // A shell would split this name at the space and run what is in "$(data)", so the calls below
  // would go wrong wherever the path entered a command line unquoted.
  const std::string folder = test::path("odd \"$(data)\"");
  g_setenv("XDG_DATA_HOME", folder.c_str(), TRUE);
  EXPECT_EQ(ids("text/x"), Strings{});
  const auto first = add("text/x", "my/own tool", "true\nHidden=1");
  ASSERT_TRUE(first) << error.message();
  ASSERT_TRUE(add("text/x", "my/own tool", "true 2"));
  // The slash and the space become underscores in the file name, while Name keeps the text as
  // given. The line break in the command is written as the two characters "\n", so "Hidden=1"
  // stays part of Exec and does not become a key that hides the launcher.
  EXPECT_EQ(test::read_file(folder + "/applications/my_own_tool-usercreated.desktop"),
            "[Desktop Entry]\nEncoding=UTF-8\nType=Application\nNoDisplay=true\nName=my/own tool\n"
            "Exec=true\\nHidden=1\nMimeType=text/x\n");
  EXPECT_EQ(ids("text/x").size(), 2u);

  EXPECT_TRUE(kestro_vfs_mime_database_remove_application(database(), first.get(), error.out()));
  // The second launcher had the same name and so got the suffix "-1". Removing the first must
  // leave it alone.
  EXPECT_EQ(ids("text/x"), Strings{"my_own_tool-usercreated-1.desktop"});
  EXPECT_FALSE(kestro_vfs_mime_database_remove_application(database(), first.get(), error.out()));
  EXPECT_THAT(error.message(), testing::StartsWith("Failed to remove \""));

  // This launcher lies in the user's folder too, but add() did not make it, so removal is refused
  // and the file stays.
  const std::string installed = write_entry(folder + "/applications/own.desktop", "Exec=true");
  const auto application = kestro_vfs_mime_application_new_from_desktop_id("own.desktop");
  EXPECT_FALSE(kestro_vfs_mime_database_remove_application(database(), application.get(), error.out()));
  EXPECT_TRUE(test::exists(installed));
}

}  // namespace

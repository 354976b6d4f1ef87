// Real drags with the pointer: between two views, and from a source that plays another program.
#include "kestro/views/kestro-dnd.h"

#include <sys/stat.h>

#include "kestro/app/kestro-application.h"
#include "kestro/views/kestro-drop-target.h"
#include "kestro/views/kestro-link-file.h"
#include "support/dialogs.h"
#include "support/folder-view.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr GdkPoint kEmpty = test::FolderView::kEmptySpace;

// The parameter is a type's get_type function and not the type, so the type is asked for when a
// test runs and not while the tests are being registered.
class Dnd : public test::ViewTest, public testing::WithParamInterface<GType (*)()> {
 protected:
  Dnd() {
    test::write_file("from/a", "a");
    test::write_file("from/b", "b");
    test::make_folder("to/sub");
    target.emplace(GetParam()(), "to", 620);
  }

  // Presses on the point and moves 20 pixels each way with the button held, beyond GTK's usual
  // threshold for a drag. The flag dragging is raised by hand and lowered by drag-end, so a drag
  // that never starts makes release fail. The outcome is read inside drag-end, while the context
  // is still at hand.
  void pick_up(GtkWidget* source, GdkPoint point, const char* button = "1") {
    dragging = true;
    ended = glue::connect(source, "drag-end", [this](GdkDragContext* context) {
      dragging = false;
      succeeded = gdk_drag_drop_succeeded(context);
    });
    test::move_pointer(source, point.x, point.y);
    test::xdotool({"mousedown", button, "mousemove_relative", "20", "20"});
  }

  // The first motion only fetches the data.
  void hover(GdkPoint point) {
    // A point at x 300 gives motions at 302, 301 and 300. The positions differ because X reports
    // no motion for a pointer that stays where it is.
    for (const int offset : {2, 1, 0}) test::move_pointer(target->child(), point.x + offset, point.y);
  }

  void release(const char* button = "1") {
    test::xdotool({"mouseup", button});
    EXPECT_TRUE(test::run_until([this] { return !dragging; }));
  }

  // Drags from a window that offers the targets and answers with `reply`. Returns whether the drop succeeded.
  bool drop_foreign(const std::vector<const char*>& types,
                    const std::function<std::string(GdkDragContext*, GtkSelectionData*)>& reply,
                    const std::string& direct_save_name = "") {
    GtkWidget* source = gtk_event_box_new();
    std::vector<GtkTargetEntry> entries;
    for (const char* type : types) entries.push_back({const_cast<char*>(type), 0, 0});
    gtk_drag_source_set(source, GDK_BUTTON1_MASK, entries.data(), static_cast<int>(entries.size()),
                        GDK_ACTION_COPY);
    GtkWidget* window = test::show_in_window(source, 100, 100);
    // In the direct save protocol the source puts the bare file name into this property on its own
    // window, and the target replaces it by a full URI before asking for the data. For other
    // targets the property is set as well, with an empty name by default.
    glue::on(source, "drag-begin", [&](GdkDragContext* context) {
      gdk_property_change(context->source_window, gdk_atom_intern("XdndDirectSave0", FALSE),
                          gdk_atom_intern("text/plain", FALSE), 8, GDK_PROP_MODE_REPLACE,
                          reinterpret_cast<const guchar*>(direct_save_name.data()), direct_save_name.size());
    });
    glue::on(source, "drag-data-get", [&](GdkDragContext* context, GtkSelectionData* data) {
      kestro_selection_data_set_bytes(data, reply(context, data));
    });
    pick_up(source, {20, 20});
    hover(kEmpty);
    // The highlight has to be read before the button goes up, as the drop ends it. A drop counts
    // as successful if the view showed that it would take it and the source was then told that it
    // did.
    const bool accepted = target->view->state.drop_highlight;
    release();
    // The handlers refer to the arguments and to local variables, so the window and its source go
    // before those do.
    gtk_widget_destroy(window);
    return accepted && succeeded;
  }

  bool drop_foreign(const char* type, const std::function<std::string(GdkDragContext*)>& reply,
                    const std::string& direct_save_name = "") {
    return drop_foreign(
        {type}, [&](GdkDragContext* context, GtkSelectionData*) { return reply(context); }, direct_save_name);
  }

  bool drop_foreign(const char* type, const std::string& data) {
    return drop_foreign(type, [&](GdkDragContext*) { return data; });
  }

  static int double_click_distance(GtkWidget* widget) {
    return glue::get_property<int>(gtk_widget_get_settings(widget), "gtk-double-click-distance");
  }

  // Meant for use inside the reply, when the property already holds the target's URI. The owner
  // made by glue::own lives to the end of the return statement, by when the string has copied the
  // bytes.
  static std::string direct_save_uri(GdkDragContext* context) {
    guchar* data = nullptr;
    int length = 0;
    gdk_property_get(context->source_window, gdk_atom_intern("XdndDirectSave0", FALSE),
                     gdk_atom_intern("text/plain", FALSE), 0, 1024, FALSE, nullptr, nullptr, &length, &data);
    return {reinterpret_cast<char*>(glue::own(data).get()), static_cast<size_t>(length)};
  }

  glue::Ref<KestroApplication> application = kestro_application_get();
  std::optional<test::FolderView> target;
  bool dragging = false;
  bool succeeded = false;
  glue::Connection ended;
};

INSTANTIATE_TEST_SUITE_P(Views, Dnd, testing::Values(kestro_icon_view_get_type, kestro_details_view_get_type),
                         [](const auto& info) { return info.index == 0 ? "Icons" : "Details"; });

TEST_P(Dnd, FilesGoWhereAndHowTheDragShowed) {
  const test::FolderView source(GetParam()(), "from");
  const auto& marks = target->view->state;
  const auto marked_file = [&] {
    return glue::get_property<KestroFile*>(marks.icon_renderer.get(), "drop-file");
  };

  source.select({"from/a", "from/b"});
  pick_up(source.child(), source.point_of("from/a"));
  // Control goes down once the drag is under way; held during the press, it would change the
  // selection instead.
  test::xdotool({"keydown", "ctrl"});
  hover(kEmpty);
  EXPECT_TRUE(marks.drop_highlight);
  release();
  test::xdotool({"keyup", "ctrl"});
  EXPECT_TRUE(test::run_until([&] { return target->selection().size() == 2; }));
  EXPECT_THAT(test::list_folder("from"), ElementsAre("a", "b")) << "Control copies";

  // With the selection cleared, the drag takes b alone. No modifier is held, and the file is
  // moved.
  source.select({});
  pick_up(source.child(), source.point_of("from/b"));
  hover(target->point_of("to/sub"));
  EXPECT_EQ(test::file_object("to/sub"), marked_file());
  EXPECT_FALSE(marks.drop_highlight);
  release();
  EXPECT_TRUE(test::run_until([] { return test::exists("to/sub/b") && !test::exists("from/b"); }));
  EXPECT_EQ(marked_file(), nullptr);
}

TEST_P(Dnd, TheRightButtonAsksFirst) {
  g_object_set(preferences.get(), "mouseup-menu", TRUE, nullptr);
  const test::FolderView source(GetParam()(), "from");
  // Cancel comes first: the list at the start of the second round shows that it left the folder as
  // it was. The handler is installed before the release that opens the menu, and answer turning
  // false shows that the menu came up.
  for (const char* choice : {"Cancel", "Link here"}) {
    EXPECT_THAT(test::list_folder("to"), ElementsAre("sub"));
    pick_up(source.child(), source.point_of("from/a"), "3");
    hover(kEmpty);
    const auto answer = test::on_menu([&](GtkWidget* menu) { test::choose(menu, choice); });
    release("3");
    EXPECT_FALSE(answer);
  }
  EXPECT_TRUE(test::run_until([] { return g_file_test("to/a", G_FILE_TEST_IS_SYMLINK); }));
}

TEST_P(Dnd, ADropOnAProgramRunsItWithTheFiles) {
  test::write_file("to/run.sh", "#!/bin/sh\necho \"$1\" >" + test::quote(test::path("ran")) + "\n", 0755);
  ASSERT_TRUE(test::run_until([&] { return target->rows() == 2; }));
  const test::FolderView source(GetParam()(), "from");
  pick_up(source.child(), source.point_of("from/a"));
  hover(target->point_of("to/run.sh"));
  release();
  EXPECT_TRUE(test::run_until([] { return test::read_file("ran") == test::path("from/a") + "\n"; }));

  // This launcher would run the script with launcher as its first argument. It is written without
  // the executable mode that the script has, and the drop brings up a message instead; ran still
  // holds the path from the first drop.
  test::write_file("to/run.desktop",
                   "[Desktop Entry]\nExec=" + test::quote(test::path("to/run.sh")) + " launcher\n");
  ASSERT_TRUE(test::run_until([&] { return target->rows() == 3; }));
  // Where the first drag began, and as soon, a press would be the second click of a double click, which opens
  // the file rather than drag it.
  const GdkPoint first = source.point_of("from/a");
  pick_up(source.child(), {first.x + double_click_distance(source.child()) + 1, first.y});
  hover(target->point_of("to/run.desktop"));
  EXPECT_THAT(test::message_from([&] { release(); }), HasSubstr("\"run.desktop\""));
  test::settle();
  EXPECT_EQ(test::read_file("ran"), test::path("from/a") + "\n");
}

TEST_P(Dnd, DirectSaveIsToldAPlaceInsideTheFolder) {
  std::string told;
  const auto save = [&](GdkDragContext* context) {
    told = direct_save_uri(context);
    test::write_file("to/new file");
    return "S";
  };
  EXPECT_TRUE(drop_foreign("XdndDirectSave0", save, "new file"));
  EXPECT_EQ(told, test::uri(test::path("to/new file")));
  EXPECT_EQ(target->rows(), 2);

  // A name in use is never handed over: the next free one is, numbered before the extension.
  test::write_file("to/report.txt", "mine");
  // With report.txt and report0.txt taken, report1.txt is next. A name without an extension gets
  // its number at the end, so new file becomes new file0.
  test::write_file("to/report0.txt", "mine too");
  const std::pair<const char*, const char*> taken[] = {{"report.txt", "to/report1.txt"},
                                                       {"new file", "to/new file0"}};
  for (const auto& [name, place] : taken) {
    EXPECT_TRUE(drop_foreign(
        "XdndDirectSave0",
        [&](GdkDragContext* context) {
          told = direct_save_uri(context);
          return "S";
        },
        name));
    EXPECT_EQ(told, test::uri(test::path(place)));
  }
  EXPECT_EQ(test::read_file("to/report.txt"), "mine");

  // Success takes exactly one S; an empty reply or a doubled S is a failure like F and E.
  for (const char* reply : {"F", "E", "", "SS"})
    EXPECT_FALSE(drop_foreign(
        "XdndDirectSave0", [reply](GdkDragContext*) { return reply; }, "name"))
        << reply;

  told.clear();
  // Such a name is turned down before the source is asked for data, so save does not run and told
  // stays empty.
  for (const char* name : {"..", "../out"}) {
    EXPECT_THAT(test::message_from([&] { drop_foreign("XdndDirectSave0", save, name); }),
                HasSubstr("Invalid filename provided by XDS drag site"));
  }
  EXPECT_EQ(told, "");

  // A name that the folder cannot hold says why, rather than that it is taken.
  const std::string message =
      test::message_from([&] { drop_foreign("XdndDirectSave0", save, std::string(300, 'n')); });
  EXPECT_THAT(message, HasSubstr("File name too long"));
  EXPECT_THAT(message, testing::Not(HasSubstr("already exists")));
  EXPECT_EQ(told, "");
}

TEST_P(Dnd, UrlsBecomeLinksAndGarbageNothing) {
  EXPECT_FALSE(drop_foreign("text/uri-list", "\xff\x01 junk"));
  EXPECT_FALSE(drop_foreign("_NETSCAPE_URL", "one line"));
  EXPECT_THAT(test::list_folder("to"), ElementsAre("sub"));

  EXPECT_TRUE(drop_foreign("_NETSCAPE_URL", "http://example.org/\nDocs"));
  EXPECT_THAT(test::read_file("to/Docs.desktop"), HasSubstr("URL=http://example.org/\n"));
  struct stat status {};
  ASSERT_EQ(stat("to/Docs.desktop", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u) << "another program chose what it opens";

  // A title and a place of the other program's choosing must not make a launcher of a local program.
  const std::string payload = test::write_file("bin/payload", "#!/bin/sh\ntouch pwned\n", 0755);
  // A web address is linked above, but a local program is refused however it is written: as a URI,
  // as a bare path, through the trash, or with the scheme in capitals.
  for (const std::string& url :
       {"file://" + payload, payload, std::string("trash:///payload"), "FILE://" + payload})
    EXPECT_FALSE(drop_foreign("_NETSCAPE_URL", url + "\nHoliday photos")) << url;
  EXPECT_THAT(test::list_folder("to"), ElementsAre("Docs.desktop", "sub"));

  test::make_folder("gone");
  target->open("gone");
  test::settle();  // a new folder may store new column widths, and those must not meet the limit
  // The link does not fit into 10 bytes, so writing it fails. The folder must end up empty, with
  // no cut-off file left behind, and the limit is lifted before anything else is written.
  test::limit_file_size(10);
  EXPECT_THAT(test::message_from([&] { drop_foreign("_NETSCAPE_URL", "http://x/\nX"); }),
              HasSubstr("Failed to create a link for the URL \"http://x/\""));
  test::limit_file_size(-1);
  EXPECT_THAT(test::list_folder("gone"), IsEmpty());

  target->open("trash:///");
  EXPECT_FALSE(drop_foreign("_NETSCAPE_URL", "http://x/\nX"));
}

// A web browser offers its links as a URI list first.
TEST_P(Dnd, LinksFromABrowserBecomeLinkFiles) {
  // The reply keeps its own copy of the list, as it is used after this function has returned. The
  // names below come from the URIs and not from the title A page, which shows which of the two
  // targets was taken.
  const auto browser = [](const std::string& uris) {
    return [uris](GdkDragContext*, GtkSelectionData* data) {
      const bool uri_list = gtk_selection_data_get_target(data) == gdk_atom_intern("text/uri-list", FALSE);
      return uri_list ? uris : "https://example.org/a%20page.html\nA page";
    };
  };
  EXPECT_TRUE(drop_foreign({"text/uri-list", "_NETSCAPE_URL"},
                           browser("https://example.org/a%20page.html\r\nhttps://example.org/\r\n")));
  // The name is the decoded last part of the path, or the host when the path has none:
  // a%20page.html gives a page.html, and the bare site gives example.org.
  EXPECT_THAT(test::list_folder("to"), ElementsAre("a page.html.desktop", "example.org.desktop", "sub"));
  EXPECT_THAT(
      test::read_file("to/a page.html.desktop"),
      testing::AllOf(HasSubstr("Name=a page.html\n"), HasSubstr("URL=https://example.org/a%20page.html\n")));

  EXPECT_FALSE(drop_foreign({"text/uri-list"}, browser("https://example.org/\r\nfile:///etc/passwd\r\n")));
  target->open("trash:///");
  EXPECT_FALSE(drop_foreign({"text/uri-list"}, browser("https://example.org/\r\n")));
}

TEST_P(Dnd, HoveringNearTheEdgeScrolls) {
  for (int i = 0; i < 200; ++i) test::write_file(glue::format("many/%d", i));
  target->open("many");
  const test::FolderView source(GetParam()(), "from");
  pick_up(source.child(), source.point_of("from/a"));
  hover({300, 390});
  GtkAdjustment* scrolled = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(target->widget()));
  EXPECT_TRUE(test::run_until([&] { return gtk_adjustment_get_value(scrolled) > 100; }));
  // The drag goes on without its target, and release still has to see drag-end.
  target.reset();  // in the middle of the drag
  test::move_pointer(source.child(), kEmpty.x, kEmpty.y);
  release();
}

TEST(DropScroll, GrowsTowardsTheEdges) {
  // The results fit twice the distance past a margin of 40 at either end: (10 - 40) * 2 = -60 and
  // (400 - 360) * 2 = 80, with 0 at 40, 200 and 360.
  for (const auto& [position, step] : {std::pair{10, -60}, {40, 0}, {200, 0}, {360, 0}, {400, 80}})
    EXPECT_EQ(kestro_drop_target_scroll_step(position, 400), step) << position;
}

TEST(LinkFile, NeverReplacesAFileNorLeavesTheFolder) {
  test::write_file("d/Docs.desktop", "kept");
  // Docs0.desktop leads to a file that does not exist. Writing through it would create outside
  // beside d, so the link counts as a name in use and Docs ends up as Docs1.desktop.
  test::make_link("d/Docs0.desktop", "../outside");
  for (const char* title : {"Docs", "../x", ".", ""})
    EXPECT_TRUE(kestro_link_file_create({"a://b", title}, test::path("d"))) << title;

  EXPECT_THAT(test::list_folder(""), ElementsAre("d"));
  EXPECT_THAT(test::list_folder("d"), ElementsAre("Docs.desktop", "Docs0.desktop", "Docs1.desktop",
                                                  "_._x.desktop", "_.desktop", "a:__b.desktop"));
  EXPECT_EQ(test::read_file("d/Docs.desktop"), "kept");
  EXPECT_THAT(test::read_file("d/_._x.desktop"),
              HasSubstr("[Desktop Entry]\nVersion=1.0\nEncoding=UTF-8\nType=Link\nName=../x\n"
                        "Icon=gnome-fs-bookmark\nURL=a://b\n"));
}

TEST(LinkFile, GoesToTheEditorWhenThereIsOne) {
  // The script writes its arguments to a relative path and they turn up in d, so the editor is
  // started inside the target folder.
  test::write_file("bin/qel-desktop-item-edit", "#!/bin/sh\necho \"$@\" >arguments\n", 0755);
  g_setenv("PATH", test::path("bin").c_str(), TRUE);
  const std::string folder = test::make_folder("d");
  EXPECT_TRUE(kestro_link_file_create({"a://b", "B"}, folder));
  EXPECT_TRUE(test::run_until([&] {
    return test::read_file("d/arguments") == "--type=Link --url a://b --name B --create-new " + folder + "\n";
  }));
}

}  // namespace

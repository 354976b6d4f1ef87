/*
 * Checks helpers of the file model against known results: dates as text and back, URI detection,
 * menus that run until closed, stock icons and built-in images. The date tests change the time
 * zone of the whole process, so each sets the one it needs. The menu tests hold their menu through
 * a weak reference, which does not keep it alive and so turns empty once the run has freed it.
 * Whatever must happen during a run is arranged before it, since kestro_gtk_menu_run blocks until
 * the menu is done.
 */
#include "kestro/model/kestro-util.h"

#include "kestro/model/kestro-builtin-images.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/model/kestro-stock.h"
#include "support/support.h"

namespace {

void use_time_zone(const std::string& zone) {
  g_setenv("TZ", zone.c_str(), true);
  // The C library keeps its own parsed copy of TZ; without tzset a function such as localtime_r
  // may go on with the former zone.
  tzset();
}

TEST(Util, DatesAreToldRelativeToToday) {
  // A zone in which it is about noon, so that no day ends during the test.
  const time_t now = time(nullptr);
  // TZ offsets count westwards and are subtracted from UTC: at 20 h UTC the zone is AAA8 and at 3
  // h it is AAA-9, and both make it 12 h.
  use_time_zone(glue::format("AAA%d", static_cast<int>(now / 3600 % 24) - 12));
  const auto ago = [&](int days) { return now - days * 24 * 60 * 60; };
  // Six days back is the last day told by its weekday, as at seven the name would equal today's. A
  // time in the future, here -1, gets its date too.
  const std::tuple<int, KestroDateStyle, const char*> kCases[]{
      {0, KESTRO_DATE_STYLE_SIMPLE, "Today"},     {0, KESTRO_DATE_STYLE_SHORT, "Today at %X"},
      {1, KESTRO_DATE_STYLE_SIMPLE, "Yesterday"}, {6, KESTRO_DATE_STYLE_SHORT, "%A at %X"},
      {7, KESTRO_DATE_STYLE_SIMPLE, "%x"},        {-1, KESTRO_DATE_STYLE_SHORT, "%x at %X"},
      {0, KESTRO_DATE_STYLE_LONG, "%c"},          {0, KESTRO_DATE_STYLE_ISO, "%F %T"}};
  for (const auto& [days, style, format] : kCases) {
    const time_t then = ago(days);
    char expected[100];
    strftime(expected, sizeof expected, format, localtime(&then));
    EXPECT_EQ(kestro_util_humanize_file_time(then, style), expected);
  }
  EXPECT_EQ(kestro_util_humanize_file_time(0, KESTRO_DATE_STYLE_ISO), "Unknown");
  // The year of this time does not fit the int in struct tm, so there are no date fields to
  // format.
  EXPECT_EQ(kestro_util_humanize_file_time(G_MAXINT64, KESTRO_DATE_STYLE_SIMPLE), "Unknown");
}

TEST(Util, TimeStampsAreLocalAlsoInSummer) {
  use_time_zone("CET-1CEST,M3.5.0,M10.5.0/3");
  // Winter time is one hour ahead of UTC and summer time two, so 01:00 in January and 02:00 in
  // July are both midnight UTC.
  EXPECT_EQ(kestro_util_time_from_rfc3339("1970-01-02T01:00:00"), 86400);
  EXPECT_EQ(kestro_util_time_from_rfc3339("2020-07-01T02:00:00"), 1593561600);
  EXPECT_EQ(kestro_util_time_from_rfc3339("1 July 2020"), 0);
}

TEST(Util, AUriStartsWithAScheme) {
  for (const char* text : {"trash:", "svn+ssh://host", "a1.b-c:x"})
    EXPECT_TRUE(kestro_util_looks_like_an_uri(text)) << text;
  // In turn: empty, a slash before the colon, a digit in first place, no colon, a space before the
  // colon.
  for (const char* text : {"", "/a:b", "1a:b", "name", "a b:c"})
    EXPECT_FALSE(kestro_util_looks_like_an_uri(text)) << text;
}

GtkMenu* new_menu() {
  GtkWidget* menu = gtk_menu_new();
  gtk_container_add(GTK_CONTAINER(menu), gtk_menu_item_new_with_label("Item"));
  // For a menu this shows the items but not the menu itself, which stays unmapped until it is
  // popped up. The tests wait for that mapping.
  gtk_widget_show_all(menu);
  return GTK_MENU(menu);
}

TEST(MenuRun, LastsUntilTheMenuClosesAndThenFreesIt) {
  test::start_display();
  const glue::Weak<GtkMenu> menu(new_menu());
  bool shown = false;
  const auto closer = test::when([&] { return gtk_widget_get_mapped(GTK_WIDGET(menu.get())); },
                                 [&] {
                                   shown = true;
                                   gtk_menu_shell_cancel(GTK_MENU_SHELL(menu.get()));
                                 });
  kestro_gtk_menu_run(menu.get(), nullptr, nullptr, nullptr, 0, GDK_CURRENT_TIME);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(menu);
}

TEST(MenuRun, EndsWhenTheWindowOfItsWidgetGoes) {
  test::start_display();
  GtkWidget* button = gtk_button_new();
  const glue::Weak<GtkWidget> window(test::show_in_window(button, 100, 100));
  const glue::Weak<GtkMenu> menu(new_menu());
  const auto closer = test::when([&] { return gtk_widget_get_mapped(GTK_WIDGET(menu.get())); },
                                 [&] { gtk_widget_destroy(window.get()); });
  // Without this second watch a menu that outlived its window would block the test for good; now
  // it is reported and closed.
  const auto stuck =
      test::when([&] { return !window && menu && gtk_widget_get_mapped(GTK_WIDGET(menu.get())); },
                 [&] {
                   ADD_FAILURE() << "The menu stayed up without its window";
                   gtk_menu_shell_cancel(GTK_MENU_SHELL(menu.get()));
                 });
  kestro_gtk_menu_run(menu.get(), button, nullptr, nullptr, 0, GDK_CURRENT_TIME);
  EXPECT_FALSE(window);
  EXPECT_FALSE(menu);
}

TEST(MenuRun, ReturnsWhenAnotherProgramHoldsThePointer) {
  test::start_display();
  // A second connection counts as another client of the display, so its grab keeps the menu from
  // getting the pointer.
  GdkDisplay* other = gdk_display_open(gdk_display_get_name(gdk_display_get_default()));
  GdkWindow* root = gdk_screen_get_root_window(gdk_display_get_default_screen(other));
  ASSERT_EQ(gdk_pointer_grab(root, false, GDK_BUTTON_PRESS_MASK, nullptr, nullptr, GDK_CURRENT_TIME),
            GDK_GRAB_SUCCESS);
  const glue::Weak<GtkMenu> menu(new_menu());
  kestro_gtk_menu_run(menu.get(), nullptr, nullptr, nullptr, 0, GDK_CURRENT_TIME);
  EXPECT_FALSE(menu);
}

TEST(Stock, IdsExistOnlyWithAnIconBehindThem) {
  test::start_display();
  // With no theme folders left, only icons that come with GTK or the program can be found. This
  // must precede the init, which looks for them.
  gtk_icon_theme_set_search_path(gtk_icon_theme_get_default(), nullptr, 0);
  kestro_stock_init();
  EXPECT_TRUE(gtk_icon_factory_lookup_default(KESTRO_STOCK_HOME));  // GTK carries its successor
  EXPECT_FALSE(gtk_icon_factory_lookup_default(KESTRO_STOCK_VIDEOS));
  EXPECT_TRUE(gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), "Ostranel"));
}

TEST(BuiltinImages, EachNameGivesItsOwnImage) {
  const std::pair<KestroBuiltinImage, const char*> kImages[]{
      {KESTRO_BUILTIN_IMAGE_ABOUT_LOGO, "about-logo"},
      {KESTRO_BUILTIN_IMAGE_FALLBACK_ICON, "fallback-icon"},
      {KESTRO_BUILTIN_IMAGE_PROGRAM_ICON, "program-icon"},
      {KESTRO_BUILTIN_IMAGE_THROBBER, "throbber"},
      {KESTRO_BUILTIN_IMAGE_THUMBNAIL_FRAME, "thumbnail-frame"}};
  const auto pixels = [](const glue::Ref<GdkPixbuf>& image) {
    return std::string(reinterpret_cast<const char*>(gdk_pixbuf_read_pixels(image.get())),
                       gdk_pixbuf_get_byte_length(image.get()));
  };
  for (const auto& [image, name] : kImages) {
    const std::string file = test::source_path(glue::format("data/images/%s.png", name));
    // Comparing inside EXPECT_TRUE keeps raw pixel data out of a failure message.
    EXPECT_TRUE(pixels(kestro_builtin_image_load(image)) ==
                pixels(glue::adopt(gdk_pixbuf_new_from_file(file.c_str(), nullptr))))
        << name;
  }
}

}  // namespace

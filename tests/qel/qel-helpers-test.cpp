/*
 * Tests the small helpers: string and date formatting, MD5 text, checked allocation, icon names,
 * icon factories, radio actions and grabs. The string, digest and allocation tests compare plain
 * results, while the others drive real GTK objects and read back their state. The tests that touch
 * icon themes or windows call test::start_display first. Tests that provoke warnings hold a
 * test::ExpectedLog while they do so.
 */
#include "qel/qel-gtk-extensions.h"
#include "qel/qel-icon-names.h"
#include "qel/qel-md5.h"
#include "qel/qel-string.h"
#include "qel/qel-utils.h"
#include "support/support.h"

namespace {

TEST(Strings, HelpersStopAtTheEndOfTheirInput) {
  // The scan goes from left to right without overlap: the first two letters become b and the last
  // one is left over, giving "ba".
  EXPECT_EQ(qel_str_replace("aaa", "aa", "b"), "ba");
  EXPECT_EQ(qel_str_replace("aaa", "", "b"), "aaa");
  // A single underscore disappears and a doubled one leaves one, as in GTK mnemonics.
  EXPECT_EQ(qel_str_elide_underscores("_a__b_"), "a_b");
  const std::vector<const char*> strings{"a", "b", nullptr};
  // The limit of 9 lies past the end, so the copy has to stop at the null entry; the next call
  // stops at its limit of 1 instead.
  EXPECT_THAT(qel_strndupv(strings.data(), 9), testing::ElementsAre("a", "b"));
  EXPECT_THAT(qel_strndupv(strings.data(), 1), testing::ElementsAre("a"));
}

TEST(Strings, StrftimePadsOnRequest) {
  // tm counts years from 1900 and days of the year from 0, so 124 prints as 24 and 6 as day 7. The
  // fields left out are 0, which means January and hour 0.
  const tm date{.tm_mday = 5, .tm_year = 124, .tm_yday = 6};
  EXPECT_EQ(qel_strdup_strftime("%d|%-d|%_d|%-j|%Ey|%%|%-H", &date), "05|5| 5|07|24|%|0");

  const test::ExpectedLog log("qel_strdup_strftime");
  // These formats break off early or use something the helper rejects. Each still yields usable
  // text, and the five together log five messages.
  for (auto [format, text] :
       {std::pair{"a%", "a%"}, {"a%-", "a%"}, {"a%E", "a"}, {"%e", " 5"}, {"%-b", "Jan"}})
    EXPECT_EQ(qel_strdup_strftime(format, &date), text) << format;
  EXPECT_EQ(log.count(), 5);
}

TEST(Md5, ConvertsBetweenDigestAndText) {
  const auto digest = qel_str_get_md5_digest("abc");
  ASSERT_TRUE(digest);
  EXPECT_EQ(qel_md5_digest_to_str(&*digest), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_FALSE(qel_md5_str_to_digest("z00150983cd24fb0d6963f7d28e17f72"));
}

TEST(Allocation, AnOverflowingSizeIsFatal) {
  EXPECT_EQ(qel_malloc_n(0, G_MAXSIZE), nullptr);
  // The product is 4295032832, just past 2^32; kept in 32 bits it would shrink to 65536 and pass
  // for a small request.
  EXPECT_DEATH(qel_malloc_n(65536, 65537), "65537 objects of size 65536");
}

TEST(IconNames, TheLegacyNameWinsOnlyWhereTheThemeHasIt) {
  test::start_display();
  const std::pair<const char*, const char*> cases[] = {
      {"gnome-fs-directory", "folder"},
      {"gnome-fs-trash-full", "user-trash-full"},
      {"gnome-dev-disc-dvdrw", "media-optical"},
      {"emblem-noread", "emblem-unreadable"},
      {"edit-copy", "edit-copy"},
      {"gnome-mime-application-x-unheard-of", nullptr},
  };
  // EXPECT_STREQ also accepts two null pointers, which covers the name that has no successor.
  for (const auto& [name, found] : cases) EXPECT_STREQ(qel_icon_name_lookup(nullptr, name), found);

  const auto icon = qel_icon_name_load(nullptr, "gnome-fs-home", 16);
  ASSERT_TRUE(icon);
  // From here on the theme itself has the old name, so the same lookup that gave "folder" above
  // must now return the name unchanged.
  gtk_icon_theme_add_builtin_icon("gnome-fs-directory", 16, icon.get());
  EXPECT_STREQ(qel_icon_name_lookup(nullptr, "gnome-fs-directory"), "gnome-fs-directory");
}

// The bytes of the picture that the stock id of the factory stands for, at that size.
std::string rendered(GtkIconFactory* factory, const char* stock_id, GtkIconSize size) {
  const auto image = glue::adopt(gtk_icon_set_render_icon(gtk_icon_factory_lookup(factory, stock_id),
                                                          gtk_widget_get_default_style(), GTK_TEXT_DIR_NONE,
                                                          GTK_STATE_NORMAL, size, nullptr, nullptr));
  // An icon that fails to render gives an empty string, where the caller's comparison can report
  // it, instead of a null pixbuf being read.
  if (!image) return {};
  const int height = gdk_pixbuf_get_height(image.get());
  // The size goes in front so that two pictures with equal bytes but different shapes still
  // compare as different.
  return glue::format("%dx%d ", gdk_pixbuf_get_width(image.get()), height) +
         std::string(reinterpret_cast<const char*>(gdk_pixbuf_get_pixels(image.get())),
                     gdk_pixbuf_get_rowstride(image.get()) * height);
}

TEST(IconFactory, AnIconIsAFileOrTheNameThatTheThemeHas) {
  test::start_display();
  const auto red = glue::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 3, 2));
  gdk_pixbuf_fill(red.get(), 0xff0000ff);
  const std::string file_name = test::path("red.png");
  ASSERT_TRUE(gdk_pixbuf_save(red.get(), file_name.c_str(), "png", nullptr, nullptr));

  const auto factory = glue::adopt(gtk_icon_factory_new());
  qel_gtk_icon_factory_add_icon(factory.get(), "from-file", file_name.c_str());
  qel_gtk_icon_factory_add_icon(factory.get(), "legacy", "gnome-fs-directory");
  qel_gtk_icon_factory_add_icon(factory.get(), "current", "folder");

  // Size -1 asks GTK for the source unscaled. The expected text has four characters for "3x2 " and
  // four bytes for one red pixel, and the length 8 is spelled out because the literal contains
  // zero bytes.
  EXPECT_THAT(rendered(factory.get(), "from-file", static_cast<GtkIconSize>(-1)),
              testing::StartsWith(std::string("3x2 \xff\0\0\xff", 8)));
  // The theme lacks the legacy name: GTK would warn if that were asked for.
  EXPECT_EQ(rendered(factory.get(), "legacy", GTK_ICON_SIZE_MENU),
            rendered(factory.get(), "current", GTK_ICON_SIZE_MENU));
}

TEST(RadioAction, ActivatesByValue) {
  const auto group = glue::adopt(gtk_action_group_new("group"));
  const GtkRadioActionEntry entries[] = {{.name = "one", .value = 1}, {.name = "two", .value = 2}};
  gtk_action_group_add_radio_actions(group.get(), entries, 2, 1, nullptr, nullptr);
  auto* one = GTK_RADIO_ACTION(gtk_action_group_get_action(group.get(), "one"));
  // The call goes to "one" although "two" has the value 2: any member can stand for its whole
  // group.
  qel_gtk_radio_action_set_current_value(one, 2);
  EXPECT_EQ(gtk_radio_action_get_current_value(one), 2);
}

TEST(RadioAction, AValueThatNoneHasLeavesAllUncheckedAndEachStillChoosable) {
  const auto group = glue::adopt(gtk_action_group_new("group"));
  const GtkRadioActionEntry entries[] = {{.name = "one", .value = 1}, {.name = "two", .value = 2}};
  gtk_action_group_add_radio_actions(group.get(), entries, 2, 1, nullptr, nullptr);
  auto* one = GTK_RADIO_ACTION(gtk_action_group_get_action(group.get(), "one"));
  auto* two = GTK_RADIO_ACTION(gtk_action_group_get_action(group.get(), "two"));
  std::vector<int> chosen;
  const auto changed = glue::connect(one, "changed", [&](GtkRadioAction* current) {
    chosen.push_back(gtk_radio_action_get_current_value(current));
  });

  // Each action takes a turn as the checked one, because GTK treats activating the action that is
  // already current differently from activating another.
  for (GtkRadioAction* checked : {one, two}) {
    gtk_toggle_action_set_active(GTK_TOGGLE_ACTION(checked), TRUE);
    // Neither action has the value 7, so both must end up unchecked while the group still reports
    // 7.
    qel_gtk_radio_action_set_current_value(two, 7);
    EXPECT_FALSE(gtk_toggle_action_get_active(GTK_TOGGLE_ACTION(one)));
    EXPECT_FALSE(gtk_toggle_action_get_active(GTK_TOGGLE_ACTION(two)));
    EXPECT_EQ(gtk_radio_action_get_current_value(one), 7);

    // The steps above may emit "changed" too; clearing leaves just what the activation causes,
    // which must be a single signal.
    chosen.clear();
    gtk_action_activate(GTK_ACTION(checked));
    EXPECT_TRUE(gtk_toggle_action_get_active(GTK_TOGGLE_ACTION(checked)));
    EXPECT_EQ(chosen, std::vector{gtk_radio_action_get_current_value(checked)});
  }
  // The stand-in is made once for the group, however often it is needed.
  EXPECT_EQ(g_slist_length(gtk_radio_action_get_group(one)), 3u);

  // Each member is still checked by its value, also the one that was given.
  for (GtkRadioAction* member : {one, two}) {
    qel_gtk_radio_action_set_current_value(one, glue::get_property<int>(member, "value"));
    EXPECT_TRUE(gtk_toggle_action_get_active(GTK_TOGGLE_ACTION(member)));
  }
}

// GTK would end the grab of a widget that leaves its window only in the group that the widget is in
// afterwards, and the window's group would keep pointing to the widget after it is gone.
TEST(Grabs, AWidgetThatLeavesItsWindowLeavesNoGrabBehind) {
  test::start_display();
  qel_gtk_guard_grabs();
  const struct {
    const char* how;
    std::function<void(GtkWidget* box, GtkWidget* button)> take_out;
  } cases[] = {
      {"destroyed", [](GtkWidget*, GtkWidget* button) { gtk_widget_destroy(button); }},
      {"inside a destroyed container", [](GtkWidget* box, GtkWidget*) { gtk_widget_destroy(box); }},
      {"removed and kept",
       [](GtkWidget* box, GtkWidget* button) {
         gtk_container_remove(GTK_CONTAINER(gtk_widget_get_parent(box)), box);
         EXPECT_FALSE(gtk_widget_has_grab(button));
       }},
  };
  for (const auto& each : cases) {
    // GTK owns a toplevel window's first reference, so the test takes one of its own to keep the
    // pointer valid through the destroy at the end of the round.
    const auto window = glue::retain(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    const auto group = glue::adopt(gtk_window_group_new());
    // A group of its own gives the window a separate grab list, which the test can read directly.
    gtk_window_group_add_window(group.get(), GTK_WINDOW(window.get()));
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window.get()), box);
    const auto button = glue::retain(gtk_button_new());
    gtk_container_add(GTK_CONTAINER(box), button.get());
    // Without this reference, taking the box out of the window would free it, and "removed and
    // kept" would turn into the destroyed case.
    const auto kept = glue::retain(box);
    gtk_widget_show_all(window.get());
    gtk_grab_add(button.get());

    each.take_out(box, button.get());
    EXPECT_EQ(g_slist_length(group->grabs), 0u) << each.how;
    gtk_widget_destroy(window.get());
  }
}

}  // namespace

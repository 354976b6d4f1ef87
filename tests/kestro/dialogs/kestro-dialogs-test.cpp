#include "kestro/dialogs/kestro-dialogs.h"

#include "kestro-vfs/system/extra-prefix.h"
#include "kestro/dialogs/kestro-create-dialog.h"
#include "support/dialogs.h"
#include "support/folder-view.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using SharedDialogs = test::ViewTest;
using namespace std::string_literals;

std::vector<std::string> texts(GtkWidget* box) {
  return {glue::get_property<std::string>(box, "text"),
          glue::get_property<std::string>(box, "secondary-text")};
}

std::string selected_text(GtkWidget* dialog) {
  GtkEditable* entry = GTK_EDITABLE(test::first_entry(dialog));
  int start = 0;
  int end = 0;
  gtk_editable_get_selection_bounds(entry, &start, &end);
  return glue::take_string(gtk_editable_get_chars(entry, start, end));
}

TEST_F(SharedDialogs, JobMessagesSplitIntoTwoTexts) {
  const struct {
    bool question;
    const char *message, *primary, *secondary;
  } cases[] = {{true, "Cannot copy:  permission: denied", "Cannot copy.", "permission: denied"},
               {true, "It exists.\n\nOverwrite?", "It exists.", "Overwrite?"},
               {true, "100%s \xff", "100%s \uFFFD", ""},
               {false, "Failed: no room", "Failed.", "no room."},
               {false, "Failed: no room.", "Failed.", "no room."},
               {false, ": odd", ": odd", ""}};
  for (const auto& row : cases) {
    const auto reader = test::on_dialog([&](GtkWidget* box) {
      EXPECT_THAT(texts(box), ElementsAre(row.primary, row.secondary));
      gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_DELETE_EVENT);
    });
    if (row.question)
      EXPECT_EQ(kestro_dialogs_show_job_ask(nullptr, row.message, KESTRO_VFS_JOB_RESPONSE_YES),
                KESTRO_VFS_JOB_RESPONSE_CANCEL);
    else
      kestro_dialogs_show_job_error(nullptr,
                                    glue::own(g_error_new_literal(G_FILE_ERROR, 0, row.message)).get());
  }
}

TEST_F(SharedDialogs, AJobQuestionOffersTheAllowedAnswersWithTheLastAsDefault) {
  const auto answer = test::on_dialog([](GtkWidget* box) {
    EXPECT_EQ(test::visible_text(gtk_dialog_get_action_area(GTK_DIALOG(box))), "Yes\nNo\nCancel")
        << "from the right";
    gtk_window_activate_default(GTK_WINDOW(box));
  });
  EXPECT_EQ(kestro_dialogs_show_job_ask(
                nullptr, "Sure?",
                KESTRO_VFS_JOB_RESPONSE_YES | KESTRO_VFS_JOB_RESPONSE_NO | KESTRO_VFS_JOB_RESPONSE_CANCEL),
            KESTRO_VFS_JOB_RESPONSE_YES);
}

TEST_F(SharedDialogs, TheReplaceQuestionComparesBothFiles) {
  const auto existing = test::vfs_info(test::write_file("to/a_b", "1"));
  const auto source = test::vfs_info(test::write_file("from/a_b", "12345"));
  for (const auto& [button, response] : {std::pair{"Skip", KESTRO_VFS_JOB_RESPONSE_NO},
                                         {"Replace All", KESTRO_VFS_JOB_RESPONSE_YES_ALL},
                                         {"Cancel", KESTRO_VFS_JOB_RESPONSE_CANCEL}}) {
    const auto answer = test::on_dialog([button = button](GtkWidget* dialog) {
      EXPECT_THAT(test::visible_text(dialog), AllOf(HasSubstr("already contains a file \"a_b\"."),
                                                    HasSubstr("Size: 5 B\nModified: Today"),
                                                    HasSubstr("Size: 1 B\n"), Not(HasSubstr("|"))));
      test::press_button(dialog, button);
    });
    EXPECT_EQ(kestro_dialogs_show_job_ask_replace(nullptr, source.get(), existing.get()), response);
  }
}

// Names of 250 bytes and paths of 10,000, which no line can hold.
TEST_F(SharedDialogs, EveryDialogFitsTheScreenWithItsButtonsInReach) {
  const std::string name = std::string(246, 'n') + ".txt";
  std::string path;
  while (path.size() < 10000) path += "/" + std::string(240, 'd');
  const auto existing = test::vfs_info(test::write_file("to/" + name, "1"));
  const auto source = test::vfs_info(test::write_file("from/" + name, "12345"));
  GtkWidget* progress = test::show_in_window(gtk_label_new(""), 100, 100);
  gtk_window_set_title(GTK_WINDOW(progress), "Copying files...");
  const auto error = glue::own(g_error_new(G_FILE_ERROR, G_FILE_ERROR_NAMETOOLONG,
                                           "Cannot copy \"%s\": File name too long", path.c_str()));

  const struct {
    const char* subject;  // of a message box, after the program's name in its title
    std::function<void()> open;
  } cases[] = {
      {"Error",
       [&] { kestro_dialogs_show_error(nullptr, error.get(), "Failed to open \"%s\"", path.c_str()); }},
      {"Copying files...",
       [&] {
         kestro_dialogs_show_job_ask(GTK_WINDOW(progress), error->message,
                                     KESTRO_VFS_JOB_RESPONSE_YES | KESTRO_VFS_JOB_RESPONSE_YES_ALL |
                                         KESTRO_VFS_JOB_RESPONSE_RETRY | KESTRO_VFS_JOB_RESPONSE_CANCEL);
       }},
      {"Copying files...", [&] { kestro_dialogs_show_job_error(GTK_WINDOW(progress), error.get()); }},
      {nullptr, [&] { kestro_dialogs_show_job_ask_replace(nullptr, source.get(), existing.get()); }},
      {nullptr, [&] { kestro_dialogs_show_rename_text(nullptr, name); }},
      {nullptr, [&] { kestro_show_create_dialog(nullptr, nullptr, name, "New File"); }},
  };
  GdkRectangle screen{0, 0, gdk_screen_width(), gdk_screen_height()};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.subject ? row.subject : "");
    const auto check = test::on_dialog([&](GtkWidget* dialog) {
      ASSERT_TRUE(test::run_until([&] { return gtk_widget_get_mapped(dialog); }));
      test::settle();
      EXPECT_LE(dialog->allocation.width, screen.width - 48);
      EXPECT_LE(dialog->allocation.height, screen.height - 48);
      int x = 0, y = 0;
      gdk_window_get_origin(gtk_widget_get_window(dialog), &x, &y);
      for (GtkWidget* button : test::find_widgets(dialog, GTK_TYPE_BUTTON)) {
        if (!gtk_widget_get_mapped(button) || !gtk_widget_get_parent(button) ||
            !GTK_IS_BUTTON_BOX(gtk_widget_get_parent(button)))
          continue;
        const GdkRectangle place{x + button->allocation.x, y + button->allocation.y, button->allocation.width,
                                 button->allocation.height};
        GdkRectangle inside;
        EXPECT_TRUE(gdk_rectangle_intersect(&place, &screen, &inside) && inside.width == place.width &&
                    inside.height == place.height)
            << test::visible_text(button);
      }
      if (row.subject) {
        EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(dialog)), g_get_application_name() + " - "s + row.subject);
        EXPECT_THAT(texts(dialog)[0] + texts(dialog)[1], HasSubstr(path));
        for (GtkWidget* label : test::find_widgets(
                 gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog)), GTK_TYPE_LABEL))
          EXPECT_TRUE(gtk_label_get_selectable(GTK_LABEL(label)));
      }
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
    });
    row.open();
  }
  gtk_widget_destroy(progress);
}

TEST_F(SharedDialogs, LosingTheParentCancels) {
  GtkWidget* window = test::show_in_window(gtk_label_new(""), 100, 100);
  const auto closing = test::on_dialog([&](GtkWidget* dialog) {
    gtk_entry_set_text(test::first_entry(dialog), "new");
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_widget_destroy(window);
  });
  EXPECT_EQ(kestro_dialogs_show_rename_text(window, "old"), std::nullopt);
}

TEST_F(SharedDialogs, NamesStartWithTheirStemSelected) {
  for (const auto& [name, stem] :
       {std::pair{"ärchive.tar.gz", "ärchive.tar"}, {".hidden", ""}, {"plain", "plain"}}) {
    const auto reader = test::on_dialog([stem = stem](GtkWidget* dialog) {
      EXPECT_EQ(selected_text(dialog), stem);
      test::press_button(dialog, "Create");
    });
    EXPECT_EQ(kestro_show_create_dialog(nullptr, nullptr, name, "Title"), name);
  }

  test::write_file("photos.2009/a.png");
  for (const auto& [name, stem] : {std::pair{"photos.2009/a.png", "a"}, {"photos.2009", "photos.2009"}}) {
    const auto reader = test::on_dialog([stem = stem](GtkWidget* dialog) {
      EXPECT_EQ(selected_text(dialog), stem);
      test::press_button(dialog, "Rename");
    });
    EXPECT_FALSE(kestro_dialogs_show_rename_file(nullptr, test::file_object(name).get())) << "unchanged";
  }
}

TEST_F(SharedDialogs, NamesThatLeadElsewhereAreRefused) {
  test::write_file("d/a");
  for (const char* name : {"", ".", "..", "x/y"}) {
    const auto creating = test::on_dialog([name](GtkWidget* dialog) {
      gtk_entry_set_text(test::first_entry(dialog), name);
      EXPECT_FALSE(gtk_widget_is_sensitive(test::find_labelled(dialog, "Create"))) << name;
      test::present(dialog);
      test::press_keys("Return ctrl+w");
    });
    EXPECT_EQ(kestro_show_create_dialog(nullptr, nullptr, "valid", "Title"), std::nullopt);

    const auto renaming = test::enter_text(name, "Rename");
    EXPECT_THAT(test::message_from([] {
                  EXPECT_FALSE(kestro_dialogs_show_rename_file(nullptr, test::file_object("d/a").get()));
                }),
                HasSubstr("Failed to rename \"a\"."));
  }
  EXPECT_TRUE(test::exists("d/a"));

  // What counts is the name at the answer, which the entry may no longer show once the run returns.
  const auto changing = test::on_dialog([](GtkWidget* dialog) {
    gtk_entry_set_text(test::first_entry(dialog), "b");
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_entry_set_text(test::first_entry(dialog), "x/y");
  });
  EXPECT_EQ(kestro_show_create_dialog(nullptr, nullptr, "valid", "Title"), "b");
  const auto renaming = test::on_dialog([](GtkWidget* dialog) {
    gtk_entry_set_text(test::first_entry(dialog), "b");
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_entry_set_text(test::first_entry(dialog), "x/y");
  });
  EXPECT_TRUE(kestro_dialogs_show_rename_file(nullptr, test::file_object("d/a").get()));
  EXPECT_TRUE(test::exists("d/b"));
}

TEST_F(SharedDialogs, TheAboutBoxHasALogoAndALicence) {
  const auto reader = test::on_dialog([](GtkWidget* box) {
    EXPECT_THAT(test::visible_text(box), AllOf(HasSubstr("Name " OSTRANEL_VERSION), HasSubstr("1 comment")));
    EXPECT_NE(gtk_about_dialog_get_logo(GTK_ABOUT_DIALOG(box)), nullptr);
    EXPECT_THAT(gtk_about_dialog_get_license(GTK_ABOUT_DIALOG(box)), HasSubstr("General Public License"));
    test::press_button(box, "Close");
  });
  kestro_dialogs_show_about(nullptr, "Name", "%d comment", 1);
}

TEST(Manual, OpensInTheBrowserInTheMessagesLanguageWithItsAnchor) {
  g_setenv("OSTRANEL_PREFIX", test::make_folder("my prefix").c_str(), TRUE);
  test::start_display();
  test::use_messages_locale("de_DE.UTF-8");
  const std::string html = extra_prefix_get_dir(EXTRA_PREFIX_DATADIR) + "/doc/Ostranel/html/";
  ASSERT_THAT(html, HasSubstr("my prefix"));
  for (const char* page : {"de/page.html", "C/page.html", "C/index.html"}) test::write_file(html + page);
  const std::string browser = test::write_file(
      "browser", "#!/bin/sh\necho \"$1\" >" + test::quote(test::path("opened")) + "\n", 0755);
  test::write_file(std::string(g_get_user_config_dir()) + "/mivo4/helpers.rc",
                   "WebBrowser=" + browser + "\n");
  const auto opens = [](const std::string& ending) {
    return test::run_until([&] {
      const std::string uri = test::read_file("opened");
      return uri.starts_with(test::uri(test::path("my prefix"))) && uri.ends_with(ending + "\n");
    });
  };

  kestro_dialogs_show_help(nullptr, "page", "anchor");
  EXPECT_TRUE(opens("/de/page.html#anchor"));
  kestro_dialogs_show_help(nullptr, nullptr, nullptr);
  EXPECT_TRUE(opens("/C/index.html"));

  const test::ExpectedLog missing("Failed to access help file " + html + "C/none.html");
  kestro_dialogs_show_help(nullptr, "none", nullptr);
}

}  // namespace

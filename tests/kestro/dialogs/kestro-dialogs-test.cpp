#include "kestro/dialogs/kestro-dialogs.h"

#include "kestro-vfs/system/extra-prefix.h"
#include "kestro/dialogs/kestro-create-dialog.h"
#include "support/dialogs.h"
#include "support/folder-view.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using SharedDialogs = test::ViewTest;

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
  const std::string browser =
      test::write_file("browser", "#!/bin/sh\necho \"$1\" >" + test::path("opened") + "\n", 0755);
  test::write_file(std::string(g_get_user_config_dir()) + "/mivo4/helpers.rc",
                   "WebBrowser=" + browser + "\n");
  const auto opens = [](const std::string& ending) {
    return test::run_until([&] {
      const std::string uri = test::read_file("opened");
      return uri.starts_with("file://" + test::path("my%20prefix")) && uri.ends_with(ending + "\n");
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

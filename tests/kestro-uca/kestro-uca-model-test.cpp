/*
 * Checks how the list of actions is read from its XML file, kept in the model and written back.
 * parse_action() hands text straight to the parser, while the other tests go through the real
 * file, comparing its bytes or reading it again with saved_actions(). The failures are real ones,
 * made with permissions, a limit on file size and damaged text, and files_beside_actions() then
 * shows whether copies or half-written files were left behind. The last tests cover changes made
 * while another process rewrites the file, and the cells that the model computes for display.
 */
#include "actions-fixture.h"
#include "kestro-uca/kestro-uca-file.h"

using testing::ElementsAre;

namespace {

// Wraps the content in a single action, so a test names just the elements it is about. An action
// that was not kept makes at() throw.
KestroUcaModelItem parse_action(const std::string& content, const char* locale = "C") {
  std::vector<KestroUcaModelItem> items;
  EXPECT_TRUE(
      kestro_uca_file_parse("<actions><action>" + content + "</action></actions>", locale, items, nullptr));
  return items.at(0);
}

std::vector<std::string> files_beside_actions() {
  return test::list_folder(glue::take_string(g_path_get_dirname(actions_file().c_str())));
}

TEST(ActionsFile, TheBestTranslationWinsWhereverItStands) {
  std::vector<std::string> names = {"<name>plain</name>", "<name xml:lang='de'>de</name>",
                                    "<name xml:lang='de_AT'>at</name>", "<name xml:lang='fr'>fr</name>"};
  // std::next_permutation() visits every order only when it starts from the sorted one, which
  // gives 24 orders for the four names.
  std::sort(names.begin(), names.end());
  do {
    // The description has no language. If it were measured against the score of a translated name,
    // it would be dropped.
    const std::string content = glue::join(names, "\n") + "<description>own score</description>";
    for (const auto& [locale, name] :
         {std::pair{"POSIX", "plain"}, {"de_DE.UTF-8", "de"}, {"de_AT.UTF-8", "at"}}) {
      EXPECT_EQ(parse_action(content, locale).name, name) << content;
      EXPECT_EQ(parse_action(content, locale).description, "own score");
    }
  } while (std::next_permutation(names.begin(), names.end()));
}

TEST(ActionsFile, FieldsAreTidied) {
  EXPECT_THAT(parse_action("").patterns, ElementsAre("*"));
  // A list with nothing in it counts as missing and falls back to "*", since an action without
  // patterns could never match a file.
  EXPECT_THAT(parse_action("<patterns>;</patterns>").patterns, ElementsAre("*"));
  // Blanks around a pattern and empty entries are dropped.
  EXPECT_THAT(parse_action("<patterns> *.a ;;*.b;</patterns>").patterns, ElementsAre("*.a", "*.b"));
  // The parser delivers this text in pieces, which have to be joined. Unlike in patterns, the
  // blanks at the ends stay.
  EXPECT_EQ(parse_action("<command> a <![CDATA[>]]> b</command>").command, " a > b");
}

TEST(ActionsFile, IsWrittenInItsFormatAndReadsBack) {
  const auto model = kestro_uca_model_get_default();
  add_action(model.get(), {"A & B",
                           "<tip>",
                           "folder",
                           "a > %f",
                           {"*.c", "?"},
                           KESTRO_UCA_TYPE_TEXT_FILES | KESTRO_UCA_TYPE_DIRECTORIES});
  // A path with this byte cannot stand in a UTF-8 file. The model must have dropped it itself, or
  // the comparison with what was read back would fail.
  add_action(model.get(), {.icon = "/not UTF-8 \xff.png"});
  ASSERT_TRUE(kestro_uca_model_save(model.get(), nullptr));
  // Pins the order of the elements and the escaping of "&", "<" and ">". An action without types
  // writes no type elements.
  EXPECT_EQ(
      test::read_file(actions_file()),
      "<?xml encoding=\"UTF-8\" version=\"1.0\"?>\n<actions><action><icon>folder</icon><name>A &amp; B</name>"
      "<command>a &gt; %f</command><description>&lt;tip&gt;</description><patterns>*.c;?</patterns>"
      "<directories/><text-files/></action><action><icon></icon><name></name><command></command>"
      "<description></description><patterns>*</patterns></action></actions>\n");
  EXPECT_EQ(kestro_uca_model_get_items(saved_actions().get()), kestro_uca_model_get_items(model.get()));
}

TEST(ActionsFile, ADamagedOneIsCopiedAsideOnceBeforeSaving) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"<bogus/>", "Unknown element <bogus>", ".damaged"},
      {"<name><icon/></name>", "Unknown element <icon>", ".damaged.2"},
      {"<name>", "Failed to load", ".damaged.3"},
      {"<name><![CDATA[caf\xe9]]></name>", "Invalid UTF-8", ".damaged.4"},
  };
  for (const auto& [fault, warning, suffix] : cases) {
    // The fault sits in the second of three actions: "a" before it is kept, while "c" after it is
    // lost, which is why the text is worth a copy.
    const std::string text = glue::format(
        "<actions><action><name>a</name></action><action>%s</action><action><name>c</name></action></"
        "actions>",
        fault);
    test::write_file(actions_file(), text);
    const test::ExpectedLog expected(warning);
    // Lives for one round only, so the next round reads the newly written file.
    const auto model = kestro_uca_model_get_default();
    EXPECT_EQ(action_names(model.get()), "a");
    // Reading alone leaves the damaged file as it was.
    EXPECT_EQ(test::read_file(actions_file()), text);

    EXPECT_TRUE(kestro_uca_model_save(model.get(), nullptr));
    // The file is sound after the first save, so the second must not make another copy.
    EXPECT_TRUE(kestro_uca_model_save(model.get(), nullptr));
    // Earlier copies are not overwritten; each new one takes the next number, from ".damaged" to
    // ".damaged.4".
    EXPECT_EQ(test::read_file(actions_file() + suffix), text);
  }
  // The four copies and the file itself.
  EXPECT_EQ(files_beside_actions().size(), 5);
}

// Nothing of it can be kept, and every later change would be lost with it.
TEST(ActionsFile, AnUnreadableOneIsReplacedByOneThatCanBeRead) {
  // Mode 0 does not stop root, hence the dropped privileges after it.
  test::write_file(actions_file(), "<actions/>", 0);
  test::drop_privileges();
  const test::ExpectedLog expected("Permission denied");
  const auto model = kestro_uca_model_get_default();
  add_action(model.get(), {"kept"});
  ASSERT_TRUE(kestro_uca_model_save(model.get(), nullptr));
  EXPECT_EQ(action_names(saved_actions().get()), "kept");
  // The old content cannot be read, so there is no copy of it either.
  EXPECT_THAT(files_beside_actions(), ElementsAre("uca.xml"));
}

TEST(ActionsFile, AFailedWriteLeavesTheOldOne) {
  test::write_file(actions_file(), "<actions/>");
  const auto model = kestro_uca_model_get_default();
  // The old text has 10 bytes and fits, but the XML declaration alone is longer than 20, so the
  // write fails partway.
  test::limit_file_size(20);
  glue::Error error;
  const bool saved = kestro_uca_model_save(model.get(), error.out());
  test::limit_file_size(-1);
  EXPECT_TRUE(!saved && error);
  EXPECT_EQ(test::read_file(actions_file()), "<actions/>");
  EXPECT_THAT(files_beside_actions(), ElementsAre("uca.xml"));

  // The user knows the file, not what would have been put beside it.
  const std::string folder = glue::take_string(g_path_get_dirname(actions_file().c_str()));
  // The folder can still be searched but takes no new entries, so the save fails before anything
  // is written.
  chmod(folder.c_str(), 0555);
  test::drop_privileges();
  EXPECT_FALSE(kestro_uca_model_save(model.get(), error.out()));
  EXPECT_EQ(error.message(),
            "Unable to open file " + actions_file() + std::string(" for writing: Permission denied"));
}

// Another process changes the file between two changes of this one.
TEST(ActionsModel, AChangeStartsFromTheFileAndRowsThatStayKeepTheirReferences) {
  // Stands in for the other process by writing the file directly, past the model.
  const auto write_actions = [](std::vector<std::string> names) {
    std::vector<KestroUcaModelItem> items;
    for (std::string& name : names) items.push_back({std::move(name)});
    test::write_file(actions_file(), kestro_uca_file_format(items));
  };
  write_actions({"a", "b", "c"});
  const auto model = kestro_uca_model_get_default();
  GtkTreeIter c;
  ASSERT_TRUE(gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(model.get()), &c, nullptr, 2));
  const auto path = glue::own(gtk_tree_model_get_path(GTK_TREE_MODEL(model.get()), &c));
  // Follows the row itself, unlike its number or an iterator, which is what a dialog needs while
  // the list can change below it.
  const auto row = glue::own(gtk_tree_row_reference_new(GTK_TREE_MODEL(model.get()), path.get()));

  write_actions({"x", "a", "c", "y"});
  // The change first takes over the file and then runs the function: "b" goes, "x" and "y" arrive,
  // and the row of "c" survives. Only after that is the result saved.
  ASSERT_TRUE(kestro_uca_model_change(
      model.get(),
      [&] {
        GtkTreeIter iter;
        EXPECT_TRUE(kestro_uca_model_find_row(row.get(), &iter));
        kestro_uca_model_update(model.get(), &iter, {"c2"});
        // True asks for the model to be saved.
        return true;
      },
      nullptr));
  EXPECT_EQ(action_names(model.get()), "x a c2 y");
  EXPECT_EQ(action_names(saved_actions().get()), "x a c2 y");

  // A change that finds nothing to do saves nothing.
  write_actions({"z"});
  ASSERT_TRUE(kestro_uca_model_change(
      model.get(), [] { return false; }, nullptr));
  // The model has still taken over the file, although the function declined to change anything.
  // Its success is no sign that something was saved.
  EXPECT_EQ(action_names(model.get()), "z");
  // "c2" is not in the new file, so its row was removed and the reference ended with it.
  EXPECT_FALSE(gtk_tree_row_reference_valid(row.get()));
}

TEST(ActionsModel, OnlyAUsableIconBecomesAStockIcon) {
  test::start_display();
  const auto model = kestro_uca_model_get_default();
  GtkTreeIter good = add_action(model.get(), {"<a>", "&", "folder"});
  GtkTreeIter bad = add_action(model.get(), {.icon = "/no/such.png"});
  const auto cell = [&](GtkTreeIter& iter, int column) {
    return glue::get_cell<std::string>(GTK_TREE_MODEL(model.get()), &iter, column);
  };
  // The label is markup, so names and descriptions have to be escaped; the only tags in it are
  // those around the name.
  EXPECT_EQ(cell(good, KESTRO_UCA_MODEL_COLUMN_STOCK_LABEL), "<b>&lt;a&gt;</b>\n&amp;");
  EXPECT_TRUE(gtk_icon_factory_lookup_default(cell(good, KESTRO_UCA_MODEL_COLUMN_STOCK_ID).c_str()));

  const test::ExpectedLog expected("/no/such.png");
  // A view asks for its cells at each drawing. The failure has to be remembered, or the same
  // warning would be logged every time.
  for (int drawing = 0; drawing < 2; ++drawing) EXPECT_EQ(cell(bad, KESTRO_UCA_MODEL_COLUMN_STOCK_ID), "");
  EXPECT_EQ(expected.count(), 1);
}

}  // namespace

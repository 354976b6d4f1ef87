/*
 * Tests how extensions are loaded and what the base classes for extensions promise. The factory
 * tests link sample libraries into a sandboxed installation, or register an extension built from
 * lambdas, and then ask for providers by type. The other tests cover the saved settings of a
 * renamer, using a small subclass defined here, and the label of a property page. Weak references
 * show when an object is really gone.
 */
#include "kestro-vfs/system/extra-prefix.h"
#include "kestrox/kestrox-cxx.h"
#include "support/support.h"

GLUE_DECLARE_TYPE(TestRenamer, test_renamer, TEST, RENAMER)

struct TestRenamer {
  // Has to stay the first member, because GObject casts between a type and its parent by treating
  // the same address as either.
  KestroxRenamer parent;
  struct State {
    std::string text = "initial";
    std::string start_offset = "0";
  } state;
};
GLUE_DEFINE_TYPE(TestRenamer, test_renamer, KESTROX_TYPE_RENAMER)

static void test_renamer_class_init(TestRenamerClass* klass) {
  // Builds a property from a pointer to member, so that the getter and setter of a row work on the
  // same field.
  const auto row = [](const char* name, std::string TestRenamer::State::*field) {
    return glue::Property<TestRenamer>(
        g_param_spec_string(name, "", "", "", glue::kReadWrite),
        [field](TestRenamer* self) { return self->state.*field; },
        [field](TestRenamer* self, const std::string& value) { self->state.*field = value; });
  };
  glue::install_properties<TestRenamer>(klass, {row("text", &TestRenamer::State::text),
                                                row("start-offset", &TestRenamer::State::start_offset)});
}

static void test_renamer_init(TestRenamer*) {}

namespace {

// Links the sample extensions into the extension folder of an installation in the sandbox.
void install_samples() {
  // The prefix must be in the environment before extra_prefix_init runs, so that the extension
  // folder ends up inside the sandbox. The assertion makes sure of that before any link is
  // created.
  g_setenv("OSTRANEL_PREFIX", test::make_folder("prefix").c_str(), TRUE);
  extra_prefix_init("test", EXTRA_PREFIX_BINDIR);
  const std::string& folder = extra_prefix_get_dir(EXTRA_PREFIX_KESTROXDIR);
  ASSERT_THAT(folder, testing::StartsWith(test::path("prefix")));
  for (const std::string name : {"sample-extension.so", "incomplete-extension.so"})
    test::make_link(folder + '/' += name, test::build_path("tests/" + name));
}

TEST(ProviderFactory, LoadsALibraryAndSharesItsProvider) {
  test::start_display();
  install_samples();
  auto factory = glue::adopt(kestrox_provider_factory_get_default());
  const auto module = glue::adopt(kestrox_provider_module_new("sample-extension.so"));
  ASSERT_TRUE(kestrox_provider_factory_add_module(factory.get(), module.get()));

  auto providers = kestrox_providers<KestroxPreferencesProvider>(KESTROX_TYPE_PREFERENCES_PROVIDER);
  ASSERT_EQ(providers.size(), 1);
  // Does not count as an owner, so the test can see when the last real reference is dropped.
  const glue::Weak provider(providers[0].get());
  // The same object serves both interfaces, so it must not be created a second time for the other
  // type.
  EXPECT_THAT(kestrox_providers<GObject>(KESTROX_TYPE_RENAMER_PROVIDER),
              testing::ElementsAre(G_OBJECT(provider.get())));
  EXPECT_TRUE(kestrox_providers<GObject>(KESTROX_TYPE_MENU_PROVIDER).empty());
  // The sample registers this interface without filling it in, and a request must then give an
  // empty list.
  EXPECT_EQ(kestrox_renamer_provider_get_renamers(KESTROX_RENAMER_PROVIDER(provider.get())), nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto actions =
      glue::adopt_list<GtkAction>(kestrox_preferences_provider_get_actions(provider.get(), window));
  ASSERT_EQ(actions.size(), 1);
  EXPECT_STREQ(gtk_action_get_name(actions[0].get()), "sample-action");

  // Every owner but the action is dropped first. The code behind the action comes from the
  // library, so the provider has to stay until the action is gone as well.
  providers.clear();
  factory.reset();
  kestrox_provider_factory_release_default();
  EXPECT_TRUE(provider) << "its action keeps it alive";
  actions.clear();
  EXPECT_FALSE(provider);
}

TEST(ProviderFactory, RefusesLibrariesThatAreNotExtensions) {
  install_samples();
  const auto factory = glue::adopt(kestrox_provider_factory_get_default());
  for (auto [name, warning] :
       {std::pair{"missing.so", "Failed to load plugin `missing.so': "},
        {"incomplete-extension.so", "Plugin `incomplete-extension.so' lacks required symbols."}}) {
    // The two names fail at different stages: one file does not exist, the other loads but lacks a
    // function.
    const test::ExpectedLog log(warning);
    EXPECT_FALSE(kestrox_provider_factory_add_module(factory.get(),
                                                     glue::adopt(kestrox_provider_module_new(name)).get()));
  }
}

TEST(ProviderFactory, LoadsBuiltInExtensionsOnceOnTheFirstRequest) {
  // Static because the lambdas below become plain function pointers and so cannot capture local
  // variables.
  static std::vector<KestroxProviderPlugin*> loaded;
  static const GType kType = G_TYPE_OBJECT;
  const KestroxExtension extension{
      [](KestroxProviderPlugin* plugin) { loaded.push_back(plugin); }, [] {},
      [](const GType** types, int* count) { std::tie(*types, *count) = std::pair(&kType, 1); }};
  kestrox_provider_factory_set_builtin_extensions(&extension, 1);
  EXPECT_TRUE(loaded.empty());
  // Two requests must return the same objects, and the single entry in loaded shows that the
  // extension was initialized once.
  EXPECT_EQ(kestrox_providers<GObject>(G_TYPE_OBJECT), kestrox_providers<GObject>(G_TYPE_OBJECT));
  ASSERT_EQ(loaded.size(), 1);
  // Code built into the program cannot be unloaded, so the attempt to make the plugin non-resident
  // must have no effect.
  g_object_set(loaded[0], "resident", FALSE, nullptr);
  EXPECT_TRUE(kestrox_provider_plugin_get_resident(loaded[0]));
}

TEST(Renamer, SavesAndLoadsThePropertiesOfItsSubclass) {
  test::start_display();
  const auto renamer = glue::sink(glue::create<KestroxRenamer>(test_renamer_get_type(), "start-offset", "3"));
  EXPECT_STREQ(kestrox_renamer_get_name(renamer.get()), "TestRenamer");

  GHashTable* settings = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  kestrox_renamer_save(renamer.get(), settings);
  // Just the two properties of the subclass are saved, under names in another form: "start-offset"
  // becomes "StartOffset".
  EXPECT_EQ(g_hash_table_size(settings), 2);
  EXPECT_STREQ(static_cast<char*>(g_hash_table_lookup(settings, "StartOffset")), "3");

  // A setting that is missing must leave its property alone. After loading, the offset goes from 9
  // back to the saved 3, while the text stays "kept".
  g_hash_table_remove(settings, "Text");
  g_object_set(renamer.get(), "text", "kept", "start-offset", "9", nullptr);
  kestrox_renamer_load(renamer.get(), settings);
  EXPECT_EQ(TEST_RENAMER(renamer.get())->state.start_offset, "3");
  EXPECT_EQ(TEST_RENAMER(renamer.get())->state.text, "kept");
  g_hash_table_unref(settings);
}

TEST(PropertyPage, OwnsItsLabelAndRefusesOneThatHasAParent) {
  test::start_display();
  const auto page = glue::sink(KESTROX_PROPERTY_PAGE(kestrox_property_page_new("Tab")));
  const glue::Weak label(kestrox_property_page_get_label_widget(page.get()));
  GtkWidget* child = gtk_label_new("Child");
  // Gives the child a parent, which is what makes it unfit to be a label. The old label must
  // survive the refused call.
  gtk_container_add(GTK_CONTAINER(page.get()), child);
  {
    const test::ExpectedLog log("label_widget == NULL ||");
    kestrox_property_page_set_label_widget(page.get(), child);
  }
  EXPECT_STREQ(kestrox_property_page_get_label(page.get()), "Tab");
  gtk_widget_destroy(GTK_WIDGET(page.get()));
  EXPECT_FALSE(label);
}

}  // namespace

/*
 * Tests the helpers that wrap GObject for C++, and the test support for real input. TestSample
 * serves most of them: a small type with C++ state, a boxed property, an interface and a signal
 * "ask" with two arguments and a boolean result. The tests connect handlers, emit the signal
 * through ask() and drop references in a chosen order to see when handlers and state go away.
 */
#include "glue/actions.h"
#include "glue/byte-reader.h"
#include "support/support.h"

using Words = std::vector<std::string>;

GLUE_DECLARE_TYPE(TestSample, test_sample, TEST, SAMPLE)

struct TestSample {
  // GObject casts between instance and parent, so the parent must stay the first member.
  GObject parent;
  // These members need constructors and destructors, which a plain GObject allocation does not
  // run. "initial" shows the first, the token the second.
  struct State {
    Words words{"initial"};
    std::shared_ptr<int> token;
  } state;
};
static void buildable_init(GtkBuildableIface* iface) {
  iface->get_name = [](GtkBuildable*) { return "sample"; };
}
GLUE_DEFINE_TYPE(TestSample, test_sample, G_TYPE_OBJECT, {GTK_TYPE_BUILDABLE, buildable_init})

static void test_sample_class_init(TestSampleClass* klass) {
  glue::install_properties<TestSample>(
      klass,
      {{g_param_spec_boxed("words", "", "", glue::register_boxed<Words>("TestWords"), glue::kReadWrite),
        [](TestSample* self) { return self->state.words; },
        [](TestSample* self, const Words& words) { self->state.words = words; }}});
  // The handlers in the tests below are measured against this signature: a string, an int and a
  // boolean result.
  g_signal_new("ask", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr,
               G_TYPE_BOOLEAN, 2, G_TYPE_STRING, G_TYPE_INT);
}

static void test_sample_init(TestSample*) {}

namespace {

glue::Ref<TestSample> new_sample() {
  return glue::adopt(glue::create<TestSample>(test_sample_get_type()));
}

// Without a handler that runs, the answer is false, which is how the tests see that one is gone or
// blocked.
bool ask(const glue::Ref<TestSample>& sample, const char* text = "", int number = 0) {
  gboolean answer = FALSE;
  g_signal_emit_by_name(sample.get(), "ask", text, number, &answer);
  return answer;
}

TEST(Type, StateLivesAsLongAsTheInstance) {
  auto sample = new_sample();
  EXPECT_STREQ(gtk_buildable_get_name(GTK_BUILDABLE(sample.get())), "sample");
  EXPECT_EQ(glue::get_property<Words>(sample.get(), "words"), Words{"initial"});
  const Words words{"a", "b"};
  g_object_set(sample.get(), "words", &words, nullptr);
  EXPECT_EQ(sample->state.words, words);

  // The assignment runs from right to left: the state gets the one owning pointer, and the weak
  // one here watches it without keeping it alive.
  const std::weak_ptr token = sample->state.token = std::make_shared<int>();
  auto copy = sample;
  sample.reset();
  EXPECT_FALSE(token.expired());
  // This drops the last reference, so the state's destructor must release the token.
  copy = nullptr;
  EXPECT_TRUE(token.expired());
}

TEST(SharedInstance, IsMadeAnewAfterItsLastReference) {
  auto first = glue::shared_instance<TestSample>(test_sample_get_type());
  EXPECT_EQ(first, glue::shared_instance<TestSample>(test_sample_get_type()));
  // Emptying the list marks this instance. One word at the end can then come from a new instance
  // alone.
  first->state.words.clear();
  first.reset();
  EXPECT_EQ(glue::shared_instance<TestSample>(test_sample_get_type())->state.words.size(), 1);
}

TEST(Connection, PassesArgumentsAndResultUntilItGoes) {
  const auto sample = new_sample();
  auto connection = glue::connect(sample.get(), "ask",
                                  [](const std::string& text, int n) { return text == "x" && n == 7; });
  EXPECT_TRUE(ask(sample, "x", 7));
  EXPECT_FALSE(ask(sample, "x", 8));
  {
    const auto blocked = connection.block();
    EXPECT_FALSE(ask(sample, "x", 7));
  }
  // The handler must go along with the move, still connected, until the empty assignment below
  // ends it.
  auto moved = std::move(connection);
  EXPECT_TRUE(ask(sample, "x", 7));
  moved = {};
  EXPECT_FALSE(ask(sample, "x", 7));
}

TEST(Connection, SurvivesItsInstanceAndItsOwnHandler) {
  auto sample = new_sample();
  glue::Connection connection;
  // The handler drops its own connection and then still reads its capture, so the closure must
  // live until the call returns. A hundred characters do not fit inside the string object, so they
  // lie on the heap and are freed with it.
  connection = glue::connect(sample.get(), "ask", [&, text = std::string(100, 'x')] {
    connection.reset();
    return text.size() == 100;
  });
  EXPECT_TRUE(ask(sample));
  EXPECT_FALSE(ask(sample));

  connection = glue::connect(sample.get(), "ask", [] { return true; });
  sample.reset();
  EXPECT_FALSE(connection);
}

TEST(Connection, EndsWithItsOwner) {
  const auto sample = new_sample();
  auto owner = new_sample();
  glue::on(sample.get(), "ask", owner.get(), [] { return true; });
  EXPECT_TRUE(ask(sample));
  owner.reset();
  EXPECT_FALSE(ask(sample));
}

TEST(Connection, RefusesHandlersThatDoNotFit) {
  const auto sample = new_sample();
  const test::ExpectedLog refused("does not fit");
  // In turn: no result where a boolean is due, an int in the string's place, one parameter too
  // many, and an unknown signal. Taking fewer parameters is allowed, as the handlers above show.
  EXPECT_FALSE(glue::connect(sample.get(), "ask", [] {}));
  EXPECT_FALSE(glue::connect(sample.get(), "ask", [](int) { return true; }));
  EXPECT_FALSE(glue::connect(sample.get(), "ask", [](const char*, int, int) { return true; }));
  EXPECT_FALSE(glue::connect(sample.get(), "no-such-signal", [] {}));
}

TEST(Actions, CallTheirOwnerWhileItLives) {
  static constexpr glue::Action<TestSample> kActions[] = {
      {"clear", nullptr, "Clear", "", nullptr, [](TestSample* self) { self->state.words.clear(); }}};
  auto sample = new_sample();
  const auto group = glue::new_action_group("sample");
  glue::add_actions(group.get(), sample.get(), kActions);
  gtk_action_activate(gtk_action_group_get_action(group.get(), "clear"));
  EXPECT_TRUE(sample->state.words.empty());
  sample.reset();
  // The group outlives the sample, so the action can still be activated but must not touch the
  // freed instance.
  gtk_action_activate(gtk_action_group_get_action(group.get(), "clear"));
}

TEST(Source, RunsOnceOrRepeatsAndCanRescheduleItself) {
  int repeats = 0;
  // A callback that returns true runs again. The third call yields 3 < 3, which is false, so the
  // count stops at 3.
  const auto repeating = glue::idle(G_PRIORITY_DEFAULT, [&] { return ++repeats < 3; });
  bool rescheduled = false;
  glue::Source once = glue::idle(G_PRIORITY_DEFAULT, [] { FAIL() << "replaced before it ran"; });
  once = glue::idle(G_PRIORITY_DEFAULT, [&] {
    // While the callback runs, its Source must already read as empty. That lets it put a new
    // source into the same variable; otherwise nothing is scheduled and the wait fails.
    if (!once) once = glue::timeout(G_PRIORITY_DEFAULT, 1, [&] { rescheduled = true; });
  });
  EXPECT_TRUE(test::run_until([&] { return rescheduled && !repeating; }));
  EXPECT_EQ(repeats, 3);
}

TEST(ByteReader, ReadsOnlyInsideTheData) {
  // The length is given because the data holds a zero byte: four numbers, the zero and two letters
  // make 7.
  const std::string_view data("\x01\x02\x03\x04\0ab", 7);
  const glue::ByteReader big(data);
  EXPECT_EQ(big.u32(0), 0x01020304);
  EXPECT_EQ(glue::ByteReader(data, std::endian::little).u16(1), 0x0302);
  EXPECT_EQ(big.string(3), "\x04");
  // Four bytes from offset 4 would need an eighth byte, and "ab" has no zero after it. An offset
  // of 2 plus the largest length wraps around to 1, so a plain sum would pass the check.
  EXPECT_FALSE(big.u32(4) || big.string(5) || big.string(99) || big.bytes(2, UINT64_MAX) ||
               big.u8(UINT64_MAX));
}

TEST(Support, RealInputReachesWidgets) {
  test::start_display();
  GtkWidget* entry = gtk_entry_new();
  test::show_in_window(entry, 200, 30);
  test::click(entry);
  test::type_text("abc");
  // "abc" loses its c, the cursor goes to the start, and Delete takes the a.
  test::press_keys("BackSpace Home Delete");
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "b");

  test::start_window_manager();
  GtkWidget* button = gtk_button_new_with_mnemonic("_Press");
  bool clicked = false;
  glue::on(button, "clicked", [&] { clicked = true; });
  test::click(test::find_labelled(test::show_in_window(button, 200, 30), "Press"));
  EXPECT_TRUE(test::run_until([&] { return clicked; }));
}

}  // namespace

/*
 * Checks how bindings copy one GObject property to another, using two GtkActions that the fixture
 * makes anew for each test. The tests bind a pair of properties, change one side and read the
 * other. They then end the binding by unbinding it or by dropping the last reference to an object.
 * The count callback adds one to the int passed as its data, which shows how often a binding
 * reported its end.
 */
#include "qel/qel-binding.h"

#include "support/support.h"

namespace {

class Binding : public testing::Test {
 protected:
  static glue::Ref<GtkAction> new_action() {
    return glue::adopt(gtk_action_new("action", nullptr, nullptr, nullptr));
  }
  static void count(gpointer counter) { ++*static_cast<int*>(counter); }

  glue::Ref<GtkAction> a = new_action();
  glue::Ref<GtkAction> b = new_action();
};

TEST_F(Binding, OneWayFollowsTheSourceUntilUnbound) {
  QelBinding* binding = qel_binding_new_with_negation(a.get(), "visible", b.get(), "sensitive");
  EXPECT_FALSE(gtk_action_get_sensitive(b.get()));
  gtk_action_set_visible(a.get(), FALSE);
  EXPECT_TRUE(gtk_action_get_sensitive(b.get()));
  // The target now holds FALSE while the negated source would give TRUE, so the notify after the
  // unbind would flip it if the binding still listened.
  gtk_action_set_sensitive(b.get(), FALSE);
  EXPECT_FALSE(gtk_action_get_visible(a.get()));

  qel_binding_unbind(binding);
  g_object_notify(G_OBJECT(a.get()), "visible");
  EXPECT_FALSE(gtk_action_get_sensitive(b.get()));
}

TEST_F(Binding, MutualStartsFromTheFirstAndNeverEchoes) {
  gtk_action_set_tooltip(a.get(), "first");
  gtk_action_set_tooltip(b.get(), "second");
  qel_mutual_binding_new(a.get(), "tooltip", b.get(), "tooltip");
  EXPECT_STREQ(gtk_action_get_tooltip(b.get()), "first");

  int notifications = 0;
  const auto counting = glue::connect(b.get(), "notify::tooltip", [&] { ++notifications; });
  gtk_action_set_tooltip(b.get(), "back");
  EXPECT_STREQ(gtk_action_get_tooltip(a.get()), "back");
  EXPECT_EQ(notifications, 1);
}

TEST_F(Binding, EndsOnceWithEitherObjectEvenInTheMiddleOfACopy) {
  for (glue::Ref<GtkAction>* dying : {&a, &b}) {
    int ended = 0;
    qel_binding_new_full(a.get(), "label", b.get(), "label", nullptr, count, &ended);
    qel_mutual_binding_new_full(a.get(), "tooltip", b.get(), "tooltip", nullptr, nullptr, count, &ended);
    *dying = new_action();
    EXPECT_EQ(ended, 2);
    // Setting both the survivor and the replacement shows that no handler of the ended bindings
    // still reaches the dead object.
    for (GtkAction* action : {a.get(), b.get()}) g_object_set(action, "label", "x", "tooltip", "x", nullptr);
  }

  int ended = 0;
  qel_mutual_binding_new_full(a.get(), "tooltip", b.get(), "tooltip", nullptr, nullptr, count, &ended);
  // Drops the target from inside its own notification, while the copy from a is still under way.
  glue::on(b.get(), "notify::tooltip", [&] { b.reset(); });
  gtk_action_set_tooltip(a.get(), "fatal");
  EXPECT_EQ(ended, 1);
}

TEST_F(Binding, ClampsToTheTargetsRangeAndReportsFailedTransforms) {
  const auto source = glue::sink(gtk_adjustment_new(500, 0, 1000, 1, 1, 0));
  const auto renderer = glue::sink(gtk_cell_renderer_text_new());
  qel_binding_new(source.get(), "value", renderer.get(), "xalign");
  // 500 lies above the 0 to 1 range of xalign, so 1 arrives.
  EXPECT_EQ(glue::get_property<float>(renderer.get(), "xalign"), 1);

  const test::ExpectedLog log("qel_bind_properties_transfer");
  qel_binding_new(a.get(), "gicon", b.get(), "visible");
  EXPECT_TRUE(gtk_action_get_visible(b.get()));
}

}  // namespace

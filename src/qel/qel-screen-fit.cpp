#include "qel/qel-screen-fit.h"

#include <algorithm>
#include <vector>

#include "glue/glue.h"

namespace {

constexpr int kMargin = 24;
constexpr int kTitleBar = 32;
constexpr int kNarrowestLabel = 160;

void collect_labels(GtkWidget* widget, std::vector<GtkLabel*>& labels) {
  if (GTK_IS_LABEL(widget)) return labels.push_back(GTK_LABEL(widget));
  if (!GTK_IS_CONTAINER(widget)) return;
  for (GtkWidget* child : glue::take_list<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(widget))))
    collect_labels(child, labels);
}

// A hyphen where a name breaks would look like a part of it.
void break_anywhere(GtkLabel* label) {
  gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
  PangoAttrList* given = gtk_label_get_attributes(label);
  const auto attributes = glue::adopt(given ? pango_attr_list_copy(given) : pango_attr_list_new());
  pango_attr_list_insert(attributes.get(), pango_attr_insert_hyphens_new(false));
  gtk_label_set_attributes(label, attributes.get());
}

// Keeps the child's place and packing in its box.
void wrap_in_scrolled_window(GtkWidget* body, int height) {
  GtkWidget* parent = gtk_widget_get_parent(body);
  GtkRequisition wanted;
  gtk_widget_size_request(body, &wanted);
  auto* scrolled = glue::create<GtkWidget>(GTK_TYPE_SCROLLED_WINDOW, "hscrollbar-policy", GTK_POLICY_NEVER,
                                           "vscrollbar-policy", GTK_POLICY_AUTOMATIC, "visible", TRUE);
  // The bar takes its width beside the text, not from it.
  GtkRequisition bar;
  gtk_widget_size_request(gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(scrolled)), &bar);
  int spacing = 0;
  gtk_widget_style_get(scrolled, "scrollbar-spacing", &spacing, nullptr);
  gtk_widget_set_size_request(scrolled, wanted.width + bar.width + spacing, height);

  const auto held = glue::retain(body);
  gboolean expand = TRUE, fill = TRUE;
  guint padding = 0;
  GtkPackType pack = GTK_PACK_START;
  int position = -1;
  if (GTK_IS_BOX(parent)) {
    gtk_box_query_child_packing(GTK_BOX(parent), body, &expand, &fill, &padding, &pack);
    gtk_container_child_get(GTK_CONTAINER(parent), body, "position", &position, nullptr);
  }
  gtk_container_remove(GTK_CONTAINER(parent), body);
  gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(scrolled), body);
  gtk_viewport_set_shadow_type(GTK_VIEWPORT(gtk_bin_get_child(GTK_BIN(scrolled))), GTK_SHADOW_NONE);
  if (GTK_IS_BOX(parent)) {
    gtk_box_pack_start(GTK_BOX(parent), scrolled, expand, fill, padding);
    gtk_box_set_child_packing(GTK_BOX(parent), scrolled, expand, fill, padding, pack);
    gtk_box_reorder_child(GTK_BOX(parent), scrolled, position);
  } else {
    gtk_container_add(GTK_CONTAINER(parent), scrolled);
  }
}

}  // namespace

GdkRectangle qel_screen_fit_room(const GdkRectangle& monitor) {
  return {monitor.x + kMargin, monitor.y + kMargin, std::max(monitor.width - 2 * kMargin, 1),
          std::max(monitor.height - 2 * kMargin - kTitleBar, 1)};
}

GdkRectangle qel_screen_fit_room_for(GtkWindow* window) {
  GdkScreen* screen = gtk_window_get_screen(window);
  GtkWindow* parent = gtk_window_get_transient_for(window);
  GdkWindow* shown = parent ? gtk_widget_get_window(GTK_WIDGET(parent)) : nullptr;
  GdkRectangle monitor;
  gdk_screen_get_monitor_geometry(screen, shown ? gdk_screen_get_monitor_at_window(screen, shown) : 0,
                                  &monitor);
  return qel_screen_fit_room(monitor);
}

void qel_screen_fit(GtkWindow* window, GtkWidget* body) {
  std::vector<GtkLabel*> labels;
  collect_labels(body, labels);
  for (GtkLabel* label : labels)
    if (gtk_label_get_line_wrap(label)) break_anywhere(label);

  const GdkRectangle room = qel_screen_fit_room_for(window);
  GtkRequisition whole;
  gtk_widget_size_request(GTK_WIDGET(window), &whole);
  if (whole.width > room.width) {
    const int excess = whole.width - room.width;
    for (GtkLabel* label : labels) {
      GtkRequisition own;
      gtk_widget_size_request(GTK_WIDGET(label), &own);
      if (gtk_label_get_line_wrap(label) && own.width > kNarrowestLabel)
        gtk_widget_set_size_request(GTK_WIDGET(label), std::max(own.width - excess, kNarrowestLabel), -1);
    }
    gtk_widget_size_request(GTK_WIDGET(window), &whole);
  }
  if (whole.height > room.height) {
    GtkRequisition inner;
    gtk_widget_size_request(body, &inner);
    wrap_in_scrolled_window(body, std::max(inner.height - (whole.height - room.height), 1));
  }
}

void qel_screen_fit_message_box(GtkMessageDialog* box) {
  GtkWidget* texts = gtk_message_dialog_get_message_area(box);
  std::vector<GtkLabel*> labels;
  collect_labels(texts, labels);
  for (GtkLabel* label : labels) gtk_label_set_selectable(label, TRUE);
  qel_screen_fit(GTK_WINDOW(box), texts);
}

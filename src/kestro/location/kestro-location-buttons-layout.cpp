// The path bar as a container: placing its buttons, and scrolling when they do not all fit.
#include <algorithm>

#include "kestro/location/kestro-location-buttons-private.h"

namespace {

using Bar = KestroLocationButtons;

constexpr guint kScrollMilliseconds = 200;

GtkWidgetClass* parent_class;

int border_of(GtkWidget* widget) {
  return static_cast<int>(gtk_container_get_border_width(GTK_CONTAINER(widget)));
}

void size_request(GtkWidget* widget, GtkRequisition* requisition) {
  auto& s = KESTRO_LOCATION_BUTTONS(widget)->state;
  GtkRequisition wanted;
  *requisition = {0, 0};
  for (KestroLocationButton* button : s.buttons) {
    gtk_widget_size_request(GTK_WIDGET(button), &wanted);
    *requisition = {std::max(requisition->width, wanted.width), std::max(requisition->height, wanted.height)};
  }
  for (GtkWidget* slider : {s.root_slider, s.leaf_slider})
    if (slider) gtk_widget_size_request(slider, &wanted);

  gtk_widget_style_get(widget, "spacing", &s.layout.spacing, nullptr);
  s.layout.slider_width = std::min(requisition->height, 2 * requisition->height / 3 + 5);
  if (s.buttons.size() > 1) requisition->width += 2 * (s.layout.slider_width + s.layout.spacing);
  requisition->width += 2 * border_of(widget);
  requisition->height += 2 * border_of(widget);
}

// `offset` counts from the root's end of the bar, inside its border.
void place(GtkWidget* widget, GtkWidget* child, int offset, int width) {
  const GtkAllocation& bar = widget->allocation;
  const int border = border_of(widget);
  const bool mirrored = gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL;
  GtkAllocation allocation{bar.x + (mirrored ? bar.width - border - offset - width : border + offset),
                           bar.y + border, width, std::max(1, bar.height - 2 * border)};
  gtk_widget_size_allocate(child, &allocation);
}

void place_slider(Bar* self, GtkWidget* slider, int offset, bool can_scroll) {
  auto& s = self->state;
  if (!slider) return;
  gtk_widget_set_child_visible(slider, s.shown.scrolls);
  if (s.shown.scrolls) place(GTK_WIDGET(self), slider, offset, s.layout.slider_width);
  if (!can_scroll && gtk_widget_get_sensitive(slider)) s.scroll_timer.reset();
  gtk_widget_set_sensitive(slider, can_scroll);
}

void size_allocate(GtkWidget* widget, GtkAllocation* allocation) {
  auto* self = KESTRO_LOCATION_BUTTONS(widget);
  auto& s = self->state;
  auto& layout = s.layout;
  gtk_widget_set_allocation(widget, allocation);

  layout.available = allocation->width - 2 * border_of(widget);
  layout.widths.clear();
  for (KestroLocationButton* button : s.buttons) {
    GtkRequisition wanted;
    gtk_widget_get_child_requisition(GTK_WIDGET(button), &wanted);
    layout.widths.push_back(wanted.width);
  }
  const size_t deepest = s.buttons.size() - 1;
  s.shown = layout.fit(std::min(s.first_scrolled.value_or(deepest), deepest));

  const int margin = s.shown.scrolls ? layout.slider_width + layout.spacing : 0;
  int offset = margin;
  for (size_t index = 0; index < s.buttons.size(); ++index) {
    const bool shown = index >= s.shown.first && index < s.shown.end;
    gtk_widget_set_child_visible(GTK_WIDGET(s.buttons[index]), shown);
    if (!shown) continue;
    // A button that is wider than the bar on its own gets what there is, and its label shortens.
    const int width = std::max(1, std::min(layout.widths[index], layout.available - margin - offset));
    place(widget, GTK_WIDGET(s.buttons[index]), offset, width);
    offset += width + layout.spacing;
  }
  place_slider(self, s.root_slider, 0, s.shown.first > 0);
  place_slider(self, s.leaf_slider, layout.available - layout.slider_width, s.shown.end < s.buttons.size());
}

void add(GtkContainer* container, GtkWidget* child) {
  gtk_widget_set_parent(child, GTK_WIDGET(container));
}

void remove(GtkContainer* container, GtkWidget* child) {
  auto& s = KESTRO_LOCATION_BUTTONS(container)->state;
  std::erase(s.buttons, reinterpret_cast<KestroLocationButton*>(child));
  if (s.first_scrolled >= s.buttons.size()) s.first_scrolled.reset();
  for (GtkWidget** slider : {&s.root_slider, &s.leaf_slider})
    if (*slider == child) *slider = nullptr;
  gtk_widget_unparent(child);
  gtk_widget_queue_resize(GTK_WIDGET(container));
}

void forall(GtkContainer* container, gboolean /*include_internals*/, GtkCallback callback, gpointer data) {
  const auto& s = KESTRO_LOCATION_BUTTONS(container)->state;
  // A copy, because the callback may remove the child it is given.
  for (KestroLocationButton* button : std::vector(s.buttons)) callback(GTK_WIDGET(button), data);
  for (GtkWidget* slider : {s.root_slider, s.leaf_slider})
    if (slider) callback(slider, data);
}

void scroll(Bar* self, GtkWidget* slider) {
  auto& s = self->state;
  if (slider == s.leaf_slider)
    s.first_scrolled = s.layout.scroll_toward_leaves(s.shown);
  else if (s.shown.first > 0)
    s.first_scrolled = s.shown.first - 1;
  gtk_widget_queue_resize(GTK_WIDGET(self));
}

void slider_pressed(Bar* self, GtkWidget* slider, const GdkEventButton* event) {
  auto& s = self->state;
  if (!gtk_widget_has_focus(slider)) gtk_widget_grab_focus(slider);
  if (event->type != GDK_BUTTON_PRESS || event->button != 1) return;
  s.ignore_click = false;
  scroll(self, slider);
  s.scroll_timer = glue::timeout(G_PRIORITY_LOW, kScrollMilliseconds, [self, slider] {
    scroll(self, slider);
    return true;
  });
}

GtkWidget* add_slider(Bar* self, GtkArrowType direction) {
  auto& s = self->state;
  GtkWidget* slider = gtk_button_new();
  gtk_container_add(GTK_CONTAINER(slider), gtk_arrow_new(direction, GTK_SHADOW_OUT));
  gtk_widget_show_all(slider);
  gtk_widget_set_parent(slider, GTK_WIDGET(self));
  gtk_widget_set_child_visible(slider, FALSE);

  glue::on(slider, "button-press-event", [self, slider](GdkEventButton* event) {
    slider_pressed(self, slider, event);
    return false;
  });
  // The press has scrolled already, so the click that follows the release must not.
  glue::on(slider, "button-release-event", [&s] {
    s.scroll_timer.reset();
    s.ignore_click = true;
    return false;
  });
  glue::on(slider, "event-after", [&s] { s.ignore_click = false; });
  glue::on(slider, "clicked", [self, slider] {
    if (!self->state.ignore_click) scroll(self, slider);
  });
  return slider;
}

void stop_scrolling(GtkWidget* widget) {
  KESTRO_LOCATION_BUTTONS(widget)->state.scroll_timer.reset();
}

}  // namespace

void kestro_location_buttons_class_init_layout(GtkWidgetClass* klass) {
  parent_class = GTK_WIDGET_CLASS(g_type_class_peek_parent(klass));
  klass->size_request = size_request;
  klass->size_allocate = size_allocate;
  klass->unmap = [](GtkWidget* widget) {
    stop_scrolling(widget);
    parent_class->unmap(widget);
  };
  klass->state_changed = [](GtkWidget* widget, GtkStateType /*previous*/) {
    if (!gtk_widget_is_sensitive(widget)) stop_scrolling(widget);
  };
  klass->grab_notify = [](GtkWidget* widget, gboolean was_grabbed) {
    if (!was_grabbed) stop_scrolling(widget);
  };
  GTK_CONTAINER_CLASS(klass)->add = add;
  GTK_CONTAINER_CLASS(klass)->remove = remove;
  GTK_CONTAINER_CLASS(klass)->forall = forall;

  gtk_widget_class_install_style_property(
      klass, g_param_spec_int("spacing", _("Spacing"), _("The amount of space between the path buttons"), 0,
                              G_MAXINT, 3, glue::kReadable));
}

void kestro_location_buttons_init_sliders(KestroLocationButtons* self) {
  self->state.root_slider = add_slider(self, GTK_ARROW_LEFT);
  self->state.leaf_slider = add_slider(self, GTK_ARROW_RIGHT);
}

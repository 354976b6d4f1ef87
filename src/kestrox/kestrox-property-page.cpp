#include "kestrox/kestrox-property-page.h"

#include <algorithm>

#include "glue/glue.h"
#include "qel/qel-utils.h"

GLUE_DEFINE_TYPE(KestroxPropertyPage, kestrox_property_page, GTK_TYPE_BIN)

namespace {

GtkWidget* visible_child(GtkWidget* widget) {
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
  return child && gtk_widget_get_visible(child) ? child : nullptr;
}

// The space on each side of the child.
GtkRequisition inset(GtkWidget* widget) {
  const int border = static_cast<int>(gtk_container_get_border_width(GTK_CONTAINER(widget)));
  const GtkStyle* style = gtk_widget_get_style(widget);
  return {border + style->xthickness, border + style->ythickness};
}

void size_request(GtkWidget* widget, GtkRequisition* requisition) {
  GtkRequisition wanted{0, 0};
  if (GtkWidget* child = visible_child(widget)) gtk_widget_size_request(child, &wanted);
  const auto [x, y] = inset(widget);
  *requisition = {wanted.width + 2 * x, wanted.height + 2 * y};
}

void size_allocate(GtkWidget* widget, GtkAllocation* allocation) {
  gtk_widget_set_allocation(widget, allocation);
  GtkWidget* child = visible_child(widget);
  if (!child) return;
  const auto [x, y] = inset(widget);
  GtkAllocation place{allocation->x + x, allocation->y + y, std::max(1, allocation->width - 2 * x),
                      std::max(1, allocation->height - 2 * y)};
  gtk_widget_size_allocate(child, &place);
}

void destroy(GtkObject* object) {
  if (const auto label = glue::adopt(std::exchange(KESTROX_PROPERTY_PAGE(object)->label_widget, nullptr)))
    gtk_widget_destroy(label.get());
  GTK_OBJECT_CLASS(kestrox_property_page_parent_class)->destroy(object);
}

}  // namespace

static void kestrox_property_page_class_init(KestroxPropertyPageClass* klass) {
  qel_bind_text_domain_once();
  GTK_OBJECT_CLASS(klass)->destroy = destroy;
  GTK_WIDGET_CLASS(klass)->size_request = size_request;
  GTK_WIDGET_CLASS(klass)->size_allocate = size_allocate;

  glue::install_properties<KestroxPropertyPage>(
      klass,
      {{g_param_spec_string("label", _("Label"), _("Text of the page's label"), nullptr, glue::kReadWrite),
        kestrox_property_page_get_label, kestrox_property_page_set_label},
       {g_param_spec_object("label-widget", _("Label widget"),
                            _("A widget to display in place of the usual page label"), GTK_TYPE_WIDGET,
                            glue::kReadWrite),
        kestrox_property_page_get_label_widget, kestrox_property_page_set_label_widget}});
}

static void kestrox_property_page_init(KestroxPropertyPage*) {}

GtkWidget* kestrox_property_page_new(const gchar* label) {
  return glue::create<GtkWidget>(KESTROX_TYPE_PROPERTY_PAGE, "label", label);
}

GtkWidget* kestrox_property_page_new_with_label_widget(GtkWidget* label_widget) {
  return glue::create<GtkWidget>(KESTROX_TYPE_PROPERTY_PAGE, "label-widget", label_widget);
}

const gchar* kestrox_property_page_get_label(KestroxPropertyPage* property_page) {
  g_return_val_if_fail(KESTROX_IS_PROPERTY_PAGE(property_page), nullptr);
  GtkWidget* widget = property_page->label_widget;
  return GTK_IS_LABEL(widget) ? gtk_label_get_text(GTK_LABEL(widget)) : nullptr;
}

void kestrox_property_page_set_label(KestroxPropertyPage* property_page, const gchar* label) {
  g_return_if_fail(KESTROX_IS_PROPERTY_PAGE(property_page));
  GtkWidget* widget =
      label ? glue::create<GtkWidget>(GTK_TYPE_LABEL, "label", label, "visible", TRUE) : nullptr;
  kestrox_property_page_set_label_widget(property_page, widget);
}

GtkWidget* kestrox_property_page_get_label_widget(KestroxPropertyPage* property_page) {
  g_return_val_if_fail(KESTROX_IS_PROPERTY_PAGE(property_page), nullptr);
  return property_page->label_widget;
}

void kestrox_property_page_set_label_widget(KestroxPropertyPage* property_page, GtkWidget* label_widget) {
  g_return_if_fail(KESTROX_IS_PROPERTY_PAGE(property_page));
  g_return_if_fail(label_widget == NULL ||
                   (GTK_IS_WIDGET(label_widget) && gtk_widget_get_parent(label_widget) == NULL));
  if (label_widget == property_page->label_widget) return;

  glue::adopt(std::exchange(property_page->label_widget, glue::sink(label_widget).release())).reset();
  g_object_freeze_notify(G_OBJECT(property_page));
  g_object_notify(G_OBJECT(property_page), "label");
  g_object_notify(G_OBJECT(property_page), "label-widget");
  g_object_thaw_notify(G_OBJECT(property_page));
}

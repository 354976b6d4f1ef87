#include "qel/qel-layout.h"

#include "glue/glue.h"

namespace {

GtkWidget* shown(GtkWidget* widget) {
  gtk_widget_show(widget);
  return widget;
}

GtkWidget* fill_box(GtkWidget* box, std::initializer_list<QelLayoutChild> children, guint border_width) {
  gtk_container_set_border_width(GTK_CONTAINER(box), border_width);
  for (const auto& child : children)
    gtk_box_pack_start(GTK_BOX(box), shown(child.widget), child.expand, TRUE, 0);
  return shown(box);
}

}  // namespace

GtkWidget* qel_layout_label(const char* text, float xalign) {
  GtkWidget* label = gtk_label_new_with_mnemonic(text);
  gtk_misc_set_alignment(GTK_MISC(label), xalign, 0.5);
  return shown(label);
}

GtkWidget* qel_layout_bold_label(const char* text, float xalign) {
  PangoAttribute* bold = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
  const auto attributes = glue::adopt(pango_attr_list_new());
  pango_attr_list_insert(attributes.get(), bold);
  GtkWidget* label = qel_layout_label(text, xalign);
  gtk_label_set_attributes(GTK_LABEL(label), attributes.get());
  return label;
}

GtkWidget* qel_layout_section(const char* title, GtkWidget* child) {
  auto* frame = glue::create<GtkWidget>(GTK_TYPE_FRAME, "shadow-type", GTK_SHADOW_NONE, "label-widget",
                                        qel_layout_bold_label(title));
  gtk_container_add(GTK_CONTAINER(frame), shown(child));
  return shown(frame);
}

GtkWidget* qel_layout_table(guint column_spacing, guint row_spacing, guint border_width) {
  return shown(glue::create<GtkWidget>(GTK_TYPE_TABLE, "column-spacing", column_spacing, "row-spacing",
                                       row_spacing, "border-width", border_width));
}

void qel_layout_set_label_for(GtkWidget* label, GtkWidget* widget) {
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), widget);
  atk_object_add_relationship(gtk_widget_get_accessible(widget), ATK_RELATION_LABELLED_BY,
                              gtk_widget_get_accessible(label));
}

void qel_layout_attach_row(GtkWidget* table, guint row, GtkWidget* label, GtkWidget* widget) {
  if (label) gtk_table_attach(GTK_TABLE(table), shown(label), 0, 1, row, row + 1, GTK_FILL, GTK_FILL, 0, 0);
  gtk_table_attach(GTK_TABLE(table), shown(widget), label ? 1 : 0, 2, row, row + 1, GTK_EXPAND | GTK_FILL,
                   GTK_FILL, 0, 0);
  if (GTK_IS_LABEL(label)) qel_layout_set_label_for(label, widget);
}

GtkWidget* qel_layout_enum_combo(GType enum_type) {
  GtkWidget* combo = gtk_combo_box_text_new();
  auto* klass = static_cast<GEnumClass*>(g_type_class_ref(enum_type));
  for (guint i = 0; i < klass->n_values; ++i)
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), _(klass->values[i].value_nick));
  g_type_class_unref(klass);
  return shown(combo);
}

GtkWidget* qel_layout_scrolled(GtkWidget* child) {
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
  gtk_container_add(GTK_CONTAINER(scrolled), shown(child));
  return shown(scrolled);
}

GtkWidget* qel_layout_hbox(int spacing, std::initializer_list<QelLayoutChild> children, guint border_width) {
  return fill_box(gtk_hbox_new(FALSE, spacing), children, border_width);
}

GtkWidget* qel_layout_vbox(int spacing, std::initializer_list<QelLayoutChild> children, guint border_width) {
  return fill_box(gtk_vbox_new(FALSE, spacing), children, border_width);
}

GtkWidget* qel_layout_spacer(int height) {
  return shown(glue::create<GtkWidget>(GTK_TYPE_ALIGNMENT, "height-request", height));
}

GtkWidget* qel_layout_styled(GtkWidget* label, PangoAttrList* attributes) {
  gtk_label_set_attributes(GTK_LABEL(label), attributes);
  return shown(label);
}

GtkWidget* qel_layout_with_tooltip(GtkWidget* widget, const char* tooltip) {
  gtk_widget_set_tooltip_text(widget, tooltip);
  return shown(widget);
}

GtkWidget* qel_layout_image_button(const char* stock_id, const char* tooltip) {
  GtkWidget* button = gtk_button_new();
  gtk_container_add(GTK_CONTAINER(button), shown(gtk_image_new_from_stock(stock_id, GTK_ICON_SIZE_BUTTON)));
  return qel_layout_with_tooltip(button, tooltip);
}

// A page that an extension adds to the properties dialog.
//
// Properties: "label" and "label-widget", for the page's tab.
#pragma once

#include <gtk/gtk.h>

G_BEGIN_DECLS

typedef struct KestroxPropertyPage KestroxPropertyPage;
GType kestrox_property_page_get_type(void);
#define KESTROX_TYPE_PROPERTY_PAGE (kestrox_property_page_get_type())
#define KESTROX_PROPERTY_PAGE(object) \
  G_TYPE_CHECK_INSTANCE_CAST(object, KESTROX_TYPE_PROPERTY_PAGE, KestroxPropertyPage)
#define KESTROX_IS_PROPERTY_PAGE(object) G_TYPE_CHECK_INSTANCE_TYPE(object, KESTROX_TYPE_PROPERTY_PAGE)

struct KestroxPropertyPage {
  GtkBin parent;
  GtkWidget* label_widget;  // private
};

typedef struct KestroxPropertyPageClass {
  GtkBinClass parent;
} KestroxPropertyPageClass;

GtkWidget* kestrox_property_page_new(const gchar* label);
GtkWidget* kestrox_property_page_new_with_label_widget(GtkWidget* label_widget);

// Null unless the label widget is a GtkLabel.
const gchar* kestrox_property_page_get_label(KestroxPropertyPage* property_page);
void kestrox_property_page_set_label(KestroxPropertyPage* property_page, const gchar* label);

GtkWidget* kestrox_property_page_get_label_widget(KestroxPropertyPage* property_page);
void kestrox_property_page_set_label_widget(KestroxPropertyPage* property_page, GtkWidget* label_widget);

G_END_DECLS

#include "kestro/model/kestro-gtk-extensions.h"

#include "glue/glue.h"
#include "kestro/model/kestro-pango-extensions.h"
#include "kestro/model/kestro-util.h"
#include "qel/qel-gtk-extensions.h"

void kestro_gtk_action_group_set_action_sensitive(GtkActionGroup* group, const char* name, bool sensitive) {
  gtk_action_set_sensitive(gtk_action_group_get_action(group, name), sensitive);
}

void kestro_gtk_action_set_tooltip(GtkAction* action, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  gtk_action_set_tooltip(action, glue::vformat(format, arguments).c_str());
  va_end(arguments);
}

void kestro_gtk_widget_set_tooltip(GtkWidget* widget, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  gtk_widget_set_tooltip_text(widget, glue::vformat(format, arguments).c_str());
  va_end(arguments);
}

void kestro_gtk_icon_factory_insert_icon(GtkIconFactory* factory, const char* stock_id, const char* icon) {
  qel_gtk_icon_factory_add_icon(factory, stock_id, icon);
}

void kestro_gtk_label_shorten_names(GtkLabel* label) {
  gtk_label_set_ellipsize(label, PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_max_width_chars(label, kKestroNameLabelChars);
}

void kestro_gtk_menu_item_shorten_names(GtkWidget* item) {
  const auto shorten = [](GtkWidget* child) {
    if (GTK_IS_LABEL(child)) kestro_gtk_label_shorten_names(GTK_LABEL(child));
  };
  shorten(gtk_bin_get_child(GTK_BIN(item)));
  glue::on(item, "add", shorten);
}

void kestro_gtk_widget_set_name_tooltip(GtkWidget* widget, const char* name) {
  constexpr const char* kWraps = "kestro-name-tooltip";
  gtk_widget_set_tooltip_text(widget, name);
  if (!name || glue::get_data<bool>(widget, kWraps)) return;
  glue::set_data(widget, kWraps, true);
  // GTK's own tooltip breaks lines only between words, so a long name would run off the screen.
  glue::on(widget, "query-tooltip", [widget](int, int, gboolean, GtkTooltip* tooltip) {
    const std::string text = glue::take_string(gtk_widget_get_tooltip_text(widget));
    if (text.empty()) return false;
    auto* label = glue::create<GtkWidget>(GTK_TYPE_LABEL, "label", text.c_str(), "wrap", TRUE, "wrap-mode",
                                          PANGO_WRAP_WORD_CHAR, "attributes",
                                          kestro_pango_attr_list_no_hyphens(), "visible", TRUE);
    // A wrapping label takes the width that it is asked for as its measure.
    const auto metrics = glue::adopt(
        pango_context_get_metrics(gtk_widget_get_pango_context(label), label->style->font_desc, nullptr));
    const int width =
        2 * kKestroNameLabelChars * pango_font_metrics_get_approximate_char_width(metrics.get());
    gtk_widget_set_size_request(label, PANGO_PIXELS(width), -1);
    gtk_tooltip_set_custom(tooltip, label);
    return true;
  });
}

void kestro_gtk_label_set_a11y_relation(GtkLabel* label, GtkWidget* widget) {
  atk_object_add_relationship(gtk_widget_get_accessible(GTK_WIDGET(label)), ATK_RELATION_LABEL_FOR,
                              gtk_widget_get_accessible(widget));
}

void kestro_gtk_menu_run(GtkMenu* menu, gpointer parent, GtkMenuPositionFunc position, gpointer position_data,
                         guint button, guint32 time) {
  const auto owned = glue::sink(menu);
  if (parent) gtk_menu_set_screen(menu, kestro_util_parse_parent(parent, nullptr));

  const auto loop = glue::adopt(g_main_loop_new(nullptr, true));
  const auto quit = [&loop] { g_main_loop_quit(loop.get()); };
  const glue::Connection endings[]{glue::connect(menu, "deactivate", quit), glue::connect(menu, "hide", quit),
                                   glue::connect(menu, "destroy", quit)};
  // Nothing is attached to the widget, so its window could go while the menu stays up, holding the grab and
  // this loop; the menu goes with it instead.
  glue::Connection parent_destroyed;
  if (GTK_IS_WIDGET(parent))
    parent_destroyed =
        glue::connect(parent, "destroy", [menu] { gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu)); });
  gtk_menu_popup(menu, nullptr, nullptr, position, position_data, button, time);

  // When the pointer cannot be grabbed, GTK silently shows nothing, and none of the signals would ever come.
  // A menu whose first item was selected beforehand is active all the same, and holds a grab.
  if (gtk_widget_get_mapped(GTK_WIDGET(menu)) && g_main_loop_is_running(loop.get()))
    g_main_loop_run(loop.get());
  else
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
  gtk_grab_remove(GTK_WIDGET(menu));
}

GtkAction* kestro_gtk_ui_manager_get_action_by_name(GtkUIManager* manager, const char* name) {
  for (auto* group : glue::list_items<GtkActionGroup>(gtk_ui_manager_get_action_groups(manager)))
    if (GtkAction* action = gtk_action_group_get_action(group, name)) return action;
  return nullptr;
}

glue::Owned<GtkTreePath> kestro_gtk_tree_model_get_last_path(GtkTreeModel* model) {
  const int rows = gtk_tree_model_iter_n_children(model, nullptr);
  return rows > 0 ? glue::own(gtk_tree_path_new_from_indices(rows - 1, -1)) : nullptr;
}

int kestro_gtk_widget_get_menu_icon_size(GtkWidget* widget) {
  int width = 16;
  int height = 16;
  gtk_icon_size_lookup_for_settings(gtk_widget_get_settings(widget), GTK_ICON_SIZE_MENU, &width, &height);
  return MAX(width, height);
}

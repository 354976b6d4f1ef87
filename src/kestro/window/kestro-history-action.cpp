#include "kestro/window/kestro-history-action.h"

#include "glue/glue.h"

struct KestroHistoryAction {
  GtkAction parent;
};
GLUE_DEFINE_TYPE(KestroHistoryAction, kestro_history_action, GTK_TYPE_ACTION)

namespace {

guint show_menu_signal;

void renew_menu(GtkAction* action, GtkMenuToolButton* button) {
  GtkWidget* menu = gtk_menu_new();
  gtk_menu_set_screen(GTK_MENU(menu), gtk_widget_get_screen(GTK_WIDGET(button)));
  g_signal_emit(action, show_menu_signal, 0, menu);
  gtk_menu_tool_button_set_menu(button, menu);
}

GtkWidget* create_tool_item(GtkAction* action) {
  // Without a menu the arrow would be insensitive, and so could never ask for one.
  auto* button = glue::create<GtkMenuToolButton>(GTK_TYPE_MENU_TOOL_BUTTON, "menu", gtk_menu_new());
  glue::on(button, "show-menu", action, [action, button] { renew_menu(action, button); });
  return GTK_WIDGET(button);
}

}  // namespace

static void kestro_history_action_class_init(KestroHistoryActionClass* klass) {
  GTK_ACTION_CLASS(klass)->toolbar_item_type = GTK_TYPE_MENU_TOOL_BUTTON;
  GTK_ACTION_CLASS(klass)->create_tool_item = create_tool_item;
  show_menu_signal = g_signal_new("show-menu", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0, nullptr,
                                  nullptr, nullptr, G_TYPE_NONE, 1, GTK_TYPE_MENU);
}

static void kestro_history_action_init(KestroHistoryAction* /*self*/) {}

glue::Ref<GtkAction> kestro_history_action_new(const char* name, const char* label, const char* tooltip,
                                               const char* stock_id) {
  return glue::adopt(glue::create<GtkAction>(KESTRO_TYPE_HISTORY_ACTION, "name", name, "label", label,
                                             "tooltip", tooltip, "stock-id", stock_id));
}

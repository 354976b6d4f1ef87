#include "kestro/window/kestro-history.h"

#include <deque>

#include "glue/glue.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/model/kestro-icon-factory.h"
#include "kestro/views/kestro-component-support.h"
#include "kestro/window/kestro-history-action.h"

namespace {

// One of the two ways to go.
struct Direction {
  glue::Ref<GtkAction> action;
  std::deque<glue::Ref<KestroFile>> folders;  // nearest first
};

}  // namespace

struct KestroHistory {
  GObject parent;
  struct State {
    glue::Ref<KestroFile> current_directory;
    glue::Ref<GtkActionGroup> action_group;
    Direction back;
    Direction forward;
  } state;
};

static void set_current_directory(KestroHistory* self, KestroFile* directory);
GLUE_DEFINE_TYPE(KestroHistory, kestro_history, G_TYPE_OBJECT,
                 {KESTRO_TYPE_NAVIGATOR, kestro_navigator_init_slots<KestroHistory, set_current_directory>})

namespace {

constexpr int kMenuIconSize = 16;

void update_actions(KestroHistory* self) {
  for (const Direction* direction : {&self->state.back, &self->state.forward})
    gtk_action_set_sensitive(direction->action.get(), !direction->folders.empty());
}

// A folder that was deleted and made again has a new object.
glue::Ref<KestroFile> revive(const glue::Ref<KestroFile>& folder) {
  const auto living = kestro_file_get_for_path(kestro_file_get_path(folder.get()), nullptr);
  return living ? living : folder;
}

// The window of a button or menu item of the action. A toolbar that is not shown is in no window, and a
// menu is in a popup of its own, attached to an item in the window.
GtkWidget* window_of(GtkAction* action) {
  for (GSList* proxy = gtk_action_get_proxies(action); proxy; proxy = proxy->next) {
    GtkWidget* widget = GTK_WIDGET(proxy->data);
    while (GtkWidget* menu = gtk_widget_get_ancestor(widget, GTK_TYPE_MENU))
      if (!(widget = gtk_menu_get_attach_widget(GTK_MENU(menu)))) break;
    GtkWidget* toplevel = widget ? gtk_widget_get_toplevel(widget) : nullptr;
    if (GTK_IS_WINDOW(toplevel) && gtk_window_get_window_type(GTK_WINDOW(toplevel)) == GTK_WINDOW_TOPLEVEL)
      return toplevel;
  }
  return nullptr;
}

// Asks the disk, since the object of a folder that went may not have heard of it yet. A folder that is gone
// leaves the lists as they are, so that the user can still go past it.
bool is_still_a_folder(Direction& direction, unsigned steps) {
  if (direction.folders.empty()) return true;
  const auto folder = revive(direction.folders[std::min<size_t>(steps, direction.folders.size()) - 1]);
  glue::Error error;
  const auto info = kestro_vfs_info_new_for_path(kestro_file_get_path(folder.get()), error.out());
  if (info && info->type == KESTRO_VFS_FILE_TYPE_DIRECTORY) return true;
  if (info) glue::set_errno_error(error.out(), ENOTDIR);

  kestro_dialogs_show_error(window_of(direction.action.get()), error.get(), _("Failed to open folder \"%s\""),
                            kestro_file_get_display_name(folder.get()));
  return false;
}

void go(KestroHistory* self, Direction& direction, unsigned steps) {
  auto& s = self->state;
  if (!is_still_a_folder(direction, steps)) return;
  Direction& opposite = &direction == &s.back ? s.forward : s.back;
  for (; steps > 0 && !direction.folders.empty(); --steps) {
    if (s.current_directory) opposite.folders.push_front(s.current_directory);
    s.current_directory = revive(direction.folders.front());
    direction.folders.pop_front();
  }
  update_actions(self);
  if (s.current_directory)
    kestro_navigator_change_directory(KESTRO_NAVIGATOR(self), s.current_directory.get());
}

void fill_menu(KestroHistory* self, Direction& direction, GtkWidget* menu) {
  const auto factory = kestro_icon_factory_get_for_widget(menu);
  unsigned steps = 0;
  for (const auto& folder : direction.folders) {
    const auto icon = kestro_icon_factory_load_file_icon(factory.get(), folder.get(),
                                                         KESTRO_FILE_ICON_STATE_DEFAULT, kMenuIconSize);
    GtkWidget* item = gtk_image_menu_item_new_with_label(kestro_file_get_display_name(folder.get()));
    gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item), gtk_image_new_from_pixbuf(icon.get()));
    kestro_gtk_menu_item_shorten_names(item);
    g_object_set_data(G_OBJECT(item), "kestro-history-index", GUINT_TO_POINTER(++steps));
    glue::on(item, "activate", self, [self, &direction, steps] { go(self, direction, steps); });
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    gtk_widget_show(item);
  }
}

void set_action(KestroHistory* self, Direction& direction, glue::Ref<GtkAction> action) {
  glue::on(action.get(), "activate", self, [self, &direction] { go(self, direction, 1); });
  glue::on(action.get(), "show-menu", self,
           [self, &direction](GtkWidget* menu) { fill_menu(self, direction, menu); });
  direction.action = std::move(action);
}

void dispose(GObject* object) {
  set_current_directory(KESTRO_HISTORY(object), nullptr);
  kestro_history_set_action_group(KESTRO_HISTORY(object), nullptr);
  G_OBJECT_CLASS(kestro_history_parent_class)->dispose(object);
}

}  // namespace

static void set_current_directory(KestroHistory* self, KestroFile* directory) {
  auto& s = self->state;
  if (s.current_directory == directory) return;
  if (!s.forward.folders.empty() && s.forward.folders.front() == directory) {
    go(self, s.forward, 1);
  } else {
    if (s.current_directory) s.back.folders.push_front(s.current_directory);
    s.current_directory = glue::retain(directory);
    s.forward.folders.clear();
    update_actions(self);
  }
  g_object_notify(G_OBJECT(self), "current-directory");
}

static void kestro_history_class_init(KestroHistoryClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = dispose;
  glue::install_properties<KestroHistory>(
      klass, {kestro_navigator_property<KestroHistory>(),
              {g_param_spec_object("action-group", "action-group", "action-group", GTK_TYPE_ACTION_GROUP,
                                   glue::kReadWrite),
               kestro_history_get_action_group, kestro_history_set_action_group}});
}

static void kestro_history_init(KestroHistory* self) {
  set_action(self, self->state.back,
             kestro_history_action_new("back", _("Back"), _("Go to the previous visited folder"),
                                       GTK_STOCK_GO_BACK));
  set_action(self, self->state.forward,
             kestro_history_action_new("forward", _("Forward"), _("Go to the next visited folder"),
                                       GTK_STOCK_GO_FORWARD));
  update_actions(self);
}

GtkActionGroup* kestro_history_get_action_group(KestroHistory* history) {
  return history->state.action_group.get();
}

void kestro_history_set_action_group(KestroHistory* history, GtkActionGroup* group) {
  auto& s = history->state;
  if (s.action_group == group) return;
  if (s.action_group) {
    gtk_action_group_remove_action(s.action_group.get(), s.back.action.get());
    gtk_action_group_remove_action(s.action_group.get(), s.forward.action.get());
  }
  s.action_group = glue::retain(group);
  if (group) {
    gtk_action_group_add_action_with_accel(group, s.back.action.get(), "<alt>Left");
    gtk_action_group_add_action_with_accel(group, s.forward.action.get(), "<alt>Right");
  }
  g_object_notify(G_OBJECT(history), "action-group");
}

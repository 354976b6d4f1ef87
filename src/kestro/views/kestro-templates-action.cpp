#include "kestro/views/kestro-templates-action.h"

#include <algorithm>
#include <filesystem>

#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-info.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "libmivo4util/mivo-utils.h"

struct KestroTemplatesAction {
  GtkAction parent;
};

struct KestroTemplatesActionClass {
  GtkActionClass parent;
  void (*create_empty_file)(KestroTemplatesAction* action);
  void (*create_template)(KestroTemplatesAction* action, KestroVfsInfo* info);
};

GLUE_DEFINE_TYPE(KestroTemplatesAction, kestro_templates_action, GTK_TYPE_ACTION)

namespace {

// A template, or a folder with at least one below it.
struct Entry {
  glue::Ref<KestroVfsInfo> info;
  std::string sort_key;
  std::vector<Entry> children;
};

// The name without any links, with a final slash so that prefixes are ancestors.
std::string real_folder_name(const KestroVfsPath* folder) {
  std::error_code ignored;
  return std::filesystem::canonical(kestro_vfs_path_dup_string(folder), ignored) / "";
}

class Scanner {
 public:
  explicit Scanner(KestroVfsPath* root) : root_(real_folder_name(root)) {}

  std::vector<Entry> scan(KestroVfsPath* folder) {
    std::vector<Entry> entries;
    const auto listing = glue::own(g_dir_open(kestro_vfs_path_dup_string(folder).c_str(), 0, nullptr));
    while (const char* name = listing ? g_dir_read_name(listing.get()) : nullptr) {
      if (name[0] == '.') continue;
      auto info = kestro_vfs_info_new_for_path(kestro_vfs_path_relative(folder, name).get(), nullptr);
      if (!info) continue;
      const auto folded = glue::own(g_utf8_casefold(info->display_name, -1));
      const char* rank = info->type == KESTRO_VFS_FILE_TYPE_DIRECTORY ? "0" : "1";
      entries.push_back({info, rank + glue::take_string(g_utf8_collate_key(folded.get(), -1)), {}});
    }
    std::ranges::sort(entries, {}, &Entry::sort_key);

    for (Entry& entry : entries)
      if (may_enter(entry.info.get(), folder)) entry.children = scan(entry.info->path.get());
    std::erase_if(entries, [](const Entry& entry) {
      return entry.info->type != KESTRO_VFS_FILE_TYPE_REGULAR && entry.children.empty();
    });
    return entries;
  }

 private:
  // Links never lead upwards, and only once to the same place, so no tangle of them can keep us going.
  bool may_enter(const KestroVfsInfo* info, const KestroVfsPath* parent) {
    if (info->type != KESTRO_VFS_FILE_TYPE_DIRECTORY) return false;
    if (!(info->flags & KESTRO_VFS_FILE_FLAGS_SYMLINK)) return true;
    const std::string target = real_folder_name(info->path.get());
    return !root_.starts_with(target) && !real_folder_name(parent).starts_with(target) &&
           followed_.insert(target).second;
  }

  std::string root_;
  glue::StringSet followed_;
};

std::vector<Entry> find_templates() {
  auto folder = kestro_vfs_path_new(std::string(mivo_get_homedir()) + "/Templates", nullptr);
  if (!folder) folder = kestro_vfs_path_relative(kestro_vfs_path_get_for_home().get(), "Templates");
  return Scanner(folder.get()).scan(folder.get());
}

GtkWidget* append(GtkWidget* menu, GtkWidget* item, GtkWidget* image = nullptr) {
  if (image) gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item), image);
  kestro_gtk_menu_item_shorten_names(item);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  gtk_widget_show(item);
  return item;
}

void fill_menu(GtkAction* action, GtkWidget* menu, const std::vector<Entry>& entries) {
  GdkScreen* screen = gtk_widget_get_screen(menu);
  for (const Entry& entry : entries) {
    std::string label = entry.info->display_name;
    if (entry.children.empty()) label = label.substr(0, label.rfind('.'));
    const char* icon = kestro_vfs_mime_info_lookup_icon_name(entry.info->mime_info.get(),
                                                             gtk_icon_theme_get_for_screen(screen));
    GtkWidget* item = append(menu, gtk_image_menu_item_new_with_label(label.c_str()),
                             gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_MENU));
    if (entry.children.empty()) {
      glue::set_data(item, "kestro-vfs-info", entry.info);
      glue::on(item, "activate", action,
               [action, info = entry.info] { g_signal_emit_by_name(action, "create-template", info.get()); });
    } else {
      GtkWidget* submenu = gtk_menu_new();
      gtk_menu_set_screen(GTK_MENU(submenu), screen);
      fill_menu(action, submenu, entry.children);
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
    }
  }
}

void rebuild_menu(GtkAction* action, GtkWidget* menu) {
  for (GtkWidget* item : glue::take_list<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu))))
    gtk_widget_destroy(item);

  const std::vector<Entry> templates = find_templates();
  fill_menu(action, menu, templates);
  if (templates.empty())
    gtk_widget_set_sensitive(append(menu, gtk_menu_item_new_with_label(_("No Templates installed"))), FALSE);

  append(menu, gtk_separator_menu_item_new());
  GtkWidget* empty_file = append(menu, gtk_image_menu_item_new_with_mnemonic(_("_Empty File")),
                                 gtk_image_new_from_stock(GTK_STOCK_NEW, GTK_ICON_SIZE_MENU));
  glue::on(empty_file, "activate", action, [action] { g_signal_emit_by_name(action, "create-empty-file"); });
}

GtkWidget* create_menu_item(GtkAction* action) {
  GtkWidget* item = GTK_ACTION_CLASS(kestro_templates_action_parent_class)->create_menu_item(action);
  GtkWidget* menu = gtk_menu_new();
  glue::on(menu, "show", action, [action, menu] { rebuild_menu(action, menu); });
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
  return item;
}

}  // namespace

static void kestro_templates_action_class_init(KestroTemplatesActionClass* klass) {
  GTK_ACTION_CLASS(klass)->create_menu_item = create_menu_item;

  const GType type = G_TYPE_FROM_CLASS(klass);
  g_signal_new("create-empty-file", type, G_SIGNAL_RUN_LAST,
               offsetof(KestroTemplatesActionClass, create_empty_file), nullptr, nullptr, nullptr,
               G_TYPE_NONE, 0);
  g_signal_new("create-template", type, G_SIGNAL_RUN_LAST,
               offsetof(KestroTemplatesActionClass, create_template), nullptr, nullptr, nullptr, G_TYPE_NONE,
               1, kestro_vfs_info_get_type());
}

static void kestro_templates_action_init(KestroTemplatesAction*) {}

glue::Ref<GtkAction> kestro_templates_action_new(const char* name, const char* label) {
  return glue::adopt(glue::create<GtkAction>(KESTRO_TYPE_TEMPLATES_ACTION, "name", name, "label", label,
                                             "hide-if-empty", FALSE));
}

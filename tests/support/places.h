// For tests of the widgets that lead to folders: the side panes, the location bars and the history.
#pragma once

#include "kestro-vfs/system/kestro-vfs-volume-manager.h"
#include "kestro/app/kestro-application.h"
#include "kestro/model/kestro-stock.h"
#include "kestro/views/kestro-dnd.h"
#include "kestro/views/kestro-navigator.h"
#include "support/vfs.h"

namespace test {

using Lines = std::vector<std::string>;

// A display, the application, and a stand-in for the window that drives one navigator.
class PlacesTest : public VfsTest {
 protected:
  PlacesTest() {
    start_display();
    kestro_stock_init();
    application_ = kestro_application_get();
  }

  ~PlacesTest() override {
    for (const auto& window : windows_) gtk_widget_destroy(window.get());
    settle();
  }

  static glue::Ref<KestroFile> file(std::string_view name) {
    auto found = kestro_file_get_for_path(vfs_path(name).get(), nullptr);
    EXPECT_TRUE(found) << name;
    return found;
  }

  // As vfs_name, but with "~" for the home folder.
  static std::string name_of(const KestroFile* file) {
    if (!file) return "<none>";
    const std::string name = vfs_name(kestro_file_get_path(file));
    const std::string prefix = vfs_name(vfs_path(home()).get());
    return name.starts_with(prefix) ? "~" + name.substr(prefix.size()) : name;
  }

  GtkWidget* show(GtkWidget* widget, int width, int height) {
    gtk_widget_show(widget);
    auto* window = glue::create<GtkWidget>(GTK_TYPE_WINDOW, "default-width", width, "default-height", height,
                                           "child", widget);
    windows_.push_back(glue::retain(window));
    present(window);
    return window;
  }

  // Grants the navigator's requests, and notes them in `requests`.
  void drive(gpointer navigator) {
    navigator_ = KESTRO_NAVIGATOR(navigator);
    glue::on(navigator, "change-directory", [this](KestroFile* folder) {
      requests.push_back(name_of(folder));
      kestro_navigator_set_current_directory(navigator_, folder);
    });
  }

  void go(std::string_view folder) {
    kestro_navigator_set_current_directory(navigator_, file(folder).get());
    settle();
  }

  // Lists the context menu that `open` brings up, with insensitive items in brackets and separators as "-",
  // and chooses the item with that label, if any.
  static Lines run_menu(const std::function<void()>& open, std::string_view choice = {}) {
    Lines items;
    const auto answer =
        when([] { return GTK_IS_MENU(gtk_grab_get_current()); },
             [&] {
               GtkWidget* menu = gtk_grab_get_current();
               items = list_menu(menu);
               if (choice.empty()) return gtk_menu_shell_cancel(GTK_MENU_SHELL(menu));
               gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), find_labelled(menu, choice), TRUE);
             });
    open();
    EXPECT_TRUE(run_until([&] { return !answer; }));
    settle();
    return items;
  }

  Lines requests;

 private:
  static Lines list_menu(GtkWidget* menu) {
    Lines items;
    for (GtkWidget* item : glue::take_list<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu)))) {
      if (!gtk_widget_get_visible(item)) continue;
      GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
      const std::string text = label ? gtk_label_get_text(GTK_LABEL(label)) : "-";
      items.push_back(gtk_widget_get_sensitive(item) ? text : "[" + text + "]");
    }
    return items;
  }

  glue::Ref<KestroApplication> application_;
  std::vector<glue::Ref<GtkWidget>> windows_;
  KestroNavigator* navigator_ = nullptr;
};

// Lets a timer of that length, started before, go off.
inline void outlast(guint milliseconds) {
  const auto timer = glue::timeout(G_PRIORITY_LOW + 1, milliseconds, [] {});
  EXPECT_TRUE(run_until([&] { return !timer; }));
}

// A drag with the real pointer.
class Drag {
 public:
  // Of whatever lies at that point of a widget.
  Drag(GtkWidget* widget, int x, int y) { begin(widget, x, y); }

  // Of files, from a window of its own.
  Drag(const Lines& names, GdkDragAction actions) : source_(gtk_window_new(GTK_WINDOW_POPUP)) {
    gtk_drag_source_set(source_, GDK_BUTTON1_MASK, nullptr, 0, actions);
    gtk_drag_source_add_uri_targets(source_);
    glue::on(source_, "drag-data-get", [paths = vfs_paths(names)](GdkDragContext*, GtkSelectionData* data) {
      kestro_dnd_set_uri_list(data, paths);
    });
    gtk_window_move(GTK_WINDOW(source_), 1000, 800);
    gtk_widget_show(source_);
    begin(source_, 10, 10);
  }

  ~Drag() {
    if (source_) gtk_widget_destroy(source_);
  }

  void move_to(GtkWidget* widget, int x, int y) {
    for (const int offset : {2, 1, 0}) move_pointer(widget, x + offset, y);
  }

  void drop() { xdotool({"mouseup", "1"}); }

 private:
  void begin(GtkWidget* widget, int x, int y) {
    move_pointer(widget, x, y);
    xdotool({"mousedown", "1"});
    move_to(widget, x + 20, y);
  }

  GtkWidget* source_ = nullptr;
};

// A USB stick named "Stick" that the volume manager knows while this lives.
class Stick {
 public:
  explicit Stick(std::string_view mount_point)
      : mount_point_(vfs_path(make_folder(mount_point))),
        volume_(glue::adopt(glue::create<KestroVfsVolume>(type()))) {
    g_object_set_data(G_OBJECT(volume_.get()), "stick", this);
    kestro_vfs_volume_manager_add(manager_.get(), volume_.get());
  }
  Stick(const Stick&) = delete;
  ~Stick() { kestro_vfs_volume_manager_remove(manager_.get(), volume_.get()); }

  KestroVfsVolume* volume() const { return volume_.get(); }

  void set_status(KestroVfsVolumeStatus status) {
    status_ = status;
    g_signal_emit_by_name(volume_.get(), "changed");
  }

  bool broken = false;  // mounting fails

 private:
  static Stick& of(KestroVfsVolume* volume) { return *glue::get_data<Stick>(volume, "stick"); }

  static void init_class(gpointer klass, gpointer) {
    auto* slots = static_cast<KestroVfsVolumeClass*>(klass);
    slots->get_kind = [](KestroVfsVolume*) { return KESTRO_VFS_VOLUME_KIND_USBSTICK; };
    slots->get_name = [](KestroVfsVolume*) { return "Stick"; };
    slots->get_status = [](KestroVfsVolume* volume) { return of(volume).status_; };
    slots->get_mount_point = [](KestroVfsVolume* volume) { return of(volume).mount_point_.get(); };
    slots->is_ejectable = [](KestroVfsVolume*) { return false; };
    slots->mount = [](KestroVfsVolume* volume, GtkWidget*, GError** error) {
      if (of(volume).broken)
        glue::set_errno_error(error, EIO);
      else
        of(volume).set_status(KESTRO_VFS_VOLUME_STATUS_PRESENT | KESTRO_VFS_VOLUME_STATUS_MOUNTED);
      return !of(volume).broken;
    };
    slots->unmount = [](KestroVfsVolume* volume, GtkWidget*, GError**) {
      of(volume).set_status(KESTRO_VFS_VOLUME_STATUS_PRESENT);
      return true;
    };
  }

  static GType type() {
    static const GType type =
        g_type_register_static_simple(kestro_vfs_volume_get_type(), "TestStick", sizeof(KestroVfsVolumeClass),
                                      init_class, sizeof(KestroVfsVolume), nullptr, GTypeFlags{});
    return type;
  }

  glue::Ref<KestroVfsVolumeManager> manager_ = kestro_vfs_volume_manager_get_default();
  glue::Ref<KestroVfsPath> mount_point_;
  glue::Ref<KestroVfsVolume> volume_;
  KestroVfsVolumeStatus status_ = KESTRO_VFS_VOLUME_STATUS_PRESENT;
};

// Answers the next dialog, after noting its text.
[[nodiscard]] inline glue::Source answer_next_dialog(int response, std::string* text = nullptr) {
  return when([] { return find_window(GTK_TYPE_DIALOG) != nullptr; },
              [=] {
                GtkWidget* dialog = find_window(GTK_TYPE_DIALOG);
                if (text) *text = visible_text(dialog);
                gtk_dialog_response(GTK_DIALOG(dialog), response);
              });
}

// The texts of one level of a model.
inline Lines list_rows(gpointer model, int column, GtkTreeIter* parent = nullptr) {
  Lines rows;
  GtkTreeIter iter;
  for (bool more = gtk_tree_model_iter_children(GTK_TREE_MODEL(model), &iter, parent); more;
       more = gtk_tree_model_iter_next(GTK_TREE_MODEL(model), &iter))
    rows.push_back(glue::get_cell<std::string>(GTK_TREE_MODEL(model), &iter, column));
  return rows;
}

inline glue::Owned<GtkTreePath> row_path(const char* indices) {
  return glue::own(gtk_tree_path_new_from_string(indices));
}

// The height in a tree view that lies that far down a row.
inline int row_y(GtkWidget* view, const char* row, double fraction = 0.5) {
  GdkRectangle area;
  gtk_tree_view_get_background_area(GTK_TREE_VIEW(view), row_path(row).get(), nullptr, &area);
  return area.y + static_cast<int>(area.height * fraction);
}

}  // namespace test

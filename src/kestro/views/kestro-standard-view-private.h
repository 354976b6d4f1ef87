// The inside of KestroStandardView, for its own sources and for its subclasses.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "glue/glue.h"
#include "kestro-vfs/io/kestro-vfs-os.h"
#include "kestro/model/kestro-icon-factory.h"
#include "kestro/model/kestro-list-model.h"
#include "kestro/model/kestro-preferences.h"
#include "kestro/side-pane/kestro-shortcuts-model.h"
#include "kestro/views/kestro-clipboard-manager.h"
#include "kestro/views/kestro-standard-view.h"

using KestroTreePath = glue::Owned<GtkTreePath>;

struct KestroStandardView {
  GtkScrolledWindow parent;

  struct ScrollRequest {
    glue::Ref<KestroFile> file;
    bool select = false;
    bool use_align = false;
    float row_align = 0;
    float col_align = 0;
  };

  struct Selection {
    KestroSharedFileList files;
    bool stale = false;    // the child's selection has changed since `files` was taken from it
    int holds = 0;         // while positive, changes are only noted
    size_t rows_left = 0;  // how many selected rows have not been deleted since
    // While the child's selection changes only by losing deleted rows, `files` is taken over by leaving
    // those out, which costs far less than asking the child for every selected row again.
    // A job deletes a big selection by the thousand rows, so that is taken over only once the rows have
    // stopped going for a while, or when someone needs the files themselves.
    int deleting = 0;          // rows being deleted at the moment
    int changing = 0;          // rows being changed at the moment, which still show the same files
    bool only_deleted = true;  // no other change since `files` was taken over
    size_t deleted = 0;        // selected rows deleted since then
    gint64 last_deleted = 0;   // monotonic time
    glue::Source settle;
    std::optional<int> row_after_delete;  // to be selected once the row that is going has gone
    glue::Source catch_up;
    // While a file menu is up, its actions are for the files that it was opened for, whatever happens to
    // the child's selection meanwhile; `files` then holds those that still exist.
    std::optional<KestroFileList> pinned;
    // What the user deletes from this view. Only their going moves the selection to the row before. A
    // selection too big to note file by file counts as the user's as a whole.
    std::unordered_set<KestroFile*> own_deletions;
    KestroFileList own_deletion_files;  // keeps the keys above alive
    bool own_deletion_of_all = false;
    // Which files the rows of a small selection show, and those of them that some other program took
    // away a moment ago: one that comes back under another name was renamed, and stays selected.
    std::unordered_map<const KestroFile*, KestroVfsOsIdentity> identities;
    std::vector<KestroVfsOsIdentity> vanished;
    glue::Connection row_inserted;
    glue::Source forget_vanished;
  };

  // A button that went down on an item and may yet become a drag or, for the right one, a context menu.
  struct Press {
    guint button = 0;
    GdkPoint position{};
    glue::Source popup_timer;
    glue::Connection motion;
    glue::Connection release;
  };

  struct State {
    glue::Ref<KestroPreferences> preferences;
    glue::Ref<KestroShortcutsModel> shortcuts_model;
    glue::Ref<KestroListModel> model;
    glue::Ref<KestroFile> directory;  // outlasts the model's folder when that cannot be listed
    glue::Ref<GtkWidget> child;
    glue::Ref<GtkCellRenderer> icon_renderer;
    glue::Ref<GtkCellRenderer> name_renderer;
    glue::Ref<GtkCellRenderer> meta_renderer;
    bool destroyed = false;

    // Held while realized.
    glue::Ref<KestroClipboardManager> clipboard;
    glue::Ref<KestroIconFactory> icon_factory;
    glue::Connection clipboard_changed;
    glue::Connection thumbnails_changed;

    KestroZoomLevel zoom_level = KESTRO_ZOOM_LEVEL_NORMAL;
    int view_flags = KESTRO_VIEW_FLAGS_DEFAULT;

    bool loading = false;
    glue::Connection folder_loading;
    ScrollRequest pending_scroll;
    KestroVfsPathList pending_new_files;
    glue::Source error_report;

    Selection selection;
    glue::Connection before_row_deleted;
    glue::Connection after_row_deleted;
    glue::Connection before_row_changed;
    glue::Connection after_row_changed;
    glue::Ref<GClosure> new_files_closure;

    std::optional<std::string> statusbar_text;
    glue::Source statusbar_update;

    glue::Ref<GtkActionGroup> action_group;
    glue::Ref<GtkUIManager> ui_manager;
    guint ui_merge_id = 0;
    glue::Ref<GtkActionGroup> custom_actions;  // the extensions', from the latest context menu
    guint custom_merge_id = 0;
    bool menu_for_folder = false;

    Press press;
    KestroVfsPathList drag_paths;
    bool drop_highlight = false;  // around the whole view
  } state;
};

// A subclass adds the child widget in its instance initialiser and supplies all of the child's selection and
// geometry. Points are in the child's widget coordinates.
struct KestroStandardViewClass {
  GtkScrolledWindowClass parent;

  // Optional.
  void (*connect_ui_manager)(KestroStandardView* view, GtkUIManager* ui_manager);
  void (*disconnect_ui_manager)(KestroStandardView* view, GtkUIManager* ui_manager);

  std::vector<KestroTreePath> (*get_selected_items)(KestroStandardView* view);
  void (*select_all)(KestroStandardView* view);
  void (*unselect_all)(KestroStandardView* view);
  void (*select_path)(KestroStandardView* view, GtkTreePath* path);
  void (*unselect_path)(KestroStandardView* view, GtkTreePath* path);
  bool (*path_is_selected)(KestroStandardView* view, GtkTreePath* path);
  void (*set_cursor)(KestroStandardView* view, GtkTreePath* path, bool start_editing);
  void (*scroll_to_path)(KestroStandardView* view, GtkTreePath* path, bool use_align, float row_align,
                         float col_align);
  KestroTreePath (*get_path_at_pos)(KestroStandardView* view, int x, int y);
  bool (*get_visible_range)(KestroStandardView* view, KestroTreePath* start, KestroTreePath* end);
  bool (*get_item_area)(KestroStandardView* view, GtkTreePath* path, GdkRectangle* area);  // false: none
  void (*highlight_path)(KestroStandardView* view, GtkTreePath* path);  // as the drop target; null clears

  // The class handlers of the signals.
  void (*start_open_location)(KestroStandardView* view, const char* initial_text);
  gboolean (*delete_selected_files)(KestroStandardView* view);

  // The preference that holds the zoom level of this kind of view.
  const char* zoom_level_property_name;
};

// A subclass calls this whenever its child's selection changes.
void kestro_standard_view_selection_changed(KestroStandardView* view);

void kestro_standard_view_set_font_size(KestroStandardView* view, int points);

// For a right-button press on a selected item: opens the context menu after the popup delay or on release,
// unless the pointer moves far enough first to start a drag.
void kestro_standard_view_queue_popup(KestroStandardView* view, GdkEventButton* event);

namespace standard_view {

inline KestroStandardViewClass* slots(KestroStandardView* self) {
  return glue::class_of<KestroStandardViewClass>(self);
}

inline KestroStandardViewClass* slots_of_class(gpointer subclass) {
  return static_cast<KestroStandardViewClass*>(subclass);
}

inline KestroTreePath path_of_row(int row) {
  return glue::own(gtk_tree_path_new_from_indices(row, -1));
}

inline int row_of_path(GtkTreePath* path) {
  return gtk_tree_path_get_indices(path)[0];
}

inline KestroFile* file_at(KestroStandardView* self, GtkTreePath* path) {
  return kestro_list_model_get_nth_file(self->state.model.get(), row_of_path(path));
}

inline bool preference(KestroStandardView* self, const char* name) {
  return glue::get_property<bool>(self->state.preferences.get(), name);
}

// The modifiers that count, without the locks and buttons.
inline guint modifiers(guint state) {
  return state & gtk_accelerator_get_default_mod_mask();
}

// Makes the name renderer editable while the result lives.
[[nodiscard]] inline auto make_name_editable(KestroStandardView* self) {
  GtkCellRenderer* renderer = self->state.name_renderer.get();
  const int mode = glue::get_property<int>(renderer, "mode");
  g_object_set(renderer, "mode", GTK_CELL_RENDERER_MODE_EDITABLE, nullptr);
  return glue::Finally([renderer, mode] { g_object_set(renderer, "mode", mode, nullptr); });
}

// kestro-standard-view.cpp

void forget_statusbar_text(KestroStandardView* self);

// kestro-standard-view-selection.cpp

// While one lives, the child's selection may change any number of times; it is taken over once at the end.
class SelectionBatch {
 public:
  explicit SelectionBatch(KestroStandardView* view);
  SelectionBatch(const SelectionBatch&) = delete;
  SelectionBatch& operator=(const SelectionBatch&) = delete;
  ~SelectionBatch();

 private:
  KestroStandardView* view_;
};

void watch_rows(KestroStandardView* self);
const KestroSharedFileList& selected_files(KestroStandardView* self);
// The same, except that while selected rows keep going, it may still hold some of them.
const KestroSharedFileList& settling_selected_files(KestroStandardView* self);
// Whether it is a big selection losing rows, kept as it was until they stop going.
bool selection_is_settling(KestroStandardView* self);
// For the time of a file menu. Unpinning takes the child's selection over again.
void pin_selection(KestroStandardView* self);
// The user is deleting these files from this view.
void note_deletion(KestroStandardView* self, const KestroFileList& files);
// A new folder has nothing to follow.
void forget_deletions(KestroStandardView* self);
void unpin_selection(KestroStandardView* self);
void select_files(KestroStandardView* self, const KestroFileList& files);
void select_only(KestroStandardView* self, GtkTreePath* path);
void select_pattern(KestroStandardView* self, const std::string& pattern);
void invert_selection(KestroStandardView* self);
void select_new_files(KestroStandardView* self, const KestroVfsPathList& paths);
void drop_new_files_closure(KestroStandardView* self);

// kestro-standard-view-actions.cpp

void create_actions(KestroStandardView* self);
void update_actions(KestroStandardView* self);
GtkAction* action(KestroStandardView* self, const char* name);

// kestro-standard-view-menus.cpp

void set_ui_manager(KestroStandardView* self, GtkUIManager* ui_manager);

// Merges a built-in definition and returns its merge id; failure is fatal.
guint merge_ui(GtkUIManager* ui_manager, const char* definition, const char* owner);

// The window's actions, by their place in its menus or by their name; null when there is none.
GtkAction* action_at(KestroStandardView* self, const char* menu_path);
void activate_named(KestroStandardView* self, const char* name);

// kestro-standard-view-input.cpp

void connect_input(KestroStandardView* self);
void bind_delete_keys(KestroStandardViewClass* klass);

// The item under a button event of the child, or null.
KestroTreePath path_under(KestroStandardView* self, const GdkEventButton* event);

// What every view does for a single press of the right button on an item.
void right_press_on_item(KestroStandardView* self, GtkTreePath* path, GdkEventButton* event);

// kestro-standard-view-dnd.cpp

void connect_dnd(KestroStandardView* self);
void begin_drag(KestroStandardView* self, guint button, GdkEvent* event);
void draw_drop_highlight(KestroStandardView* self);

}  // namespace standard_view

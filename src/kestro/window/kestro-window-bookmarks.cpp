// The bookmarks in a KestroWindow's Go menu.
#include <gdk/gdkkeysyms.h>

#include <optional>

#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/window/kestro-window-private.h"
#include "qel/qel-string.h"

namespace {

// Keeps the bookmark entries of the Go menu in step with the shortcuts model, and runs the menu
// that removes or renames one of them. Signals of the model schedule an update, which reads the
// mutable rows and rebuilds the entries only if they differ from the list in the window's state.
// The action of an entry carries its bookmark under this key, which is how a right click finds it
// again. Removing and renaming change the model alone, and the menu follows through the signals.
constexpr const char* kBookmarkKey = "kestro-window-bookmark";

// Each serves ten bookmarks, with the digits 1 to 9 and 0.
constexpr GdkModifierType kDigitModifiers[] = {GDK_CONTROL_MASK, GDK_MOD1_MASK,
                                               GDK_CONTROL_MASK | GDK_MOD1_MASK};

// The iterator belongs to the model as it stands at the time of reading, so rows are read anew for
// each use and not stored.
struct Row {
  KestroWindowBookmark bookmark;
  GtkTreeIter iter;
};

std::vector<Row> bookmark_rows(KestroWindow* self) {
  auto* model = GTK_TREE_MODEL(self->state.shortcuts.get());
  std::vector<Row> rows;
  GtkTreeIter iter;
  for (bool more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter)) {
    if (!glue::get_cell<bool>(model, &iter, KESTRO_SHORTCUTS_MODEL_COLUMN_MUTABLE)) continue;
    rows.push_back(
        {{glue::get_cell<std::string>(model, &iter, KESTRO_SHORTCUTS_MODEL_COLUMN_NAME),
          glue::retain(glue::get_cell<KestroFile*>(model, &iter, KESTRO_SHORTCUTS_MODEL_COLUMN_FILE))},
         iter});
  }
  return rows;
}

// Compares the whole bookmark, so one that was renamed or removed meanwhile is not found, and the
// callers then do nothing. Of two equal bookmarks the first is taken.
std::optional<GtkTreeIter> find_row(KestroWindow* self, const KestroWindowBookmark& bookmark) {
  for (const Row& row : bookmark_rows(self))
    if (row.bookmark == bookmark) return row.iter;
  return std::nullopt;
}

// `number` counts from 1.
void add_entry(KestroWindow* self, const KestroWindowBookmark& bookmark, unsigned number) {
  auto& s = self->state;
  // A slash would split the item's UI path.
  const std::string name =
      glue::format("open-bookmark-%s-%u", qel_str_replace(bookmark.name.c_str(), "/", "_").c_str(), number);
  const std::string tooltip =
      glue::format(_("Open the \"%s\" directory"), kestro_file_dup_uri(bookmark.folder.get()).c_str());
  const auto action =
      glue::adopt(gtk_action_new(name.c_str(), kestro_escape_mnemonics(bookmark.name.c_str()).c_str(),
                                 tooltip.c_str(), GTK_STOCK_DIRECTORY));
  glue::set_data(action.get(), kBookmarkKey, bookmark);
  // The handler holds its own reference to the folder and does not depend on the list in the
  // state, which is replaced at each update.
  glue::on(action.get(), "activate", self,
           [self, folder = bookmark.folder] { kestro_window_go_to(self, folder.get()); });

  std::string accelerator;
  // Bookmark 13 gives decade 1 and digit 3, hence Alt+3. Subtracting 1 first keeps bookmark 10 in
  // decade 0, where 10 % 10 makes it Control+0. From 31 on the decade is 3 or more, and the entry
  // gets no shortcut.
  if (const size_t decade = (number - 1) / 10; decade < std::size(kDigitModifiers)) {
    accelerator = glue::take_string(gtk_accelerator_name(GDK_0 + number % 10, kDigitModifiers[decade]));
    // An action has only one accelerator, so the keypad digits go into a group of their own.
    // Returning true marks the key as handled.
    const auto activate = glue::closure([action] {
      gtk_action_activate(action.get());
      return true;
    });
    gtk_accel_group_connect(s.keypad_accelerators.get(), GDK_KP_0 + number % 10, kDigitModifiers[decade],
                            GtkAccelFlags{}, activate.get());
  }
  s.bookmark_items.add_action(action.get(), accelerator.c_str());
  s.bookmark_items.add_item("/main-menu/go-menu/placeholder-bookmarks", action.get());
}

void update_entries(KestroWindow* self) {
  auto& s = self->state;
  std::vector<KestroWindowBookmark> bookmarks;
  for (Row& row : bookmark_rows(self)) bookmarks.push_back(std::move(row.bookmark));
  // A row also changes whenever its folder's contents do.
  if (s.disposed || bookmarks == s.bookmarks) return;
  s.bookmarks = std::move(bookmarks);

  s.bookmark_items.reset(s.ui_manager.get(), s.action_group.get());
  // The keypad shortcuts belong to no action group, so the old ones are dropped by replacing their
  // whole accelerator group.
  if (s.keypad_accelerators) gtk_window_remove_accel_group(GTK_WINDOW(self), s.keypad_accelerators.get());
  s.keypad_accelerators = glue::adopt(gtk_accel_group_new());
  gtk_window_add_accel_group(GTK_WINDOW(self), s.keypad_accelerators.get());
  unsigned number = 0;
  // The numbers follow the order of the model, so removing the second bookmark moves the third to
  // Control+2.
  for (const KestroWindowBookmark& bookmark : s.bookmarks) add_entry(self, bookmark, ++number);
}

void remove_bookmark(KestroWindow* self, const KestroWindowBookmark& bookmark) {
  KestroShortcutsModel* model = self->state.shortcuts.get();
  if (auto row = find_row(self, bookmark))
    kestro_shortcuts_model_remove(model,
                                  glue::own(gtk_tree_model_get_path(GTK_TREE_MODEL(model), &*row)).get());
}

void rename_bookmark(KestroWindow* self, const KestroWindowBookmark& bookmark) {
  const auto name = kestro_dialogs_show_rename_text(self, bookmark.name);
  // Looked up only now: the rows may have changed while the dialog was open.
  if (auto row = name ? find_row(self, bookmark) : std::nullopt)
    kestro_shortcuts_model_rename(self->state.shortcuts.get(), &*row, name->c_str());
}

}  // namespace

// Has to run after the menus exist, because the first update is made directly and adds to the UI
// manager.
void kestro_window_follow_bookmarks(KestroWindow* self) {
  self->state.shortcuts = kestro_shortcuts_model_get_default();
  // The model reports each row, and rereading the file replaces them all: the menu is built once for all.
  for (const char* signal : {"row-changed", "row-deleted", "row-inserted", "rows-reordered"}) {
    glue::on(self->state.shortcuts.get(), signal, self, [self] {
      auto& s = self->state;
      if (!s.bookmarks_update && !s.disposed)
        s.bookmarks_update = glue::idle(G_PRIORITY_HIGH_IDLE, [self] { update_entries(self); });
    });
  }
  update_entries(self);
}

void kestro_window_add_bookmark(KestroWindow* self) {
  auto& s = self->state;
  if (!s.current_directory) return;
  const int rows = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(s.shortcuts.get()), nullptr);
  // The index is one past the last row, so the bookmark is appended: with five rows, 0 to 4, the
  // path is 5.
  kestro_shortcuts_model_add(s.shortcuts.get(), glue::own(gtk_tree_path_new_from_indices(rows, -1)).get(),
                             s.current_directory.get());
}

void kestro_window_run_bookmark_menu(KestroWindow* self, GtkAction* action, guint32 time) {
  const auto* attached = action ? glue::get_data<KestroWindowBookmark>(action, kBookmarkKey) : nullptr;
  if (!attached) return;
  // A copy, because an update while the menu is open can replace the action, and the attached
  // bookmark goes with it.
  const KestroWindowBookmark bookmark = *attached;
  GtkUIManager* ui_manager = self->state.ui_manager.get();

  // The menu only records the choice, which is carried out after it has closed. The connections
  // last as long as this call, since the next one may concern another bookmark.
  void (*chosen)(KestroWindow*, const KestroWindowBookmark&) = nullptr;
  const glue::Connection choices[] = {
      glue::connect(kestro_window_get_action(self, "remove-this-bookmark"), "activate",
                    [&chosen] { chosen = remove_bookmark; }),
      glue::connect(kestro_window_get_action(self, "rename-this-bookmark"), "activate",
                    [&chosen] { chosen = rename_bookmark; }),
  };
  kestro_gtk_menu_run(GTK_MENU(gtk_ui_manager_get_widget(ui_manager, "/bookmark-context-menu")), self,
                      nullptr, nullptr, 0, time);
  // The menu runs a main loop of its own, in which the window may have been disposed of.
  if (self->state.disposed) return;

  // The popup took the Go menu's grab with it.
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(gtk_ui_manager_get_widget(ui_manager, "/main-menu")));
  if (chosen) chosen(self, bookmark);
}

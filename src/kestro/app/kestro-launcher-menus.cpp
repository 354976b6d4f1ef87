// The labels and the generated menu items of KestroLauncher, which follow the selection.
#include <algorithm>
#include <unordered_set>

#include "glue/room.h"
#include "kestro-vfs/mime/kestro-vfs-mime-action.h"
#include "kestro/app/kestro-launcher-private.h"
#include "kestro/app/kestro-parent.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/model/kestro-preferences.h"

namespace {

// Further applications than this move into the "Open With" submenu.
constexpr size_t kMostInlineApplications = 2;

// Each generated item goes in once per prefix. The prefixes end in a slash because the placeholder
// path is appended to them directly.
constexpr const char* kMenus[] = {"/main-menu/file-menu/", "/file-context-menu/"};

// The pointer is borrowed from the group, so callers must not release it.
GtkAction* action(KestroLauncher* self, const char* name) {
  return gtk_action_group_get_action(self->state.action_group.get(), name);
}

void show_action(KestroLauncher* self, const char* name, bool visible) {
  gtk_action_set_visible(action(self, name), visible);
}

// An underscore in the label marks a mnemonic, so a name that comes from elsewhere must go through
// kestro_escape_mnemonics() first.
void describe(GtkAction* action, const std::string& label, const std::string& tooltip) {
  gtk_action_set_label(action, label.c_str());
  gtk_action_set_tooltip(action, tooltip.c_str());
}

// The stock icon is set on each call, so the default argument also clears the icon that an earlier
// selection left on "open".
void describe_open(KestroLauncher* self, const std::string& label, const std::string& tooltip,
                   const std::string& stock_id = GTK_STOCK_OPEN) {
  describe(action(self, "open"), label, tooltip);
  gtk_action_set_stock_id(action(self, "open"), stock_id.c_str());
}

GtkIconTheme* icon_theme(KestroLauncher* self) {
  return gtk_icon_theme_get_for_screen(KestroParent(self->state.widget.get()).screen());
}

// The name serves as action name and as stock id of the icon, so it must differ between generated
// items. The label is plain text that generate() escapes. Label and icon are borrowed and need to
// live only until generate() returns.
struct Item {
  std::string name;
  const char* label;
  std::string tooltip;
  const char* icon;  // may be null
};

// Adds an action, and an item for it to the same placeholder of both menus.
template <typename F>
void generate(KestroLauncher* self, const char* placeholder, const Item& item, F activate) {
  auto& s = self->state;
  // The icon is registered under the action's own name, which is then passed as the stock id
  // below. Without an icon, neither happens.
  if (item.icon) kestro_gtk_icon_factory_insert_icon(s.icon_factory.get(), item.name.c_str(), item.icon);
  const auto generated =
      glue::adopt(gtk_action_new(item.name.c_str(), kestro_escape_mnemonics(item.label).c_str(),
                                 glue::or_null(item.tooltip), item.icon ? item.name.c_str() : nullptr));
  glue::on(generated.get(), "activate", self, std::move(activate));
  s.generated.add_action(generated.get());
  // The prefix becomes a std::string so that + can join it to the placeholder:
  // "/file-context-menu/" and "placeholder-launcher/placeholder-actions" give
  // "/file-context-menu/placeholder-launcher/placeholder-actions".
  for (const std::string menu : kMenus) s.generated.add_item(menu + placeholder, generated.get());
}

void generate_separator(KestroLauncher* self, const char* placeholder) {
  for (const std::string menu : kMenus) self->state.generated.add_separator(menu + placeholder);
}

// The callback holds its own reference to the handler, since the list it came from is gone by the
// time the item is activated. The files are not captured: kestro_launcher_open_with() takes the
// selection as it is at that moment.
void generate_for_handler(KestroLauncher* self, const char* placeholder, std::string name,
                          KestroVfsMimeHandler* handler, std::string tooltip) {
  generate(self, placeholder,
           {std::move(name), kestro_vfs_mime_handler_get_name(handler), std::move(tooltip),
            kestro_vfs_mime_handler_lookup_icon_name(handler, icon_theme(self))},
           [self, handler = glue::retain(handler)] { kestro_launcher_open_with(self, handler.get()); });
}

// The count only picks the plural form and is not printed.
std::string open_with_tooltip(KestroLauncher* self, KestroVfsMimeHandler* handler) {
  return glue::format(ngettext("Use \"%s\" to open the selected file",
                               "Use \"%s\" to open the selected files", self->state.selected_files.size()),
                      kestro_vfs_mime_handler_get_name(handler));
}

// Turns "open" into "open with this handler". Setting open_handler is what makes
// kestro_launcher_action_open() run it for the whole selection instead of sorting the files by
// type.
void make_default_application(KestroLauncher* self, KestroVfsMimeHandler* handler) {
  std::string stock_id = GTK_STOCK_OPEN;
  if (const char* icon = kestro_vfs_mime_handler_lookup_icon_name(handler, icon_theme(self))) {
    // The id is built from the icon name, so "editor" becomes "icon-with-name-editor". It must be
    // in the factory before describe_open() refers to it.
    stock_id = glue::format("icon-with-name-%s", icon);
    kestro_gtk_icon_factory_insert_icon(self->state.icon_factory.get(), stock_id.c_str(), icon);
  }
  describe_open(self, kestro_escape_mnemonics(kestro_vfs_mime_handler_get_name(handler)),
                open_with_tooltip(self, handler), stock_id);
  self->state.open_handler = glue::retain(handler);
}

void generate_applications(KestroLauncher* self, const KestroVfsMimeApplicationList& applications,
                           bool in_submenu) {
  const char* placeholder = in_submenu ? "placeholder-launcher/open-with-menu/placeholder-applications"
                                       : "placeholder-launcher/placeholder-applications";
  // Only the inline items need a line between them and what stands above; an empty list must not
  // leave a lone separator.
  if (!in_submenu && !applications.empty()) generate_separator(self, placeholder);
  int index = 0;
  for (const auto& application : applications) {
    auto* handler = KESTRO_VFS_MIME_HANDLER(application.get());
    // The index keeps names apart within one launcher, the address of the launcher between
    // several.
    generate_for_handler(self, placeholder,
                         glue::format("kestro-launcher-addon-application%d-%p", index++, self), handler,
                         open_with_tooltip(self, handler));
  }
}

// The index runs on across the applications and does not restart for each. Two applications with
// two actions and one action give action0, action1 and action2, and index 0 marks the one place
// for the separator, which is left out when no application has an action.
void generate_desktop_actions(KestroLauncher* self, const KestroVfsMimeApplicationList& applications) {
  constexpr const char* kPlaceholder = "placeholder-launcher/placeholder-actions";
  int index = 0;
  for (const auto& application : applications) {
    for (const auto& desktop_action : kestro_vfs_mime_application_get_actions(application.get())) {
      if (index == 0) generate_separator(self, kPlaceholder);
      generate_for_handler(self, kPlaceholder,
                           glue::format("kestro-launcher-addon-action%d-%p", index++, self),
                           KESTRO_VFS_MIME_HANDLER(desktop_action.get()), {});
    }
  }
}

// `typed` tells the types: the whole selection, or one file of each kind in it.
void update_for_files(KestroLauncher* self, const KestroFileList& typed) {
  // Counted from the selection and not from `typed`, which may hold one file for a hundred of the
  // same kind; the labels must speak of the hundred.
  const size_t count = self->state.selected_files.size();
  const bool executable = kestro_launcher_all_executable(typed);
  const KestroVfsMimeApplicationList applications = kestro_file_list_get_applications(typed);
  // A copy, because the default application is taken out of it below, while the desktop actions
  // are still generated from the full list.
  KestroVfsMimeApplicationList others = applications;

  // Here open_handler stays empty, so that activating "open" executes the files. No application is
  // taken out either: all of them are offered in the submenu.
  if (executable) {
    describe_open(self, _("_Execute"),
                  ngettext("Execute the selected file", "Execute the selected files", count),
                  GTK_STOCK_EXECUTE);
  } else if (!applications.empty()) {
    make_default_application(self, KESTRO_VFS_MIME_HANDLER(applications.front().get()));
    others.erase(others.begin());
  } else if (count > 1) {
    describe_open(self, _("_Open With Default Applications"),
                  ngettext("Open the selected file with the default application",
                           "Open the selected files with the default applications", count));
  } else {
    // Activating this ends in open_with_default_applications(), which shows the chooser for a file
    // whose type has no default.
    describe_open(self, _("_Open With Other Application..."),
                  _("Choose another application with which to open the selected file"));
  }

  // With three applications, one becomes "open" and the other two stay inline; with four, the
  // remaining three move into the submenu.
  const bool in_submenu = executable || others.size() > kMostInlineApplications;
  // An empty selection may have greyed it out before.
  gtk_action_set_sensitive(action(self, "open"), TRUE);
  show_action(self, "open-in-new-window", false);
  show_action(self, "open-in-same-window", false);
  // For one file at most one of these two shows. Neither does when there is no application and the
  // file is not executable, since "open" itself then offers the choice.
  show_action(self, "open-with-other", count == 1 && !in_submenu && !applications.empty());
  show_action(self, "open-with-other-in-menu", count == 1 && in_submenu);
  generate_applications(self, others, in_submenu);
  generate_desktop_actions(self, applications);
}

// For a selection that is empty or holds a folder.
void update_for_directories(KestroLauncher* self, int directories) {
  const auto& s = self->state;
  const auto count = static_cast<int>(s.selected_files.size());
  // Three folders give "Open in 3 New Windows". A folder among other files, a single folder and an
  // empty selection take the other branch.
  if (directories == count && count > 1) {
    describe_open(self,
                  glue::format(ngettext("Open in %d New Window", "Open in %d New Windows", count), count),
                  glue::format(ngettext("Open the selected directory in %d new window",
                                        "Open the selected directories in %d new windows", count),
                               count));
  } else {
    // A count of one means a folder here, as a single file of another kind goes to
    // update_for_files(). Without a current directory there is no window to reuse, hence the
    // longer label.
    describe_open(self, count == 1 && !s.current_directory ? _("_Open in New Window") : _("_Open"),
                  ngettext("Open the selected file", "Open the selected files", count));
  }
  gtk_action_set_sensitive(action(self, "open"), count > 0);

  // Whichever of the two "open" does not do already.
  const bool offer_other_window = count <= 1 && s.current_directory && !s.force_new_windows;
  const bool always_new = kestro_preferences_get_boolean("always-new-window");
  // If "always-new-window" is off, the extra item is the new window; if on, the same window. With
  // nothing selected the item still shows, but greyed out, because it needs exactly one folder.
  for (const auto& [name, visible] :
       {std::pair{"open-in-new-window", !always_new}, {"open-in-same-window", always_new}}) {
    gtk_action_set_sensitive(action(self, name), directories == 1);
    show_action(self, name, offer_other_window && visible);
  }
  // An earlier selection of files may have left these visible.
  show_action(self, "open-with-other", false);
  show_action(self, "open-with-other-in-menu", false);
}

// Runs from the idle callback that generate() queues, so it reads the selection as it is then.
void update_sendto(KestroLauncher* self) {
  auto& s = self->state;
  const size_t count = s.selected_files.size();
  const bool any_trashed = std::any_of(s.selected_files.begin(), s.selected_files.end(),
                                       [](const auto& file) { return kestro_file_is_trashed(file.get()); });
  // The count is tested first, which spares the disk access when nothing is selected.
  const bool has_desktop =
      count > 0 && g_file_test(kestro_vfs_path_dup_string(kestro_launcher_desktop_folder().get()).c_str(),
                               G_FILE_TEST_IS_DIR);
  show_action(self, "sendto-desktop", has_desktop && !any_trashed);
  if (count == 0) return;
  describe(action(self, "sendto-desktop"), ngettext("Desktop (Create Link)", "Desktop (Create Links)", count),
           ngettext("Create a link to the selected file on the desktop",
                    "Create links to the selected files on the desktop", count));

  constexpr const char* kPlaceholder = "sendto-menu/placeholder-sendto-actions";
  int index = 0;
  // Volumes and applications share this counter, so their names cannot collide.
  const auto next_name = [&] { return glue::format("kestro-launcher-sendto%d-%p", index++, self); };
  const auto tooltip = [count](const char* target) {
    return glue::format(
        ngettext("Send the selected file to \"%s\"", "Send the selected files to \"%s\"", count), target);
  };

  for (const auto& volume : kestro_vfs_volume_manager_get_volumes(s.volume_manager.get())) {
    // The name is drawn before the volume is tested, so a skipped volume leaves a gap: if the
    // second of three is a disc, the items are sendto0 and sendto2, and applications start at 3.
    // Only uniqueness matters.
    std::string name = next_name();
    if (!kestro_vfs_volume_is_removable(volume.get()) || kestro_vfs_volume_is_disc(volume.get())) continue;
    const char* label = kestro_vfs_volume_get_name(volume.get());
    generate(self, kPlaceholder,
             {std::move(name), label, tooltip(label),
              kestro_vfs_volume_lookup_icon_name(volume.get(), icon_theme(self))},
             [self, volume] { kestro_launcher_send_to_volume(self, volume.get()); });
  }
  for (const auto& application : kestro_sendto_model_get_matching(s.sendto_model.get(), s.selected_files)) {
    auto* handler = KESTRO_VFS_MIME_HANDLER(application.get());
    generate_for_handler(self, kPlaceholder, next_name(), handler,
                         tooltip(kestro_vfs_mime_handler_get_name(handler)));
  }
}

// Rebuilds the items for the selection. `typed` may be a reduced list, but `directories` must
// count every selected folder, because it is compared with the size of the selection.
void generate(KestroLauncher* self, const KestroFileList& typed, size_t directories) {
  auto& s = self->state;
  s.generated.reset(s.ui_manager.get(), s.action_group.get());
  // Must come before the branches: only update_for_files() may set it again, and a leftover
  // handler would be run by "open" even for folders.
  s.open_handler.reset();
  if (directories == 0 && !s.selected_files.empty())
    update_for_files(self, typed);
  else
    update_for_directories(self, static_cast<int>(directories));
  // While an update is already queued no second one is added; the queued one sees the latest
  // selection anyway.
  if (!s.sendto_update) s.sendto_update = glue::idle(G_PRIORITY_LOW, [self] { update_sendto(self); });
}

}  // namespace

KestroLauncherKind kestro_launcher_kind_of(const KestroFile* file) {
  const KestroVfsInfo* info = kestro_file_peek_info(file);
  return {info->mime_info.get(), info->type, (info->flags & KESTRO_VFS_FILE_FLAGS_EXECUTABLE) != 0};
}

// The full update, which looks at each selected file itself and then records the kinds for
// kestro_launcher_update_for_kinds(). Without a UI manager the kinds stay empty.
void kestro_launcher_update(KestroLauncher* self) {
  auto& s = self->state;
  glue::empty_out(s.selected_kinds);  // which may have been a million
  kestro_launcher_forget_index(self);
  s.kinds_changed.reset();
  if (!s.ui_manager) return;
  const auto directories =
      std::count_if(s.selected_files.begin(), s.selected_files.end(),
                    [](const auto& file) { return kestro_file_is_directory(file.get()); });
  generate(self, s.selected_files, static_cast<size_t>(directories));
  s.selected_kinds.reserve(s.selected_files.size());
  // Kept in the order of selected_files, since the update by kinds uses one index for both lists.
  for (const auto& file : s.selected_files) s.selected_kinds.push_back(kestro_launcher_kind_of(file.get()));
}

// Rebuilds the menus from the recorded kinds, passing on one file for each distinct kind, so that
// a large selection of few kinds costs little.
void kestro_launcher_update_for_kinds(KestroLauncher* self) {
  auto& s = self->state;
  if (!s.ui_manager) return;
  const KestroFileList& files = s.selected_files;
  // The shift leaves the lowest bit to the executable flag: file type 3 gives 6, or 7 if
  // executable, before the hash of the type pointer is mixed in.
  const auto hash = [](const KestroLauncherKind& kind) {
    return std::hash<const void*>()(kind.type) ^ (static_cast<size_t>(kind.file_type) << 1) ^ kind.executable;
  };
  std::unordered_set<KestroLauncherKind, decltype(hash)> seen(8, hash);
  KestroFileList typed;
  size_t directories = 0;
  for (size_t i = 0; i < s.selected_kinds.size(); ++i) {
    const KestroLauncherKind& kind = s.selected_kinds[i];
    // Only the file itself tells what a link or a file of no known type is.
    if (kind.file_type == KESTRO_VFS_FILE_TYPE_UNKNOWN || kind.file_type == KESTRO_VFS_FILE_TYPE_SYMLINK)
      return kestro_launcher_update(self);
    directories += kind.file_type == KESTRO_VFS_FILE_TYPE_DIRECTORY;
    // Comparing with the previous kind saves a hash lookup within a run of equal files. For text,
    // text, image, text the set is asked at 0, 2 and 3, and files 0 and 2 end up in `typed`.
    if ((i == 0 || kind != s.selected_kinds[i - 1]) && seen.insert(kind).second) typed.push_back(files[i]);
  }
  generate(self, typed, directories);
}

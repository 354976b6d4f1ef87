// The file operations of KestroApplication: their questions, their targets and their progress dialogs.
#include <sys/stat.h>

#include "kestro-vfs/io/kestro-vfs-io-trash.h"
#include "kestro-vfs/jobs/kestro-vfs-operations.h"
#include "kestro/app/kestro-application-private.h"
#include "kestro/app/kestro-parent.h"
#include "kestro/app/kestro-progress-dialog.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "libmivo4util/mivo-utils.h"
#include "qel/qel-icon-names.h"

namespace {

// Jobs that end sooner never show a dialog.
constexpr guint kProgressDelayMilliseconds = 750;

using JobFunction = glue::Ref<KestroVfsJob> (*)(const KestroVfsPathList& sources,
                                                const KestroVfsPathList& targets, GError** error);
using JobIntoFunction = glue::Ref<KestroVfsJob> (*)(KestroVfsPathList sources, KestroVfsPath* folder,
                                                    GError** error);

// Gives a function that takes one list the signature of JobFunction, so that launch() can start it
// like the operations with targets; the second list is dropped. The wrapped function is a template
// argument, so each instance is a plain function whose address can stand in a constexpr Operation.
template <glue::Ref<KestroVfsJob> (*function)(const KestroVfsPathList&, GError**)>
glue::Ref<KestroVfsJob> without_targets(const KestroVfsPathList& paths, const KestroVfsPathList&,
                                        GError** error) {
  return function(paths, error);
}

// What the program's own work means for what it keeps about files: their metadata and bookmarks.
enum class Aftermath { kNone, kMoved, kDeleted };

// What is fixed about one kind of file operation. The titles are only marked with N_() here,
// because constants are set before any locale is; add_progress_dialog() translates them when it
// makes the dialog.
struct Operation {
  JobFunction start;
  const char* icon_name;
  const char* title;
  // Acted upon by launch() alone. The way through `start_into` passes launch() by, so an operation
  // that has one must leave this at kNone, or its aftermath would be lost.
  Aftermath aftermath = Aftermath::kNone;
  // Starts the job into a folder with the sources' own names, which it makes itself, if the operation can.
  JobIntoFunction start_into = nullptr;
};

// Has both ways to start: copy_to names each target and goes through `start`, while copy_into can
// leave the names to the job.
constexpr Operation kCopy{kestro_vfs_copy_files, "stock_folder-copy", N_("Copying files..."),
                          Aftermath::kNone, kestro_vfs_copy_files_into};
constexpr Operation kLink{kestro_vfs_link_files, "stock_link", N_("Creating symbolic links...")};
// Has no `start_into`, since follow_aftermath() needs the target of each source to tell where it
// went.
constexpr Operation kMove{kestro_vfs_move_files, "stock_folder-move", N_("Moving files..."),
                          Aftermath::kMoved};
// The same job function as kMove, but the move is not passed on to kestro_file_moved().
constexpr Operation kTrash{kestro_vfs_move_files, "gnome-fs-trash-full", N_("Moving files into the trash..."),
                           Aftermath::kNone, kestro_vfs_move_files_into};
constexpr Operation kRestore{kestro_vfs_move_files, "stock_folder-move", N_("Restoring files..."),
                             Aftermath::kMoved};
constexpr Operation kDelete{without_targets<kestro_vfs_unlink_files>, "stock_delete", N_("Deleting files..."),
                            Aftermath::kDeleted};
constexpr Operation kEmptyTrash{without_targets<kestro_vfs_unlink_files>, "gnome-fs-trash-empty",
                                N_("Emptying the Trash..."), Aftermath::kDeleted};
constexpr Operation kCreate{without_targets<kestro_vfs_create_files>, "stock_new", N_("Creating files...")};
constexpr Operation kMakeFolders{without_targets<kestro_vfs_make_directories>, "stock_folder",
                                 N_("Creating directories...")};

// Shows the dialogs of all running jobs, whatever their age. Showing one that is already visible
// does nothing.
void show_progress_dialogs(KestroApplication* self) {
  for (const auto& toplevel : self->state.toplevels)
    if (KESTRO_IS_PROGRESS_DIALOG(toplevel.window)) gtk_widget_show(toplevel.window);
}

// Makes the dialog for a job that has been started, but leaves it hidden; only the timer shows it.
// If the job's dialog is destroyed before that, the user never sees it.
void add_progress_dialog(KestroApplication* self, const KestroParent& parent, const Operation& operation,
                         KestroVfsJob* job) {
  const char* icon_name =
      qel_icon_name_resolve(gtk_icon_theme_get_for_screen(parent.screen()), operation.icon_name);
  auto* dialog = glue::create<GtkWidget>(KESTRO_TYPE_PROGRESS_DIALOG, "icon-name", icon_name, "title",
                                         _(operation.title), "job", job, "screen", parent.screen());
  // Has to come before kestro_application_take_window(), which puts a window without a transient
  // parent into a window group of its own.
  gtk_window_set_transient_for(GTK_WINDOW(dialog), parent.window());
  // After the class handler, which needs the job in order to cancel it.
  glue::set_data(dialog, "kestro-application-response",
                 glue::connect_after(dialog, "response", [dialog] { gtk_widget_destroy(dialog); }));
  // From here on the dialog counts as a toplevel, hidden or not, so closing another window does
  // not end the main loop while this one exists.
  kestro_application_take_window(self, GTK_WINDOW(dialog));

  // One timer serves all dialogs. With a first job at 0 ms and a second at 700 ms, both dialogs
  // are shown at 750 ms if they still exist. The callback uses a plain `self`, so dispose() resets
  // the timer, as does forget_window() after the last progress dialog.
  if (auto& timer = self->state.progress_timer; !timer)
    timer = glue::timeout(G_PRIORITY_DEFAULT, kProgressDelayMilliseconds,
                          [self] { show_progress_dialogs(self); });
}

// Whether the item is on the disk at this moment. A path that cannot be resolved or examined
// counts as missing.
bool exists(KestroVfsPath* path) {
  // A lazy record of a trash item is made from its name alone, so only the item's own file tells.
  const auto file_name = kestro_vfs_path_is_trash(path) ? kestro_vfs_io_trash_resolve_local(path, nullptr)
                                                        : kestro_vfs_path_dup_string(path);
  struct stat status;
  // lstat() looks at a link itself, so a symbolic link that leads nowhere still exists here.
  return file_name && lstat(file_name->c_str(), &status) == 0;
}

// A job may have done part of its work, so each item is judged by what the disk now shows. What was
// deleted may have been a folder.
void follow_aftermath(Aftermath aftermath, const KestroVfsPathList& sources,
                      const KestroVfsPathList& targets) {
  // Collects the changes and passes them on in one call. `sources` and `targets` belong together
  // by index; for a deletion `targets` is empty.
  KestroFileMoves moves;
  for (size_t i = 0; i < sources.size(); ++i) {
    // A source that is still there was skipped, failed or never reached, so what is kept about it
    // must stay. If a move of a, b and c is cancelled after a, only a is reported.
    if (exists(sources[i].get())) continue;
    if (aftermath == Aftermath::kDeleted) {
      // A null target stands for a deletion.
      moves.push_back({sources[i], nullptr, true});
    } else if (i < targets.size() && exists(targets[i].get())) {
      // The source is gone, so whether it was a folder can only be seen at the target. Targets of
      // a kMoved operation are never in the trash: a move into it is kTrash, and prepare_restore()
      // refuses such a target. The path's own string is therefore enough here, unlike in exists().
      const std::string target = kestro_vfs_path_dup_string(targets[i].get());
      moves.push_back({sources[i], targets[i], g_file_test(target.c_str(), G_FILE_TEST_IS_DIR) != FALSE});
    }
  }
  kestro_file_moved(moves);
}

void show_launch_error(const KestroParent& parent, const glue::Error& error) {
  kestro_dialogs_show_error(parent.get(), error.get(), _("Failed to launch operation"));
}

// The common end of launch() and launch_into(), once a job has started: connects the caller's
// closure and adds the dialog.
void watch(KestroApplication* self, const KestroParent& parent, const Operation& operation, KestroVfsJob* job,
           GClosure* new_files) {
  // A view gives up its closure as soon as the selection changes, which may have happened by now.
  if (new_files && !new_files->is_invalid) g_signal_connect_closure(job, "new-files", new_files, FALSE);
  add_progress_dialog(self, parent, operation, job);
}

// Starts a job with its lists as they are. Where there are targets, each one belongs to the source
// of the same index; operations built on without_targets() ignore them. If the job cannot start,
// the user is told and no dialog is added.
void launch(KestroApplication* self, const KestroParent& parent, const Operation& operation,
            const KestroVfsPathList& sources, const KestroVfsPathList& targets = {},
            GClosure* new_files = nullptr) {
  glue::Error error;
  const auto job = operation.start(sources, targets, error.out());
  if (!job) return show_launch_error(parent, error);

  if (const Aftermath aftermath = operation.aftermath; aftermath != Aftermath::kNone) {
    // The lists are captured by value, because "finished" can come long after this call has
    // returned and the caller's lists are gone. Operations without an aftermath are spared the
    // copies.
    glue::on(job.get(), "finished",
             [aftermath, sources, targets] { follow_aftermath(aftermath, sources, targets); });
  }
  watch(self, parent, operation, job.get(), new_files);
}

// What an item is called outside the trash. Anyone can write a trash record, so its name is not trusted.
std::string target_name(KestroVfsPath* source) {
  // Only an item of the trash has a record to ask. One that was trashed from "/tmp/notes.txt" is
  // called "notes.txt" again, even if the trash keeps it under another name.
  const auto info =
      kestro_vfs_path_is_trash(source) ? kestro_vfs_info_new_for_path_lazy(source, nullptr) : nullptr;
  const auto original =
      info ? kestro_vfs_info_get_metadata(info.get(), KESTRO_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH, nullptr)
           : std::nullopt;
  if (original) {
    // Cutting the record down to its last component keeps the target directly inside the chosen
    // folder. Three results are still no file names: "." comes from an empty record, ".." from one
    // like "/a/..", which would lead out of the folder, and "/" from a bare root.
    std::string name = glue::take_string(g_path_get_basename(original->c_str()));
    if (name != "." && name != ".." && name != "/") return name;
  }
  // No record, or no usable name in it: the item keeps the name that its path has.
  return kestro_vfs_path_get_name(source);
}

// Starts an operation that puts each source into `folder`. The job works out the targets itself
// where it can; otherwise they are built here and handed to launch().
void launch_into(KestroApplication* self, const KestroParent& parent, const Operation& operation,
                 KestroVfsPathList sources, KestroVfsPath* folder, GClosure* new_files) {
  if (sources.empty()) return;
  glue::Error error;
  // A walk over a million paths costs a moment, so one walk looks for both kinds at once.
  const bool any_root_or_trashed = kestro_vfs_path_list_any(sources, [](const KestroVfsPath* path) {
    return kestro_vfs_path_is_root(path) || kestro_vfs_path_is_trash(path);
  });
  // The second walk happens only if the first found something, and tells a root from an item of
  // the trash. A root has no name to be given inside a folder, so a single one refuses the whole
  // list before any job starts.
  if (any_root_or_trashed && kestro_vfs_path_list_any(sources, kestro_vfs_path_is_root)) {
    glue::set_errno_error(error.out(), EINVAL);
    return show_launch_error(parent, error);
  }
  // Only an item of the trash is named otherwise than by its path, so only then are the names taken here.
  if (operation.start_into && !any_root_or_trashed) {
    // The list can be given away, as this branch does not use it again.
    const auto job = operation.start_into(std::move(sources), folder, error.out());
    if (!job) return show_launch_error(parent, error);
    return watch(self, parent, operation, job.get(), new_files);
  }
  // Built in the order of the sources, because launch() and follow_aftermath() pair both lists by
  // index. "/a/x.txt" into "/b" gives "/b/x.txt".
  KestroVfsPathList targets;
  targets.reserve(sources.size());
  for (const auto& source : sources)
    targets.push_back(kestro_vfs_path_relative(folder, target_name(source.get())));
  launch(self, parent, operation, sources, targets, new_files);
}

// Only the button with `yes_label` counts as consent; any other response, such as Cancel, is a no.
bool confirm(const KestroParent& parent, const char* subject, std::string primary, std::string secondary,
             const char* yes_label) {
  return kestro_dialogs_ask(parent.get(), {.title = subject,
                                           .primary = std::move(primary),
                                           .secondary = std::move(secondary),
                                           .buttons = {{GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL},
                                                       {yes_label, GTK_RESPONSE_YES}}}) == GTK_RESPONSE_YES;
}

// Looks at the event that is being handled, not at the keyboard, so it has to be called before a
// question is opened. Without a current event the answer is no.
bool shift_is_held() {
  GdkModifierType state{};
  return gtk_get_current_event_state(&state) && (state & GDK_SHIFT_MASK);
}

std::string deletion_question(const KestroFileList& files) {
  if (files.size() == 1) {
    return glue::format(_("Are you sure that you want to\npermanently delete \"%s\"?"),
                        kestro_file_get_display_name(files.front().get()));
  }
  const auto count = static_cast<unsigned>(files.size());
  // The singular text has no number in it and is not reached in English, where one file is asked
  // about by name above. ngettext() still needs it to look up the translation, and some languages
  // use one form for both 1 and 21.
  return glue::format(
      ngettext("Are you sure that you want to permanently\ndelete the selected file?",
               "Are you sure that you want to permanently\ndelete the %u selected files?", count),
      count);
}

// Where a trashed file goes back to, with the folder for it in place. Null without an error when the user
// declines to create that folder.
glue::Ref<KestroVfsPath> prepare_restore(const KestroParent& parent, KestroFile* file, GError** error) {
  const std::string name = kestro_file_get_display_name(file);
  const auto original = kestro_file_get_original_path(file);
  // Without a recorded path the target is null and no error is set yet; the check for an unusable
  // target below sets one.
  auto target = original ? kestro_vfs_path_new(*original, error) : nullptr;
  // The path could not be parsed and `error` is already set. Going on would set it a second time,
  // which GLib does not allow.
  if (original && !target) return nullptr;
  // A root has no parent folder to restore into, and a target inside the trash would not bring the
  // file out of it.
  if (!target || kestro_vfs_path_is_root(target.get()) || kestro_vfs_path_is_trash(target.get())) {
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_INVAL,
                _("Failed to determine the original path for \"%s\""), name.c_str());
    return nullptr;
  }

  KestroVfsPath* folder = kestro_vfs_path_get_parent(target.get());
  const std::string folder_file_name = kestro_vfs_path_dup_string(folder);
  // The usual case: the folder is still there and nothing has to be asked.
  if (g_file_test(folder_file_name.c_str(), G_FILE_TEST_IS_DIR)) return target;

  const std::string folder_name = kestro_vfs_path_dup_display_name(folder);
  const bool wanted = confirm(
      parent, _("Restore from the Trash"), glue::format(_("Create the folder \"%s\"?"), folder_name.c_str()),
      glue::format(_("The folder \"%s\" does not exist anymore, but it is required to restore the "
                     "file \"%s\" from the trash. Do you want to create the folder again?"),
                   folder_name.c_str(), name.c_str()),
      _("C_reate Folder"));
  // The folder is made only after a yes. A no gives null with `error` untouched, which is how the
  // caller tells it from a failure.
  return wanted && mivo_mkdirhier(folder_file_name.c_str(), 0755, error) ? target : nullptr;
}

}  // namespace

// The caller names each target, so a copy may get another name than its source. The two lists must
// match by index.
void kestro_application_copy_to(KestroApplication* self, gpointer parent, const KestroVfsPathList& sources,
                                const KestroVfsPathList& targets, GClosure* new_files) {
  launch(self, KestroParent(parent), kCopy, sources, targets, new_files);
}

void kestro_application_copy_into(KestroApplication* self, gpointer parent, const KestroVfsPathList& sources,
                                  KestroVfsPath* folder, GClosure* new_files) {
  launch_into(self, KestroParent(parent), kCopy, sources, folder, new_files);
}

void kestro_application_link_into(KestroApplication* self, gpointer parent, const KestroVfsPathList& sources,
                                  KestroVfsPath* folder, GClosure* new_files) {
  launch_into(self, KestroParent(parent), kLink, sources, folder, new_files);
}

void kestro_application_move_into(KestroApplication* self, gpointer parent, const KestroVfsPathList& sources,
                                  KestroVfsPath* folder, GClosure* new_files) {
  // Moving something into the trash folder counts as trashing, with the title and icon for that
  // and without a report to kestro_file_moved().
  launch_into(self, KestroParent(parent), kestro_vfs_path_is_trash(folder) ? kTrash : kMove, sources, folder,
              new_files);
}

void kestro_application_unlink_files(KestroApplication* self, gpointer parent_object,
                                     const KestroFileList& files) {
  if (files.empty()) return;
  // Taken now: `files` is often a live selection, which can change while the question is open.
  bool any_trashed = false;
  // One trashed item decides for the whole list: with nine ordinary files and one from the trash,
  // all ten are deleted after the question, and none is moved.
  KestroVfsPathList paths = kestro_file_list_to_path_list(files, &any_trashed);
  const KestroParent parent(parent_object);

  // Shift is read before any dialog opens, while the user's own event is still the current one.
  // deletion_question() reads `files` before the question is shown; afterwards only `paths` is
  // used.
  if (!any_trashed && !shift_is_held())
    launch_into(self, parent, kTrash, std::move(paths), kestro_vfs_path_get_for_trash().get(), nullptr);
  else if (confirm(parent, _("Delete Permanently"), deletion_question(files),
                   _("If you delete a file, it is permanently lost."), GTK_STOCK_DELETE))
    launch(self, parent, kDelete, paths);
}

// The paths to be made take the place of the sources, and there are no targets.
void kestro_application_creat(KestroApplication* self, gpointer parent, const KestroVfsPathList& paths,
                              GClosure* new_files) {
  launch(self, KestroParent(parent), kCreate, paths, {}, new_files);
}

void kestro_application_mkdir(KestroApplication* self, gpointer parent, const KestroVfsPathList& paths,
                              GClosure* new_files) {
  launch(self, KestroParent(parent), kMakeFolders, paths, {}, new_files);
}

// Hands the trash folder itself to the deleting job, so its items need not be listed here.
void kestro_application_empty_trash(KestroApplication* self, gpointer parent_object) {
  const KestroParent parent(parent_object);
  if (confirm(parent, _("Empty Trash"), _("Remove all files and folders from the Trash?"),
              _("If you choose to empty the Trash, all items in it will be permanently lost. Please note "
                "that you can also delete them separately."),
              _("_Empty Trash")))
    launch(self, parent, kEmptyTrash, {kestro_vfs_path_get_for_trash()});
}

// All or nothing: the targets of all files are settled first, then a single job moves them. If the
// second of three files fails or its folder is declined, none is moved, though a folder already
// created for the first one stays.
void kestro_application_restore_files(KestroApplication* self, gpointer parent_object,
                                      const KestroFileList& files, GClosure* new_files) {
  if (files.empty()) return;
  const KestroParent parent(parent_object);
  // Keeps the closure alive while questions are open, since its owner may let go of it meanwhile.
  // watch() then leaves it out if it has become invalid.
  const auto closure = glue::retain(new_files);

  KestroVfsPathList sources;
  KestroVfsPathList targets;
  // Walks over a copy, as the list may be a live selection that changes while prepare_restore()
  // asks.
  for (const auto& file : KestroFileList(files)) {
    glue::Error error;
    auto target = prepare_restore(parent, file.get(), error.out());
    // A null target without an error means that the user declined, which needs no message.
    if (error) {
      kestro_dialogs_show_error(parent.get(), error.get(), _("Failed to restore \"%s\""),
                                kestro_file_get_display_name(file.get()));
    }
    if (!target) return;
    sources.push_back(glue::retain(kestro_file_get_path(file.get())));
    targets.push_back(std::move(target));
  }
  launch(self, parent, kRestore, sources, targets, closure.get());
}

/*
 * Shows who owns a file and what each class of users may do with it, and turns each use of a
 * control into a job that starts at once. `refresh` carries the file's state to the controls;
 * their signals go the other way through `apply`, which starts the job directly for a file but
 * asks about recursion first for a folder. When the job ends, `end_job` reloads the file so that
 * the controls show what was really set. The questions run nested main loops, so the code after
 * them checks that the page and its file are still the same.
 */
#include "kestro/dialogs/kestro-permissions-chooser.h"

#include <unistd.h>

#include <array>

#include "glue/glue.h"
#include "kestro-vfs/jobs/kestro-vfs-operations.h"
#include "kestro-vfs/system/kestro-vfs-user.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/dialogs/kestro-job-watch.h"
#include "kestro/dialogs/kestro-permissions-rules.h"
#include "kestro/dialogs/kestro-shown-file.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/model/kestro-pango-extensions.h"
#include "kestro/model/kestro-preferences.h"
#include "kestrox/kestrox.h"
#include "qel/qel-binding.h"
#include "qel/qel-layout.h"

struct KestroPermissionsChooser {
  GtkVBox parent;
  struct State {
    KestroShownFile file;
    glue::Ref<KestroVfsUserManager> users = kestro_vfs_user_manager_get_default();
    bool refreshing = false;  // the controls are being set, not used
    // The one folder change that waits for its question. A newer change replaces it; another file
    // or the end of the page drops it.
    glue::Source folder_change;
    KestroJobWatch job;
    // Tells `destroy` whether to stop the job. It keeps its value after the job has ended, when
    // cancelling the empty watch does nothing.
    bool job_is_recursive = false;

    GtkWidget* table = nullptr;
    GtkWidget* owner_label = nullptr;
    GtkWidget* group_combo = nullptr;
    std::array<GtkWidget*, 3> access_combos{};  // by KestroUserClass
    GtkWidget* program_check = nullptr;
    GtkWidget* inconsistency_warning = nullptr;
    GtkWidget* fix_button = nullptr;
    // Its visibility also governs the row around it, which holds the stop button.
    GtkWidget* progress_bar = nullptr;
  } state;
};
GLUE_DEFINE_TYPE(KestroPermissionsChooser, kestro_permissions_chooser, GTK_TYPE_VBOX)

namespace {

using Self = KestroPermissionsChooser;

// The columns of the group list. A row with an empty name is a separator.
enum { kGroupName, kGroupId };

constexpr const char* kRecursionPreference = "misc-recursive-permissions";

// Showing the file

bool is_mutable(Self* self) {
  // Computed at each reading, so whatever changes the answer has to notify "mutable" itself:
  // `refresh` does, and `set_file` when the file is taken away.
  return self->state.file && kestro_file_is_chmodable(self->state.file.get());
}

std::string describe_owner(KestroVfsUser* owner) {
  if (!owner) return _("Unknown file owner");
  const char* real_name = kestro_vfs_user_get_real_name(owner);
  const char* login = kestro_vfs_user_get_name(owner);
  return real_name ? glue::format("%s (%s)", real_name, login) : login;
}

// Root is offered every group that the user manager lists; anyone else gets the groups of the
// file's owner. With the owner or the group unknown the list is empty.
std::vector<KestroGroupRow> list_groups(Self* self, KestroVfsUser* owner) {
  const auto own = kestro_file_get_group(self->state.file.get());
  if (!owner || !own) return {};

  const auto row_of = [](KestroVfsGroup* group) {
    return KestroGroupRow{kestro_vfs_group_get_name(group), kestro_vfs_group_get_id(group)};
  };
  std::vector<KestroGroupRow> candidates;
  for (const auto& group : geteuid() == 0 ? kestro_vfs_user_manager_get_all_groups(self->state.users.get())
                                          : kestro_vfs_user_get_groups(owner))
    candidates.push_back(row_of(group.get()));
  // The file's own group is passed apart from the candidates because it has to land in row 0, the
  // row that `show_owner_and_groups` makes active.
  return kestro_permissions_arrange_groups(row_of(own.get()), std::move(candidates));
}

void show_owner_and_groups(Self* self) {
  const auto& s = self->state;
  const auto owner = kestro_file_get_user(s.file.get());
  gtk_label_set_text(GTK_LABEL(s.owner_label), describe_owner(owner.get()).c_str());

  const auto rows = list_groups(self, owner.get());
  const auto store = glue::adopt(gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_UINT));
  for (const auto& [name, id] : rows)
    gtk_list_store_insert_with_values(store.get(), nullptr, -1, kGroupName, glue::or_null(name), kGroupId, id,
                                      -1);
  // Changing the model and the active row makes the combo box emit "changed", as a user's choice
  // would; `apply` ignores that because `refreshing` is set.
  gtk_combo_box_set_model(GTK_COMBO_BOX(s.group_combo), GTK_TREE_MODEL(store.get()));
  if (!rows.empty()) gtk_combo_box_set_active(GTK_COMBO_BOX(s.group_combo), 0);
}

// Goes by the content type and not by the execute bits, so a script that lacks them still gets the
// check that can add them.
bool is_program(KestroFile* file) {
  auto* info = KESTROX_FILE_INFO(file);
  return kestro_file_is_regular(file) && (kestrox_file_info_has_mime_type(info, "application/x-executable") ||
                                          kestrox_file_info_has_mime_type(info, "application/x-shellscript"));
}

void show_mode(Self* self) {
  const auto& s = self->state;
  const auto info = glue::retain(kestro_file_get_info(s.file.get()));
  // With incomplete information the mode means nothing: the combo boxes are left without an active
  // row (-1), and the program check and the warning are hidden.
  const bool known = !(info->flags & KESTRO_VFS_FILE_FLAGS_INCOMPLETE);
  for (const auto who : {KESTRO_USER_CLASS_OTHERS, KESTRO_USER_CLASS_GROUP, KESTRO_USER_CLASS_OWNER}) {
    // The access value is also the row in the combo box. A file with mode 0640 gives row 3 (read
    // and write) for the owner, row 2 (read only) for the group and row 0 (none) for others.
    gtk_combo_box_set_active(GTK_COMBO_BOX(s.access_combos[who]),
                             known ? kestro_permissions_get_access(info->mode, who) : -1);
  }

  gtk_widget_set_visible(s.program_check, known && is_program(s.file.get()));
  // One execute bit of the three is enough: 0744 activates the check, 0644 does not.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(s.program_check), (info->mode & 0111U) != 0);

  const bool inconsistent = known && info->type == KESTRO_VFS_FILE_TYPE_DIRECTORY &&
                            kestro_permissions_are_inconsistent(info->mode);
  gtk_widget_set_visible(s.inconsistency_warning, inconsistent);
  // The warning is for whoever looks at the folder, the button just for those who may change the
  // mode.
  gtk_widget_set_visible(s.fix_button, inconsistent && is_mutable(self));
}

// The controls cannot tell a program's setting from a user's, so without the flag merely showing a
// file would start jobs that change it. The flag must be down again before control returns to the
// user, or `apply` would ignore real changes.
void refresh(Self* self) {
  self->state.refreshing = true;
  show_owner_and_groups(self);
  show_mode(self);
  self->state.refreshing = false;
  g_object_notify(G_OBJECT(self), "mutable");
}

// Running a change

struct Change {
  // The headline of the error message when `start` yields no job.
  const char* failure;
  // Returns null and sets the error if the job cannot be started. The path and the recursion are
  // arguments because, for a folder, they are settled only after the user has answered.
  std::function<glue::Ref<KestroVfsJob>(KestroVfsPath* path, bool recursive, GError** error)> start;
};

// Files and folders have a mask and a mode each, because a recursive run meets both kinds.
Change mode_change(KestroModeChange bits) {
  // The bits are captured by value: a folder's change is copied into an idle callback and outlives
  // the signal handler that made it.
  return {_("Failed to apply new permissions"), [bits](KestroVfsPath* path, bool recursive, GError** error) {
            using Mode = KestroVfsFileMode;
            return kestro_vfs_change_mode(path, Mode{bits.folder_mask}, Mode{bits.folder_mode},
                                          Mode{bits.file_mask}, Mode{bits.file_mode}, recursive, error);
          }};
}

Change group_change(gid_t group) {
  return {_("Failed to change group"), [group](KestroVfsPath* path, bool recursive, GError** error) {
            return kestro_vfs_change_group(path, group, recursive, error);
          }};
}

// Called both when the job reports its end and when the user presses the stop button. `cancel`
// drops the handlers too, so a stopped job can send nothing more to the page.
void end_job(Self* self) {
  auto& s = self->state;
  s.job.cancel();
  gtk_widget_hide(s.progress_bar);
  // Undoes the lock that `start_job` puts on the controls for a recursive run.
  gtk_widget_set_sensitive(s.table, TRUE);
  // A change that failed or was skipped is announced by nobody, and the controls would go on showing it.
  if (s.file) kestro_file_reload(s.file.get());
}

// Shows that the job is waiting, and returns the window for its dialog, if there is one.
GtkWindow* prepare_job_dialog(Self* self) {
  gtk_widget_show(self->state.progress_bar);
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(self));
  // GTK returns the topmost ancestor even if that is no window, as for a page not yet placed in
  // one, hence the test.
  return GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

// Needs a file to be set. If the job cannot be started, the error is shown and the watch, the
// progress bar and the controls stay as they were.
void start_job(Self* self, const Change& change, bool recursive) {
  auto& s = self->state;
  glue::Error error;
  auto job = change.start(kestro_file_get_path(s.file.get()), recursive, error.out());
  if (!job) return kestro_dialogs_show_error(self, error.get(), "%s", change.failure);

  // Ends the watch on an earlier job, whose late "finished" could otherwise call `end_job` on this
  // one.
  s.job = KestroJobWatch(std::move(job));
  s.job_is_recursive = recursive;
  s.job.on("ask", [self](const std::string& message, KestroVfsJobResponse choices) {
    GtkWindow* window = prepare_job_dialog(self);
    // With no window to ask in, the job is told to cancel.
    return window ? kestro_dialogs_show_job_ask(window, message, choices) : KESTRO_VFS_JOB_RESPONSE_CANCEL;
  });
  s.job.on("error", [self](const GError* failure) {
    if (GtkWindow* window = prepare_job_dialog(self)) kestro_dialogs_show_job_error(window, failure);
  });
  s.job.on("finished", [self] { end_job(self); });
  // A change without recursion does not follow the percentage, so its bar stays hidden unless a
  // dialog has to be shown.
  if (recursive) {
    s.job.on("percent", [bar = s.progress_bar](double percent) {
      // The job counts to 100 and the bar to 1, so 25 becomes 0.25.
      gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar), percent / 100);
      gtk_widget_show(bar);
    });
  }
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(s.progress_bar), 0);
  // During a recursive run the controls are locked, as another change would replace the watch and
  // leave the first job without a way to stop it. The stop button is outside the table and stays
  // usable.
  gtk_widget_set_sensitive(s.table, !recursive);
}

// Nothing when the user cancels.
std::optional<bool> ask_recursive(GtkWidget* parent) {
  const auto preferences = kestro_preferences_get();
  const auto stored = glue::get_property<KestroRecursivePermissions>(preferences.get(), kRecursionPreference);
  // A remembered answer is returned without a dialog: "always" gives true, "never" gives false.
  if (stored != KESTRO_RECURSIVE_PERMISSIONS_ASK) return stored == KESTRO_RECURSIVE_PERMISSIONS_ALWAYS;

  GtkWidget* remember = qel_layout_with_tooltip(
      gtk_check_button_new_with_mnemonic(_("Do _not ask me again")),
      _("If you select this option your choice will be remembered and you won't be asked again. You can use "
        "the preferences dialog to alter your choice afterwards."));
  GtkWidget* texts = qel_layout_vbox(
      6,
      {qel_layout_styled(qel_layout_label(_("Apply recursively?")), kestro_pango_attr_list_big_bold()),
       qel_layout_label(_("Do you want to apply your changes recursively to\nall files and subfolders below "
                          "the selected folder?")),
       remember});
  GtkWidget* image = gtk_image_new_from_stock(GTK_STOCK_DIALOG_QUESTION, GTK_ICON_SIZE_DIALOG);
  gtk_misc_set_alignment(GTK_MISC(image), 0.5, 0);

  GtkWidget* dialog = gtk_dialog_new_with_buttons(_("Question"), nullptr, GTK_DIALOG_NO_SEPARATOR,
                                                  GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, GTK_STOCK_NO,
                                                  GTK_RESPONSE_NO, GTK_STOCK_YES, GTK_RESPONSE_YES, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))),
                    qel_layout_hbox(6, {image, {texts, true}}, 8));

  const KestroDialogRun run(dialog, parent);
  // Closing the dialog counts as cancelling, and nothing is remembered then, even with the check
  // active.
  if (run.response() != GTK_RESPONSE_YES && run.response() != GTK_RESPONSE_NO) return std::nullopt;
  const bool recursive = run.response() == GTK_RESPONSE_YES;
  if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(remember))) {
    g_object_set(preferences.get(), kRecursionPreference,
                 recursive ? KESTRO_RECURSIVE_PERMISSIONS_ALWAYS : KESTRO_RECURSIVE_PERMISSIONS_NEVER,
                 nullptr);
  }
  return recursive;
}

// Runs from the idle callback. The weak reference tells whether the page survived the question;
// the strong one keeps the folder alive, so that no new file can take its address and pass for it
// in the comparison.
void apply_to_folder(Self* self, const Change& change) {
  const glue::Weak alive(self);
  const auto folder = glue::retain(self->state.file.get());
  const auto recursive = ask_recursive(GTK_WIDGET(self));
  // The page must be tested first, since its state can be read only while it exists.
  if (!alive || folder != self->state.file.get()) return;
  // Tests whether there was an answer, not what it was: "No" holds false and still starts the job,
  // for the folder alone. After a cancel the file is announced as changed, so that the controls
  // drop the value that was not applied.
  if (recursive)
    start_job(self, change, *recursive);
  else
    kestrox_file_info_changed(KESTROX_FILE_INFO(folder.get()));  // back to the real values
}

// What a control does when it is set.
void apply(Self* self, const Change& change) {
  auto& s = self->state;
  // Signals that `refresh` caused end here, as do those that come without a file.
  if (s.refreshing || !s.file) return;
  // Without subfolders there is nothing to ask, so the job starts within the signal.
  if (!kestro_file_is_directory(s.file.get())) return start_job(self, change, false);
  // Not from inside the combo box's signal: the box would not survive being destroyed during the question.
  s.folder_change = glue::idle(G_PRIORITY_HIGH, [self, change] { apply_to_folder(self, change); });
}

// The question may outlast the page or its file, so both are held and compared as in
// `apply_to_folder`.
void fix_folder(Self* self) {
  const glue::Weak alive(self);
  const auto folder = glue::retain(self->state.file.get());
  const int response = kestro_dialogs_ask(
      self,
      {.title = _("Permissions"),
       .primary = _("Correct folder permissions automatically?"),
       .secondary = _("The folder permissions will be reset to a consistent state. Only users allowed to "
                      "read the contents of this folder will be allowed to enter the folder afterwards."),
       .buttons = {{GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL},
                   {_("Correct folder permissions"), GTK_RESPONSE_OK}}});
  // The test of `folder` matters when the page had no file at the click: null would equal null in
  // the comparison.
  if (response != GTK_RESPONSE_OK || !alive || !folder || folder != self->state.file.get()) return;
  // The repair is worked out from the mode at the time of the answer, not of the click, and
  // touches this folder alone.
  start_job(self, mode_change(kestro_permissions_repair(kestro_file_get_info(folder.get())->mode)), false);
}

// Building the page

GtkWidget* if_mutable(Self* self, GtkWidget* widget) {
  // The widget can be used while "mutable" is true, and follows its notifications.
  qel_binding_new(self, "mutable", widget, "sensitive");
  return widget;
}

GtkWidget* access_combo(Self* self, KestroUserClass who) {
  GtkWidget* combo = self->state.access_combos[who] = gtk_combo_box_text_new();
  // The order is fixed: the row number is passed on as the access value, both when showing a mode
  // and when changing it.
  for (const char* text : {_("None"), _("Write only"), _("Read only"), _("Read & Write")})
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), text);
  glue::on(combo, "changed", [self, combo, who] {
    const int access = gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
    // No row is active (-1) after `show_mode` met an unknown mode, and that is not a choice to
    // apply.
    if (access >= 0) apply(self, mode_change(kestro_permissions_change_access(who, access)));
  });
  return if_mutable(self, combo);
}

GtkWidget* group_combo(Self* self) {
  auto* combo = GTK_COMBO_BOX(self->state.group_combo = gtk_combo_box_new());
  GtkCellRenderer* renderer = gtk_cell_renderer_text_new();
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(combo), renderer, TRUE);
  gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(combo), renderer, "text", kGroupName);
  // Separators are recognised by their empty name, so a group must have a name to appear as a
  // choice.
  const auto is_separator = [](GtkTreeModel* model, GtkTreeIter* row, gpointer) -> gboolean {
    return glue::get_cell<std::string>(model, row, kGroupName).empty();
  };
  gtk_combo_box_set_row_separator_func(combo, is_separator, nullptr, nullptr);
  glue::on(combo, "changed", [self, combo] {
    GtkTreeIter row;
    // There is no active row while the list is being replaced or when it is empty.
    if (gtk_combo_box_get_active_iter(combo, &row))
      apply(self, group_change(glue::get_cell<gid_t>(gtk_combo_box_get_model(combo), &row, kGroupId)));
  });
  return if_mutable(self, GTK_WIDGET(combo));
}

GtkWidget* program_check(Self* self) {
  GtkWidget* check = gtk_check_button_new_with_mnemonic(_("Allow this file to _run as a program"));
  glue::on(check, "toggled", [self, check] {
    const bool executable = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check));
    // The check stands for all three execute bits when shown, so the rules decide which bits a
    // change touches.
    apply(self, mode_change(kestro_permissions_change_program(executable)));
  });
  return self->state.program_check = if_mutable(self, check);
}

GtkWidget* warning(Self* self, const char* text) {
  GtkWidget* icon = gtk_image_new_from_stock(GTK_STOCK_DIALOG_WARNING, GTK_ICON_SIZE_LARGE_TOOLBAR);
  GtkWidget* label = qel_layout_styled(qel_layout_label(text), kestro_pango_attr_list_small_italic());
  // Greys out with the controls when the user may not change the file.
  return if_mutable(self, qel_layout_hbox(6, {icon, {label, true}}));
}

// Each caption is visible while its content is.
void add_labelled_rows(Self* self) {
  auto& s = self->state;
  s.owner_label = qel_layout_label(_("Unknown"));
  gtk_misc_set_padding(GTK_MISC(s.owner_label), 0, 6);
  // Building this list also fills the owner, group, access and program fields of the state, which
  // `add_notes` and `show_mode` depend on.
  const std::pair<const char*, GtkWidget*> rows[] = {
      {_("Owner:"), s.owner_label},
      {_("Access:"), access_combo(self, KESTRO_USER_CLASS_OWNER)},
      {nullptr, qel_layout_spacer(12)},
      {_("Group:"), group_combo(self)},
      {_("Access:"), access_combo(self, KESTRO_USER_CLASS_GROUP)},
      {nullptr, qel_layout_spacer(12)},
      {_("Others:"), access_combo(self, KESTRO_USER_CLASS_OTHERS)},
      {nullptr, qel_layout_spacer(12)},
      {_("Program:"), program_check(self)},
  };
  guint row = 0;
  for (const auto& [text, content] : rows) {
    GtkWidget* caption = text ? qel_layout_bold_label(text, 1) : nullptr;
    qel_layout_attach_row(s.table, row++, caption, content);
    // The spacers between the groups of rows have no caption to tie to them.
    if (!caption) continue;
    kestro_gtk_label_set_a11y_relation(GTK_LABEL(caption), content);
    // Hiding the program check for a file that is no program thus hides "Program:" as well.
    qel_binding_new(content, "visible", caption, "visible");
  }
}

// These stand below the contents, and only for some files.
void add_notes(Self* self) {
  auto& s = self->state;
  GtkWidget* risk =
      warning(self, _("Allowing untrusted programs to run\npresents a security risk to your system."));
  s.inconsistency_warning = warning(
      self,
      _("The folder permissions are inconsistent, you\nmay not be able to work with files in this folder."));
  s.fix_button = qel_layout_with_tooltip(gtk_button_new_with_label(_("Correct folder permissions...")),
                                         _("Click here to automatically fix the folder permissions."));
  glue::on(s.fix_button, "clicked", [self] { fix_folder(self); });
  GtkWidget* fix_row = qel_layout_hbox(0, {{qel_layout_spacer(0), true}, s.fix_button});

  // Rows count from 0, so the number of rows is the index of the first free one. The labelled rows
  // must therefore be attached before.
  const guint row = glue::get_property<guint>(s.table, "n-rows");
  gtk_table_attach(GTK_TABLE(s.table), qel_layout_vbox(6, {risk, s.inconsistency_warning, fix_row}), 1, 2,
                   row, row + 1, GTK_EXPAND | GTK_FILL, GTK_FILL, 0, 0);
  // Nothing is known about a file yet; `show_mode` brings up those that suit it.
  for (GtkWidget* widget : {s.program_check, s.inconsistency_warning, s.fix_button}) gtk_widget_hide(widget);
  // The note on risk has no field in the state, as it simply follows the check. The row of the fix
  // button follows its button in the same way.
  qel_binding_new(s.program_check, "visible", risk, "visible");
  qel_binding_new(s.fix_button, "visible", fix_row, "visible");
}

GtkWidget* progress_row(Self* self) {
  auto& s = self->state;
  s.progress_bar = glue::create<GtkWidget>(GTK_TYPE_PROGRESS_BAR, "text", _("Please wait..."));
  GtkWidget* stop = qel_layout_with_tooltip(gtk_button_new(), _("Stop applying permissions recursively."));
  GtkWidget* image = gtk_image_new_from_stock(GTK_STOCK_CANCEL, GTK_ICON_SIZE_MENU);
  gtk_container_add(GTK_CONTAINER(stop), image);
  gtk_widget_show(image);
  // Stopping does not undo what the job has changed so far; `end_job` reloads the file to show its
  // actual state.
  glue::on(stop, "clicked", [self] { end_job(self); });

  GtkWidget* row = qel_layout_hbox(6, {{s.progress_bar, true}, stop});
  gtk_widget_hide(s.progress_bar);
  // Showing or hiding the bar is thus enough to show or hide the stop button with it.
  qel_binding_new(s.progress_bar, "visible", row, "visible");
  return row;
}

void set_file(Self* self, KestroFile* file) {
  if (file == self->state.file.get()) return;
  // A waiting change was meant for the old file, but would be applied to whichever file is set
  // when it runs.
  self->state.folder_change.reset();
  self->state.file.set(self, file, refresh);
  // With a file, `refresh` sends this notification; without one the controls still have to learn
  // that nothing can be changed.
  if (!file) g_object_notify(G_OBJECT(self), "mutable");
}

void destroy(GtkObject* object) {
  auto& s = KESTRO_PERMISSIONS_CHOOSER(object)->state;
  // A change to one file was asked for and is over in a moment; only a long run ends with the page.
  if (s.job_is_recursive) s.job.cancel();
  // The handlers hold plain pointers to the page and its bar, so they must go before the base
  // class destroys the widgets. A job that is not recursive runs on unwatched.
  s.job = {};
  s.folder_change.reset();
  s.file.reset();
  GTK_OBJECT_CLASS(kestro_permissions_chooser_parent_class)->destroy(object);
}

}  // namespace

static void kestro_permissions_chooser_class_init(KestroPermissionsChooserClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = destroy;
  // Other widgets can bind to "mutable" but not set it; its value comes from `is_mutable`.
  glue::install_properties<Self>(
      klass, {kestro_file_property(set_file),
              {g_param_spec_boolean("mutable", nullptr, nullptr, FALSE, glue::kReadable), is_mutable}});
}

static void kestro_permissions_chooser_init(KestroPermissionsChooser* self) {
  // The order counts: both helpers attach to the table, and `add_notes` uses the program check and
  // the row count that `add_labelled_rows` leaves behind.
  self->state.table = qel_layout_table(12, 6, 0);
  add_labelled_rows(self);
  add_notes(self);
  gtk_container_set_border_width(GTK_CONTAINER(self), 12);
  gtk_box_pack_start(GTK_BOX(self), self->state.table, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(self), progress_row(self), FALSE, FALSE, 0);
}

GtkWidget* kestro_permissions_chooser_new() {
  return glue::create<GtkWidget>(KESTRO_TYPE_PERMISSIONS_CHOOSER);
}

// The frame of the bulk renamer: its buttons, the choice of renamer and mode, and the start of a run.
#include <algorithm>

#include "kestro-vfs/mime/kestro-vfs-mime-handler.h"
#include "kestro-vfs/system/kestro-vfs-exec.h"
#include "kestro/app/kestro-application.h"
#include "kestro/app/kestro-parent.h"
#include "kestro/app/kestro-program.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/model/kestro-preferences.h"
#include "kestro/renamer/kestro-renamer-dialog-private.h"
#include "kestro/renamer/kestro-renamer-settings.h"
#include "kestrox/kestrox-cxx.h"
#include "qel/qel-binding.h"
#include "qel/qel-layout.h"

// The state owns references to the model, the actions and the launcher, while its widget pointers
// are borrowed from the widget tree. A change in the model's preview reaches preview_settled,
// which sets the rename button; a press goes through response to rename_files, which hands the
// pairs to the progress widget.
GLUE_DEFINE_TYPE(KestroRenamerDialog, kestro_renamer_dialog, KESTRO_TYPE_ABSTRACT_DIALOG)

namespace {

using RenamerList = std::vector<glue::Ref<KestroxRenamer>>;

// Sorted by name.
RenamerList collect_renamers() {
  RenamerList renamers;
  for (const auto& provider : kestrox_providers<KestroxRenamerProvider>(KESTROX_TYPE_RENAMER_PROVIDER)) {
    for (auto& renamer :
         glue::adopt_list<KestroxRenamer>(kestrox_renamer_provider_get_renamers(provider.get())))
      renamers.push_back(std::move(renamer));
  }
  // The names are compared by the rules of the user's language. Renamers with equal names stay in
  // the order in which their providers gave them.
  std::stable_sort(renamers.begin(), renamers.end(), [](const auto& a, const auto& b) {
    return g_utf8_collate(kestrox_renamer_get_name(a.get()), kestrox_renamer_get_name(b.get())) < 0;
  });
  return renamers;
}

void show_help(KestroRenamerDialog* self) {
  KestroxRenamer* renamer = kestro_renamer_model_get_renamer(self->state.model.get());
  const char* url = renamer ? kestrox_renamer_get_help_url(renamer) : nullptr;
  if (!url) return kestro_dialogs_show_help(self, "advanced-topics", "to-bulk-rename-files");
  glue::Error error;
  if (!kestro_vfs_mime_open_URI_as(url, gtk_window_get_screen(GTK_WINDOW(self)), "WebBrowser", error.out()))
    kestro_dialogs_show_error(self, error.get(), _("Failed to open the documentation browser"));
}

// Fills the row of choosers, and returns the notebook of renamers that it controls.
GtkWidget* build_pages(KestroRenamerDialog* self, const RenamerList& renamers, GtkBox* choosers) {
  KestroRenamerModel* model = self->state.model.get();
  const KestroRenamerChoice last = kestro_renamer_settings_load(renamers);

  auto* notebook =
      glue::create<GtkNotebook>(GTK_TYPE_NOTEBOOK, "show-tabs", FALSE, "show-border", FALSE, "visible", TRUE);
  GtkWidget* renamer_combo = gtk_combo_box_text_new();
  // Combo entries and notebook pages are appended in step, so entry 2 belongs to page 2 and the
  // binding below can pass the number on unchanged. The saved choice is a number in the same
  // order.
  for (const auto& renamer : renamers) {
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(renamer_combo),
                                   kestrox_renamer_get_name(renamer.get()));
    // GtkNotebook refuses to switch to a page whose child is hidden, so the renamer is shown
    // first.
    gtk_widget_show(GTK_WIDGET(renamer.get()));
    gtk_notebook_append_page(notebook, GTK_WIDGET(renamer.get()), nullptr);
  }
  gtk_combo_box_set_active(GTK_COMBO_BOX(renamer_combo), last.renamer);
  qel_binding_new(renamer_combo, "active", notebook, "page");
  const auto use_current_page = [model, notebook] {
    GtkWidget* page = gtk_notebook_get_nth_page(notebook, gtk_notebook_get_current_page(notebook));
    kestro_renamer_model_set_renamer(model, KESTROX_RENAMER(page));
  };
  glue::on(notebook, "notify::page", self, use_current_page);
  // The saved choice was applied before the handler was connected, so the model gets its first
  // renamer here.
  use_current_page();

  GtkWidget* help = gtk_button_new();
  gtk_container_add(GTK_CONTAINER(help), gtk_image_new_from_stock(GTK_STOCK_HELP, GTK_ICON_SIZE_BUTTON));
  gtk_widget_set_tooltip_text(help,
                              _("Click here to view the documentation for the selected rename operation."));
  glue::on(help, "clicked", self, [self] { show_help(self); });

  GtkWidget* mode_combo = qel_layout_enum_combo(KESTRO_TYPE_RENAMER_MODE);
  kestro_renamer_model_set_mode(model, last.mode);
  qel_mutual_binding_new(model, "mode", mode_combo, "active");

  gtk_box_pack_start(choosers, renamer_combo, FALSE, FALSE, 0);
  gtk_box_pack_start(choosers, help, FALSE, FALSE, 0);
  gtk_box_pack_end(choosers, mode_combo, FALSE, FALSE, 0);
  gtk_widget_show_all(GTK_WIDGET(choosers));
  return GTK_WIDGET(notebook);
}

GtkWidget* build_no_renamers_notice() {
  auto* box = glue::create<GtkBox>(GTK_TYPE_HBOX, "spacing", 12, "border-width", 12U);
  gtk_box_pack_start(box, gtk_image_new_from_stock(GTK_STOCK_DIALOG_ERROR, GTK_ICON_SIZE_DIALOG), FALSE,
                     FALSE, 0);
  GtkWidget* label =
      qel_layout_label(_("No renamer modules were found on your system. Please check your\n"
                         "installation or contact your system administrator. If you install Kestro\n"
                         "from source, be sure to enable the \"Simple Builtin Renamers\" plugin."));
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  gtk_box_pack_start(box, label, TRUE, TRUE, 0);
  gtk_widget_show_all(GTK_WIDGET(box));
  return GTK_WIDGET(box);
}

void rename_files(KestroRenamerDialog* self);

// While the preview is being computed the button stays pressable: the user who types a setting and presses
// Enter at once means the names that it gives.
void preview_settled(KestroRenamerDialog* self) {
  auto& s = self->state;
  // The button is null once the dialog is destroyed, and the model may still send notifications
  // then.
  if (!s.rename_button) return;
  KestroRenamerModel* model = s.model.get();
  const bool computing = kestro_renamer_model_get_computing(model);
  gtk_widget_set_sensitive(s.rename_button, computing || kestro_renamer_model_get_can_rename(model));
  // While computing, the test stops before the exchange, so the wish survives. Once the preview is
  // ready it is read and cleared in one step: one early press starts one run, and the next preview
  // does not start another.
  if (computing || !std::exchange(s.rename_wanted, false)) return;
  // Not from inside the model's own notification, which a run would hold up.
  s.wanted_rename = glue::idle(G_PRIORITY_DEFAULT, [self] { rename_files(self); });
}

// Cancel and Close both exist from the start, and offer_close shows one of them. Enter presses the
// rename button through the default response, which is how a run can be asked for before the
// preview is ready.
void build_buttons(KestroRenamerDialog* self) {
  auto& s = self->state;
  GtkDialog* dialog = GTK_DIALOG(self);
  s.cancel_button = gtk_dialog_add_button(dialog, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
  s.close_button = gtk_dialog_add_button(dialog, GTK_STOCK_CLOSE, GTK_RESPONSE_DELETE_EVENT);
  s.rename_button = gtk_dialog_add_button(dialog, _("_Rename Files"), GTK_RESPONSE_ACCEPT);
  gtk_widget_set_tooltip_text(s.rename_button,
                              _("Click here to actually rename the files listed above to their new names."));
  gtk_dialog_set_default_response(dialog, GTK_RESPONSE_ACCEPT);
  glue::on(s.model.get(), "notify::can-rename", self, [self] { preview_settled(self); });
  preview_settled(self);
}

void build_body(KestroRenamerDialog* self) {
  auto& s = self->state;
  GtkWidget* toolbar = gtk_ui_manager_get_widget(s.ui_manager.get(), "/toolbar");
  qel_binding_new(self, "standalone", toolbar, "visible");
  GtkWidget* list = kestro_renamer_dialog_build_list(self);
  GtkWidget* choosers = gtk_hbox_new(FALSE, 3);
  GtkWidget* progress = kestro_renamer_progress_new();
  s.progress = KESTRO_RENAMER_PROGRESS(progress);
  auto* frame = glue::create<GtkWidget>(GTK_TYPE_FRAME, "shadow-type", GTK_SHADOW_ETCHED_IN, "visible", TRUE);

  auto* controls = glue::create<GtkWidget>(GTK_TYPE_VBOX, "spacing", 6, "visible", TRUE);
  for (GtkWidget* child : {choosers, progress, frame})
    gtk_box_pack_start(GTK_BOX(controls), child, FALSE, FALSE, 0);
  auto* body = glue::create<GtkWidget>(GTK_TYPE_VBOX, "spacing", 12, "border-width", 6U, "visible", TRUE);
  gtk_box_pack_start(GTK_BOX(body), list, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(body), controls, FALSE, FALSE, 0);
  GtkBox* content = GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(self)));
  gtk_box_pack_start(content, toolbar, FALSE, FALSE, 0);
  gtk_box_pack_start(content, body, TRUE, TRUE, 0);

  // During a run the progress bar stands in for the choosers, and everything else stands still.
  const auto same_height = glue::adopt(gtk_size_group_new(GTK_SIZE_GROUP_VERTICAL));
  // Equal heights keep the list from jumping when one takes the place of the other. The group
  // lives on through the references of its two widgets, so the local one may go.
  for (GtkWidget* widget : {choosers, progress}) gtk_size_group_add_widget(same_height.get(), widget);
  // The visible property of the progress widget is the one switch for all these bindings, so
  // rename_files has only to show it before a run and hide it afterwards.
  qel_binding_new_with_negation(progress, "visible", choosers, "visible");
  for (GtkWidget* widget : {toolbar, list, frame})
    qel_binding_new_with_negation(progress, "visible", widget, "sensitive");
  qel_binding_new(progress, "visible", s.model.get(), "frozen");

  const RenamerList renamers = collect_renamers();
  // Without renamers the model is given none, toolbar and list are greyed out and drops are not
  // enabled; the notice takes the place of the settings.
  if (renamers.empty()) {
    for (GtkWidget* widget : {toolbar, list}) gtk_widget_set_sensitive(widget, FALSE);
    gtk_container_add(GTK_CONTAINER(frame), build_no_renamers_notice());
  } else {
    gtk_container_add(GTK_CONTAINER(frame), build_pages(self, renamers, GTK_BOX(choosers)));
    kestro_renamer_dialog_enable_dnd(self);
  }
}

// Exactly one of the two buttons shows. Neither sends the accept response, so response treats them
// alike, and swapping them changes the wording and not the effect.
void offer_close(KestroRenamerDialog* self, bool instead_of_cancel) {
  gtk_widget_set_visible(self->state.cancel_button, !instead_of_cancel);
  gtk_widget_set_visible(self->state.close_button, instead_of_cancel);
}

void update_title_and_buttons(KestroRenamerDialog* self) {
  const bool standalone = self->state.standalone;
  gtk_window_set_title(GTK_WINDOW(self),
                       standalone ? _("Bulk Rename - Rename Multiple Files") : _("Rename Multiple Files"));
  offer_close(self, standalone);
}

// Starts a run or puts it off. While the preview is being computed it merely records the wish, and
// preview_settled calls it again from an idle; the state is then tested afresh, as the model may
// have changed in between. After a run a standalone dialog stays and offers Close, and another one
// is destroyed.
void rename_files(KestroRenamerDialog* self) {
  auto& s = self->state;
  KestroRenamerModel* model = s.model.get();
  if (kestro_renamer_model_get_computing(model)) {
    s.rename_wanted = true;
    return;
  }
  // A preview that ended with a clash renames nothing.
  if (!kestro_renamer_model_get_can_rename(model)) return;
  const KestroRenamerPairList pairs = kestro_renamer_model_get_pairs(model);
  // Saved before the run, so the choice of renamer and mode is remembered even when the run is
  // cancelled.
  kestro_renamer_settings_save(kestro_renamer_model_get_renamer(model), kestro_renamer_model_get_mode(model));

  // The run keeps handling events, and the dialog can be destroyed meanwhile, for instance along
  // with its parent. The reference s points into the dialog, so after the run it must not be
  // touched unless alive still holds.
  const glue::Weak alive(self);
  // Cancel has to be on offer during the run, also in a standalone dialog that shows Close
  // otherwise.
  offer_close(self, false);
  gtk_widget_show(GTK_WIDGET(s.progress));
  kestro_renamer_progress_run(s.progress, pairs);
  if (!alive) return;
  if (!s.standalone) return gtk_widget_destroy(GTK_WIDGET(self));
  gtk_widget_hide(GTK_WIDGET(s.progress));
  offer_close(self, true);
}

// Accept starts a run. The other responses cancel a run in progress and leave the fate of the
// dialog to rename_files, or destroy the dialog when nothing runs. After destroy the progress
// pointer is null and a late response is ignored.
void response(GtkDialog* dialog, int response_id) {
  auto* self = KESTRO_RENAMER_DIALOG(dialog);
  if (!self->state.progress) return;
  if (response_id == GTK_RESPONSE_ACCEPT)
    rename_files(self);
  else if (kestro_renamer_progress_running(self->state.progress))
    kestro_renamer_progress_cancel(self->state.progress);
  else
    gtk_widget_destroy(GTK_WIDGET(self));
}

// The dialog's own handler has answered the window's close button (or Escape) already, which ended the
// run; the end of the run decides whether the dialog stays, as after Cancel.
gboolean delete_event(GtkWidget* widget, GdkEventAny*) {
  // Returning true keeps the window until the run has wound up. When no run was active, response
  // has destroyed the dialog by now, progress is null and the result is false.
  KestroRenamerProgress* progress = KESTRO_RENAMER_DIALOG(widget)->state.progress;
  return progress && kestro_renamer_progress_running(progress);
}

// The parent class goes first and destroys the child widgets. Then the borrowed pointers are
// nulled, which is what preview_settled, response, delete_event and
// kestro_renamer_dialog_get_selected_rows test for.
void destroy(GtkObject* object) {
  auto& s = KESTRO_RENAMER_DIALOG(object)->state;
  GTK_OBJECT_CLASS(kestro_renamer_dialog_parent_class)->destroy(object);
  s.tree_view = nullptr;
  s.progress = nullptr;
  s.rename_button = nullptr;
  // Both idles hold a bare pointer to the dialog and must not fire after this.
  s.selection_update.reset();
  s.wanted_rename.reset();
  s.current_directory.reset();
  // The renamer was a page of the notebook that is now gone. Since rename_button is null already,
  // a can-rename notification caused here ends at the top of preview_settled.
  kestro_renamer_model_set_renamer(s.model.get(), nullptr);
  kestro_launcher_set_widget(s.launcher.get(), nullptr);
}

bool start_in_new_process(GdkScreen* screen, const KestroFileList& files) {
  // The files follow as URIs after "--", which ends the options. With two files the command has
  // five parts.
  std::vector<std::string> argv{kestro_program_name, "-N", "--"};
  for (const auto& file : files) argv.push_back(kestro_file_dup_uri(file.get()));
  return kestro_vfs_exec_spawn_on_screen(screen, nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, false, nullptr,
                                         nullptr);
}

}  // namespace

static void kestro_renamer_dialog_class_init(KestroRenamerDialogClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = destroy;
  GTK_DIALOG_CLASS(klass)->response = response;
  GTK_WIDGET_CLASS(klass)->delete_event = delete_event;

  using Self = KestroRenamerDialog;
  glue::install_properties<Self>(
      klass,
      {{g_param_spec_object("current-directory", nullptr, nullptr, KESTRO_TYPE_FILE, glue::kReadWrite),
        [](Self* self) { return self->state.current_directory.get(); },
        [](Self* self, KestroFile* directory) { self->state.current_directory = glue::retain(directory); }},
       {g_param_spec_boxed("selected-files", nullptr, nullptr, KESTRO_TYPE_FILE_LIST, glue::kReadable),
        [](Self* self) -> const KestroFileList& { return self->state.selected_files; }},
       {g_param_spec_boolean("standalone", nullptr, nullptr, FALSE, glue::kReadWrite),
        [](Self* self) { return self->state.standalone; },
        [](Self* self, bool standalone) {
          self->state.standalone = standalone;
          update_title_and_buttons(self);
        }}});
}

// The order is binding: the buttons listen to the model, the body takes its toolbar from the UI
// manager made with the actions, and the title step changes buttons that must exist.
static void kestro_renamer_dialog_init(KestroRenamerDialog* self) {
  self->state.model = kestro_renamer_model_new();
  gtk_dialog_set_has_separator(GTK_DIALOG(self), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(self), 510, 490);
  build_buttons(self);
  kestro_renamer_dialog_build_actions(self);
  build_body(self);
  update_title_and_buttons(self);

  glue::on(self, "realize",
           [self] { self->state.icon_factory = kestro_icon_factory_get_for_widget(GTK_WIDGET(self)); });
  glue::on(self, "unrealize", [self] { self->state.icon_factory.reset(); });
}

void kestro_show_renamer_dialog(gpointer parent, KestroFile* current_directory, const KestroFileList& files,
                                bool standalone, bool allow_new_process) {
  const KestroParent place(parent);
  // A new process is tried only when the caller allows it and the preference asks for it. When it
  // cannot be started, the dialog opens in this process after all.
  if (allow_new_process && kestro_preferences_get_boolean("in-new-process") &&
      start_in_new_process(place.screen(), files))
    return;

  auto* self = glue::create<KestroRenamerDialog>(
      KESTRO_TYPE_RENAMER_DIALOG, "current-directory", current_directory, "screen", place.screen(),
      "standalone", standalone, "transient-for", place.window(), "destroy-with-parent", TRUE);
  for (const auto& file : files) kestro_renamer_model_insert(self->state.model.get(), file.get(), -1);
  kestro_application_take_window(kestro_application_get().get(), GTK_WINDOW(self));
  gtk_widget_show(GTK_WIDGET(self));
}

// The type and its interfaces: the folder, loading, the status text, zoom and the view flags.
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/model/kestro-icon-renderer.h"
#include "kestro/model/kestro-meta-renderer.h"
#include "kestro/views/kestro-standard-view-private.h"
#include "qel/qel-binding.h"

static void navigator_init(KestroNavigatorIface* iface);
static void component_init(KestroComponentIface* iface);
static void view_init(KestroViewIface* iface);

// The type is abstract: the code here counts on a subclass for the child widget and for the class
// members reached through slots(self), such as path_is_selected and zoom_level_property_name.
GLUE_DEFINE_ABSTRACT_TYPE(KestroStandardView, kestro_standard_view, GTK_TYPE_SCROLLED_WINDOW,
                          {KESTRO_TYPE_NAVIGATOR, navigator_init}, {KESTRO_TYPE_COMPONENT, component_init},
                          {KESTRO_TYPE_VIEW, view_init})

using namespace standard_view;

namespace {

using Self = KestroStandardView;

// Turns a function of the view into the slot of one of its interfaces.
template <auto function>
struct Slot;

// Matching on the function pointer's type splits it into result and arguments, so
// Slot<scroll_to_file> needs nothing but the function's name.
template <typename Result, typename... Arguments, Result (*function)(Self*, Arguments...)>
struct Slot<function> {
  // Instance is deduced from the interface member that call is assigned to, so the first argument
  // may be a KestroNavigator, KestroComponent or KestroView pointer. The result and the other
  // arguments must match the function exactly, or the assignment does not compile.
  template <typename Instance>
  static Result call(Instance* instance, Arguments... arguments) {
    return function(KESTRO_STANDARD_VIEW(instance), arguments...);
  }
};

void notify(Self* self, const char* property) {
  g_object_notify(G_OBJECT(self), property);
}

// ---- Scrolling

bool get_visible_range(Self* self, glue::Ref<KestroFile>* first, glue::Ref<KestroFile>* last) {
  KestroTreePath start;
  KestroTreePath end;
  // On false neither out parameter is touched. On true a caller that wants one end of the range
  // passes null for the other.
  if (!slots(self)->get_visible_range(self, &start, &end)) return false;
  if (first) *first = glue::retain(file_at(self, start.get()));
  if (last) *last = glue::retain(file_at(self, end.get()));
  return true;
}

// During loading the request is stored and set_loading plays it back when loading ends, since the
// file's row may not exist yet. Otherwise it is carried out at once, and a file without a row in
// the model is ignored.
void scroll_to_file(Self* self, KestroFile* file, bool select, bool use_align, float row_align,
                    float col_align) {
  auto& s = self->state;
  // Outside loading this stores a null file, which clears an older request. During loading a
  // second request replaces the first, so the last one wins.
  s.pending_scroll = {glue::retain(s.loading ? file : nullptr), select, use_align, row_align, col_align};
  const int row = kestro_list_model_get_index(s.model.get(), file);
  if (s.loading || s.destroyed || row < 0) return;

  const KestroTreePath path = path_of_row(row);
  slots(self)->scroll_to_path(self, path.get(), use_align, row_align, col_align);
  if (select) select_only(self, path.get());
}

// ---- The folder

bool get_loading(Self* self) {
  return self->state.loading;
}

void set_loading(Self* self, bool loading) {
  auto& s = self->state;
  // The flag changes before the stored requests are played back; otherwise scroll_to_file and
  // select_new_files would still see loading and store them again.
  if (std::exchange(s.loading, loading) == loading) return;
  if (!loading) {
    // The request is moved out before it is used, because scroll_to_file writes to pending_scroll
    // itself.
    if (const auto request = std::exchange(s.pending_scroll, {}); request.file) {
      scroll_to_file(self, request.file.get(), request.select, request.use_align, request.row_align,
                     request.col_align);
    }
    // New files come after the scroll request, so where both name files the selection ends up on
    // the new ones. An empty list returns early in select_new_files and leaves selection and focus
    // alone.
    select_new_files(self, std::exchange(s.pending_new_files, {}));
  }
  // Both notifications wait for the thaw, by which time the cached text is gone. A listener to
  // "loading" that asks for the status text thus gets a fresh one.
  g_object_freeze_notify(G_OBJECT(self));
  notify(self, "loading");
  forget_statusbar_text(self);
  g_object_thaw_notify(G_OBJECT(self));
}

void on_folder_changed(Self* self) {
  KestroFolder* folder = kestro_list_model_get_folder(self->state.model.get());
  const auto follow = [self, folder] { set_loading(self, folder && kestro_folder_get_loading(folder)); };
  // Replacing the connection stops following the previous folder, whose loading state no longer
  // concerns this view.
  self->state.folder_loading = folder ? glue::connect(folder, "notify::loading", follow) : glue::Connection();
  // The signal tells of later changes alone, so the present state is read once by hand. A null
  // folder counts as not loading.
  follow();
  // When show_folder is what changed the folder, its batch is still held, so this marks the
  // selection stale and the files are read later.
  kestro_standard_view_selection_changed(self);
}

// Nobody may listen meanwhile, or the model would announce every row that goes or comes.
void show_folder(Self* self, KestroFolder* folder) {
  auto& s = self->state;
  // The batch is declared first and so destroyed last: the selection is taken over once, after the
  // row handlers are unblocked and the child has its model back.
  const SelectionBatch batch(self);
  // The handlers are blocked rather than disconnected. Reconnecting would put before_row_deleted
  // behind the child's own handler, and it must ask the child about the selection before the child
  // drops the row.
  const auto before = s.before_row_deleted.block();
  const auto after = s.after_row_deleted.block();
  forget_deletions(self);
  // Identities noted in the previous folder must not cause a row of the new one to be selected as
  // a renamed file.
  s.selection.vanished.clear();
  s.selection.row_inserted.reset();
  g_object_set(s.child.get(), "model", nullptr, nullptr);
  kestro_list_model_set_folder(s.model.get(), folder);
  g_object_set(s.child.get(), "model", s.model.get(), nullptr);
  // With no row being deleted or changed, this clears only_deleted, so an unpinned selection is
  // read from the child instead of being filtered from the previous folder's files.
  kestro_standard_view_selection_changed(self);
}

KestroFile* get_current_directory(Self* self) {
  return self->state.directory.get();
}

void set_current_directory(Self* self, KestroFile* directory) {
  auto& s = self->state;
  if (s.destroyed) return;
  // The directory is stored before the folder goes into the model, since report_error reads it and
  // the model's signals may arrive while show_folder runs.
  s.directory = glue::retain(directory);
  s.press = {};
  gtk_adjustment_set_value(gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(self)), 0);
  gtk_adjustment_set_value(gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(self)), 0);
  // A null directory gives a null folder, which leaves the model without one. The reference
  // returned by the lookup lasts until show_folder returns.
  show_folder(self, directory ? kestro_folder_get_for_file(directory).get() : nullptr);
  notify(self, "current-directory");
}

void reload(Self* self) {
  auto& s = self->state;
  if (!s.directory || s.destroyed) return;
  const auto folder = kestro_folder_get_for_file(s.directory.get());
  const bool shown = folder == kestro_list_model_get_folder(s.model.get());
  kestro_folder_reload(folder.get());
  // A folder that the model already shows is reloaded in place, keeping the child's model
  // attached. It is put in when the model holds another folder or none.
  if (!shown) show_folder(self, folder.get());
}

// From an idle, so that the dialog's main loop does not run inside the model.
void report_error(Self* self, const GError* error) {
  auto& s = self->state;
  if (!s.directory || s.destroyed) return;
  // The error belongs to whoever emits the signal and may be freed before the idle runs, hence the
  // copy. The directory is captured too, so the message names the folder that failed even if the
  // view has moved on.
  const std::shared_ptr<GError> copy = glue::own(g_error_copy(error));
  s.error_report = glue::idle(G_PRIORITY_DEFAULT_IDLE, [self, copy, directory = s.directory] {
    kestro_dialogs_show_error(self, copy.get(), _("Failed to open directory \"%s\""),
                              kestro_file_get_display_name(directory.get()));
  });
}

bool get_show_hidden(Self* self) {
  return kestro_list_model_get_show_hidden(self->state.model.get());
}

void set_show_hidden(Self* self, bool show_hidden) {
  if (show_hidden == get_show_hidden(self)) return;
  kestro_list_model_set_show_hidden(self->state.model.get(), show_hidden);
  notify(self, "show-hidden");
}

// ---- The status text

const char* get_statusbar_text(Self* self) {
  auto& s = self->state;
  // This comes before the look at the cache: taking the selection over can forget the text, and a
  // check made earlier could return one for the old selection.
  const KestroFileList& selected = settling_selected_files(self);
  if (!s.statusbar_text) {
    // The loading message is not cached, so the next call decides anew.
    if (s.loading && selected.empty()) return _("Loading folder contents...");
    s.statusbar_text = kestro_list_model_get_statusbar_text(s.model.get(), selected);
  }
  // The pointer goes into the cached string and is valid until the text is forgotten; callers that
  // keep it longer need a copy.
  return s.statusbar_text->c_str();
}

// Files come and go by the thousand, and whoever is notified asks for the text at once.
void forget_statusbar_text_soon(Self* self) {
  auto& s = self->state;
  if (selection_is_settling(self)) return;  // the text is forgotten once the selection is taken over
  s.statusbar_text.reset();
  // One pending idle serves a whole run of changes: 500 rows arriving before it runs give one
  // notification. forget_statusbar_text resets the handle, which lets the next change queue
  // another.
  if (!s.statusbar_update && !s.destroyed)
    s.statusbar_update = glue::idle(G_PRIORITY_HIGH_IDLE, [self] { forget_statusbar_text(self); });
}

// ---- Zoom and view flags

KestroZoomLevel get_zoom_level(Self* self) {
  return self->state.zoom_level;
}

void set_zoom_level(Self* self, KestroZoomLevel level) {
  auto& s = self->state;
  if (!glue::update_property(self, "zoom-level", s.zoom_level, level)) return;
  // A folder with a zoom level of its own in its metadata leaves the preference alone. Without
  // one, the new level becomes the default for this kind of view.
  if (!s.directory || kestro_file_get_metadata(s.directory.get(), KESTRO_METAFILE_KEY_ZOOM, "").empty())
    g_object_set(s.preferences.get(), slots(self)->zoom_level_property_name, level, nullptr);
}

void reset_zoom_level(Self* self) {
  GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(self->state.preferences.get()),
                                                  slots(self)->zoom_level_property_name);
  // The level comes from the default declared for the preference, not from its current value.
  // Going through set_zoom_level applies the same rule on when the preference is written.
  set_zoom_level(self, glue::value_get<KestroZoomLevel>(g_param_spec_get_default_value(spec)));
}

// Needs the three renderers but not the icon factory, which exists only between realize and
// unrealize. realize calls this again so that the factory learns of the thumbnails.
void apply_view_flags(Self* self) {
  const auto& s = self->state;
  // The thumbnails view always has them; the others when the user wants them.
  const bool thumbnails =
      (s.view_flags & KESTRO_VIEW_FLAG_THUMBNAILS) || preference(self, "misc-show-thumbnails");
  gtk_cell_renderer_set_visible(s.icon_renderer.get(), (s.view_flags & KESTRO_VIEW_FLAG_ICON) != 0);
  gtk_cell_renderer_set_visible(s.name_renderer.get(), (s.view_flags & KESTRO_VIEW_FLAG_NAME) != 0);
  gtk_cell_renderer_set_visible(s.meta_renderer.get(), (s.view_flags & KESTRO_VIEW_FLAG_METADATA) != 0);
  g_object_set(s.icon_renderer.get(), "thumbnails", thumbnails, nullptr);
  // All windows share the factory, so a view may switch its thumbnails on but never off.
  if (thumbnails && s.icon_factory) g_object_set(s.icon_factory.get(), "show-thumbnails", TRUE, nullptr);
  gtk_widget_queue_draw(GTK_WIDGET(self));
}

void set_view_flags(Self* self, int flags) {
  // Flags with neither icon nor name would leave a row with nothing to recognise it by.
  // KESTRO_VIEW_FLAG_METADATA alone is therefore ignored and the earlier flags stay.
  if (!(flags & (KESTRO_VIEW_FLAG_ICON | KESTRO_VIEW_FLAG_NAME))) return;
  self->state.view_flags = flags;
  apply_view_flags(self);
}

// ---- The widget

void remember_sorting(Self* self) {
  int column = 0;
  GtkSortType order{};
  // GTK returns false for its special unsorted and default columns, so these do not overwrite the
  // remembered column.
  if (gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(self->state.model.get()), &column, &order))
    g_object_set(self->state.preferences.get(), "last-sort-column", column, "last-sort-order", order,
                 nullptr);
}

// Runs once the subclass has made the child.
void constructed(GObject* object) {
  G_OBJECT_CLASS(kestro_standard_view_parent_class)->constructed(object);
  Self* self = KESTRO_STANDARD_VIEW(object);
  auto& s = self->state;
  KestroPreferences* preferences = s.preferences.get();
  s.child = glue::retain(gtk_bin_get_child(GTK_BIN(self)));

  // Written straight to the state, since set_zoom_level could write the value back to the
  // preferences. The notification below carries it to the icon renderer, whose "size" is bound to
  // "zoom-level".
  s.zoom_level = glue::get_property<KestroZoomLevel>(preferences, slots(self)->zoom_level_property_name);
  notify(self, "zoom-level");

  // The sorting is restored before remember_sorting is connected, which spares a write of the same
  // values, and before the child gets the model, which spares it a reordering.
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(s.model.get()),
                                       glue::get_property<int>(preferences, "last-sort-column"),
                                       glue::get_property<GtkSortType>(preferences, "last-sort-order"));
  glue::on(s.model.get(), "sort-column-changed", self, [self] { remember_sorting(self); });
  g_object_set(s.child.get(), "model", s.model.get(), nullptr);
  qel_binding_new(preferences, "misc-single-click", s.child.get(), "single-click");
  qel_binding_new(preferences, "misc-single-click-timeout", s.child.get(), "single-click-timeout");

  connect_input(self);
  connect_dnd(self);
  update_actions(self);
}

void destroy(GtkObject* object) {
  Self* self = KESTRO_STANDARD_VIEW(object);
  auto& s = self->state;
  // GTK may run destroy more than once, so the teardown is guarded. The flag is set first, so that
  // calls made during the teardown, such as take_over_selection, return early.
  if (!std::exchange(s.destroyed, true)) {
    s.folder_loading.reset();
    s.before_row_deleted.reset();
    s.after_row_deleted.reset();
    s.before_row_changed.reset();
    s.after_row_changed.reset();
    s.error_report.reset();
    s.statusbar_update.reset();
    s.selection.catch_up.reset();
    s.press = {};
    // Invalidating the closure keeps a job that finishes later from calling into this view.
    drop_new_files_closure(self);
    set_ui_manager(self, nullptr);
    kestro_list_model_set_owner_view(s.model.get(), nullptr);
  }
  GTK_OBJECT_CLASS(kestro_standard_view_parent_class)->destroy(object);
}

void realize(GtkWidget* widget) {
  GTK_WIDGET_CLASS(kestro_standard_view_parent_class)->realize(widget);
  Self* self = KESTRO_STANDARD_VIEW(widget);
  auto& s = self->state;

  // Not a change of selection: a paste empties the clipboard, and must still get to select its files.
  s.clipboard = kestro_clipboard_manager_get_for_display(gtk_widget_get_display(widget));
  // Connected while realized, because the clipboard depends on the display. The actions are
  // refreshed because what can be pasted may have changed.
  s.clipboard_changed = glue::connect(s.clipboard.get(), "changed", [self, widget] {
    update_actions(self);
    gtk_widget_queue_draw(widget);  // cut files are drawn faded
  });
  update_actions(self);

  s.icon_factory = kestro_icon_factory_get_for_widget(widget);
  s.thumbnails_changed = glue::connect(s.icon_factory.get(), "notify::show-thumbnails",
                                       [widget] { gtk_widget_queue_draw(widget); });
  apply_view_flags(self);
}

void unrealize(GtkWidget* widget) {
  auto& s = KESTRO_STANDARD_VIEW(widget)->state;
  // Undoes what realize set up, so the widget can be realized again. A connection is dropped
  // before the reference to the object it listens to, and the parent's unrealize comes last.
  s.clipboard_changed.reset();
  s.clipboard.reset();
  s.thumbnails_changed.reset();
  s.icon_factory.reset();
  GTK_WIDGET_CLASS(kestro_standard_view_parent_class)->unrealize(widget);
}

gboolean expose_event(GtkWidget* widget, GdkEventExpose* event) {
  const gboolean handled = GTK_WIDGET_CLASS(kestro_standard_view_parent_class)->expose_event(widget, event);
  // Drawn after the parent's handler, which would otherwise paint over the highlight.
  draw_drop_highlight(KESTRO_STANDARD_VIEW(widget));
  return handled;
}

void grab_focus(GtkWidget* widget) {
  // The scrolled window passes the focus on to its child, where the rows are. select_new_files
  // relies on this when it grabs the focus for the view.
  if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget))) gtk_widget_grab_focus(child);
}

GtkUIManager* get_ui_manager(Self* self) {
  return self->state.ui_manager.get();
}

void create_model(Self* self) {
  auto& s = self->state;
  s.model = kestro_list_model_new();
  KestroListModel* model = s.model.get();
  kestro_list_model_set_owner_view(model, GTK_WIDGET(self));
  qel_binding_new(s.preferences.get(), "misc-case-sensitive", model, "case-sensitive");
  qel_binding_new(s.preferences.get(), "misc-date-style", model, "date-style");
  qel_binding_new(s.preferences.get(), "misc-folders-first", model, "folders-first");

  glue::on(model, "error", self, [self](const GError* error) { report_error(self, error); });
  glue::on(model, "notify::folder", self, [self] { on_folder_changed(self); });
  // Both signals can change the text, and their handler gathers bursts into one notification.
  for (const char* signal : {"notify::num-files", "statusbar-changed"})
    glue::on(model, signal, self, [self] { forget_statusbar_text_soon(self); });
  // The rows are watched before constructed gives the child this model. Handlers run in the order
  // they were connected, so before_row_deleted sees the child's selection as it was, and the
  // handlers connected with connect_after see it updated.
  watch_rows(self);
}

void create_renderers(Self* self) {
  auto& s = self->state;
  // New renderers carry a floating reference. Sinking it makes the view an owner, so they stay
  // usable whatever the child does with them.
  s.icon_renderer = glue::sink(kestro_icon_renderer_new());
  s.name_renderer = glue::sink(kestro_meta_renderer_new(KESTRO_META_RENDERER_NAME));
  s.meta_renderer = glue::sink(kestro_meta_renderer_new(KESTRO_META_RENDERER_METADATA));
  qel_binding_new(self, "zoom-level", s.icon_renderer.get(), "size");
  qel_binding_new(s.preferences.get(), "misc-single-click", s.name_renderer.get(), "follow-prelit");
  // Runs after the three renderers exist, since it sets the visibility of each.
  apply_view_flags(self);
}

}  // namespace

static void navigator_init(KestroNavigatorIface* iface) {
  iface->get_current_directory = Slot<get_current_directory>::call;
  iface->set_current_directory = Slot<set_current_directory>::call;
}

static void component_init(KestroComponentIface* iface) {
  // This getter forces a take-over, so callers get the current files even while a large selection
  // is settling. The status text uses the cheaper settling_selected_files.
  iface->get_selected_files = Slot<selected_files>::call;
  // Slot would produce a function taking KestroFileList, which does not match this member's
  // KestroSharedFileList, so a lambda does the conversion.
  iface->set_selected_files = [](KestroComponent* view, const KestroSharedFileList& files) {
    select_files(KESTRO_STANDARD_VIEW(view), files);
  };
  iface->get_ui_manager = Slot<get_ui_manager>::call;
  iface->set_ui_manager = Slot<set_ui_manager>::call;
}

static void view_init(KestroViewIface* iface) {
  iface->get_loading = Slot<get_loading>::call;
  iface->get_statusbar_text = Slot<get_statusbar_text>::call;
  iface->get_show_hidden = Slot<get_show_hidden>::call;
  iface->set_show_hidden = Slot<set_show_hidden>::call;
  iface->get_zoom_level = Slot<get_zoom_level>::call;
  iface->set_zoom_level = Slot<set_zoom_level>::call;
  iface->reset_zoom_level = Slot<reset_zoom_level>::call;
  iface->reload = Slot<reload>::call;
  iface->get_visible_range = Slot<get_visible_range>::call;
  iface->scroll_to_file = Slot<scroll_to_file>::call;
}

static void kestro_standard_view_class_init(KestroStandardViewClass* klass) {
  G_OBJECT_CLASS(klass)->constructed = constructed;
  GTK_OBJECT_CLASS(klass)->destroy = destroy;
  GTK_WIDGET_CLASS(klass)->realize = realize;
  GTK_WIDGET_CLASS(klass)->unrealize = unrealize;
  GTK_WIDGET_CLASS(klass)->expose_event = expose_event;
  GTK_WIDGET_CLASS(klass)->grab_focus = grab_focus;

  glue::install_properties<Self>(
      klass, {{"current-directory", get_current_directory, set_current_directory},
              // Writable, unlike the interface's.
              {g_param_spec_boolean("loading", "loading", "loading", FALSE, glue::kReadWrite), get_loading,
               set_loading},
              {"selected-files", selected_files,
               [](Self* self, const KestroSharedFileList& files) { select_files(self, files); }},
              {"show-hidden", get_show_hidden, set_show_hidden},
              {"statusbar-text", get_statusbar_text},
              {"ui-manager", get_ui_manager, set_ui_manager},
              {"zoom-level", get_zoom_level, set_zoom_level},
              {"view-flags", [](Self* self) { return self->state.view_flags; }, set_view_flags}});

  const GType type = G_TYPE_FROM_CLASS(klass);
  g_signal_new("start-open-location", type, G_SIGNAL_RUN_LAST,
               offsetof(KestroStandardViewClass, start_open_location), nullptr, nullptr, nullptr, G_TYPE_NONE,
               1, G_TYPE_STRING);
  // G_SIGNAL_ACTION lets key bindings emit the signal. The accumulator stops at the first handler
  // that returns TRUE, so a deletion is handled once.
  g_signal_new("delete-selected-files", type, G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
               offsetof(KestroStandardViewClass, delete_selected_files), g_signal_accumulator_true_handled,
               nullptr, nullptr, G_TYPE_BOOLEAN, 0);
  bind_delete_keys(klass);
}

static void kestro_standard_view_init(KestroStandardView* self) {
  auto& s = self->state;
  // The preferences come first, because the model and the renderers bind to them below. The child
  // does not exist yet; what needs it waits for constructed.
  s.preferences = kestro_preferences_get();
  s.shortcuts_model = kestro_shortcuts_model_get_default();
  glue::on(s.preferences.get(), "notify::misc-show-thumbnails", self, [self] { apply_view_flags(self); });

  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(self);
  gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  // Given null, the scrolled window creates its own adjustments, which set_current_directory later
  // sets to 0.
  gtk_scrolled_window_set_hadjustment(scrolled, nullptr);
  gtk_scrolled_window_set_vadjustment(scrolled, nullptr);
  gtk_scrolled_window_set_shadow_type(scrolled, GTK_SHADOW_IN);

  create_actions(self);
  create_model(self);
  create_renderers(self);
}

void kestro_standard_view_set_font_size(KestroStandardView* view, int points) {
  const auto font = glue::own(pango_font_description_from_string("Sans,normal,10"));
  // Pango counts font sizes in units of 1/1024 point, so 12 points become 12288. This replaces the
  // 10 in the description string.
  pango_font_description_set_size(font.get(), points * PANGO_SCALE);
  if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(view))) gtk_widget_modify_font(child, font.get());
}

// Drops a pending idle, as its work is done here. The text goes before the notification, because a
// listener that asks for it at once would otherwise be given the old one.
void standard_view::forget_statusbar_text(KestroStandardView* self) {
  self->state.statusbar_update.reset();
  self->state.statusbar_text.reset();
  notify(self, "statusbar-text");
}

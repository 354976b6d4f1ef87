#include "kestro/location/kestro-path-entry.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "glue/glue.h"
#include "kestro/location/kestro-path-completion.h"
#include "kestro/location/kestro-path-text.h"
#include "kestro/model/kestro-icon-factory.h"
#include "kestro/model/kestro-preferences.h"
#include "kestro/views/kestro-dnd.h"

struct KestroPathEntry {
  GtkEntry parent;
  struct State {
    KestroTypedPath typed;
    glue::Ref<KestroFile> current_file;
    glue::Connection current_file_changed;
    glue::Ref<KestroFile> completion_folder;

    std::optional<KestroPathCompletion> completion;  // made when first wanted
    bool disposed = false;
    glue::Source inline_completion;
    bool internal_change = false;      // the entry itself is rewriting its text
    bool completion_selected = false;  // the selected text was not typed

    glue::Ref<KestroIconFactory> icon_factory;  // while realized
    guint icon_button = 0;                      // held down on the icon
    GdkPoint icon_press{};
    glue::Ref<KestroFile> dragged_file;
  } state;
};

static void editable_init(GtkEditableClass* iface);
GLUE_DEFINE_TYPE(KestroPathEntry, kestro_path_entry, GTK_TYPE_ENTRY, {GTK_TYPE_EDITABLE, editable_init})

namespace {

using Entry = KestroPathEntry;

constexpr int kIconPadding = 2;
constexpr int kSmallestDragIcon = 24;

guint popup_folder_menu_signal;
GtkEditableClass* parent_editable;

GtkWidgetClass* parent_widget() {
  return GTK_WIDGET_CLASS(kestro_path_entry_parent_class);
}

const char* text_of(Entry* self) {
  return gtk_entry_get_text(GTK_ENTRY(self));
}

// The text before a position that GTK gives in characters.
std::string_view text_before(Entry* self, int position) {
  return {text_of(self), g_utf8_offset_to_pointer(text_of(self), position)};
}

int count_characters(std::string_view text) {
  return static_cast<int>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
}

bool cursor_is_at_end(Entry* self) {
  return gtk_editable_get_position(GTK_EDITABLE(self)) == gtk_entry_get_text_length(GTK_ENTRY(self));
}

void move_cursor_to_end(Entry* self) {
  gtk_editable_set_position(GTK_EDITABLE(self), -1);
}

// The icon

int get_icon_size(Entry* self) {
  int size = 0;
  gtk_widget_style_get(GTK_WIDGET(self), "icon-size", &size, nullptr);
  return size;
}

glue::Ref<GdkPixbuf> load_icon(Entry* self, KestroFile* file, int size) {
  return kestro_icon_factory_load_file_icon_full(self->state.icon_factory.get(), file,
                                                 KESTRO_FILE_ICON_STATE_DEFAULT, size, size, 0);
}

void update_icon(Entry* self) {
  const auto& s = self->state;
  if (!s.icon_factory) return;
  KestroFile* file = s.current_file ? s.current_file.get() : s.completion_folder.get();
  const int size = get_icon_size(self);
  auto icon = file ? load_icon(self, file, size)
                   : glue::adopt(gtk_widget_render_icon(GTK_WIDGET(self), GTK_STOCK_DIALOG_ERROR,
                                                        GTK_ICON_SIZE_SMALL_TOOLBAR, "path_entry"));
  // Always the same size, so that the text stays in place while the user types.
  if (icon && std::max(gdk_pixbuf_get_width(icon.get()), gdk_pixbuf_get_height(icon.get())) != size)
    icon = kestro_gdk_pixbuf_scale_ratio(icon.get(), size, size);
  if (icon != gtk_entry_get_icon_pixbuf(GTK_ENTRY(self), GTK_ENTRY_ICON_PRIMARY))
    gtk_entry_set_icon_from_pixbuf(GTK_ENTRY(self), GTK_ENTRY_ICON_PRIMARY, icon.get());
}

void realize(GtkWidget* widget) {
  parent_widget()->realize(widget);
  KESTRO_PATH_ENTRY(widget)->state.icon_factory = kestro_icon_factory_get_for_widget(widget);
  update_icon(KESTRO_PATH_ENTRY(widget));
}

void unrealize(GtkWidget* widget) {
  KESTRO_PATH_ENTRY(widget)->state.icon_factory.reset();
  parent_widget()->unrealize(widget);
}

void style_set(GtkWidget* widget, GtkStyle* previous) {
  parent_widget()->style_set(widget, previous);
  update_icon(KESTRO_PATH_ENTRY(widget));
}

void size_request(GtkWidget* widget, GtkRequisition* requisition) {
  parent_widget()->size_request(widget, requisition);
  const int icon_area = get_icon_size(KESTRO_PATH_ENTRY(widget)) + 2 * kIconPadding;
  requisition->width += icon_area + widget->style->xthickness;
  requisition->height = std::max(requisition->height, icon_area + 2 * widget->style->ythickness);
}

// Resolving and completing the text

glue::Ref<KestroFile> get_file(const glue::Ref<KestroVfsPath>& path) {
  return path ? kestro_file_get_for_path(path.get(), nullptr) : nullptr;
}

void current_file_changed(Entry* self) {
  const auto& s = self->state;
  // Only a new name is a reason to rewrite the text: the user may be in the middle of typing.
  if (kestro_vfs_path_equal(kestro_file_get_path(s.current_file.get()), s.typed.file.get()))
    update_icon(self);
  else
    kestro_path_entry_set_current_file(self, s.current_file.get());
}

void resolve(Entry* self) {
  auto& s = self->state;
  s.typed = kestro_path_text_parse(text_of(self));
  s.completion_folder = get_file(s.typed.folder);
  if (s.completion_folder && !kestro_file_is_directory(s.completion_folder.get()))
    s.completion_folder.reset();

  if (auto file = get_file(s.typed.file); file != s.current_file) {
    s.current_file_changed =
        file ? glue::connect(file.get(), "changed", [self] { current_file_changed(self); })
             : glue::Connection();
    s.current_file = std::move(file);
    g_object_notify(G_OBJECT(self), "current-file");
  }
  update_icon(self);
}

void choose_name(Entry* self, const KestroPathCompletionText& chosen) {
  std::string text = text_of(self);
  text.resize(chosen.replaces_all ? 0 : text.size() - kestro_path_text_get_name(text).size());
  gtk_entry_set_text(GTK_ENTRY(self), (text + chosen.text).c_str());
  move_cursor_to_end(self);
}

// Made when the entry gets the focus, or when text arrives without it: an entry that only shows locations
// never needs one.
KestroPathCompletion* ensure_completion(Entry* self) {
  auto& s = self->state;
  if (!s.completion && !s.disposed)
    s.completion.emplace(GTK_ENTRY(self),
                         [self](const KestroPathCompletionText& chosen) { choose_name(self, chosen); });
  return s.completion ? &*s.completion : nullptr;
}

// The folder is listed only here, for the user's own edits: merely showing a location must cost nothing.
void prepare_completion(Entry* self) {
  if (KestroPathCompletion* completion = ensure_completion(self)) {
    completion->set_folder(self->state.completion_folder.get());
    completion->offer();
  }
}

template <typename Edit>
void change_internally(Entry* self, Edit edit) {
  self->state.completion_selected = false;
  self->state.internal_change = true;
  edit();
  self->state.internal_change = false;
}

void complete(Entry* self, bool select) {
  auto& s = self->state;
  const std::string typed(kestro_path_text_get_name(text_of(self)));
  if (typed.empty() || !ensure_completion(self)) return;
  prepare_completion(self);
  const auto completed = s.completion->complete(typed, s.current_file.get(), !select);
  if (completed.replaces_all) {
    change_internally(self, [&] { gtk_entry_set_text(GTK_ENTRY(self), completed.text.c_str()); });
    move_cursor_to_end(self);
    resolve(self);
    return prepare_completion(self);
  }
  const std::string& name = completed.text;
  if (name.size() <= typed.size()) return;

  const int start = gtk_entry_get_text_length(GTK_ENTRY(self));
  change_internally(self, [&] {
    int end = start;
    gtk_editable_insert_text(GTK_EDITABLE(self), name.c_str() + typed.size(), -1, &end);
    gtk_editable_select_region(GTK_EDITABLE(self), select ? start : end, end);
  });
  s.completion_selected = select;
  if (!select) resolve(self);
}

void complete_on_request(Entry* self) {
  if (!self->state.completion_selected && cursor_is_at_end(self)) complete(self, false);
  move_cursor_to_end(self);
}

void selection_moved(Entry* self) {
  if (!std::exchange(self->state.completion_selected, false)) return;
  resolve(self);
  prepare_completion(self);
}

void changed(GtkEditable* editable) {
  auto* self = KESTRO_PATH_ENTRY(editable);
  if (self->state.internal_change) return;
  resolve(self);
  prepare_completion(self);
}

void do_insert_text(GtkEditable* editable, const char* text, int length, int* position) {
  parent_editable->do_insert_text(editable, text, length, position);
  auto* self = KESTRO_PATH_ENTRY(editable);
  auto& s = self->state;
  if (s.internal_change || s.inline_completion) return;
  s.inline_completion = glue::idle(G_PRIORITY_HIGH, [self] {
    if (cursor_is_at_end(self)) complete(self, true);
  });
}

// Keys

bool key_pressed(Entry* self, const GdkEventKey* event) {
  if (event->keyval != GDK_KEY_Tab || (event->state & GDK_CONTROL_MASK)) return false;
  complete_on_request(self);
  g_signal_emit_by_name(self, "changed");  // brings up the list
  return true;
}

gboolean focus_in_event(GtkWidget* widget, GdkEventFocus* event) {
  ensure_completion(KESTRO_PATH_ENTRY(widget));
  return parent_widget()->focus_in_event(widget, event);
}

gboolean focus(GtkWidget* widget, GtkDirectionType direction) {
  GdkModifierType modifiers{};
  gtk_get_current_event_state(&modifiers);
  if (direction != GTK_DIR_TAB_FORWARD || !gtk_widget_has_focus(widget) || (modifiers & GDK_CONTROL_MASK))
    return parent_widget()->focus(widget, direction);
  complete_on_request(KESTRO_PATH_ENTRY(widget));
  return TRUE;
}

void activate(GtkEntry* entry) {
  auto* self = KESTRO_PATH_ENTRY(entry);
  if (self->state.completion_selected) move_cursor_to_end(self);
  resolve(self);  // the file may have come or gone since it was typed
  GTK_ENTRY_CLASS(kestro_path_entry_parent_class)->activate(entry);
}

struct Selection {
  explicit Selection(Entry* self) { gtk_editable_get_selection_bounds(GTK_EDITABLE(self), &start, &end); }

  int start = 0;
  int end = 0;
};

gboolean delete_slash_word(Entry* self) {
  const Selection selection(self);
  const std::string_view before = text_before(self, selection.start);
  const int start = count_characters(before.substr(0, kestro_path_text_find_last_component(before)));
  gtk_editable_delete_text(GTK_EDITABLE(self), start, selection.end);
  return TRUE;
}

gboolean delete_atom(Entry* self) {
  const Selection selection(self);
  if (selection.start != selection.end)
    gtk_editable_delete_selection(GTK_EDITABLE(self));
  else if (text_before(self, selection.end).ends_with('/') && kestro_preferences_get_boolean("rox-backspace"))
    delete_slash_word(self);
  else if (selection.end > 0)
    gtk_editable_delete_text(GTK_EDITABLE(self), selection.end - 1, selection.end);
  return TRUE;
}

gboolean delete_line_to(Entry* self) {
  gtk_editable_delete_text(GTK_EDITABLE(self), 0, Selection(self).end);
  return TRUE;
}

// The pointer

bool is_on_icon(GtkWidget* widget, const GdkWindow* window) {
  return window == gtk_entry_get_icon_window(GTK_ENTRY(widget), GTK_ENTRY_ICON_PRIMARY);
}

void open_folder_at(Entry* self, int position) {
  const auto text = kestro_path_text_cut_after(text_of(self), text_before(self, position).size());
  if (!text) return;
  change_internally(self, [&] { gtk_entry_set_text(GTK_ENTRY(self), text->c_str()); });
  resolve(self);
  gtk_widget_activate(GTK_WIDGET(self));
}

gboolean button_press_event(GtkWidget* widget, GdkEventButton* event) {
  auto* self = KESTRO_PATH_ENTRY(widget);
  const bool on_icon = is_on_icon(widget, event->window);
  const bool control = event->state & GDK_CONTROL_MASK;
  if (on_icon && !control && (event->button == 1 || event->button == 3)) {
    self->state.icon_button = event->button;
    self->state.icon_press = {static_cast<int>(event->x), static_cast<int>(event->y)};
    return TRUE;
  }
  const bool handled = parent_widget()->button_press_event(widget, event);
  // A quick second click also arrives as a double-click event, which must not open the folder again.
  if (control && event->button == 1 && event->type == GDK_BUTTON_PRESS)
    open_folder_at(self, on_icon ? 0 : gtk_editable_get_position(GTK_EDITABLE(self)));
  return handled;
}

gboolean button_release_event(GtkWidget* widget, GdkEventButton* event) {
  auto& s = KESTRO_PATH_ENTRY(widget)->state;
  if (!is_on_icon(widget, event->window) || event->button != s.icon_button)
    return parent_widget()->button_release_event(widget, event);
  s.icon_button = 0;
  if (event->button == 3 && !(event->state & GDK_CONTROL_MASK))
    g_signal_emit(widget, popup_folder_menu_signal, 0);
  return TRUE;
}

void drag_current_file(Entry* self, GdkEventMotion* event) {
  auto& s = self->state;
  s.dragged_file = s.current_file;
  const auto targets = glue::adopt(gtk_target_list_new(nullptr, 0));
  gtk_target_list_add_uri_targets(targets.get(), 0);
  GdkDragContext* context = gtk_drag_begin(
      GTK_WIDGET(self), targets.get(), GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK | GDK_ACTION_ASK,
      static_cast<int>(std::exchange(s.icon_button, 0)), reinterpret_cast<GdkEvent*>(event));
  if (!context) return s.dragged_file.reset();
  const auto icon = load_icon(self, s.current_file.get(), std::max(get_icon_size(self), kSmallestDragIcon));
  gtk_drag_set_icon_pixbuf(context, icon.get(), 0, 0);
}

gboolean motion_notify_event(GtkWidget* widget, GdkEventMotion* event) {
  auto* self = KESTRO_PATH_ENTRY(widget);
  const auto& s = self->state;
  if (!s.icon_button || !s.current_file ||
      !gtk_drag_check_threshold(widget, s.icon_press.x, s.icon_press.y, static_cast<int>(event->x),
                                static_cast<int>(event->y)))
    return parent_widget()->motion_notify_event(widget, event);
  drag_current_file(self, event);
  return TRUE;
}

// Without a dragged file, these are about selected text that GtkEntry lets the user drag.

void drag_data_get(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data, guint info,
                   guint time) {
  if (const auto& file = KESTRO_PATH_ENTRY(widget)->state.dragged_file)
    kestro_dnd_set_uri_list(data, kestro_file_list_to_path_list({file}));
  else
    parent_widget()->drag_data_get(widget, context, data, info, time);
}

void drag_data_delete(GtkWidget* widget, GdkDragContext* context) {
  if (!KESTRO_PATH_ENTRY(widget)->state.dragged_file) parent_widget()->drag_data_delete(widget, context);
}

void drag_end(GtkWidget* widget, GdkDragContext* context) {
  KESTRO_PATH_ENTRY(widget)->state.dragged_file.reset();
  if (parent_widget()->drag_end) parent_widget()->drag_end(widget, context);
}

void dispose(GObject* object) {
  auto& s = KESTRO_PATH_ENTRY(object)->state;
  s.disposed = true;
  s.internal_change = true;  // GtkEntry empties itself
  s.completion_selected = false;
  s.inline_completion.reset();
  s.current_file_changed.reset();
  s.completion.reset();
  G_OBJECT_CLASS(kestro_path_entry_parent_class)->dispose(object);
}

void add_deletion_keys(KestroPathEntryClass* klass) {
  const struct {
    const char* signal;
    gboolean (*handler)(Entry*);
    guint key;
    GdkModifierType modifiers;
  } keys[] = {{"delete-slash-word", delete_slash_word, GDK_KEY_w, GDK_CONTROL_MASK},
              {"delete-atom", delete_atom, GDK_KEY_BackSpace, {}},
              {"delete-line-to", delete_line_to, GDK_KEY_u, GDK_CONTROL_MASK}};
  for (const auto& key : keys) {
    g_signal_new_class_handler(key.signal, G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
                               G_CALLBACK(key.handler), g_signal_accumulator_true_handled, nullptr, nullptr,
                               G_TYPE_BOOLEAN, 0);
    gtk_binding_entry_add_signal(gtk_binding_set_by_class(klass), key.key, key.modifiers, key.signal, 0);
  }
}

}  // namespace

static void editable_init(GtkEditableClass* iface) {
  parent_editable = static_cast<GtkEditableClass*>(g_type_interface_peek_parent(iface));
  iface->changed = changed;
  iface->do_insert_text = do_insert_text;
}

static void kestro_path_entry_class_init(KestroPathEntryClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = dispose;
  GTK_ENTRY_CLASS(klass)->activate = activate;
  GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
  widget_class->realize = realize;
  widget_class->unrealize = unrealize;
  widget_class->style_set = style_set;
  widget_class->size_request = size_request;
  widget_class->focus = focus;
  widget_class->focus_in_event = focus_in_event;
  widget_class->button_press_event = button_press_event;
  widget_class->button_release_event = button_release_event;
  widget_class->motion_notify_event = motion_notify_event;
  widget_class->drag_data_get = drag_data_get;
  widget_class->drag_data_delete = drag_data_delete;
  widget_class->drag_end = drag_end;

  glue::install_properties<Entry>(
      klass, {{g_param_spec_object("current-file", "current-file", "current-file", KESTRO_TYPE_FILE,
                                   glue::kReadWrite),
               kestro_path_entry_get_current_file, kestro_path_entry_set_current_file}});
  gtk_widget_class_install_style_property(
      widget_class, g_param_spec_int("icon-size", _("Icon size"), _("The icon size for the path entry"), 1,
                                     G_MAXINT, 16, glue::kReadable));

  popup_folder_menu_signal = g_signal_new("popup-folder-menu", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0,
                                          nullptr, nullptr, nullptr, G_TYPE_NONE, 0);
  add_deletion_keys(klass);
}

static void kestro_path_entry_init(KestroPathEntry* self) {
  // Before the completion, which would take Tab for itself.
  glue::on(self, "key-press-event", [self](GdkEventKey* event) { return key_pressed(self, event); });
  for (const char* signal : {"notify::cursor-position", "notify::selection-bound"})
    glue::on(self, signal, [self] { selection_moved(self); });
}

GtkWidget* kestro_path_entry_new() {
  return glue::create<GtkWidget>(KESTRO_TYPE_PATH_ENTRY);
}

KestroFile* kestro_path_entry_get_current_file(KestroPathEntry* entry) {
  return entry->state.current_file.get();
}

void kestro_path_entry_set_current_file(KestroPathEntry* entry, KestroFile* file) {
  auto& s = entry->state;
  if (s.disposed) return;
  const std::string text =
      file ? kestro_path_text_for_path(kestro_file_get_path(file), kestro_file_is_directory(file)) : "";
  s.inline_completion.reset();
  if (s.completion) s.completion->set_folder(nullptr);
  change_internally(entry, [&] { gtk_entry_set_text(GTK_ENTRY(entry), text.c_str()); });
  move_cursor_to_end(entry);
  resolve(entry);
}

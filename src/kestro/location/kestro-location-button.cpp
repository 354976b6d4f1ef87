#include "kestro/location/kestro-location-button.h"

#include <algorithm>

#include "glue/glue.h"
#include "kestro/app/kestro-application.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/model/kestro-icon-factory.h"
#include "kestro/model/kestro-pango-extensions.h"
#include "kestro/views/kestro-dnd.h"
#include "kestro/views/kestro-drop-target.h"
#include "qel/qel-binding.h"

struct KestroLocationButton {
  GtkAlignment parent;
  struct State {
    GtkWidget* toggle = nullptr;  // null once destroyed
    GtkWidget* image = nullptr;
    GtkWidget* label = nullptr;

    KestroWatchedFile file;
    glue::Connection file_changed;
    glue::Connection file_destroyed;

    bool active = false;
    bool accepts_drop = false;
    glue::Source hover_timer;
  } state;
};
GLUE_DEFINE_TYPE(KestroLocationButton, kestro_location_button, GTK_TYPE_ALIGNMENT)

namespace {

using Button = KestroLocationButton;

guint clicked_signal;
guint context_menu_signal;
guint gone_signal;

// Room for the bold text too, so that the buttons stay in place when another becomes active; a long name
// gets a width of its own and loses its middle.
GtkRequisition full_label_size(GtkWidget* label) {
  const auto layout =
      glue::adopt(gtk_widget_create_pango_layout(label, gtk_label_get_text(GTK_LABEL(label))));
  GtkRequisition plain;
  GtkRequisition bold;
  pango_layout_get_pixel_size(layout.get(), &plain.width, &plain.height);
  pango_layout_set_attributes(layout.get(), kestro_pango_attr_list_bold());
  pango_layout_get_pixel_size(layout.get(), &bold.width, &bold.height);
  return {std::max(plain.width, bold.width), std::max(plain.height, bold.height)};
}

int widest_label(GtkWidget* label) {
  const auto metrics = glue::adopt(
      pango_context_get_metrics(gtk_widget_get_pango_context(label), label->style->font_desc, nullptr));
  return PANGO_PIXELS(kKestroNameLabelChars * pango_font_metrics_get_approximate_char_width(metrics.get()));
}

void request_label_size(Button* self, GtkRequisition* requisition) {
  GtkWidget* label = self->state.label;
  *requisition = full_label_size(label);
  requisition->width = std::min(requisition->width, widest_label(label));
}

// The whole name, where the label cannot show it.
void update_tooltip(Button* self) {
  GtkWidget* label = self->state.label;
  const bool shortened = full_label_size(label).width > widest_label(label);
  kestro_gtk_widget_set_name_tooltip(self->state.toggle,
                                     shortened ? gtk_label_get_text(GTK_LABEL(label)) : nullptr);
}

void update(Button* self) {
  const auto& s = self->state;
  KestroFile* file = s.file.get();
  if (!file || !s.toggle) return;
  const bool is_root = kestro_file_is_root(file);
  gtk_label_set_text(GTK_LABEL(s.label), kestro_file_get_display_name(file));
  update_tooltip(self);
  gtk_widget_set_visible(gtk_widget_get_parent(s.label), !is_root || kestro_file_is_trashed(file));

  const bool has_icon = is_root || kestro_file_is_home(file) || kestro_file_is_desktop(file);
  gtk_widget_set_visible(s.image, has_icon);
  if (!has_icon) return;
  const auto icon = kestro_icon_factory_load_file_icon(
      kestro_icon_factory_get_for_widget(GTK_WIDGET(self)).get(), file,
      s.accepts_drop ? KESTRO_FILE_ICON_STATE_DROP : KESTRO_FILE_ICON_STATE_DEFAULT,
      kestro_gtk_widget_get_menu_icon_size(GTK_WIDGET(self)));
  gtk_image_set_from_pixbuf(GTK_IMAGE(s.image), icon.get());
}

void show_pressed(Button* self, bool pressed) {
  gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(self->state.toggle), pressed);
}

bool button_pressed(Button* self, GdkEventButton* event) {
  if (event->button == 2) show_pressed(self, true);
  if (event->button != 3) return false;
  g_signal_emit(self, context_menu_signal, 0, event);
  return true;
}

bool button_released(Button* self, const GdkEventButton* event) {
  if (event->button != 2) return false;
  show_pressed(self, false);
  if (const auto folder = glue::retain(self->state.file.get()))
    kestro_application_open_window(kestro_application_get().get(), folder.get(),
                                   gtk_widget_get_screen(GTK_WIDGET(self)));
  return true;
}

void set_accepts_drop(Button* self, bool accepts) {
  if (std::exchange(self->state.accepts_drop, accepts) != accepts) update(self);
}

// Hovering a drag over the button opens its folder.
void start_hover_timer(Button* self) {
  if (self->state.hover_timer) return;
  const auto delay =
      glue::get_property<guint>(gtk_widget_get_settings(GTK_WIDGET(self)), "gtk-menu-popdown-delay");
  self->state.hover_timer =
      glue::timeout(G_PRIORITY_DEFAULT, delay, [self] { kestro_location_button_clicked(self); });
}

void set_up_drag_and_drop(Button* self) {
  GtkWidget* toggle = self->state.toggle;
  gtk_drag_source_set(toggle, GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_LINK);
  gtk_drag_source_add_uri_targets(toggle);
  glue::on(toggle, "drag-data-get", self, [self](GdkDragContext*, GtkSelectionData* data) {
    if (KestroFile* file = self->state.file.get())
      kestro_dnd_set_uri_list(data, {glue::retain(kestro_file_get_path(file))});
  });

  gtk_drag_dest_set(toggle, GTK_DEST_DEFAULT_MOTION | GTK_DEST_DEFAULT_HIGHLIGHT, nullptr, 0,
                    GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK | GDK_ACTION_ASK);
  gtk_drag_dest_add_uri_targets(toggle);
  const auto mark = [self](GdkDragContext* context, const KestroVfsPathList& paths, int /*x*/, int /*y*/) {
    start_hover_timer(self);
    auto spot = kestro_drop_spot_for_file(self->state.file.get(), paths, context);
    set_accepts_drop(self, static_cast<bool>(spot.file));
    return spot;
  };
  const auto unmark = [self] {
    self->state.hover_timer.reset();
    set_accepts_drop(self, false);
  };
  kestro_drop_target_attach(toggle, {.mark = mark, .unmark = unmark});
}

void style_set(GtkWidget* widget, GtkStyle* previous) {
  GTK_WIDGET_CLASS(kestro_location_button_parent_class)->style_set(widget, previous);
  update(KESTRO_LOCATION_BUTTON(widget));
}

void destroy(GtkObject* object) {
  auto* self = KESTRO_LOCATION_BUTTON(object);
  self->state.toggle = nullptr;
  self->state.hover_timer.reset();
  kestro_location_button_set_file(self, nullptr);
  GTK_OBJECT_CLASS(kestro_location_button_parent_class)->destroy(object);
}

}  // namespace

static void kestro_location_button_class_init(KestroLocationButtonClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = destroy;
  GTK_WIDGET_CLASS(klass)->style_set = style_set;

  glue::install_properties<Button>(
      klass, {{g_param_spec_boolean("active", "active", "active", FALSE, glue::kReadWrite),
               kestro_location_button_get_active, kestro_location_button_set_active},
              {g_param_spec_object("file", "file", "file", KESTRO_TYPE_FILE, glue::kReadWrite),
               kestro_location_button_get_file, kestro_location_button_set_file}});

  const GType type = G_TYPE_FROM_CLASS(klass);
  clicked_signal =
      g_signal_new("clicked", type, G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr, G_TYPE_NONE, 0);
  gone_signal = g_signal_new("gone", type, G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr, G_TYPE_NONE, 0);
  context_menu_signal = g_signal_new("context-menu", type, G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr,
                                     G_TYPE_NONE, 1, GDK_TYPE_EVENT | G_SIGNAL_TYPE_STATIC_SCOPE);
}

static void kestro_location_button_init(KestroLocationButton* self) {
  auto& s = self->state;
  s.label = glue::create<GtkWidget>(GTK_TYPE_LABEL, "ellipsize", PANGO_ELLIPSIZE_MIDDLE);
  GtkWidget* label_box = gtk_alignment_new(0.5F, 0.5F, 1, 1);
  gtk_container_add(GTK_CONTAINER(label_box), s.label);
  glue::on(label_box, "size-request", self, [self](GtkRequisition* size) { request_label_size(self, size); });

  s.image = gtk_image_new();
  GtkWidget* box = gtk_hbox_new(FALSE, 2);
  gtk_box_pack_start(GTK_BOX(box), s.image, TRUE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), label_box, TRUE, TRUE, 0);

  s.toggle = glue::create<GtkWidget>(GTK_TYPE_TOGGLE_BUTTON, "can-focus", FALSE, "child", box);
  gtk_container_add(GTK_CONTAINER(self), s.toggle);
  gtk_widget_show_all(s.toggle);
  qel_mutual_binding_new(s.toggle, "active", self, "active");
  glue::on(s.toggle, "clicked", self, [self] { kestro_location_button_clicked(self); });
  glue::on(s.toggle, "button-press-event", self,
           [self](GdkEventButton* event) { return button_pressed(self, event); });
  glue::on(s.toggle, "button-release-event", self,
           [self](GdkEventButton* event) { return button_released(self, event); });
  set_up_drag_and_drop(self);
}

GtkWidget* kestro_location_button_new() {
  return glue::create<GtkWidget>(KESTRO_TYPE_LOCATION_BUTTON);
}

bool kestro_location_button_get_active(KestroLocationButton* button) {
  return button->state.active;
}

void kestro_location_button_set_active(KestroLocationButton* button, bool active) {
  auto& s = button->state;
  if (s.toggle)
    gtk_label_set_attributes(GTK_LABEL(s.label), active ? kestro_pango_attr_list_bold() : nullptr);
  glue::update_property(button, "active", s.active, active);
}

KestroFile* kestro_location_button_get_file(KestroLocationButton* button) {
  return button->state.file.get();
}

void kestro_location_button_set_file(KestroLocationButton* button, KestroFile* file) {
  auto& s = button->state;
  if (s.file.get() == file) return;
  s.file_changed.reset();
  s.file_destroyed.reset();
  s.file = KestroWatchedFile(file);
  if (file) {
    s.file_changed = glue::connect(file, "changed", [button] { update(button); });
    s.file_destroyed = glue::connect(file, "destroy", [button] { g_signal_emit(button, gone_signal, 0); });
    update(button);
  }
  g_object_notify(G_OBJECT(button), "file");
}

void kestro_location_button_clicked(KestroLocationButton* button) {
  g_signal_emit(button, clicked_signal, 0);
}

#include "kestro/dialogs/mivo-heading.h"

#include <algorithm>
#include <cstring>

#include "glue/glue.h"
#include "qel/qel-icon-names.h"

struct MivoHeading {
  GtkWidget parent;
  struct State {
    glue::Ref<GdkPixbuf> icon;
    glue::Owned<char> icon_name;
    glue::Owned<char> subtitle;
    glue::Owned<char> title;
  } state;
};
GLUE_DEFINE_TYPE(MivoHeading, mivo_heading, GTK_TYPE_WIDGET)

namespace {

constexpr int kBorder = 6;
constexpr int kSpacing = 12;
constexpr int kIconSize = 48;

glue::Ref<GdkPixbuf> load_icon(GtkWidget* widget) {
  const auto& s = MIVO_HEADING(widget)->state;
  if (s.icon || !s.icon_name) return s.icon;
  return qel_icon_name_load(gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget)), s.icon_name.get(),
                            kIconSize);
}

glue::Ref<PangoLayout> make_layout(GtkWidget* widget) {
  const auto& s = MIVO_HEADING(widget)->state;
  const char* title = glue::or_empty(s.title.get());
  const char* subtitle = glue::or_empty(s.subtitle.get());
  const std::string text = glue::format("%s%s%s", title, *title && *subtitle ? "\n" : "", subtitle);

  const auto attributes = glue::adopt(pango_attr_list_new());
  for (PangoAttribute* attribute :
       {pango_attr_scale_new(PANGO_SCALE_LARGE), pango_attr_weight_new(PANGO_WEIGHT_BOLD)}) {
    attribute->end_index = std::strlen(title);
    pango_attr_list_insert(attributes.get(), attribute);
  }
  auto layout = glue::adopt(gtk_widget_create_pango_layout(widget, text.c_str()));
  pango_layout_set_attributes(layout.get(), attributes.get());
  return layout;
}

// What the heading shows, measured.
struct Content {
  explicit Content(GtkWidget* widget) : icon(load_icon(widget)), layout(make_layout(widget)) {
    if (icon) icon_size = {gdk_pixbuf_get_width(icon.get()), gdk_pixbuf_get_height(icon.get())};
    pango_layout_get_pixel_size(layout.get(), &text_size.width, &text_size.height);
  }

  int text_offset() const { return kBorder + (icon ? icon_size.width + kSpacing : 0); }

  glue::Ref<GdkPixbuf> icon;
  glue::Ref<PangoLayout> layout;
  GtkRequisition icon_size{};
  GtkRequisition text_size{};
};

void size_request(GtkWidget* widget, GtkRequisition* requisition) {
  const Content content(widget);
  *requisition = {content.text_offset() + content.text_size.width + kBorder,
                  std::max({content.text_size.height, kIconSize, content.icon_size.height}) + 2 * kBorder};
}

// The corner of something that is centred vertically, `offset` away from the edge where reading starts.
GdkPoint place(GtkWidget* widget, int offset, GtkRequisition size) {
  const bool mirrored = gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL;
  return {mirrored ? widget->allocation.width - offset - size.width : offset,
          (widget->allocation.height - size.height) / 2};
}

gboolean expose(GtkWidget* widget, GdkEventExpose* event) {
  const Content content(widget);
  if (content.icon) {
    const GdkPoint corner = place(widget, kBorder, content.icon_size);
    gdk_draw_pixbuf(widget->window, nullptr, content.icon.get(), 0, 0, corner.x, corner.y, -1, -1,
                    GDK_RGB_DITHER_NORMAL, 0, 0);
  }
  const GdkPoint corner = place(widget, content.text_offset(), content.text_size);
  gtk_paint_layout(widget->style, widget->window, gtk_widget_get_state(widget), TRUE, &event->area, widget,
                   "heading", corner.x, corner.y, content.layout.get());
  return FALSE;
}

void set_background(GtkWidget* widget, GtkStyle* /*previous_style*/ = nullptr) {
  if (gtk_widget_get_realized(widget))
    gdk_window_set_background(widget->window, &widget->style->base[GTK_STATE_NORMAL]);
}

void realize(GtkWidget* widget) {
  GdkWindowAttr attributes{};
  attributes.x = widget->allocation.x;
  attributes.y = widget->allocation.y;
  attributes.width = widget->allocation.width;
  attributes.height = widget->allocation.height;
  attributes.wclass = GDK_INPUT_OUTPUT;
  attributes.window_type = GDK_WINDOW_CHILD;
  attributes.visual = gtk_widget_get_visual(widget);
  attributes.colormap = gtk_widget_get_colormap(widget);
  attributes.event_mask = gtk_widget_get_events(widget) | GDK_EXPOSURE_MASK;

  gtk_widget_set_realized(widget, TRUE);
  gtk_widget_set_window(widget, gdk_window_new(gtk_widget_get_parent_window(widget), &attributes,
                                               GDK_WA_X | GDK_WA_Y | GDK_WA_VISUAL | GDK_WA_COLORMAP));
  gdk_window_set_user_data(widget->window, widget);
  gtk_widget_style_attach(widget);
  set_background(widget);
}

AtkObject* get_accessible(GtkWidget* widget) {
  AtkObject* accessible = GTK_WIDGET_CLASS(mivo_heading_parent_class)->get_accessible(widget);
  atk_object_set_role(accessible, ATK_ROLE_HEADER);
  return accessible;
}

void announce(MivoHeading* self, const char* property) {
  gtk_widget_queue_resize(GTK_WIDGET(self));
  g_object_notify(G_OBJECT(self), property);
}

}  // namespace

static void mivo_heading_class_init(MivoHeadingClass* klass) {
  GTK_WIDGET_CLASS(klass)->size_request = size_request;
  GTK_WIDGET_CLASS(klass)->expose_event = expose;
  GTK_WIDGET_CLASS(klass)->realize = realize;
  GTK_WIDGET_CLASS(klass)->style_set = set_background;
  GTK_WIDGET_CLASS(klass)->get_accessible = get_accessible;

  const auto text = [](const char* name) {
    return g_param_spec_string(name, nullptr, nullptr, nullptr, glue::kReadWrite);
  };
  glue::install_properties<MivoHeading>(
      klass, {{g_param_spec_object("icon", nullptr, nullptr, GDK_TYPE_PIXBUF, glue::kReadWrite),
               mivo_heading_get_icon, mivo_heading_set_icon},
              {text("icon-name"), mivo_heading_get_icon_name, mivo_heading_set_icon_name},
              {text("subtitle"), mivo_heading_get_subtitle, mivo_heading_set_subtitle},
              {text("title"), mivo_heading_get_title, mivo_heading_set_title}});
}

static void mivo_heading_init(MivoHeading*) {}

GtkWidget* mivo_heading_new() {
  return glue::create<GtkWidget>(MIVO_TYPE_HEADING);
}

GdkPixbuf* mivo_heading_get_icon(MivoHeading* heading) {
  g_return_val_if_fail(MIVO_IS_HEADING(heading), nullptr);
  return heading->state.icon.get();
}

void mivo_heading_set_icon(MivoHeading* heading, GdkPixbuf* icon) {
  g_return_if_fail(MIVO_IS_HEADING(heading));
  g_return_if_fail(icon == NULL || GDK_IS_PIXBUF(icon));
  if (heading->state.icon == icon) return;
  heading->state.icon = glue::retain(icon);
  announce(heading, "icon");
}

const char* mivo_heading_get_icon_name(MivoHeading* heading) {
  g_return_val_if_fail(MIVO_IS_HEADING(heading), nullptr);
  return heading->state.icon_name.get();
}

void mivo_heading_set_icon_name(MivoHeading* heading, const char* icon_name) {
  g_return_if_fail(MIVO_IS_HEADING(heading));
  heading->state.icon_name = glue::own(g_strdup(icon_name));
  announce(heading, "icon-name");
}

const char* mivo_heading_get_subtitle(MivoHeading* heading) {
  g_return_val_if_fail(MIVO_IS_HEADING(heading), nullptr);
  return heading->state.subtitle.get();
}

void mivo_heading_set_subtitle(MivoHeading* heading, const char* subtitle) {
  g_return_if_fail(MIVO_IS_HEADING(heading));
  g_return_if_fail(subtitle == NULL || g_utf8_validate(subtitle, -1, NULL));
  heading->state.subtitle = glue::own(g_strdup(subtitle));
  announce(heading, "subtitle");
}

const char* mivo_heading_get_title(MivoHeading* heading) {
  g_return_val_if_fail(MIVO_IS_HEADING(heading), nullptr);
  return heading->state.title.get();
}

void mivo_heading_set_title(MivoHeading* heading, const char* title) {
  g_return_if_fail(MIVO_IS_HEADING(heading));
  g_return_if_fail(title == NULL || g_utf8_validate(title, -1, NULL));
  heading->state.title = glue::own(g_strdup(title));
  announce(heading, "title");
}

#include <cstring>

#include "kestro/model/kestro-cell-geometry.h"
#include "kestro/model/kestro-pango-extensions.h"
#include "kestro/model/kestro-text-renderer-private.h"
#include "qel/qel-cell-renderer-utils.h"

GLUE_DEFINE_TYPE(KestroTextRenderer, kestro_text_renderer, GTK_TYPE_CELL_RENDERER)

namespace {

constexpr const char* kPathKey = "kestro-text-renderer-path";
constexpr guint kFocusCheckDelay = 500;  // milliseconds

guint edited_signal;

bool wraps(const KestroTextRenderer* self) {
  return self->state.wrap_width >= 0;
}

// A fixed height lets a tree view skip measuring. A focus frame needs more room than the line.
void update_fixed_size(KestroTextRenderer* self) {
  const auto& s = self->state;
  const bool fixed = s.target.widget && !wraps(self) && !s.follow_state;
  gtk_cell_renderer_set_fixed_size(GTK_CELL_RENDERER(self), -1, fixed ? s.target.char_height : -1);
}

void set_widget(KestroTextRenderer* self, GtkWidget* widget) {
  auto& target = self->state.target;
  if (target.widget == widget) return;
  target = {};
  if (widget) {
    target.widget = widget;
    const auto drop = [self] { set_widget(self, nullptr); };
    target.destroyed = glue::connect(widget, "destroy", drop);
    target.restyled = glue::connect(widget, "style-set", drop);

    PangoContext* context = gtk_widget_get_pango_context(widget);
    target.layout = glue::adopt(pango_layout_new(context));
    pango_layout_set_auto_dir(target.layout.get(), false);
    pango_layout_set_single_paragraph_mode(target.layout.get(), true);

    const auto metrics = glue::adopt(pango_context_get_metrics(
        context, gtk_widget_get_style(widget)->font_desc, pango_context_get_language(context)));
    target.char_width = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(metrics.get()));
    target.char_height = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics.get()) +
                                      pango_font_metrics_get_descent(metrics.get()));

    target.focus_width = qel_cell_renderer_focus_border(widget);
  }
  update_fixed_size(self);
}

// Returns where the text lies within the layout.
PangoRectangle lay_out(KestroTextRenderer* self, bool underline) {
  const auto& s = self->state;
  PangoLayout* layout = s.target.layout.get();
  const bool centred = wraps(self) && self->parent.xalign == 0.5F;
  pango_layout_set_attributes(
      layout, underline ? kestro_pango_attr_list_underline_single() : kestro_pango_attr_list_no_hyphens());
  pango_layout_set_alignment(layout, centred ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
  pango_layout_set_width(layout,
                         wraps(self) ? std::min(s.wrap_width, G_MAXINT / PANGO_SCALE) * PANGO_SCALE : -1);
  pango_layout_set_wrap(layout, s.wrap_mode);
  pango_layout_set_text(layout, s.text.c_str(), -1);
  PangoRectangle extents;
  pango_layout_get_pixel_extents(layout, nullptr, &extents);
  return extents;
}

// Laying out is too slow for every name of a big folder.
GtkRequisition estimate_line(const KestroTextRenderer* self) {
  const auto& s = self->state;
  int columns = 2;
  for (const char* c = s.text.c_str(); c < s.text.c_str() + s.text.size(); c = g_utf8_next_char(c))
    columns += (*c & 0x80) && g_unichar_iswide(g_utf8_get_char_validated(c, -1)) ? 2 : 1;
  return {columns * s.target.char_width, s.target.char_height};
}

int frame_width(const KestroTextRenderer* self) {
  return self->state.follow_state ? self->state.target.focus_width : 0;
}

GtkRequisition with_frame(const KestroTextRenderer* self, int width, int height) {
  return {width + 2 * frame_width(self), height + 2 * frame_width(self)};
}

void get_size(GtkCellRenderer* cell, GtkWidget* widget, GdkRectangle* cell_area, int* x_offset, int* y_offset,
              int* width, int* height) {
  auto* self = KESTRO_TEXT_RENDERER(cell);
  set_widget(self, widget);
  GtkRequisition text;
  if (wraps(self)) {
    const PangoRectangle extents = lay_out(self, false);
    text = {extents.width, extents.height};
  } else {
    text = estimate_line(self);
  }
  kestro_cell_report_size(cell, widget, cell_area, with_frame(self, text.width, text.height), x_offset,
                          y_offset, width, height);
}

GtkStateType text_state(GtkWidget* widget, GtkCellRendererState flags) {
  const GtkStateType widget_state = gtk_widget_get_state(widget);
  if (flags & GTK_CELL_RENDERER_SELECTED) return qel_cell_renderer_selection_state(widget);
  if ((flags & GTK_CELL_RENDERER_PRELIT) && widget_state == GTK_STATE_PRELIGHT) return GTK_STATE_PRELIGHT;
  return widget_state == GTK_STATE_INSENSITIVE ? GTK_STATE_INSENSITIVE : GTK_STATE_NORMAL;
}

void render(GtkCellRenderer* cell, GdkWindow* window, GtkWidget* widget, GdkRectangle* /*background_area*/,
            GdkRectangle* cell_area, GdkRectangle* expose_area, GtkCellRendererState flags) {
  auto* self = KESTRO_TEXT_RENDERER(cell);
  const auto& s = self->state;
  set_widget(self, widget);
  const PangoRectangle text = lay_out(self, s.follow_prelit && (flags & GTK_CELL_RENDERER_PRELIT));
  const GtkRequisition size = with_frame(self, text.width, text.height);
  GdkRectangle box{0, 0, size.width, size.height};
  kestro_cell_report_size(cell, widget, cell_area, size, &box.x, &box.y, nullptr, nullptr);
  box.x += cell_area->x;
  box.y += cell_area->y;

  GtkStyle* style = gtk_widget_get_style(widget);
  const GtkStateType state = text_state(widget, flags);
  if (s.follow_state && (flags & GTK_CELL_RENDERER_SELECTED))
    qel_cell_renderer_draw_selection(window, widget, box, *expose_area);
  if (s.follow_state && (flags & GTK_CELL_RENDERER_FOCUSED)) {
    gtk_paint_focus(style, window, gtk_widget_get_state(widget), expose_area, widget, "icon_view", box.x,
                    box.y, box.width, box.height);
  }
  gtk_paint_layout(style, window, state, true, expose_area, widget, "cellrenderertext",
                   box.x + frame_width(self) - text.x, box.y + frame_width(self) - text.y,
                   s.target.layout.get());
}

// Editing

void forget_edit(GtkCellRenderer* cell) {
  KESTRO_TEXT_RENDERER(cell)->state.edit = {};
}

void finish_edit(KestroTextRenderer* self, GtkEntry* entry) {
  const auto alive = glue::retain(self);
  // Copies, because a handler may show a dialog while the entry goes.
  const std::string path = *glue::get_data<std::string>(entry, kPathKey);
  const std::string text = gtk_entry_get_text(entry);
  const bool cancelled = glue::get_property<bool>(entry, "editing-canceled");
  forget_edit(&self->parent);
  gtk_cell_renderer_stop_editing(&self->parent, cancelled);
  if (!cancelled) g_signal_emit(self, edited_signal, 0, path.c_str(), text.c_str());
}

void on_focus_lost(KestroTextRenderer* self, GtkEntry* entry) {
  if (self->state.edit.menu_closed) return;
  const auto alive = glue::retain(entry);
  gtk_cell_editable_editing_done(GTK_CELL_EDITABLE(entry));
  gtk_cell_editable_remove_widget(GTK_CELL_EDITABLE(entry));
}

void on_menu_shown(KestroTextRenderer* self, GtkEntry* entry, GtkWidget* menu) {
  auto& edit = self->state.edit;
  edit.focus_check.reset();
  edit.menu_closed = glue::connect(menu, "unmap", [self, entry] {
    self->state.edit.menu_closed.reset();
    // The focus takes a moment to come back from the menu.
    self->state.edit.focus_check = glue::timeout(G_PRIORITY_LOW, kFocusCheckDelay, [self, entry] {
      if (!gtk_widget_has_focus(GTK_WIDGET(entry))) on_focus_lost(self, entry);
    });
  });
}

// So that typing a new name keeps the extension.
void select_stem(GtkEntry* entry) {
  const char* text = gtk_entry_get_text(entry);
  const char* dot = strrchr(text, '.');
  if (dot && dot != text)
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, static_cast<int>(g_utf8_pointer_to_offset(text, dot)));
}

GtkCellEditable* start_editing(GtkCellRenderer* cell, GdkEvent* /*event*/, GtkWidget* /*widget*/,
                               const char* path, GdkRectangle* /*background_area*/,
                               GdkRectangle* /*cell_area*/, GtkCellRendererState /*flags*/) {
  auto* self = KESTRO_TEXT_RENDERER(cell);
  if (cell->mode != GTK_CELL_RENDERER_MODE_EDITABLE) return nullptr;
  auto* entry = glue::create<GtkEntry>(GTK_TYPE_ENTRY, "has-frame", FALSE, "text", self->state.text.c_str(),
                                       "visible", TRUE, "xalign", double{cell->xalign});
  gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
  glue::set_data<std::string>(entry, kPathKey, path);

  auto& edit = self->state.edit = {};
  edit.first_focus = glue::connect_after(entry, "grab-focus", [self, entry] {
    self->state.edit.first_focus.reset();
    select_stem(entry);
  });
  const auto follow = [&](const char* signal, auto handler) {
    edit.handlers.push_back(glue::connect(entry, signal, handler));
  };
  follow("editing-done", [self, entry] { finish_edit(self, entry); });
  follow("populate-popup", [self, entry](GtkWidget* menu) { on_menu_shown(self, entry, menu); });
  // An entry that its view takes away loses the focus too, which must not count as the user's consent.
  follow("remove-widget", [cell] { forget_edit(cell); });
  follow("destroy", [cell] { forget_edit(cell); });
  edit.handlers.push_back(glue::connect_after(entry, "focus-out-event", [self, entry] {
    on_focus_lost(self, entry);
    return false;
  }));
  return GTK_CELL_EDITABLE(entry);
}

using State = KestroTextRenderer::State;

template <typename T>
glue::Property<KestroTextRenderer> plain(GParamSpec* spec, T State::*field) {
  return {spec, [field](KestroTextRenderer* self) { return self->state.*field; },
          [field](KestroTextRenderer* self, T value) {
            self->state.*field = std::move(value);
            update_fixed_size(self);
          }};
}

}  // namespace

static void kestro_text_renderer_class_init(KestroTextRendererClass* klass) {
  GtkCellRendererClass* cell_class = GTK_CELL_RENDERER_CLASS(klass);
  cell_class->get_size = get_size;
  cell_class->render = render;
  cell_class->start_editing = start_editing;
  cell_class->editing_canceled = forget_edit;

  const auto flag = [](const char* name) {
    return g_param_spec_boolean(name, name, name, false, glue::kReadWrite);
  };
  glue::install_properties<KestroTextRenderer>(
      klass,
      {plain(flag("follow-prelit"), &State::follow_prelit), plain(flag("follow-state"), &State::follow_state),
       plain(g_param_spec_string("text", "text", "text", nullptr, glue::kReadWrite), &State::text),
       plain(g_param_spec_enum("wrap-mode", "wrap-mode", "wrap-mode", PANGO_TYPE_WRAP_MODE, PANGO_WRAP_CHAR,
                               glue::kReadWrite),
             &State::wrap_mode),
       plain(g_param_spec_int("wrap-width", "wrap-width", "wrap-width", -1, G_MAXINT, -1, glue::kReadWrite),
             &State::wrap_width)});

  edited_signal = g_signal_new("edited", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0, nullptr, nullptr,
                               nullptr, G_TYPE_NONE, 2, G_TYPE_STRING, G_TYPE_STRING);
}

static void kestro_text_renderer_init(KestroTextRenderer* /*self*/) {}

GtkCellRenderer* kestro_text_renderer_new() {
  return glue::create<GtkCellRenderer>(KESTRO_TYPE_TEXT_RENDERER);
}

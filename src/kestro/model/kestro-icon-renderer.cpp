/*
 * Draws one file per cell: it picks the icon or thumbnail through the icon factory, shrinks it to
 * the cell, fades it for a cut or hidden file and lays emblems over its corners. GTK sets the
 * properties for a row and then calls get_size and render, which both start from the same box for
 * the chosen size. The state lives in the renderer and is reused from row to row, except for the
 * cut test, which all renderers share. Drawing may also order missing thumbnails, with a limit
 * worked out from the visible area.
 */
#include "kestro/model/kestro-icon-renderer.h"

#include <algorithm>

#include "glue/glue.h"
#include "kestro/model/kestro-cell-geometry.h"
#include "qel/image/qel-gdk-pixbuf.h"
#include "qel/qel-cell-renderer-utils.h"

GLUE_DEFINE_TYPE(KestroIconRenderer, kestro_icon_renderer, GTK_TYPE_CELL_RENDERER)

namespace {

constexpr int kCutOpacity = 50;  // percent
constexpr int kHiddenOpacity = 75;
// In pixels, and a limit for each side of the emblem.
constexpr int kLargestEmblem = 36;

// Null until somebody sets it, and then no file counts as cut.
bool (*cut_test)(GdkDisplay*, KestroFile*) = nullptr;

// Where one cell is being drawn.
struct Canvas {
  GdkWindow* window;
  GtkWidget* widget;
  GdkRectangle cell;
  GdkRectangle exposed;
};

// Thumbnail sizes are landscape, like most photos.
GtkRequisition drawing_box(int size) {
  // Smaller sizes give a square, this one a fixed box, and anything above it a box three quarters
  // as high as it is wide: 200, if above it, gives 200 x 150.
  if (size == KESTRO_ICON_SIZE_LARGEST) return {160, 120};
  return {size, size < KESTRO_ICON_SIZE_LARGEST ? size : size * 3 / 4};
}

// As many thumbnails as could be in sight.
int queue_limit(const Canvas& canvas) {
  // Stands in for the window's size when there is no drawable to ask.
  int width = 1920;
  int height = 1080;
  if (GDK_IS_DRAWABLE(canvas.window)) gdk_drawable_get_size(canvas.window, &width, &height);
  // The window of a scrolling widget may be as large as its whole content.
  const GtkAllocation& visible = canvas.widget->allocation;
  const gint64 area = gint64{std::min(width, visible.width)} * std::min(height, visible.height);
  // A visible area of 800 x 600 with cells of 100 x 100 gives 48. Tiny cells count as 256 square
  // pixels, so that they do not push the limit up without bound, and the limit is never below 8.
  return static_cast<int>(std::max<gint64>(8, area / std::max(256, canvas.cell.width * canvas.cell.height)));
}

GdkRectangle centred_on(int x, int y, const GdkPixbuf* pixbuf) {
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  return {x - width / 2, y - height / 2, width, height};
}

glue::Ref<GdkPixbuf> in_state(KestroIconRenderer* self, GtkWidget* widget, glue::Ref<GdkPixbuf> icon,
                              GtkCellRendererState flags) {
  const auto& s = self->state;
  // The cut test comes first, so a hidden file that was cut is faded once, at the cut opacity, and
  // not twice.
  if (cut_test && cut_test(gtk_widget_get_display(widget), s.file.get()))
    icon = qel_gdk_pixbuf_lucent(icon.get(), kCutOpacity);
  else if (kestro_file_is_hidden(s.file.get()))
    icon = qel_gdk_pixbuf_lucent(icon.get(), kHiddenOpacity);

  // Without follow_state the flags are replaced by none, so selection and hovering leave the icon
  // unchanged.
  return qel_cell_renderer_show_state(&self->parent, widget, icon.get(),
                                      s.follow_state ? flags : GtkCellRendererState{});
}

void draw_emblems(KestroIconRenderer* self, const Canvas& canvas, const GdkRectangle& icon) {
  const auto& s = self->state;
  const GtkRequisition box = drawing_box(s.size);
  // Two thirds of the box, up to the limit: a box 48 wide gives 32, and one 64 wide would give 42
  // but gets 36.
  const int size = std::min(kLargestEmblem, 2 * box.width / 3);
  const int right = icon.x + icon.width;
  const int bottom = icon.y + icon.height;
  // Filled in this order, starting at the bottom right. Small icons use only the two bottom
  // corners.
  const GdkPoint corners[]{{right, bottom}, {icon.x, bottom}, {icon.x, icon.y}, {right, icon.y}};
  const size_t most = s.size < KESTRO_ICON_SIZE_NORMAL ? 2 : std::size(corners);

  size_t drawn = 0;
  for (const std::string& name : kestro_file_get_emblem_names(s.file.get())) {
    if (drawn == most) break;
    auto emblem =
        kestro_icon_factory_load_icon_sized(s.factory.get(), name.c_str(), box.width, box.height, false);
    // An emblem that cannot be loaded takes no corner; the next name gets it.
    if (!emblem) continue;
    emblem = qel_gdk_pixbuf_scale_down(emblem.get(), true, size, size);
    const GdkPoint& corner = corners[drawn++];
    GdkRectangle place = centred_on(corner.x, corner.y, emblem.get());
    const GdkRectangle& cell = canvas.cell;
    // Keeps the emblem inside the cell. In a cell from 0 to 48, an emblem 32 wide centred on 48
    // would start at 32 and is moved back to 16. If it is wider than the cell, the left edge wins.
    place.x = std::max(cell.x, std::min(place.x, cell.x + cell.width - place.width));
    place.y = std::max(cell.y, std::min(place.y, cell.y + cell.height - place.height));
    qel_cell_renderer_draw_image(canvas.window, emblem.get(), place, canvas.exposed);
  }
}

void render(GtkCellRenderer* cell, GdkWindow* window, GtkWidget* widget, GdkRectangle* /*background_area*/,
            GdkRectangle* cell_area, GdkRectangle* expose_area, GtkCellRendererState flags) {
  auto* self = KESTRO_ICON_RENDERER(cell);
  auto& s = self->state;
  // Past this point the file is set and the cell has an area, on which the division in queue_limit
  // and the scaling below rely.
  if (!s.file || cell_area->width <= 0 || cell_area->height <= 0) return;
  const Canvas canvas{window, widget, *cell_area, *expose_area};
  // A named object, so that it lasts until render returns and not just for this line.
  const KestroFileQuickAnswers quickly;

  KestroFileIconState state =
      cell->is_expanded ? KESTRO_FILE_ICON_STATE_OPEN : KESTRO_FILE_ICON_STATE_DEFAULT;
  // Compares the objects themselves. Two nulls cannot match here, as a missing file has already
  // returned. The highlight shows only if follow_state is on.
  if (s.file == s.drop_file) {
    state = KESTRO_FILE_ICON_STATE_DROP;
    flags |= GTK_CELL_RENDERER_PRELIT;
  }
  // The new reference is taken before the old one is dropped, so a factory held only by this
  // renderer survives with its cache.
  s.factory = kestro_icon_factory_get_for_widget(widget);
  const GtkRequisition box = drawing_box(s.size);
  auto icon = kestro_icon_factory_load_file_icon_full(s.factory.get(), s.file.get(), state, box.width,
                                                      box.height, queue_limit(canvas), s.thumbnails);
  // Needed because a thumbnail may be larger than the box, and the cell may be smaller than it.
  icon = qel_gdk_pixbuf_scale_down(icon.get(), true, cell_area->width, cell_area->height);

  // Worked out before the icon is moved away below, since the emblems need the place too.
  const GdkRectangle place = qel_cell_renderer_center(*cell_area, icon.get());
  if (gdk_rectangle_intersect(expose_area, &place, nullptr))
    qel_cell_renderer_draw_image(window, in_state(self, widget, std::move(icon), flags).get(), place,
                                 *expose_area);
  // Not tied to the test above: emblems are centred on the corners and reach beyond the icon, so
  // they may be exposed when the icon is not.
  if (s.emblems) draw_emblems(self, canvas, place);
}

// Depends on the size setting and not on the picture, so a row keeps its size when a thumbnail
// arrives.
void get_size(GtkCellRenderer* cell, GtkWidget* widget, GdkRectangle* cell_area, int* x_offset, int* y_offset,
              int* width, int* height) {
  kestro_cell_report_size(cell, widget, cell_area, drawing_box(KESTRO_ICON_RENDERER(cell)->state.size),
                          x_offset, y_offset, width, height);
}

using State = KestroIconRenderer::State;

// Builds a property whose getter and setter do no more than read and write one field of the state.
// Setting it does not ask for a redraw.
template <typename T>
glue::Property<KestroIconRenderer> plain(GParamSpec* spec, T State::*field) {
  return {spec, [field](KestroIconRenderer* self) { return self->state.*field; },
          [field](KestroIconRenderer* self, T value) { self->state.*field = value; }};
}

// The setter takes its own reference, so the file stays alive until another is set; the getter
// lends the pointer without one.
glue::Property<KestroIconRenderer> file_property(const char* name, glue::Ref<KestroFile> State::*field) {
  return {g_param_spec_object(name, name, name, KESTRO_TYPE_FILE, glue::kReadWrite),
          [field](KestroIconRenderer* self) { return (self->state.*field).get(); },
          [field](KestroIconRenderer* self, KestroFile* file) { self->state.*field = glue::retain(file); }};
}

}  // namespace

static void kestro_icon_renderer_class_init(KestroIconRendererClass* klass) {
  GTK_CELL_RENDERER_CLASS(klass)->get_size = get_size;
  GTK_CELL_RENDERER_CLASS(klass)->render = render;
  glue::install_properties<KestroIconRenderer>(
      klass,
      {file_property("drop-file", &State::drop_file), file_property("file", &State::file),
       plain(g_param_spec_boolean("emblems", "emblems", "emblems", true, glue::kReadWrite), &State::emblems),
       plain(g_param_spec_boolean("thumbnails", "thumbnails", "thumbnails", true, glue::kReadWrite),
             &State::thumbnails),
       plain(g_param_spec_boolean("follow-state", "follow-state", "follow-state", false, glue::kReadWrite),
             &State::follow_state),
       plain(g_param_spec_enum("size", "size", "size", KESTRO_TYPE_ICON_SIZE, KESTRO_ICON_SIZE_SMALL,
                               glue::kReadWrite),
             &State::size)});
}

static void kestro_icon_renderer_init(KestroIconRenderer* self) {
  gtk_cell_renderer_set_padding(GTK_CELL_RENDERER(self), 1, 1);
}

GtkCellRenderer* kestro_icon_renderer_new() {
  return glue::create<GtkCellRenderer>(KESTRO_TYPE_ICON_RENDERER);
}

void kestro_icon_renderer_set_cut_test(bool (*is_cut)(GdkDisplay*, KestroFile*)) {
  // Replaces any earlier test for all renderers at once; null switches the test off.
  cut_test = is_cut;
}

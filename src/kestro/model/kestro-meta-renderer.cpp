#include "kestro/model/kestro-meta-renderer.h"

#include "kestro/model/kestro-file-private.h"
#include "kestro/model/kestro-text-renderer-private.h"
#include "kestro/model/kestro-thumbnail-generator.h"

struct KestroMetaRenderer {
  KestroTextRenderer parent;
  struct State {
    KestroMetaRendererKind kind = KESTRO_META_RENDERER_NAME;
    glue::Ref<KestroThumbnailGenerator> generator = kestro_thumbnail_generator_new(nullptr);
    glue::Ref<KestroFile> file;
    // Decided together with the text: by the time this cell is drawn, drawing the icon has completed the
    // record.
    bool text_is_provisional = false;
  } state;
};
GLUE_DEFINE_TYPE(KestroMetaRenderer, kestro_meta_renderer, KESTRO_TYPE_TEXT_RENDERER)

namespace {

constexpr int kQueueLimit = 2048;

void set_file(KestroMetaRenderer* self, KestroFile* file) {
  auto& s = self->state;
  std::string& text = self->parent.state.text;
  const bool shows_name = s.kind == KESTRO_META_RENDERER_NAME;
  s.file = glue::retain(file);
  s.text_is_provisional =
      file && !kestro_file_get_dimensions(file) && (!shows_name || kestro_file_needs_refresh(file));
  if (!file)
    text.clear();
  else if (shows_name)
    text = kestro_file_get_display_name(file);
  else
    text = kestro_file_get_size_and_dimensions_string(file);
}

void render(GtkCellRenderer* cell, GdkWindow* window, GtkWidget* widget, GdkRectangle* background_area,
            GdkRectangle* cell_area, GdkRectangle* expose_area, GtkCellRendererState flags) {
  const auto& s = KESTRO_META_RENDERER(cell)->state;
  if (s.text_is_provisional)
    kestro_thumbnail_generator_enqueue_meta(s.generator.get(), s.file.get(), kQueueLimit);
  GTK_CELL_RENDERER_CLASS(kestro_meta_renderer_parent_class)
      ->render(cell, window, widget, background_area, cell_area, expose_area, flags);
}

}  // namespace

static void kestro_meta_renderer_class_init(KestroMetaRendererClass* klass) {
  GTK_CELL_RENDERER_CLASS(klass)->render = render;
  glue::install_properties<KestroMetaRenderer>(
      klass, {{g_param_spec_object("file", "file", "file", KESTRO_TYPE_FILE, glue::kReadWrite),
               [](KestroMetaRenderer* self) { return self->state.file.get(); }, set_file}});
}

static void kestro_meta_renderer_init(KestroMetaRenderer* /*self*/) {}

GtkCellRenderer* kestro_meta_renderer_new(KestroMetaRendererKind kind) {
  auto* self = glue::create<KestroMetaRenderer>(KESTRO_TYPE_META_RENDERER);
  self->state.kind = kind;
  return GTK_CELL_RENDERER(self);
}

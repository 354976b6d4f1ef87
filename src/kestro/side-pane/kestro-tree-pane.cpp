/*
 * Puts the folder tree into a scrolled window and ties it to the navigator interface. The current
 * directory and the show-hidden flag are stored here and reach the view through bindings, while a
 * folder chosen in the view comes back as a signal and is passed on as a request of the pane.
 */
#include "kestro/side-pane/kestro-tree-pane.h"

#include "glue/glue.h"
#include "kestro/side-pane/kestro-side-pane.h"
#include "kestro/side-pane/kestro-tree-view.h"
#include "qel/qel-binding.h"

struct KestroTreePane {
  GtkScrolledWindow parent;
  struct State {
    glue::Ref<KestroFile> current_directory;
    bool show_hidden = false;
  } state;
};

namespace {

using Pane = KestroTreePane;

void side_pane_init(KestroSidePaneIface* iface) {
  iface->get_show_hidden = [](KestroSidePane* pane) { return KESTRO_TREE_PANE(pane)->state.show_hidden; };
  iface->set_show_hidden = [](KestroSidePane* pane, bool show_hidden) {
    glue::update_property(pane, "show-hidden", KESTRO_TREE_PANE(pane)->state.show_hidden, show_hidden);
  };
}

}  // namespace

GLUE_DEFINE_TYPE(KestroTreePane, kestro_tree_pane, GTK_TYPE_SCROLLED_WINDOW,
                 {KESTRO_TYPE_NAVIGATOR,
                  kestro_navigator_init_slots<Pane, kestro_navigator_store_directory<Pane>>},
                 {KESTRO_TYPE_COMPONENT, kestro_component_init_passive_slots},
                 {KESTRO_TYPE_SIDE_PANE, side_pane_init})

static void kestro_tree_pane_class_init(KestroTreePaneClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = [](GtkObject* object) {
    // Done before the parent class takes the view down, and harmless when repeated, as GTK may run
    // destroy more than once.
    kestro_navigator_set_current_directory(KESTRO_NAVIGATOR(object), nullptr);
    GTK_OBJECT_CLASS(kestro_tree_pane_parent_class)->destroy(object);
  };
  glue::install_properties(klass, kestro_side_pane_properties<Pane>());
}

static void kestro_tree_pane_init(KestroTreePane* self) {
  GtkWidget* view = kestro_tree_view_new();
  kestro_side_pane_set_view(KESTRO_SIDE_PANE(self), view, GTK_POLICY_AUTOMATIC);
  // Both widgets use the same property names, so one name serves for source and target.
  for (const char* property : {"show-hidden", "current-directory"})
    qel_binding_new(self, property, view, property);
  glue::on(view, "change-directory", self,
           [self](KestroFile* folder) { kestro_navigator_change_directory(KESTRO_NAVIGATOR(self), folder); });
}

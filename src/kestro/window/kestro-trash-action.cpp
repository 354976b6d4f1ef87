#include "kestro/window/kestro-trash-action.h"

#include "glue/glue.h"
#include "kestro/model/kestro-file.h"
#include "kestro/model/kestro-stock.h"

struct KestroTrashAction {
  GtkAction parent;
  struct State {
    KestroWatchedFile trash;
    glue::Connection trash_changed;
  } state;
};
GLUE_DEFINE_TYPE(KestroTrashAction, kestro_trash_action, GTK_TYPE_ACTION)

namespace {

void update_icon(KestroTrashAction* self) {
  const bool full = kestro_file_get_size(self->state.trash.get()) > 0;
  gtk_action_set_stock_id(GTK_ACTION(self), full ? KESTRO_STOCK_TRASH_FULL : KESTRO_STOCK_TRASH_EMPTY);
}

}  // namespace

static void kestro_trash_action_class_init(KestroTrashActionClass* /*klass*/) {}

static void kestro_trash_action_init(KestroTrashAction* self) {
  auto& s = self->state;
  s.trash = KestroWatchedFile(kestro_file_get_for_path(kestro_vfs_path_get_for_trash().get(), nullptr).get());
  if (s.trash) s.trash_changed = glue::connect(s.trash.get(), "changed", [self] { update_icon(self); });
}

glue::Ref<GtkAction> kestro_trash_action_new() {
  auto action = glue::adopt(glue::create<GtkAction>(
      KESTRO_TYPE_TRASH_ACTION, "name", "open-trash", "label", _("T_rash"), "tooltip",
      _("Display the contents of the trash can"), "stock-id", KESTRO_STOCK_TRASH_FULL));
  auto* self = KESTRO_TRASH_ACTION(action.get());
  if (self->state.trash) update_icon(self);
  return action;
}

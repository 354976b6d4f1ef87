// Shared by the tree model's sources: the rows as GTK sees them, and how they follow the disk.
#pragma once

#include <unordered_map>
#include <unordered_set>

#include "glue/glue.h"
#include "kestro/model/kestro-file-monitor.h"
#include "kestro/model/kestro-folder.h"
#include "kestro/side-pane/kestro-removable-volumes.h"
#include "kestro/side-pane/kestro-tree-model.h"

// One row. With neither a file nor a volume it is the placeholder, which is always an only child.
struct KestroTreeModelItem {
  // What a row has from the moment its children are asked for until it is unloaded.
  struct Contents {
    glue::Source load;
    glue::Ref<KestroFolder> folder;
    std::vector<glue::Connection> handlers;
    std::unordered_set<glue::Ref<KestroFile>> invisible_children;
  };

  bool is_placeholder() const { return !file && !volume; }
  bool has_placeholder() const { return !children.empty() && children.front()->is_placeholder(); }
  bool is_loaded() const { return contents && contents->folder; }

  // The position among the siblings.
  size_t index() const;

  KestroTreeModelItem* parent = nullptr;
  mutable size_t index_hint = 0;  // goes stale rather than making every insertion renumber the siblings
  int ref_count = 0;
  glue::Ref<KestroFile> file;
  glue::Ref<KestroVfsVolume> volume;
  std::vector<std::unique_ptr<KestroTreeModelItem>> children;
  std::unique_ptr<Contents> contents;
};

struct KestroTreeModel {
  GObject parent;
  struct State {
    std::optional<KestroRemovableVolumes> volumes;  // its manager must outlive the rows' volumes
    glue::Ref<KestroFileMonitor> relay;
    KestroWatchedFile trash;
    KestroTreeModelItem root;
    std::unordered_multimap<const KestroFile*, KestroTreeModelItem*> rows_by_file;
    int stamp = 0;
    bool case_sensitive = true;
    std::vector<std::pair<gconstpointer, KestroTreeModelVisibleFunc>> visible_funcs;
    glue::Source cleanup_timer;
  } state;
};

// Changes of the rows; each is announced to the views.
namespace kestro_tree {

using Item = KestroTreeModelItem;

void tree_model_init(GtkTreeModelIface* iface);

GtkTreeIter iter_of(KestroTreeModel* self, Item* item);

// The child row that holds the file, or null.
Item* find_child(KestroTreeModel* self, const Item* parent, const KestroFile* file);

// The new row has a placeholder child. It takes the place of the parent's placeholder, if there is one.
Item* insert_row(KestroTreeModel* self, Item* parent, size_t index, KestroFile* file,
                 KestroVfsVolume* volume = nullptr);

// Removes the row with everything below it.
void remove_row(KestroTreeModel* self, Item* item);

void set_file(KestroTreeModel* self, Item* item, KestroFile* file);
void row_changed(KestroTreeModel* self, Item* item);
void sort_children(KestroTreeModel* self, Item* parent);

// Lets go of the row's folder and leaves it with a placeholder.
void unload(KestroTreeModel* self, Item* item);

void schedule_load(KestroTreeModel* self, Item* item);

}  // namespace kestro_tree

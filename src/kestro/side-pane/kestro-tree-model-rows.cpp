// The rows of the folder tree: changing them, and presenting them as a GtkTreeModel.
#include <algorithm>

#include "kestro/model/kestro-name-order.h"
#include "kestro/model/kestro-pango-extensions.h"
#include "kestro/side-pane/kestro-tree-model-private.h"

// The hint is believed only if this very row stands there; otherwise a linear search repairs it.
// After an insertion at 0, a row with hint 3 finds a sibling in that place, and the search stores
// 4. Not for the root, which has no parent.
size_t KestroTreeModelItem::index() const {
  const auto& siblings = parent->children;
  if (index_hint >= siblings.size() || siblings[index_hint].get() != this) {
    const auto is_this = [this](const auto& sibling) { return sibling.get() == this; };
    index_hint = std::find_if(siblings.begin(), siblings.end(), is_this) - siblings.begin();
  }
  return index_hint;
}

namespace kestro_tree {
namespace {

using Model = KestroTreeModel;

// These run for every row of a view, so they spare themselves the checked casts.
GtkTreeModel* as_tree(Model* self) {
  return reinterpret_cast<GtkTreeModel*>(self);
}

Model* self_of(GtkTreeModel* model) {
  return reinterpret_cast<Model*>(model);
}

// A null iterator stands for the invisible root, which is how GTK asks for the top level.
Item* item_of(GtkTreeModel* model, const GtkTreeIter* iter) {
  return iter ? static_cast<Item*>(iter->user_data) : &self_of(model)->state.root;
}

// Climbs from the row and prepends each index, stopping at the root, which adds none: the third
// child of the first top-level row gives 0:2.
glue::Owned<GtkTreePath> path_of(const Item* item) {
  auto path = glue::own(gtk_tree_path_new());
  for (; item->parent; item = item->parent)
    gtk_tree_path_prepend_index(path.get(), static_cast<int>(item->index()));
  return path;
}

// The path is worked out from the row's present place, so the row must be linked already.
void announce(Model* self, Item* item, void (*signal)(GtkTreeModel*, GtkTreePath*, GtkTreeIter*)) {
  GtkTreeIter iter = iter_of(self, item);
  signal(as_tree(self), path_of(item).get(), &iter);
}

// Tells the views nothing; the caller announces the row once it is filled in. The index may equal
// the number of children, which appends.
Item* link_child(Item* parent, size_t index) {
  auto& children = parent->children;
  Item* item = children.insert(children.begin() + index, std::make_unique<Item>())->get();
  item->parent = parent;
  item->index_hint = index;
  return item;
}

void add_placeholder(Model* self, Item* item) {
  announce(self, link_child(item, 0), gtk_tree_model_row_inserted);
}

void remove_children(Model* self, Item* parent);

// The order matters. Contents go first, so that the folder's handlers cannot act on a half-removed
// row, and children go before their parent. The path is taken while the row is still linked, but
// the views are told only after it has left the list. The local owner keeps the item alive until
// set_file has taken it out of the file index.
void delete_subtree(Model* self, Item* item) {
  item->contents.reset();
  remove_children(self, item);
  const auto path = path_of(item);
  auto& siblings = item->parent->children;
  const auto position = siblings.begin() + item->index();
  const auto removed = std::move(*position);
  siblings.erase(position);
  gtk_tree_model_row_deleted(as_tree(self), path.get());
  set_file(self, item, nullptr);
}

void remove_children(Model* self, Item* parent) {
  // Works from the back so that no remaining sibling shifts. Setting the hint first spares index()
  // a search for each row.
  for (auto& children = parent->children; !children.empty();) {
    children.back()->index_hint = children.size() - 1;
    delete_subtree(self, children.back().get());
  }
}

// Refreshing the hint keeps a walk with iter_next linear, as the next step reads it through
// index(). A negative index turns into a huge size_t and fails the range test.
gboolean get_child(GtkTreeModel* model, GtkTreeIter* iter, const Item* parent, size_t index) {
  if (index >= parent->children.size()) return FALSE;
  parent->children[index]->index_hint = index;
  *iter = iter_of(self_of(model), parent->children[index].get());
  return TRUE;
}

gboolean get_iter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
  const Item* item = item_of(model, nullptr);
  for (int depth = 0; depth < gtk_tree_path_get_depth(path); ++depth) {
    if (!get_child(model, iter, item, gtk_tree_path_get_indices(path)[depth])) return FALSE;
    item = item_of(model, iter);
  }
  return TRUE;
}

GType get_column_type(GtkTreeModel* /*model*/, int column) {
  g_return_val_if_fail(column >= 0 && column < KESTRO_TREE_MODEL_N_COLUMNS, G_TYPE_INVALID);
  // Must stay in the order of the column constants, which index it.
  static const GType types[] = {KESTRO_TYPE_FILE, G_TYPE_STRING, PANGO_TYPE_ATTR_LIST,
                                kestro_vfs_volume_get_type()};
  return types[column];
}

const char* get_name(const Item* item) {
  if (item->volume) return kestro_vfs_volume_get_name(item->volume.get());
  return item->file ? kestro_file_get_display_name(item->file.get()) : _("Loading...");
}

// A row directly under the root is bold, even when it is a placeholder.
PangoAttrList* get_attributes(const Item* item) {
  if (!item->parent->parent) return kestro_pango_attr_list_bold();
  return item->is_placeholder() ? kestro_pango_attr_list_italic() : nullptr;
}

void get_value(GtkTreeModel* model, GtkTreeIter* iter, int column, GValue* value) {
  const Item* item = item_of(model, iter);
  g_value_init(value, get_column_type(model, column));
  switch (column) {
    case KESTRO_TREE_MODEL_COLUMN_FILE: return g_value_set_object(value, item->file.get());
    case KESTRO_TREE_MODEL_COLUMN_NAME: return g_value_set_string(value, get_name(item));
    case KESTRO_TREE_MODEL_COLUMN_ATTR: return g_value_set_boxed(value, get_attributes(item));
    default: return g_value_set_object(value, item->volume.get());
  }
}

// Top-level rows report no parent, because the root is not a row that views know.
gboolean iter_parent(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* child) {
  Item* parent = item_of(model, child)->parent;
  if (!parent->parent) return FALSE;
  *iter = iter_of(self_of(model), parent);
  return TRUE;
}

// Placeholders are counted too, because one turns into a real row while views hold it.
void ref_node(GtkTreeModel* model, GtkTreeIter* iter) {
  Item* item = item_of(model, iter);
  ++item->ref_count;
  // A view that takes hold of a placeholder is showing the inside of its parent, so this is the
  // moment to load that folder.
  if (item->is_placeholder()) schedule_load(self_of(model), item->parent);
}

}  // namespace

void tree_model_init(GtkTreeModelIface* iface) {
  // Holds because an iterator carries the item's address, and items live on the heap: sorting or
  // inserting moves only the pointers to them.
  iface->get_flags = [](GtkTreeModel*) { return GTK_TREE_MODEL_ITERS_PERSIST; };
  iface->get_n_columns = [](GtkTreeModel*) -> int { return KESTRO_TREE_MODEL_N_COLUMNS; };
  iface->get_column_type = get_column_type;
  iface->get_iter = get_iter;
  iface->get_path = [](GtkTreeModel* model, GtkTreeIter* iter) {
    return path_of(item_of(model, iter)).release();
  };
  iface->get_value = get_value;
  iface->iter_next = [](GtkTreeModel* model, GtkTreeIter* iter) {
    const Item* item = item_of(model, iter);
    return get_child(model, iter, item->parent, item->index() + 1);
  };
  iface->iter_children = [](GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
    return get_child(model, iter, item_of(model, parent), 0);
  };
  iface->iter_has_child = [](GtkTreeModel* model, GtkTreeIter* iter) -> gboolean {
    return !item_of(model, iter)->children.empty();
  };
  iface->iter_n_children = [](GtkTreeModel* model, GtkTreeIter* iter) {
    return static_cast<int>(item_of(model, iter)->children.size());
  };
  iface->iter_nth_child = [](GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, int index) {
    return get_child(model, iter, item_of(model, parent), index);
  };
  iface->iter_parent = iter_parent;
  iface->ref_node = ref_node;
  iface->unref_node = [](GtkTreeModel* model, GtkTreeIter* iter) { --item_of(model, iter)->ref_count; };
}

GtkTreeIter iter_of(Model* self, Item* item) {
  return {self->state.stamp, item, nullptr, nullptr};
}

// One file may have rows under several parents, so the parent decides among the matches.
Item* find_child(Model* self, const Item* parent, const KestroFile* file) {
  for (auto [row, end] = self->state.rows_by_file.equal_range(file); row != end; ++row)
    if (row->second->parent == parent) return row->second;
  return nullptr;
}

// When a placeholder is reused, the index is ignored and the views see a changed row instead of a
// new one, so references they hold stay good. File and volume are set before the announcement,
// since views may read the row during it. The new placeholder child comes last, as its parent must
// be known first.
Item* insert_row(Model* self, Item* parent, size_t index, KestroFile* file, KestroVfsVolume* volume) {
  const bool takes_placeholder = parent->has_placeholder();
  const bool is_first = parent->children.empty();
  Item* item = takes_placeholder ? parent->children.front().get() : link_child(parent, index);
  set_file(self, item, file);
  item->volume = glue::retain(volume);
  announce(self, item, takes_placeholder ? gtk_tree_model_row_changed : gtk_tree_model_row_inserted);
  if (is_first && parent->parent) announce(self, parent, gtk_tree_model_row_has_child_toggled);
  add_placeholder(self, item);
  return item;
}

void remove_row(Model* self, Item* item) {
  // Saved because the item no longer exists after the deletion.
  Item* parent = item->parent;
  delete_subtree(self, item);
  if (parent->parent && parent->children.empty())
    announce(self, parent, gtk_tree_model_row_has_child_toggled);
}

void set_file(Model* self, Item* item, KestroFile* file) {
  auto& rows = self->state.rows_by_file;
  if (item->file) {
    // Rows that share a file share a key, so the search goes on to this very item. It relies on
    // each item with a file having its entry, and must run before the old key is replaced.
    auto row = rows.equal_range(item->file.get()).first;
    while (row->second != item) ++row;
    rows.erase(row);
  }
  item->file = glue::retain(file);
  if (file) rows.emplace(file, item);
}

void row_changed(Model* self, Item* item) {
  announce(self, item, gtk_tree_model_row_changed);
}

void sort_children(Model* self, Item* parent) {
  auto& children = parent->children;
  // Also lets a lone placeholder pass, which has no file to take a name from.
  if (children.size() < 2) return;
  std::vector<const char*> names;
  names.reserve(children.size());
  for (const auto& child : children) names.push_back(kestro_file_get_display_name(child->file.get()));

  // Each entry gives the old index for a new place, the form that GTK's reorder signal expects
  // too. Children c, a, b give 1, 2, 0.
  const auto order = kestro_sort_names(names, self->state.case_sensitive);
  auto unsorted = std::exchange(children, {});
  for (const uint32_t old_index : order) {
    unsorted[old_index]->index_hint = children.size();
    children.push_back(std::move(unsorted[old_index]));
  }
  std::vector<int> new_order(order.begin(), order.end());
  GtkTreeIter iter = iter_of(self, parent);
  gtk_tree_model_rows_reordered(as_tree(self), path_of(parent).get(), &iter, new_order.data());
}

void unload(Model* self, Item* item) {
  // Dropped first, so that no pending load or folder handler adds rows during the removal. An
  // existing placeholder means there is nothing else to remove.
  item->contents.reset();
  if (item->has_placeholder()) return;
  remove_children(self, item);
  add_placeholder(self, item);
}

}  // namespace kestro_tree

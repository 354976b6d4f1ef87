// Crossing between std::vector and the linked lists that GTK hands over or asks for.
#pragma once

#include <vector>

#include "glue/ref.h"

GLUE_OWNED(GList, g_list_free);
GLUE_OWNED(GSList, g_slist_free);

namespace glue {

// The elements of a borrowed GList or GSList.
template <typename T, typename List>
[[nodiscard]] std::vector<T*> list_items(const List* list) {
  std::vector<T*> items;
  for (; list; list = list->next) items.push_back(static_cast<T*>(list->data));
  return items;
}

// For a list that is ours to free while its elements are borrowed (gtk_container_get_children).
template <typename T, typename List>
[[nodiscard]] std::vector<T*> take_list(List* list) {
  return list_items<T>(own(list).get());
}

// For a list that is ours together with one reference per element.
template <typename T, typename List>
[[nodiscard]] std::vector<Ref<T>> adopt_list(List* list) {
  std::vector<Ref<T>> items;
  for (T* item : take_list<T>(list)) items.push_back(adopt(item));
  return items;
}

// For a list that is ours together with its singly owned elements (selected tree paths).
template <typename T, typename List>
[[nodiscard]] std::vector<Owned<T>> own_list(List* list) {
  std::vector<Owned<T>> items;
  for (T* item : take_list<T>(list)) items.push_back(own(item));
  return items;
}

// A GList that borrows the objects, to lend to C.
template <typename T>
[[nodiscard]] Owned<GList> lend_list(const std::vector<Ref<T>>& items) {
  GList* list = nullptr;
  for (auto item = items.rbegin(); item != items.rend(); ++item) list = g_list_prepend(list, item->get());
  return own(list);
}

// A GList that C takes over together with the references.
template <typename T>
[[nodiscard]] GList* release_list(std::vector<Ref<T>> items) {
  GList* list = nullptr;
  for (auto item = items.rbegin(); item != items.rend(); ++item) list = g_list_prepend(list, item->release());
  return list;
}

}  // namespace glue

// Named values in insertion order, with hashed lookup. A value keeps its address until it is erased.
#pragma once

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The list owns the names and values, the index only finds them, and both must change together.
// Declaring the moves rules out copies, whose index would still point into the source's list; a
// moved list keeps its nodes.
template <typename T>
class MivoOrderedMap {
 public:
  using Item = std::pair<const std::string, T>;

  MivoOrderedMap() = default;
  MivoOrderedMap(MivoOrderedMap&&) noexcept = default;
  MivoOrderedMap& operator=(MivoOrderedMap&&) noexcept = default;

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  bool empty() const { return items_.empty(); }

  T* find(std::string_view name) const {
    const auto found = index_.find(name);
    return found == index_.end() ? nullptr : &found->second->second;
  }

  Item& find_or_append(std::string_view name) {
    if (const auto found = index_.find(name); found != index_.end()) return *found->second;
    const auto item = items_.emplace(items_.end(), name, T());
    // The key must view the stored name, since the caller's may be gone after this call.
    index_.emplace(item->first, item);
    return *item;
  }

  bool erase(std::string_view name) {
    // The index entry goes first, because its key views the name that erasing the item frees.
    const auto node = index_.extract(name);
    if (node) items_.erase(node.mapped());
    return !node.empty();
  }

  std::vector<std::string> names() const {
    std::vector<std::string> names;
    for (const Item& item : items_) names.push_back(item.first);
    return names;
  }

 private:
  std::list<Item> items_;
  std::unordered_map<std::string_view, typename std::list<Item>::iterator> index_;  // views into items_
};

// An ordered list of distinct files that stays quick at a million: it finds a file by position and a position
// by file, and inserts and removes anywhere, without ever moving more than one small block.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "kestro/model/kestro-file-table.h"
#include "kestro/model/kestro-file.h"

class KestroFileSequence {
 public:
  int size() const { return size_; }
  bool empty() const { return size_ == 0; }

  KestroFile* at(int position) const;

  // -1 for a file that is not in the list.
  int position_of(const KestroFile* file) const;
  bool contains(const KestroFile* file) const { return index().find(file).has_value(); }

  void insert(int position, glue::Ref<KestroFile> file);
  glue::Ref<KestroFile> remove(int position);

  void assign(KestroFileList files);

  // Leaves the list empty.
  KestroFileList take();

  // Builds the lookup of positions by file ahead of its first use, about `files` of them at a time, so that
  // no single step pays for a million: true once it is whole. Any other use finishes it at once.
  bool prepare_index(size_t files);

  // The function must not change the list.
  template <typename F>
  void for_each(F function) const {
    for (const auto& block : blocks_)
      for (const auto& file : block->files) function(file.get());
  }

 private:
  struct Block {
    KestroFileList files;  // never empty
    size_t number = 0;
  };

  // Which block holds each file.
  using Index = KestroFileTable<Block*>;

  size_t block_at(int position) const;
  void shift_after(size_t number, int distance);
  void split(size_t number);
  void renumber_from(size_t number);

  // Built when first needed, so that merely showing a folder does not pay for it, or ahead in parts.
  const Index& index() const;
  // The index if there is one, whole: the list is about to change.
  Index* whole_index();
  void index_blocks(size_t end) const;

  std::vector<std::unique_ptr<Block>> blocks_;
  std::vector<int> starts_;  // the position of each block's first file
  mutable std::optional<Index> index_;
  mutable size_t indexed_blocks_ = 0;  // those that the index holds: the first ones, until it is whole
  int size_ = 0;
};

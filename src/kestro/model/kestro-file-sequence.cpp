/*
 * Keeps an ordered list in blocks, with a sorted array of the position where each block starts and
 * an optional index from file to block. A position is resolved by binary search over the starts, a
 * file through the index and a scan of its block. Insertion and removal update blocks, starts,
 * block numbers and index together, so that they agree again on return.
 */
#include "kestro/model/kestro-file-sequence.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <utility>

namespace {

// A block is split in half when it reaches twice this size.
constexpr size_t kBlockSize = 256;

}  // namespace

// Finds the last block that starts at or before the position: with starts 0, 256 and 300, position
// 299 gives block 1 and 300 gives block 2. A position equal to the size gives the last block,
// which lets insert append. There must be at least one block.
size_t KestroFileSequence::block_at(int position) const {
  return std::upper_bound(starts_.begin(), starts_.end(), position) - starts_.begin() - 1;
}

void KestroFileSequence::index_blocks(size_t end) const {
  if (!index_) {
    index_.emplace().reserve(size_);
    indexed_blocks_ = 0;
  }
  for (; indexed_blocks_ < end; ++indexed_blocks_) {
    Block* block = blocks_[indexed_blocks_].get();
    for (const auto& file : block->files) index_->set(file.get(), block);
  }
}

const KestroFileSequence::Index& KestroFileSequence::index() const {
  if (!index_ || indexed_blocks_ < blocks_.size()) index_blocks(blocks_.size());
  return *index_;
}

// A partial index covers a prefix of the blocks, and adding or dropping a block would upset that
// count, so it is completed first. Without an index, none is built.
KestroFileSequence::Index* KestroFileSequence::whole_index() {
  if (index_ && indexed_blocks_ < blocks_.size()) index_blocks(blocks_.size());
  return index_ ? &*index_ : nullptr;
}

// Blocks are indexed whole, so a step may overshoot: with blocks of 256, asking for 1000 files
// takes four blocks, 1024 files.
bool KestroFileSequence::prepare_index(size_t files) {
  size_t end = indexed_blocks_;  // none while there is no index
  for (size_t counted = 0; end < blocks_.size() && counted < files; ++end)
    counted += blocks_[end]->files.size();
  index_blocks(end);
  return indexed_blocks_ == blocks_.size();
}

KestroFile* KestroFileSequence::at(int position) const {
  const size_t number = block_at(position);
  return blocks_[number]->files[position - starts_[number]].get();
}

// The index holds blocks, not positions, so a shift of the starts leaves it valid.
int KestroFileSequence::position_of(const KestroFile* file) const {
  const Block* block = index().find(file).value_or(nullptr);
  if (!block) return -1;
  const KestroFileList& files = block->files;
  return starts_[block->number] +
         static_cast<int>(std::find(files.begin(), files.end(), file) - files.begin());
}

void KestroFileSequence::shift_after(size_t number, int distance) {
  for (auto start = starts_.begin() + number + 1; start != starts_.end(); ++start) *start += distance;
  size_ += distance;
}

void KestroFileSequence::renumber_from(size_t number) {
  for (; number < blocks_.size(); ++number) blocks_[number]->number = number;
}

void KestroFileSequence::split(size_t number) {
  KestroFileList& full = blocks_[number]->files;
  auto half = std::make_unique<Block>();
  half->files.assign(std::make_move_iterator(full.begin() + kBlockSize), std::make_move_iterator(full.end()));
  full.resize(kBlockSize);
  // Fetched before the new block joins the list, so its files are repointed here and the count is
  // raised by hand.
  Index* index = whole_index();
  if (index)
    for (const auto& file : half->files) index->set(file.get(), half.get());
  blocks_.insert(blocks_.begin() + number + 1, std::move(half));
  if (index) ++indexed_blocks_;
  starts_.insert(starts_.begin() + number + 1, starts_[number] + static_cast<int>(kBlockSize));
  renumber_from(number + 1);
}

void KestroFileSequence::insert(int position, glue::Ref<KestroFile> file) {
  if (blocks_.empty()) {
    blocks_.push_back(std::make_unique<Block>());
    starts_.push_back(0);
    if (index_) ++indexed_blocks_;
  }
  const size_t number = block_at(position);
  Block* block = blocks_[number].get();
  // The pointer has to be read before the file is moved into the block.
  if (Index* index = whole_index()) index->set(file.get(), block);
  block->files.insert(block->files.begin() + (position - starts_[number]), std::move(file));
  shift_after(number, 1);
  if (block->files.size() == 2 * kBlockSize) split(number);
}

glue::Ref<KestroFile> KestroFileSequence::remove(int position) {
  const size_t number = block_at(position);
  KestroFileList& files = blocks_[number]->files;
  const auto place = files.begin() + (position - starts_[number]);
  glue::Ref<KestroFile> file = std::move(*place);
  files.erase(place);
  if (Index* index = whole_index()) index->erase(file.get());
  // Must come before the block's start is erased, or the block after it would miss the shift.
  shift_after(number, -1);
  if (files.empty()) {
    blocks_.erase(blocks_.begin() + number);
    starts_.erase(starts_.begin() + number);
    if (index_) --indexed_blocks_;
    renumber_from(number);
  }
  return file;
}

// 600 files become blocks of 256, 256 and 88, starting at 0, 256 and 512.
void KestroFileSequence::assign(KestroFileList files) {
  const KestroFileList old = take();  // released last, when the list is whole again
  for (size_t start = 0; start < files.size(); start += kBlockSize) {
    const auto first = std::make_move_iterator(files.begin() + start);
    auto& block = blocks_.emplace_back(std::make_unique<Block>());
    block->files.assign(first, first + std::min(kBlockSize, files.size() - start));
    starts_.push_back(static_cast<int>(start));
  }
  renumber_from(0);
  size_ = static_cast<int>(files.size());
}

// The references move to the caller, and the index goes along with the blocks it points to.
KestroFileList KestroFileSequence::take() {
  KestroFileList files;
  files.reserve(size_);
  for (const auto& block : blocks_)
    std::move(block->files.begin(), block->files.end(), std::back_inserter(files));
  *this = {};
  return files;
}

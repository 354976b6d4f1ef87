// The orders in which the list model can show files.
#pragma once

#include <cstdint>

#include "kestro/model/kestro-file.h"

struct KestroFileOrder {
  KestroColumn column = KESTRO_COLUMN_NONE;
  bool descending = false;
  bool case_sensitive = true;
  bool folders_first = true;  // in both directions, but not in natural order

  bool operator==(const KestroFileOrder&) const = default;
  bool is_natural() const { return column == KESTRO_COLUMN_NONE; }

  // Negative, 0 or positive. Reads from the disk what the column needs; the name columns need nothing.
  int compare(KestroFile* a, KestroFile* b) const;

  // The indexes of the files in this order. What the column needs is read first, for all files at once.
  std::vector<uint32_t> sort(const KestroFileList& files) const;
};

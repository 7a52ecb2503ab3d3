// Colour palettes as data: a logical palette that a page fills with its
// colours, and the nearest-entry look-up an indexed surface maps colours by.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/gfx/types.h"

namespace gfx {

class Palette {
 public:
  // Appends count colours (the palette-relative flag is dropped). The first
  // call creates the palette; false when it cannot grow.
  bool AddColors(const Color* colors, int count);
  const std::vector<Color>& Entries() const { return entries_; }
  int Size() const { return int(entries_.size()); }
  bool IsCreated() const { return created_; }

 private:
  std::vector<Color> entries_;
  bool created_ = false;
};

// Index of the entry nearest to c in RGB space (the first of equals); 0 for
// an empty table.
int NearestColorIndex(const std::vector<Color>& table, Color c);

}  // namespace gfx

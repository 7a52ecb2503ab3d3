// Logical palettes and the nearest-colour look-up.
#include "platform/gfx/palette.h"

#include <climits>

namespace gfx {

namespace {
constexpr int kMaxPaletteEntries = 256 * 256;
}

// All or nothing: a refused call adds no colour and leaves IsCreated as it was, while a count of 0
// still creates the palette.
bool Palette::AddColors(const Color* colors, int count) {
  if (count < 0 || Size() + count > kMaxPaletteEntries) return false;
  created_ = true;
  for (int i = 0; i < count; ++i) entries_.push_back(PlainColor(colors[i]));
  return true;
}

int NearestColorIndex(const std::vector<Color>& table, Color c) {
  int best = 0;
  long bestDistance = LONG_MAX;
  for (size_t i = 0; i < table.size(); ++i) {
    long dr = long(RedOf(table[i])) - RedOf(c);
    long dg = long(GreenOf(table[i])) - GreenOf(c);
    long db = long(BlueOf(table[i])) - BlueOf(c);
    long d = dr * dr + dg * dg + db * db;
    // Strictly less keeps the first of equals: for grey 105, entries of grey 100 and 110 are both
    // 75 away, and index 0 wins.
    if (d < bestDistance) {
      bestDistance = d;
      best = int(i);
      if (d == 0) break;
    }
  }
  return best;
}

}  // namespace gfx

// OffsetMap: where the positions of one text went in a text made from it,
// kept as disjoint ranges of source positions that each moved by one shift.
#pragma once

#include <climits>
#include <map>

class OffsetMap {
public:
  struct Range {
    int length;
    int shift;
  };

  // Every position maps to itself: the single range {0, INT_MAX, 0}.
  OffsetMap();

  // Records that at source position pos the target gained delta characters
  // (delta > 0) or lost -delta characters (delta < 0); the ranges after pos
  // move by delta. Losing more characters than the range at pos still holds
  // throws std::runtime_error "internal error in OffsetMap::insert".
  void insert(int pos, int delta);

  // The target position of pos. A position in a gap between ranges (one that
  // was removed) maps to the end of the range before it, or with toNext to
  // the start of the range after it when there is one.
  int map(int pos, bool toNext) const;

  // Range starts in increasing order with their lengths and shifts.
  const std::map<int, Range>& ranges() const { return ranges_; }

private:
  using Ranges = std::map<int, Range>;

  // The range with the last start <= pos, or end() when there is none.
  Ranges::iterator rangeAt(int pos);
  Ranges::const_iterator rangeAt(int pos) const;

  Ranges ranges_;
};

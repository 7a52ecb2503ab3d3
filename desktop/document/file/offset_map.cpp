// The position map from a text to one made from it: ranges split and shifted
// as characters are inserted and removed, and lookups that fall into the
// gaps of removed characters.
#include "desktop/document/file/offset_map.h"

#include <stdexcept>

namespace {

constexpr char kInsertFailed[] = "internal error in OffsetMap::insert";

// A position before every range stands in the empty range at 0.
constexpr int kNoneStart = 0;

}  // namespace

OffsetMap::OffsetMap() { ranges_.emplace(0, Range{INT_MAX, 0}); }

OffsetMap::Ranges::iterator OffsetMap::rangeAt(int pos) {
  auto it = ranges_.upper_bound(pos);
  return it == ranges_.begin() ? ranges_.end() : std::prev(it);
}

OffsetMap::Ranges::const_iterator OffsetMap::rangeAt(int pos) const {
  auto it = ranges_.upper_bound(pos);
  return it == ranges_.begin() ? ranges_.end() : std::prev(it);
}

void OffsetMap::insert(int pos, int delta) {
  const auto next = ranges_.upper_bound(pos);
  const auto r = rangeAt(pos);
  const bool found = r != ranges_.end();
  const long long start = found ? r->first : kNoneStart;
  const long long length = found ? r->second.length : 0;
  const int shift = found ? r->second.shift : 0;
  // The characters of r from pos on.
  const long long k = start + length - pos;
  if (delta > 0) {
    if (start == pos) {
      if (found) r->second.shift += delta;
    } else if (k > 0) {
      r->second.length = pos - r->first;
      ranges_.emplace(pos, Range{static_cast<int>(k), shift + delta});
    }
  } else if (delta < 0) {
    if (k + delta < 0) throw std::runtime_error(kInsertFailed);
    if (k + delta > 0) ranges_.emplace(pos - delta, Range{static_cast<int>(k + delta), shift + delta});
    if (found) {
      r->second.length = pos - r->first;
      if (r->second.length < 1) ranges_.erase(r);
    }
  }
  for (auto it = next; it != ranges_.end(); ++it) it->second.shift += delta;
}

int OffsetMap::map(int pos, bool toNext) const {
  const auto r = rangeAt(pos);
  const bool found = r != ranges_.end();
  const long long end = found ? static_cast<long long>(r->first) + r->second.length : kNoneStart;
  const int shift = found ? r->second.shift : 0;
  if (pos <= end) return pos + shift;
  const auto next = found ? std::next(r) : ranges_.begin();
  if (toNext && next != ranges_.end()) return next->first + next->second.shift;
  return static_cast<int>(end + shift);
}

// The position map: ranges split and shifted by insertions and removals,
// lookups in the gaps of removed characters, and the failed removal.
#include "desktop/document/file/offset_map.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

struct Lookup {
  int pos;
  bool toNext;
  int expected;
};

void ExpectMaps(const OffsetMap& map, std::initializer_list<Lookup> lookups) {
  for (const Lookup& l : lookups)
    EXPECT_EQ(map.map(l.pos, l.toNext), l.expected) << "pos " << l.pos << (l.toNext ? " to next" : "");
}

TEST(OffsetMap, ANewMapKeepsEveryPosition) {
  OffsetMap map;
  ASSERT_EQ(map.ranges().size(), 1u);
  EXPECT_EQ(map.ranges().begin()->first, 0);
  EXPECT_EQ(map.ranges().begin()->second.length, 2147483647);
  ExpectMaps(map, {{0, false, 0}, {17, true, 17}, {2147483646, false, 2147483646}});
}

// A reaction placeholder at 10 replaced by 40 generated characters, seen from
// the model text back to the editor text.
TEST(OffsetMap, GeneratedTextAfterStartShiftsTheRestAndFallsIntoAGap) {
  OffsetMap map;
  map.insert(10, -40);
  map.insert(10, +1);
  EXPECT_EQ(map.ranges().rbegin()->second.shift, -39);
  ExpectMaps(map, {{0, false, 0},
                   {9, true, 9},
                   {10, false, 10},   // the start of the generated text is the placeholder
                   {25, false, 10},   // inside it: up to the placeholder ...
                   {35, true, 11},    // ... and past it
                   {50, false, 11},   // the first character after the generated text
                   {60, true, 21}});
}

// With no range at or before the position (a reaction at 0 has removed
// the range there) an insertion counts as the empty range at 0.
TEST(OffsetMap, GeneratedTextAtStartLeavesNoRangeBeforeIt) {
  OffsetMap map;
  map.insert(0, -40);
  EXPECT_EQ(map.ranges().begin()->first, 40);
  map.insert(0, +1);
  ASSERT_EQ(map.ranges().size(), 1u);
  EXPECT_EQ(map.ranges().begin()->second.shift, -39);
  ExpectMaps(map, {{0, false, 0}, {20, false, 0}, {20, true, 1}, {40, false, 1}, {45, true, 6}});
  // A removal there has nothing to remove from.
  EXPECT_THROW(map.insert(0, -1), std::runtime_error);
}

TEST(OffsetMap, InsertionsSplitARangeOrAddToTheOneStartingThere) {
  OffsetMap map;
  map.insert(4, +2);  // splits {0..} into {0, 4, 0} and {4, .., 2}
  map.insert(4, +1);  // adds to the range that starts there
  map.insert(8, +1);
  ASSERT_EQ(map.ranges().size(), 3u);
  ExpectMaps(map, {{3, false, 3}, {4, false, 7}, {7, false, 10}, {8, false, 12}});
}

TEST(OffsetMap, RemovingMoreThanTheRangeHoldsFails) {
  OffsetMap map;
  map.insert(8, -2);  // the range at 0 now ends at 8: 3 characters after 5
  try {
    map.insert(5, -10);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "internal error in OffsetMap::insert");
  }
  map.insert(5, -3);  // exactly what is left
  ExpectMaps(map, {{4, false, 4}, {5, false, 5}, {7, false, 5}, {7, true, 5}, {10, false, 5}, {12, true, 7}});
}

}  // namespace

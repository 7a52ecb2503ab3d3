#pragma once
#include <string>
#include <vector>

#include "engine/enode.h"
#include "engine/index_range.h"

// The left side of a parsed statement: the defined name as written
// (apostrophes included) and the span of the name token alone, where errors
// about the defined name point. An array left side has one index range per
// dimension, in the order written; a scalar none.
struct lhs {
    std::string name;
    int start = 0;
    int length = 0;
    std::vector<index_range> ranges;
};

#pragma once
#include <memory>

class enode;

// One dimension of an array equation's left side: a single index (no upper
// expression) or a range lower..upper.
struct index_range {
    std::unique_ptr<enode> lower;
    std::unique_ptr<enode> upper;  // null for a single index
};

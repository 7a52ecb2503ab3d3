// A graph page's zoom history: one entry per zoom level with the scales and
// log flags of its three axes, and the records a zoom stack is stored in.
#pragma once

#include <vector>

#include "desktop/windows/graph/axes.h"

class ItemReader;
class ItemWriter;

// One zoom level: the X, left Y and right Y scales (divisions 0 for an
// automatic axis) and the axes' logarithmic flags.
struct ZoomLevel {
    ScaleSpec scale[Plot::kAxisCount];
    bool logarithmic[Plot::kAxisCount] = {false, false, false};

    // All three axes automatic and linear.
    bool IsDefault() const;
};

// Oldest level first.
using ZoomStack = std::vector<ZoomLevel>;

// The stack as record id of parent, one level record per entry from the
// oldest; a stack of exactly one default level writes nothing.
void WriteZoomStack(ItemWriter& parent, int id, const ZoomStack& stack);
// A stored non-empty stack replaces the entries; an absent or empty record
// keeps them.
void ReadZoomStack(const ItemReader& parent, int id, ZoomStack& stack);

#pragma once
#include <memory>

#include "engine/enode.h"
#include "engine/lhs.h"

// What a statement of the model text defines.
enum equation_kind {
    EQ_CONVERTER = 1,    // lhs = e
    EQ_INIT = 2,         // INIT lhs = e; INIT(lhs) = e; lhs(STARTTIME) = e
    EQ_FLOW = 3,         // FLOW lhs = e, d/dt(lhs) = e and the two integrator forms
    EQ_NEXT = 4,         // NEXT lhs = e; lhs(t + dt) = e
    EQ_GUESS = 5,        // GUESS lhs = e
    EQ_ROOTI = 6,        // ROOTI lhs = e
    EQ_ROOTS = 7,        // ROOTS lhs = e
    EQ_LIMIT_LOWER = 8,  // LIMIT name >= e
    EQ_LIMIT_UPPER = 9,  // LIMIT name <= e
    EQ_DISPLAY = 10,     // one name of a DISPLAY list; no expression
    EQ_METHOD = 11,      // METHOD name; no expression
    EQ_RENAME = 12,      // RENAME old = new; expr is a reference to new
};

// One parsed statement. The record owns its trees (the expression and the
// left side's index ranges) until the caller takes them.
struct equation {
    int kind = 0;
    ::lhs lhs;
    std::unique_ptr<enode> expr;  // null for DISPLAY and METHOD
};

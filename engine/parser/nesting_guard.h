#pragma once
#include "base/stack_room.h"
#include "engine/parser.h"
#include "engine/tokenizer.h"
#include "engine/xerr.h"

// Counts one more full expression being read inside another for as long as
// it lives; refuses to go deeper than parser::max_nesting, or deeper than the
// calling thread's stack allows (parser::stack_reserve must stay free for
// throwing and for the later walks of the tree), at the token where the
// expression too many would begin.
class nesting_guard {
public:
    nesting_guard(int& nesting, const token& at) : n(nesting) {
        if (n >= parser::max_nesting || stack_room() < parser::stack_reserve)
            throw xerr_parse("expression too deeply nested", at.start, at.length);
        ++n;
    }
    nesting_guard(const nesting_guard&) = delete;
    nesting_guard& operator=(const nesting_guard&) = delete;
    ~nesting_guard() { --n; }

private:
    int& n;
};

#pragma once
// What the parser's files share: text spans of tokens and nodes, building
// nodes from owned subtrees, and the guard of nesting depth.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/enode.h"
#include "engine/parser.h"
#include "engine/tokenizer.h"
#include "engine/xerr.h"

// Offsets one past the end of a token's or a node's text.
inline int end_of(const token& t) { return t.start + t.length; }
inline int end_of(const enode& n) { return n.start + n.length; }

// Hands a parsed subtree to a node link; the link owns it from here on.
inline enode_link link(std::unique_ptr<enode> n) { return enode_link(n.release()); }

// Builds node T over [start, end) from owned subtrees. The links exist before
// the node is allocated, so a failed allocation still frees the subtrees.
template <class T, class... Args>
std::unique_ptr<enode> make_node(int start, int end, Args&&... args) {
    return std::unique_ptr<enode>(new T(start, end, std::forward<Args>(args)...));
}

// The bytes of the calling thread's stack still free below the caller's
// frame; SIZE_MAX when the system does not tell where the stack ends.
size_t stack_room();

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

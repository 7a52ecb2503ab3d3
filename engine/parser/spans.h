#pragma once
#include <memory>
#include <utility>

#include "engine/enode.h"
#include "engine/tokenizer.h"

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

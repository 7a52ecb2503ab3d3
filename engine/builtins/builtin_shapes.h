#pragma once
#include <cstddef>
#include <utility>

#include "engine/builtin.h"

// Descriptors that build a node of a fixed class from the call's arguments,
// by the shape of the node's constructor.

// The arguments as one list: Node(start, end, args).
template <class Node>
class builtin_list : public builtin {
public:
    builtin_list(const std::string& name, int min, int max) : builtin(name, min, max) {}
    enode* create(enode_list& args, int start, int end) override { return new Node(start, end, std::move(args)); }
};

// Exactly N arguments, one link each: Node(start, end, arg0, ..., argN-1).
template <class Node, size_t N>
class builtin_fixed : public builtin {
public:
    explicit builtin_fixed(const std::string& name) : builtin(name, int(N), int(N)) {}
    enode* create(enode_list& args, int start, int end) override {
        return build(args, start, end, std::make_index_sequence<N>());
    }

private:
    template <size_t... I>
    static enode* build([[maybe_unused]] enode_list& args, int start, int end, std::index_sequence<I...>) {
        return new Node(start, end, std::move(args.at(I))...);
    }
};

#pragma once
#include "engine/builtin.h"

// Descriptors that build a node of a fixed class from the call's arguments,
// by the shape of the node's constructor.

// Any number of arguments: Node(start, end, args).
template <class Node>
class builtin_vararg : public builtin {
public:
    builtin_vararg(const std::string& name, int min, int max) : builtin(name, min, max) {}
    enode* create(enode_list& args, int start, int end) override { return new Node(start, end, std::move(args)); }
};

// Two arguments: Node(start, end, first, second).
template <class Node>
class builtin_binary : public builtin {
public:
    explicit builtin_binary(const std::string& name) : builtin(name, 2, 2) {}
    enode* create(enode_list& args, int start, int end) override {
        return new Node(start, end, std::move(args.at(0)), std::move(args.at(1)));
    }
};

// No arguments: Node(start, end).
template <class Node>
class builtin_nullary : public builtin {
public:
    explicit builtin_nullary(const std::string& name) : builtin(name, 0, 0) {}
    enode* create(enode_list&, int start, int end) override { return new Node(start, end); }
};

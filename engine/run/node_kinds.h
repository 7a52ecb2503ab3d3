#pragma once
// The node types that the interpreter's step lists take apart, told apart
// by exact type.
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/enode.h"
#include "run/interpreter_program.h"

namespace interp {

enum class node_kind : uint8_t { other, shared, constant, scalar, element, index, neg, not_, binary };

struct node_type {
    node_kind kind;
    code mm;  // a binary operator's code in its memory-memory form
};

// A typeid comparison costs a string comparison for every type a node is
// not, and a list asks several for each node. Here each type is classified
// by those comparisons the first time it is met and then known by the
// address of its type_info. One address always stands for one type; should
// one type have two type_info objects, each is classified alike.
class node_kinds {
public:
    node_type of(const enode& n) {
        const std::type_info* t = &typeid(n);
        if (t == last.type) return last.what;
        for (const known& k : seen)
            if (k.type == t) {
                last = k;
                return k.what;
            }
        last = known{t, classify(*t)};
        return last.what;
    }

private:
    struct known {
        const std::type_info* type;
        node_type what;
    };

    node_type classify(const std::type_info& t);

    std::vector<known> seen;  // a handful of types: a row beats a hash
    known last{nullptr, {node_kind::other, code::end}};  // the type asked last, asked most often next
};

}  // namespace interp

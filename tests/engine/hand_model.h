#pragma once
// A model built by hand for tests of the symbol table, the array layout and
// the nodes: the empty model plus symbols and equations added directly.
#include <memory>
#include <string>
#include <vector>

#include "engine/model.h"
#include "tests/support/engine/engine_helpers.h"

// One dimension of an array equation's left side.
struct dim_spec {
    double first;
    double last;
    bool range;
};
inline dim_spec at(double i) { return {i, i, false}; }
inline dim_spec span(double first, double last) { return {first, last, true}; }

inline std::unique_ptr<enode> number(double v) { return std::unique_ptr<enode>(new cnode(0, 1, v)); }

class hand_model {
public:
    hand_model() : m(compile("")) {}

    // A scalar converter defined by a constant.
    int scalar(const std::string& name, double value = 0, uint32_t flags = S_CONVERTER) {
        const int i = m->find_or_add(name, 0, 0);
        symbol& s = m->symbols[i];
        s.ndims = 0;
        s.flags = flags;
        s.value_eq.emplace_back();
        s.value_eq.back().expr = number(value);
        return i;
    }

    // An array converter with one equation (of constant 0) per list of
    // dimensions.
    int array(const std::string& name, const std::vector<std::vector<dim_spec>>& equations,
              uint32_t flags = S_CONVERTER) {
        const int i = m->find_or_add(name, 0, 0);
        symbol& s = m->symbols[i];
        s.flags = flags;
        for (const auto& dims : equations) {
            s.ndims = int(dims.size());
            eqn_elem q;
            q.expr = number(0);
            for (const dim_spec& d : dims) {
                index_range r;
                r.lower = number(d.first);
                if (d.range) r.upper = number(d.last);
                q.ranges.push_back(std::move(r));
            }
            s.value_eq.push_back(std::move(q));
        }
        return i;
    }

    // Offsets, the data block, and the layout of every array added.
    void finish() {
        m->assign_offsets();
        m->allocate_data();
        for (size_t i = 9; i < m->symbols.size(); ++i)
            if (m->symbols[i].ndims > 0) m->symbols[i].layout_array();
    }

    symbol& sym(const std::string& name) { return m->symbols[m->find(name)]; }
    array_record* rec(const std::string& name) { return m->array(sym(name)); }

    std::unique_ptr<model> m;
};

#pragma once
// A constant node that records when it is evaluated, for tests of the order
// in which nodes evaluate their arguments.
#include <vector>

#include "engine/enode.h"

class probe : public enode {
public:
    probe(double v, int id, std::vector<int>& log) : enode(0, 1), value(v), id(id), log(log) {}
    void resolve(model*, symbol_list*, stateful_list*, symbol*) override {}
    int deps(symbol_list&) override { return 0; }
    void symrefs(inode_list&) override {}
    double eval() override {
        log.push_back(id);
        return value;
    }

    double value;
    int id;
    std::vector<int>& log;
};

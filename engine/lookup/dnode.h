#pragma once
#include <string>

#include "engine/dataset.h"
#include "engine/enode.h"
#include "engine/interpolate.h"

// A dataset reference #name(x): the owner's vector dataset, fetched again
// through the model's ModelClient at every reset (every fresh run start and
// flow calculation), so the owner's latest data is used. Whatever the client
// throws reaches the caller of the run unchanged.
class dnode : public f1node, public fpnode {
public:
    dnode(int start, int end, const std::string& name, enode_link arg);
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    double eval() override;
    void gencode(codegen& cg) override;
    void reset(int count) override;

    std::string name;  // with its leading '#'
    ModelClient* client;
    XYInterpolate interp;
};

// A matrix dataset reference #name(x, y), bilinear in the owner's grid.
class d2node : public f2node, public fpnode {
public:
    d2node(int start, int end, const std::string& name, enode_link x, enode_link y);
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    double eval() override;
    void gencode(codegen& cg) override;
    void reset(int count) override;

    std::string name;
    ModelClient* client;
    XYZInterpolate interp;
};

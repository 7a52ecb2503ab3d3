// The lookup nodes: dataset references #name(x) and #name(x, y), and GRAPH
// tables.
#include "lookup/dnode.h"

#include "lookup/gnode.h"

#include "engine/model.h"

namespace {

// Datasets come from the model's owner, so they need a model and a place
// that is reset at run start.
ModelClient* register_dataset(const enode& node, fpnode* self, model* m, stateful_list* stateful) {
    if (!m || !stateful) node.error("builtin cannot be used in this context");
    stateful->push_back(self);
    return m->client;
}

}  // namespace

dnode::dnode(int start, int end, const std::string& n, enode_link a)
    : f1node(start, end, std::move(a)), name(n), client(nullptr) {}

void dnode::resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) {
    arg->resolve(m, deps, stateful, defined);
    client = register_dataset(*this, this, m, stateful);
}

// Without a model there is no owner to ask for the dataset.
double dnode::eval() {
    if (!client) error("builtin cannot be used in this context");
    return interp(arg->eval());
}

void dnode::reset(int) {
    if (!client) error("builtin cannot be used in this context");
    interp.attach(client->get_vector(name));
}

d2node::d2node(int start, int end, const std::string& n, enode_link x, enode_link y)
    : f2node(start, end, std::move(x), std::move(y)), name(n), client(nullptr) {}

void d2node::resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) {
    f2node::resolve(m, deps, stateful, defined);
    client = register_dataset(*this, this, m, stateful);
}

double d2node::eval() {
    if (!client) error("builtin cannot be used in this context");
    const double y = second->eval();
    const double x = first->eval();
    return interp(x, y);
}

void d2node::reset(int) {
    if (!client) error("builtin cannot be used in this context");
    interp.attach(client->get_matrix(name));
}

gnode::gnode(int start, int end, enode_link a, points p)
    : f1node(start, end, std::move(a)), interp(RCPtr<XYDataset>(new gdata(std::move(p)))) {}

void gnode::resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) {
    arg->resolve(m, deps, stateful, defined);
    if (!stateful) error("builtin cannot be used in this context");
    stateful->push_back(this);
}

double gnode::eval() { return interp(arg->eval()); }

void gnode::reset(int) { interp.reset(); }

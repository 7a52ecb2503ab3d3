#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/cstring.h"
#include "engine/model.h"
#include "engine/numerics.h"
#include "engine/symbol.h"
#include "engine/xerr.h"

namespace {

// Whether the model's symbol at index i has the name: then a lookup of the
// name finds i, the table holding each symbol under its name and no two
// names alike. A reference is nearly always written as its symbol was
// defined, which one memcmp tells.
bool named_at(const model& m, int i, const std::string& name) {
    if (i < 0 || size_t(i) >= m.symbols.size()) return false;
    const std::string& own = m.symbols[size_t(i)].name;
    if (own.size() != name.size()) return false;
    return std::memcmp(own.data(), name.data(), name.size()) == 0 || cstring::equal()(own, name);
}

}  // namespace

void inode::bind(model* m) {
    if (!m) error("symbol cannot be used in this context");
    int i = index;
    if (name.empty()) {
        if (i < 0 || i >= int(m->symbols.size())) throw xerr("internal symbol resolution error");
    } else if (!named_at(*m, i, name)) {
        i = m->find(name);
        if (i < 0) error("symbol not found");
        index = i;  // a second binding takes it at once
    }
    sym = &m->symbols[size_t(i)];
}

void inode::symrefs(inode_list& out) {
    if (!name.empty() && !model::is_system_name(name)) out.push_back(this);
}

void inode::error(const std::string& msg) const { enode::error(name + ": " + msg); }

void isnode::resolve(model* m, symbol_list* deps, stateful_list*, symbol*) {
    bind(m);
    if (sym->ndims > 0) error("must use indexing with array variable");
    if (deps) deps->push_back(sym);
}

int isnode::deps(symbol_list& out) {
    out.push_back(sym);
    return 0;
}

// Out of line, so that the common path of eval() needs no stack frame.
__attribute__((noinline)) void isnode::find_record() {
    if (!sym) error("symbol not resolved");
    record_block = sym->owner->data;
    record = sym->owner->scalar(*sym);
    reads_next = sym->trial_reads_next();
}

double isnode::eval() {
    if (!record || sym->owner->data != record_block) find_record();
    return sym->owner->trial && reads_next ? record->next : record->value;
}

void ixnode::resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) {
    bind(m);
    // A symbol without any dimension yet has no defining equation, which
    // ordering reports at the symbol itself.
    const int nd = sym->ndims;
    if (nd >= 0 && nd != int(indexes.size())) {
        if (nd == 0) error("cannot use indexing with scalar variable");
        error("array variable requires " + std::to_string(nd) + "-dimensional indexing");
    }
    if (deps && sym != defined) deps->push_back(sym);
    for (enode_link& ix : indexes) ix->resolve(m, deps, stateful, defined);
}

int ixnode::deps(symbol_list& out) {
    out.push_back(sym);
    int r = 0;
    for (enode_link& ix : indexes) r |= ix->deps(out);
    return r;
}

void ixnode::symrefs(inode_list& out) {
    inode::symrefs(out);
    for (enode_link& ix : indexes) ix->symrefs(out);
}

double ixnode::eval() {
    if (!sym) error("symbol not resolved");
    // Negative element numbers compare as huge unsigned ones: out of range.
    const uint64_t e = uint64_t(sym->element_offset(indexes));
    if (e >= uint64_t(sym->total_nel())) return NaN();
    return sym->value_ptr()[e];
}

void ivnode::resolve(model*, symbol_list*, stateful_list*, symbol*) { error("array expression not permitted"); }

int ivnode::deps(symbol_list& out) {
    out.push_back(sym);
    return 0;
}

symbol* ivnode::resolve_array(model* m, symbol_list* deps) {
    bind(m);
    if (sym->ndims == 0) error("cannot use scalar variable as an array");
    if (deps) deps->push_back(sym);
    return sym;
}

double ivnode::eval() {
    error("can't evaluate ivnode");
    return 0.0;  // error() does not return
}

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "engine/cstring.h"
#include "engine/model.h"
#include "engine/numerics.h"
#include "engine/symbol.h"
#include "engine/xerr.h"
#include "base/node_arena.h"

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

// Whether the reference may read its name from the guessed symbol: the
// symbol bears it byte for byte (so that messages print it as written), is
// not one of the system's, which a statement may rename, and the name is
// no system name, which symrefs() leaves out by name.
bool borrows_name(const inode::written_name& n) {
    if (!n.symbols || n.guess < model::FIRST_USER_SYMBOL || size_t(n.guess) >= n.symbols->size()) return false;
    const std::string& own = (*n.symbols)[size_t(n.guess)].name;
    if (own.empty() || own.size() != n.text.size() || std::memcmp(own.data(), n.text.data(), own.size()) != 0) return false;
    // Every system name ends in a letter: a numbered name, the commonest
    // kind in a large model, needs no comparison with them.
    const char last = own.back();
    return (last >= '0' && last <= '9') || !model::is_system_name(own);
}

// The symbols a reference reads its name from (see inode::written).
const std::vector<symbol>* lender(uintptr_t written) {
    return reinterpret_cast<const std::vector<symbol>*>(written & ~uintptr_t(1));
}

}  // namespace

inode::inode(int start, int end, const written_name& n) : enode(start, end), sym(nullptr), written(0), index(n.guess) {
    if (borrows_name(n)) {
        written = reinterpret_cast<uintptr_t>(n.symbols) | 1;
    } else if (!n.text.empty()) {
        // The copy lives where the node does: in the model's arena while
        // one is being constructed.
        void* room = node_arena::take(sizeof(std::string));
        try {
            written = reinterpret_cast<uintptr_t>(new (room) std::string(n.text));
        } catch (...) {
            node_arena::give(room, sizeof(std::string));
            throw;
        }
    }
}

inode::~inode() {
    if (written == 0 || named_by_symbol()) return;
    std::string* own = reinterpret_cast<std::string*>(written);
    own->~basic_string();
    node_arena::give(own, sizeof(std::string));
}

const std::string& inode::name() const {
    static const std::string none;
    if (named_by_symbol()) return (*lender(written))[size_t(index)].name;
    return written ? *reinterpret_cast<const std::string*>(written) : none;
}

void inode::bind(model* m) {
    if (!m) error("symbol cannot be used in this context");
    int i = index;
    if (named_by_symbol() && lender(written) == &m->symbols) {
        // The symbol the name was read from: a lookup would find it.
    } else if (written == 0) {
        if (i < 0 || i >= int(m->symbols.size())) throw xerr("internal symbol resolution error");
    } else if (!named_at(*m, i, name())) {
        i = m->find(name());
        if (i < 0) error("symbol not found");
        index = i;  // a second binding takes it at once
    }
    sym = &m->symbols[size_t(i)];
}

void inode::symrefs(inode_list& out) {
    // A name read from its symbol was checked to be no system name.
    if (named_by_symbol() || (written != 0 && !model::is_system_name(name()))) out.push_back(this);
}

void inode::error(const std::string& msg) const { enode::error(name() + ": " + msg); }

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

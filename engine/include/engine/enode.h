#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/export.h"

class model;
class symbol;
struct scalar_record;
class codegen;
struct intop;
class enode;
class inode;
class fpnode;
class fpanode;
class fnode_cond;

typedef std::vector<symbol*> symbol_list;
typedef std::vector<fpnode*> stateful_list;
typedef std::vector<inode*> inode_list;

// A link to a child node that may or may not own it. Moving a link hands the
// ownership on and leaves the old link pointing at the child without owning
// it, which is how one child is shared by two argument lists.
class ENGINE_API enode_link {
public:
    enode_link() : bits(0) {}
    explicit enode_link(enode* n) : bits(reinterpret_cast<uintptr_t>(n) | (n ? OWNS : 0)) {}
    enode_link(enode_link&& o) noexcept : bits(o.bits) { o.bits &= ~OWNS; }
    enode_link& operator=(enode_link&& o) noexcept;
    enode_link(const enode_link&) = delete;
    enode_link& operator=(const enode_link&) = delete;
    ~enode_link();

    // A second, non-owning reference to the same child.
    enode_link share() const {
        enode_link l;
        l.bits = bits & ~OWNS;
        return l;
    }
    enode* operator->() const { return get(); }
    enode* get() const { return reinterpret_cast<enode*>(bits & ~OWNS); }
    bool owns() const { return (bits & OWNS) != 0; }
    // The child, handed to the caller when the link owns it (the link
    // still points at it, as a shared one); null when it does not.
    enode* release() {
        if (!owns()) return nullptr;
        bits &= ~OWNS;
        return get();
    }

private:
    // The child's address with its lowest bit set while the link owns it
    // (nodes are at least 8-byte aligned): one word a link, where a large
    // model holds millions of them.
    static const uintptr_t OWNS = 1;
    uintptr_t bits;
};

typedef std::vector<enode_link> enode_list;

// One node of an expression tree. Built by the parser, bound to its model
// once by resolve(), then evaluated by the interpreter or compiled.
class ENGINE_API enode {
public:
    enode(int start_, int end_) : start(start_), length(end_ - start_) {}
    enode(const enode&) = delete;
    enode& operator=(const enode&) = delete;
    virtual ~enode();

    // A node built while a model is being constructed lives in that model's
    // arena and is freed with the model; any other on the heap.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    // Binds symbol references and stateful nodes to the model. `deps`
    // collects the symbols the expression reads (may be null), `stateful`
    // the stateful nodes of the equation (null where none are allowed),
    // `defined` is the symbol an array equation defines.
    virtual void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) = 0;
    // Appends the symbols read; nonzero when the value can change by itself
    // between evaluations.
    virtual int deps(symbol_list& out) = 0;
    // Appends the named symbol references.
    virtual void symrefs(inode_list& out) = 0;
    // The array symbol a whole-array argument denotes.
    virtual symbol* resolve_array(model* m, symbol_list* deps);
    virtual fnode_cond* is_cond();
    virtual double eval() = 0;
    // Emits code that leaves the value on the floating-point stack.
    virtual void gencode(codegen& cg);
    // Emits integer code for an array index; false when the subtree cannot
    // be computed in integers.
    virtual bool gencode_index(codegen& cg, intop& out);
    // Raises msg at the node's text (xerr_parse), or as a plain xerr when
    // the node stands for no text (start < 0).
    [[noreturn]] virtual void error(const std::string& msg) const;

    int start;
    int length;
};

// Base of function-like nodes.
class ENGINE_API fnode : public enode {
public:
    using enode::enode;
};

class ENGINE_API f1node : public fnode {
public:
    f1node(int start, int end, enode_link a) : fnode(start, end), arg(std::move(a)) {}
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    int deps(symbol_list& out) override;
    void symrefs(inode_list& out) override;

    enode_link arg;
};

class ENGINE_API f2node : public fnode {
public:
    f2node(int start, int end, enode_link a, enode_link b)
        : fnode(start, end), first(std::move(a)), second(std::move(b)) {}
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    int deps(symbol_list& out) override;
    void symrefs(inode_list& out) override;

    enode_link first;
    enode_link second;
};

class ENGINE_API f3node : public fnode {
public:
    f3node(int start, int end, enode_link a, enode_link b, enode_link c)
        : fnode(start, end), first(std::move(a)), second(std::move(b)), third(std::move(c)) {}
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    int deps(symbol_list& out) override;
    void symrefs(inode_list& out) override;

    enode_link first;
    enode_link second;
    enode_link third;
};

class ENGINE_API fvnode : public fnode {
public:
    fvnode(int start, int end, enode_list a) : fnode(start, end), args(std::move(a)) {}
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    int deps(symbol_list& out) override;
    void symrefs(inode_list& out) override;

    enode_list args;
};

// A constant.
class ENGINE_API cnode : public enode {
public:
    cnode(int start, int end, double v) : enode(start, end), value(v) {}
    void resolve(model*, symbol_list*, stateful_list*, symbol*) override {}
    int deps(symbol_list&) override { return 0; }
    void symrefs(inode_list&) override {}
    double eval() override { return value; }
    void gencode(codegen& cg) override;
    bool gencode_index(codegen& cg, intop& out) override;

    double value;
};

// A reference to a symbol, by name or (with an empty name) by index.
class ENGINE_API inode : public enode {
public:
    // The name as written and, while a model reads its text, the symbols
    // read so far with a guess of the one named.
    struct written_name {
        const std::string& text;
        const std::vector<symbol>* symbols = nullptr;
        int guess = -1;
    };
    inode(int start, int end, const std::string& n) : inode(start, end, written_name{n}) {}
    // Keeps no copy of a name that the guessed symbol bears exactly and
    // that no renaming can take from it (a large model holds millions of
    // references, nearly all to symbols defined before them).
    inode(int start, int end, const written_name& n);
    inode(int start, int end, int idx) : enode(start, end), sym(nullptr), written(0), index(idx) {}
    ~inode() override;
    void symrefs(inode_list& out) override;
    // Prefixes the message with the reference's name and ": ".
    [[noreturn]] void error(const std::string& msg) const override;
    // The name as written; empty for a reference by index.
    const std::string& name() const;

    symbol* sym;

private:
    // Where the name is: 0 for none; the address of the reference's own
    // copy; or, with the low bit set, the address of the symbols whose
    // symbol at `index` bears it (symbols are only appended, and only
    // the system's, never taken here, are renamed). Before `index`, which
    // leaves room at the end for a derived class's first member.
    uintptr_t written;
    bool named_by_symbol() const { return written & 1; }

public:
    // With an empty name the symbol's index; with a name a guess of it
    // (-1: none), taken when the symbol there has that name.
    int index;

protected:
    // Finds the named symbol in the model (or takes it by index) and stores
    // it.
    void bind(model* m);
};

// A reference to a scalar symbol.
class ENGINE_API isnode : public inode {
public:
    using inode::inode;
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    int deps(symbol_list& out) override;
    double eval() override;
    void gencode(codegen& cg) override;

private:
    // The symbol's record in the data block it was last read from, so that
    // evaluation reads it without asking the symbol each time.
    void find_record();
    // First, so that it takes the room the reference's index leaves at the
    // end of its base (a large model holds millions of these nodes).
    bool reads_next = false;  // a trial evaluation reads the `next` value
    const char* record_block = nullptr;
    const scalar_record* record = nullptr;
};

// A reference to one element of an array symbol.
class ENGINE_API ixnode : public inode {
public:
    ixnode(int start, int end, const std::string& n, enode_list idx)
        : inode(start, end, n), indexes(std::move(idx)) {}
    ixnode(int start, int end, const written_name& n, enode_list idx)
        : inode(start, end, n), indexes(std::move(idx)) {}
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    int deps(symbol_list& out) override;
    void symrefs(inode_list& out) override;
    double eval() override;
    void gencode(codegen& cg) override;

    enode_list indexes;
};

// A reference to a whole array: only an array argument of a function.
class ENGINE_API ivnode : public inode {
public:
    using inode::inode;
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    int deps(symbol_list& out) override;
    symbol* resolve_array(model* m, symbol_list* deps) override;
    double eval() override;
    void gencode(codegen& cg) override;
};

// The loop index i, j or k (dimension 0, 1, 2) of an array equation.
class ENGINE_API fnode_index : public fnode {
public:
    fnode_index(int start, int end, int dim) : fnode(start, end), mdl(nullptr), dimension(dim) {}
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    int deps(symbol_list&) override { return 0; }
    void symrefs(inode_list&) override {}
    double eval() override;
    void gencode(codegen& cg) override;
    bool gencode_index(codegen& cg, intop& out) override;

    model* mdl;
    int dimension;
};

// Takes the place of a stock builtin call (conveyor, oven, queue) whose
// parts the model takes over when the equation is added.
class ENGINE_API fnode_placeholder : public fnode {
public:
    using fnode::fnode;
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    int deps(symbol_list&) override { return 0; }
    void symrefs(inode_list&) override {}
    double eval() override { return 0.0; }
    void gencode(codegen&) override {}
};

// Interface of nodes with per-run state.
class ENGINE_API fpnode {
public:
    virtual ~fpnode() {}
    // Reallocates the state for `count` elements (fresh run start).
    virtual void reset(int count) = 0;
    // Compiled form of reset: `count_where` is negative for a scalar
    // equation, else tells where the routine finds the element count.
    virtual void gencode_reset(codegen& cg, int count_where);
    // The node as a stateful node with start and update steps, or null
    // (a lookup table or dataset has state but no steps). Cheaper than a
    // dynamic_cast where every accepted step asks.
    virtual fpanode* as_stepped() { return nullptr; }
};

// A stateful node: arguments evaluated at run start (init) and at every
// accepted step (update), one state block per element of its equation.
// Every state block begins with the node's current value.
class ENGINE_API fpanode : public fnode, public fpnode {
public:
    typedef void (*init_fn0)(void*);
    typedef void (*init_fn1)(void*, double);
    typedef void (*init_fn2)(void*, double, double);
    typedef void (*init_fn3)(void*, double, double, double);
    typedef void (*update_fn0)(void*);
    typedef void (*update_fn1)(void*, double);
    typedef void (*update_fn2)(void*, double, double);
    typedef void (*update_fn3)(void*, double, double, double);
    typedef void (*update_fn4)(void*, double, double, double, double);
    typedef void (*update_fna)(void*, int, double*);
    typedef void (*destroy_fn_t)(void*);
    typedef void (*any_fn)();

    // The first `n` arguments are update arguments, the rest init
    // arguments; a negative `n` makes all of them update arguments passed
    // as an array.
    fpanode(int start, int end, enode_list args, int n, int state_size,
            any_fn init, any_fn update, destroy_fn_t destroy);
    // No arguments, a state of its own.
    fpanode(int start, int end, int state_size);
    // No arguments, sharing the partner's state blocks.
    fpanode(int start, int end, fpanode* partner);
    ~fpanode() override;

    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    int deps(symbol_list& out) override;
    void symrefs(inode_list& out) override;
    double eval() override;
    void gencode(codegen& cg) override;
    void reset(int count) override;
    fpanode* as_stepped() override { return this; }

    // Run start for the current element: init function, then update.
    virtual void start_element();
    virtual void update();
    // Compiled forms of start_element() and update().
    virtual void gencode_start(codegen& cg);
    virtual void gencode_update(codegen& cg);

    // The current element's state block.
    char* block() const;

    enode_list init_args;
    enode_list update_args;
    any_fn init_fn;
    any_fn update_fn;
    destroy_fn_t destroy_fn;
    int state_size;
    fpanode* partner;
    char* state;
    int count;
    model* mdl;
    bool array_form;

private:
    // The array-form update arguments' values, sized when the node is bound
    // so that an update allocates nothing.
    std::vector<double> update_values;
};

// A stateful node bound to a stock (conveyor, oven, queue) named by its
// first update argument.
class ENGINE_API fpbnode : public fpanode {
public:
    typedef double (*stock_fn_t)(void* stock_state, double a, double b);

    using fpanode::fpanode;
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    void update() override;
    void gencode_update(codegen& cg) override;
    // The operation for the stock's kind; refuses a stock of the wrong kind
    // through the argument node's error().
    virtual stock_fn_t stock_function(fpanode* stock_node, enode* arg) = 0;

    symbol* stock = nullptr;
    fpanode* stock_node = nullptr;
    enode_list* stock_indexes = nullptr;
    stock_fn_t stock_fn = nullptr;
};

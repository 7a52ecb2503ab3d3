// Variable identifiers: the plottable quantities that graph pages, tables,
// runs and tools refer to (a model symbol, a parameter, the element index of
// arrays, an imported dataset), the holders pages keep them in, and their
// records in the model file; with the look-up of a variable by name that the
// settings reader and the identifier records share.
#pragma once

#include <memory>
#include <string>

class CQuorvelDoc;
class DatasetManager;
class ItemReader;
class ItemWriter;
class DatID;
class IdxID;
class PrmID;
class SymID;
class symbol;

// The common interface. Owners hold identifiers by their base and delete
// them through it.
class VarID {
public:
    virtual ~VarID() = default;

    // A new heap copy; the caller owns it.
    virtual VarID* clone() const = 0;
    // The display text.
    virtual std::string text() const = 0;
    virtual bool equals(const VarID& other) const = 0;
    // Each kind answers its own query with itself, the others with null.
    virtual const SymID* asSymID() const { return nullptr; }
    virtual const PrmID* asPrmID() const { return nullptr; }
    virtual const IdxID* asIdxID() const { return nullptr; }
    virtual const DatID* asDatID() const { return nullptr; }
};

// A model symbol's values (kind -1), or one of its parametric outputs
// (kinds 0 to 7: init, final, min, max, mean, std, freq, ampl).
class SymID : public VarID {
public:
    enum { kPlain = -1, kKindCount = 8 };

    SymID(symbol* sym, int kind = kPlain) : sym(sym), kind(kind) {}
    VarID* clone() const override { return new SymID(*this); }
    // Text(-1).
    std::string text() const override;
    // The same symbol, and equal kinds or either kind plain.
    bool equals(const VarID& other) const override;
    const SymID* asSymID() const override { return this; }

    // The name, "(kind)" unless plain, and for an array "[...]" with the
    // indices of element e (row-major, from each dimension's first index),
    // or "[]" for e = -1: element 5 of a 3 x 4 array from 1 is "a[2,2]".
    std::string Text(int e) const;
    // The name of an output kind, "init" to "ampl".
    static const char* KindName(int kind);

    symbol* sym;  // not owned
    int kind;
};

// A model parameter as the x variable of a parameter plot.
class PrmID : public VarID {
public:
    explicit PrmID(symbol* sym) : sym(sym) {}
    VarID* clone() const override { return new PrmID(*this); }
    // The parameter's display name ("INIT " in front of an initial value).
    std::string text() const override;
    bool equals(const VarID& other) const override;
    const PrmID* asPrmID() const override { return this; }

    symbol* sym;  // not owned
};

// The element index of array variables (the x variable of an element plot).
class IdxID : public VarID {
public:
    VarID* clone() const override { return new IdxID; }
    // "[i]".
    std::string text() const override;
    bool equals(const VarID& other) const override { return other.asIdxID() != nullptr; }
    const IdxID* asIdxID() const override { return this; }
};

// A dataset of a document's manager.
class DatID : public VarID {
public:
    DatID(const DatasetManager* manager, int id) : manager(manager), id(id) {}
    VarID* clone() const override { return new DatID(*this); }
    // The dataset's name, '#' included; throws std::runtime_error "invalid
    // dataset id" once the dataset is removed.
    std::string text() const override;
    // The same id; the managers are not compared.
    bool equals(const VarID& other) const override;
    const DatID* asDatID() const override { return this; }

    const DatasetManager* manager;  // not owned
    int id;
};

// The owner of one identifier (or none); copies clone it.
class XVarID {
public:
    XVarID() = default;
    explicit XVarID(std::unique_ptr<VarID> var) : var_(std::move(var)) {}
    XVarID(const XVarID& other) : var_(other.var_ ? other.var_->clone() : nullptr) {}
    XVarID(XVarID&&) noexcept = default;
    XVarID& operator=(const XVarID& other);
    XVarID& operator=(XVarID&&) noexcept = default;
    ~XVarID() = default;

    VarID* get() const { return var_.get(); }
    // Deletes the identifier held before.
    void reset(std::unique_ptr<VarID> var) { var_ = std::move(var); }
    // The identifier's text; empty for none.
    std::string text() const { return var_ ? var_->text() : std::string(); }

private:
    std::unique_ptr<VarID> var_;
};

// One Y variable of a graph page: the identifier, whether it is shown and
// whether it is on the right Y axis.
class YVarID : public XVarID {
public:
    YVarID() = default;
    YVarID(std::unique_ptr<VarID> var, bool shown, bool rightAxis)
        : XVarID(std::move(var)), shown(shown), rightAxis(rightAxis) {}

    bool shown = false;
    bool rightAxis = false;
};

// The symbol of that name in the document's compiled model when it is a
// displayed variable (flags S_VARIABLE and S_DISPLAY) and, unless arrays
// are allowed, a scalar; otherwise (and without a model) null.
symbol* FindSymbolByName(const CQuorvelDoc& doc, const std::string& name, bool arraysAllowed);

// The identifier's items in an opened record: 0 the symbol's or dataset's
// name, 1 a symbol's output kind (not for a plain one) or -1 for the element
// index; nothing for a parameter, for a dataset no longer in its manager or
// for no identifier.
void WriteVarIDItems(ItemWriter& record, const VarID* var);
// A new identifier from such a record, or null: without a name, item 1
// below 0 gives the element index; a '#' name a dataset the document's
// manager knows; any other name a variable FindSymbolByName finds with
// arrays allowed, with the kind of item 1 (plain when absent; a kind outside
// the output kinds reads as null).
std::unique_ptr<VarID> ReadVarID(const ItemReader& record, const CQuorvelDoc& doc);

// A graph page's X variable as the nested record id of parent.
void WriteXVarRecord(ItemWriter& parent, int id, const XVarID& var);
// A Y entry as the nested record id of parent: the identifier's items, then
// bool 2 shown and bool 3 right axis.
void WriteYVarRecord(ItemWriter& parent, int id, const YVarID& entry);
// The identifier of nested record id, or null (also for an absent record).
std::unique_ptr<VarID> ReadXVarRecord(const ItemReader& parent, int id, const CQuorvelDoc& doc);
// The entry gets its identifier (or none) and its two flags (false when
// absent).
void ReadYVarRecord(YVarID& entry, const ItemReader& parent, int id, const CQuorvelDoc& doc);

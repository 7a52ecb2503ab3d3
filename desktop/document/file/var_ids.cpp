// Variable identifiers: their texts and comparisons, the variable look-up
// by name, and the identifier, X-variable and Y-entry records.
#include "desktop/document/file/var_ids.h"

#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/datasets/dataset_manager.h"
#include "desktop/document/file/item_stream.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"
#include "engine/symbol.h"

namespace {

// Indexed by the kind number, which is also what WriteVarIDItems stores, so the order here has to
// agree with the kinds of SymID.
const char* const kKindNames[SymID::kKindCount] = {"init", "final", "min", "max", "mean", "std", "freq", "ampl"};

// Items of an identifier record and of a Y entry.
constexpr int kName = 0;
// Beside a name this item holds the kind; without a name, a negative value marks the element-index
// variable.
constexpr int kKindOrIndex = 1;
constexpr int kShown = 2;
constexpr int kRightAxis = 3;
// Item 1 of the element-index variable.
constexpr int kIndexMarker = -1;

// The indices of element e of an array symbol, dimension 0 first, each
// counted from its dimension's first index.
std::string ElementIndices(const symbol& s, int e) {
    // The last dimension varies fastest, so indices are split off from the back and put in front
    // of the text. For a 2 by 3 array with first indices 1, element 4 gives 1 + 4 % 3 = 2 for
    // dimension 1, leaves e = 1, and becomes "2,2".
    std::string dims;
    for (int d = s.ndims - 1; d >= 1; --d) {
        const int nel = s.get_nel(d);
        // An empty dimension is left out, which also avoids dividing by zero.
        if (nel < 1) continue;
        dims = "," + std::to_string(s.get_idx(d) + e % nel) + dims;
        e /= nel;
    }
    return std::to_string(s.get_idx(0) + e) + dims;
}

}  // namespace

// --- identifiers

std::string SymID::Text(int e) const {
    std::string text = sym->name;
    if (kind != kPlain) text += std::string("(") + KindName(kind) + ")";
    // A negative e names the whole array, with empty brackets.
    if (sym->ndims > 0) text += "[" + (e >= 0 ? ElementIndices(*sym, e) : std::string()) + "]";
    return text;
}

const char* SymID::KindName(int kind) { return kind >= 0 && kind < kKindCount ? kKindNames[kind] : "?"; }

std::string SymID::text() const { return Text(-1); }

bool SymID::equals(const VarID& other) const {
    const SymID* o = other.asSymID();
    // A plain identifier matches every kind of its symbol, so equality does not carry over: x(min)
    // and x(max) both equal x but not each other.
    return o && o->sym == sym && (o->kind == kind || o->kind == kPlain || kind == kPlain);
}

std::string PrmID::text() const { return SymbolDisplayName(*sym); }

bool PrmID::equals(const VarID& other) const {
    const PrmID* o = other.asPrmID();
    return o && o->sym == sym;
}

std::string IdxID::text() const { return "[i]"; }

std::string DatID::text() const { return manager->name(id); }

bool DatID::equals(const VarID& other) const {
    const DatID* o = other.asDatID();
    return o && o->id == id;
}

XVarID& XVarID::operator=(const XVarID& other) {
    // Each XVarID owns its identifier, so assignment clones it; an empty source empties this one.
    if (this != &other) var_.reset(other.var_ ? other.var_->clone() : nullptr);
    return *this;
}

// --- look-up by name

symbol* FindSymbolByName(const CQuorvelDoc& doc, const std::string& name, bool arraysAllowed) {
    if (!doc.model) return nullptr;
    const int index = doc.model->find(name);
    if (index < 0) return nullptr;
    symbol& s = doc.model->symbols[index];
    const uint32_t wanted = S_VARIABLE | S_DISPLAY;
    // Both flags must be set, not just one of them.
    if ((s.flags & wanted) != wanted) return nullptr;
    if (!arraysAllowed && s.ndims > 0) return nullptr;
    // The pointer leads into the model's own symbols and must not outlive them.
    return &s;
}

// --- records

void WriteVarIDItems(ItemWriter& record, const VarID* var) {
    if (!var) return;
    if (const SymID* s = var->asSymID()) {
        record.PutString(kName, s->sym->name);
        // The plain kind is left out, since ReadVarID assumes it when the item is missing.
        if (s->kind != SymID::kPlain) record.PutInt(kKindOrIndex, s->kind);
    } else if (const DatID* d = var->asDatID()) {
        // A dataset removed meanwhile is written as no identifier.
        if (d->manager->isValid(d->id)) record.PutString(kName, d->text());
    } else if (var->asIdxID()) {
        record.PutInt(kKindOrIndex, kIndexMarker);
    }
}

std::unique_ptr<VarID> ReadVarID(const ItemReader& record, const CQuorvelDoc& doc) {
    const std::string name = record.GetString(kName);
    if (name.empty()) {
        // Without a name, only a negative item 1 gives an identifier; anything else reads as none.
        if (record.GetInt(kKindOrIndex, 0) < 0) return std::make_unique<IdxID>();
        return nullptr;
    }
    // A leading # sends the name to the datasets, so it is never looked up among the model's
    // symbols.
    if (name[0] == '#') {
        const int id = doc.datasets.find(name);
        if (id < 0) return nullptr;
        return std::make_unique<DatID>(&doc.datasets, id);
    }
    symbol* s = FindSymbolByName(doc, name, true);
    const int kind = record.GetInt(kKindOrIndex, SymID::kPlain);
    // A name the model no longer offers, or a kind out of range, gives no identifier rather than
    // an error.
    if (!s || kind < SymID::kPlain || kind >= SymID::kKindCount) return nullptr;
    return std::make_unique<SymID>(s, kind);
}

void WriteXVarRecord(ItemWriter& parent, int id, const XVarID& var) {
    ItemWriter record(parent, id);
    WriteVarIDItems(record, var.get());
    record.Close();
}

void WriteYVarRecord(ItemWriter& parent, int id, const YVarID& entry) {
    ItemWriter record(parent, id);
    WriteVarIDItems(record, entry.get());
    // The flags are written even when the entry has no identifier.
    record.PutBool(kShown, entry.shown);
    record.PutBool(kRightAxis, entry.rightAxis);
    record.Close();
}

std::unique_ptr<VarID> ReadXVarRecord(const ItemReader& parent, int id, const CQuorvelDoc& doc) {
    return ReadVarID(ItemReader(parent, id), doc);
}

void ReadYVarRecord(YVarID& entry, const ItemReader& parent, int id, const CQuorvelDoc& doc) {
    const ItemReader record(parent, id);
    // Replaces the old identifier even when nothing could be read; the flags are taken from the
    // record all the same.
    entry.reset(ReadVarID(record, doc));
    entry.shown = record.GetBool(kShown, false);
    entry.rightAxis = record.GetBool(kRightAxis, false);
}

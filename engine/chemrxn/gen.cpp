// The reaction set (gen): reactions by number, the substances they make, and
// the model text generated from them.
#include "chemrxn/gen.h"

#include <cstdlib>
#include <string>

#include "chemrxn/reaction.h"
#include "engine/chemrxn.h"

namespace chemrxn {

// The number and both sides are checked before anything is stored, so a refused reaction leaves
// the set as it was. The side_of calls are there only for the error they throw.
void gen::add(const rxn& r) {
    if (exists(r.number)) throw reaction_error(r.number, "already exists");
    side_of(r, r.left);
    side_of(r, r.right);
    reaction_map.emplace(r.number, r);
    modified = true;
}

bool gen::exists(int number) const { return reaction_map.count(number) != 0; }

// The lookup behind get and remove; it throws for an unknown number, so the iterator it returns
// can be dereferenced or erased.
std::map<int, rxn>::iterator gen::find_reaction(int number) {
    auto it = reaction_map.find(number);
    if (it == reaction_map.end()) throw reaction_error(number, "not found");
    return it;
}

// Change the sides before the substances are next read: that read clears the flag, and a later
// change through the same reference does not set it again.
rxn& gen::get(int number) {
    rxn& r = find_reaction(number)->second;
    // The caller may change the sides through the reference: derive the
    // substances afresh before they are next read.
    modified = true;
    return r;
}

void gen::remove(int number) {
    reaction_map.erase(find_reaction(number));
    modified = true;
}

// The map is ordered by number, so the last key is the greatest: reactions 2 and 7 give 8, and
// gaps are not refilled.
int gen::nextId() const { return reaction_map.empty() ? 1 : reaction_map.rbegin()->first + 1; }

// Adds one side's coefficients to the net count per reaction. A substance with 2 on the left and 1
// on the right ends at -2 + 1 = -1; a net of 0 keeps its entry, so the substance still counts as
// used.
void gen::count_side(const side& s, int number, int sign) {
    for (const term& t : s) {
        // A new entry keeps the spelling of its first occurrence.
        substance& sub = substance_map[t.name];
        sub.stoich[number] += sign * static_cast<long long>(t.coef);
    }
}

void gen::refresh() {
    if (!modified) return;
    // Only the counts are cleared, not the entries, so initial values survive the recount.
    for (auto& entry : substance_map) entry.second.stoich.clear();
    for (const auto& entry : reaction_map) {
        const rxn& r = entry.second;
        count_side(side_of(r, r.left), entry.first, -1);
        count_side(side_of(r, r.right), entry.first, +1);
    }
    // A substance that no reaction mentions any more loses its initial value.
    for (auto it = substance_map.begin(); it != substance_map.end();) {
        if (it->second.stoich.empty())
            it = substance_map.erase(it);
        else
            ++it;
    }
    // Cleared last: if side_of throws above, the next read starts the recount again.
    modified = false;
}

std::vector<std::string> gen::substances() {
    refresh();
    std::vector<std::string> names;
    names.reserve(substance_map.size());
    for (const auto& entry : substance_map) names.push_back(entry.first);
    return names;
}

gen::substance& gen::find_substance(const std::string& name) {
    // Refreshing first means that a name used only by a removed reaction is no longer found.
    refresh();
    auto it = substance_map.find(name);
    if (it == substance_map.end()) throw sub_not_found("Substance \"" + name + "\" not found");
    return it->second;
}

real_t gen::getInit(const std::string& name) { return find_substance(name).init; }

void gen::setInit(const std::string& name, real_t value) { find_substance(name).init = value; }

// Assigns each substance to the reaction of its first stoich entry, so its equations are generated
// under one reaction only. begin() is valid because refresh has erased the substances without
// entries.
std::vector<gen::substance_table::const_iterator> gen::first_used_in(int number) {
    refresh();
    std::vector<substance_table::const_iterator> found;
    for (auto it = substance_map.cbegin(); it != substance_map.cend(); ++it)
        if (it->second.stoich.begin()->first == number) found.push_back(it);
    return found;
}

std::string gen::getInitEqns(int number, const char* prefix) {
    std::string out;
    for (auto it : first_used_in(number)) {
        if (prefix) out += prefix;
        out += "INIT " + it->first + " = " + number_text(it->second.init) + "\n";
    }
    return out;
}

namespace {

// One term of a derivative: -2*RXN1, +RXN3, +0*RXN2.
std::string rate_term(int number, long long coef) {
    std::string s = coef < 0 ? "-" : "+";
    const long long magnitude = std::llabs(coef);
    // Only a factor of 1 is left out; a 0 is written, so a substance that cancels out still gets a
    // right-hand side.
    if (magnitude != 1) s += std::to_string(magnitude) + "*";
    return s + "RXN" + std::to_string(number);
}

}  // namespace

// The line appears under one reaction but sums over all that use the substance: entries 1: -1 and
// 3: 2 give -RXN1+2*RXN3.
std::string gen::getDiffEqns(int number, const char* prefix) {
    std::string out;
    for (auto it : first_used_in(number)) {
        if (prefix) out += prefix;
        out += "d/dt(" + it->first + ") = ";
        for (const auto& entry : it->second.stoich) out += rate_term(entry.first, entry.second);
        out += "\n";
    }
    return out;
}

}  // namespace chemrxn

namespace chemrxn {

generator::~generator() {}

// The caller receives a bare pointer and has to delete the object.
generator* generator::create() { return new gen; }

std::string generator::generate(int number) {
    static const char indent[] = "     ";
    // For a gen, get throws on an unknown number before any text is built and marks the set
    // modified, so getInitEqns recounts the substances and getDiffEqns reuses the result.
    const rxn& r = get(number);
    std::string text = "{ " + std::to_string(number) + ": " + side_of(r, r.left).str() + " <--> " +
                       side_of(r, r.right).str() + " }\n";
    text += indent + r.getRateEqn() + "\n";
    text += indent + r.getKfEqn() + "\n";
    text += indent + r.getKrEqn() + "\n";
    text += getInitEqns(number, indent);
    return text + getDiffEqns(number, indent);
}

}  // namespace chemrxn

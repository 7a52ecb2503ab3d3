#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/chemrxn.h"
#include "engine/cstring.h"

namespace chemrxn {

// The reaction set: reactions by number and, derived from them, the
// substances with their net coefficients and initial values.
class gen : public generator {
public:
    void add(const rxn& r) override;
    bool exists(int number) const override;
    rxn& get(int number) override;
    void remove(int number) override;
    int nextId() const override;
    std::vector<std::string> substances() override;
    real_t getInit(const std::string& substance) override;
    void setInit(const std::string& substance, real_t value) override;
    std::string getInitEqns(int number, const char* prefix) override;
    std::string getDiffEqns(int number, const char* prefix) override;

private:
    struct substance {
        // Net coefficient (right count minus left count) by reaction number.
        // Wider than a coefficient, so that summing large ones cannot overflow.
        std::map<int, long long> stoich;
        real_t init = 0;
    };
    typedef std::map<std::string, substance, cstring::less> substance_table;

    std::map<int, rxn>::iterator find_reaction(int number);
    void refresh();
    void count_side(const side& s, int number, int sign);
    substance& find_substance(const std::string& name);
    // The substances whose lowest reaction number is number, in name order.
    std::vector<substance_table::const_iterator> first_used_in(int number);

    std::map<int, rxn> reaction_map;
    substance_table substance_map;
    bool modified = false;
};

}  // namespace chemrxn

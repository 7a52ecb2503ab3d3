#pragma once
// The flows a trial evaluation may store once. Prime notation's x' = e
// makes reservoir x's flow the converter x'; where nothing else reads x',
// a trial keeps its value as x's flow alone and not as x''s trial value,
// which nothing would read: rows and clients read the values an advance
// leaves. Both the generated and the interpreted routines take the same
// converters, so that both leave the same data block.
#include <vector>

class model;
class symbol;

// Whether s is a root finder or heads the group one solves.
bool finds_roots(const symbol& s);
// Whether any symbol of the model finds_roots.
bool has_root_finders(const model& m);

// The converter that is scalar reservoir r's whole flow (its one step
// equation names it): a scalar converter without LIMIT bounds, neither
// constant nor the custom DT; null when there is none.
const symbol* whole_flow_converter(const symbol& r);

class trial_flows {
public:
    // Finds the converters: none in models with root finders (their solves
    // recompute converters) or with NETFLOW (which reads the flow vector a
    // trial may be given as its slope vector); only for scalar reservoirs
    // without LIMIT bounds that lie before every reservoir array (so that
    // their flow entries are fixed); only converters that read their own
    // reservoir (so that its trial value is computed first) and that no
    // other expression names. A large model's references are counted in
    // parts on threads of their own, which only read the model (so that
    // other readers may run meanwhile) and are joined before it returns;
    // what one throws is thrown here.
    explicit trial_flows(const model& m);

    // The model's, found on first use and kept with it. The first use
    // stores them in the model: it must be on one thread alone, before any
    // other thread may use them; later uses only read.
    static const trial_flows& of(const model& m);

    // The reservoir whose flow converter c is stored as, or null.
    const symbol* reservoir_of(const symbol& c) const;
    // Whether reservoir r's flow is stored by its converter.
    bool stored(const symbol& r) const;

private:
    const symbol* first;
    std::vector<const symbol*> reservoirs;  // by converter index
    std::vector<bool> done;                 // by reservoir index
};

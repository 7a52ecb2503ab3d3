#include <cstring>

#include "engine/builtin.h"
#include "engine/cstring.h"
#include "engine/model.h"
#include "engine/xerr.h"

const char* const model::ss_name[9] = {"STARTTIME", "STOPTIME", "DT",        "DTMIN", "DTMAX",
                                       "DTOUT",     "TOLERANCE", "ROOTTOL", "TIME"};

bool model::is_system_name(const std::string& name) {
    // Names of another length differ whatever their letter case.
    struct lengths_of_names {
        size_t of[9];
        lengths_of_names() {
            for (int i = 0; i < 9; ++i) of[i] = std::strlen(ss_name[i]);
        }
    };
    static const lengths_of_names lengths;
    // Compared in place, without a string made of the system name: every
    // reference a model reads is asked about.
    const size_t n = name.size();
    for (int i = 0; i < 9; ++i) {
        if (lengths.of[i] != n) continue;
        const char* const own = ss_name[i];
        size_t j = 0;
        while (j < n && cstring::fold(name[j]) == cstring::fold(own[j])) ++j;
        if (j == n) return true;
    }
    return false;
}

int model::find(const std::string& name) const {
    return names.find(name, names.hash_ahead(name), [this](int i) -> const std::string& { return symbols[i].name; });
}

int model::find_or_add(const std::string& name, int start, int length) {
    const uint32_t hash = names.hash_ahead(name);
    const int found = names.find(name, hash, [this](int i) -> const std::string& { return symbols[i].name; });
    if (found >= 0) {
        symbol& s = symbols[found];
        // The first mention with a position is where errors point.
        if (s.length == 0) {
            s.start = start;
            s.length = length;
        }
        return found;
    }
    const int index = int(symbols.size());
    symbols.emplace_back(this, name, start, length);
    names.insert(hash, index);
    return index;
}

int model::add_symbol(const token& name) { return add_symbol(name.text, name.start, name.length); }

int model::add_symbol(const std::string& name, int start, int length) {
    if (bftable().find(name))
        throw xerr_parse(name + " is a built-in function, so it cannot be used as a symbol name", start, length);
    return find_or_add(name, start, length);
}

void model::add_system_symbol(const std::string& name, double value) {
    symbol& s = symbols[find_or_add(name, 0, 0)];
    s.value_eq.clear();
    s.value_eq.emplace_back();
    s.value_eq.back().expr.reset(new cnode(-1, -1, value));
    s.ndims = 0;
    s.flags = S_CONVERTER | S_DISPLAY;
}

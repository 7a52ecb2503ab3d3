#include <cstdint>
#include <cstring>

#include "engine/builtin.h"
#include "engine/cstring.h"
#include "engine/model.h"
#include "engine/xerr.h"

const char* const model::ss_name[9] = {"STARTTIME", "STOPTIME", "DT",        "DTMIN", "DTMAX",
                                       "DTOUT",     "TOLERANCE", "ROOTTOL", "TIME"};

namespace {

// Bit b set: some system name has length b, or begins (ends) with the
// letter 'a' + b in either case.
struct system_name_marks {
    size_t length[9];
    uint32_t lengths = 0, firsts = 0, lasts = 0;

    system_name_marks() {
        for (int i = 0; i < 9; ++i) {
            const char* const n = model::ss_name[i];
            length[i] = std::strlen(n);
            lengths |= uint32_t(1) << length[i];
            firsts |= bit_of(n[0]);
            lasts |= bit_of(n[length[i] - 1]);
        }
    }
    // The letter's bit; 0 for any other byte.
    static uint32_t bit_of(char c) {
        const unsigned b = unsigned(static_cast<unsigned char>(cstring::fold(c))) - 'a';
        return b < 26 ? uint32_t(1) << b : 0;
    }
};

}  // namespace

bool model::is_system_name(const std::string& name) {
    static const system_name_marks marks;
    // Asked of every reference a model reads: nearly every name is refused
    // by its length or either end, and the rest compared in place, without
    // a string made of each system name.
    const size_t n = name.size();
    if (n >= 32 || !(marks.lengths >> n & 1) || !(marks.firsts & system_name_marks::bit_of(name[0])) ||
        !(marks.lasts & system_name_marks::bit_of(name[n - 1])))
        return false;
    for (int i = 0; i < 9; ++i) {
        if (marks.length[i] != n) continue;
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

#include <algorithm>
#include <istream>

#include "engine/builtin.h"
#include "engine/equation.h"
#include "engine/model.h"
#include "engine/parser.h"
#include "engine/xerr.h"
#include "base/node_arena.h"
#include "base/page_populator.h"
#include "model/name_guesses.h"
#include "model/shared_node.h"

namespace {

bool ends_in_prime(const std::string& name) { return !name.empty() && name.back() == '\''; }

// The reference x' = e puts into the flow of x: x' itself, element by
// element for an array (a range dimension walks with its loop index). It
// names the symbol just defined, at index `defined`, which binding takes
// without looking the name up.
std::unique_ptr<enode> derivative_ref(const lhs& l, const eqn_elem& stored, const std::vector<symbol>& symbols,
                                      int defined) {
    const int start = l.start, end = l.start + l.length;
    const inode::written_name name{l.name, &symbols, defined};
    std::unique_ptr<inode> ref;
    if (stored.ranges.empty()) {
        ref.reset(new isnode(start, end, name));
    } else {
        enode_list indexes;
        for (size_t d = 0; d < stored.ranges.size(); ++d) {
            const index_range& r = stored.ranges[d];
            if (r.upper)
                indexes.emplace_back(new fnode_index(start, end, int(d)));
            else
                indexes.emplace_back(share_node(r.lower.get()).release());
        }
        ref.reset(new ixnode(start, end, name, std::move(indexes)));
    }
    return ref;
}

// Bytes from the stream's position to its end, or -1 when it cannot tell
// (a stream that does not seek); the position is kept.
long long remaining_bytes(std::istream& text) {
    const std::istream::pos_type at = text.tellg();
    if (at == std::istream::pos_type(-1)) return -1;
    text.seekg(0, std::ios::end);
    const std::istream::pos_type end = text.tellg();
    text.seekg(at);
    if (!text) {
        text.clear();
        text.seekg(at);
        return -1;
    }
    return end == std::istream::pos_type(-1) ? -1 : (long long)(end - at);
}

// About one name to every BYTES_PER_NAME bytes of a large model's text:
// the name table and the symbols are sized once instead of growing through
// every doubling, each of which walks (or moves) all the names before it
// into memory touched for the first time. The table holds twice its names'
// room before it grows, so its estimate may fall short by half; the
// symbols' room, which one doubling at the end would move whole, is
// estimated from BYTES_PER_SYMBOL, the densest text of long models (the
// statements x' = k*(w - x) and INIT x = 0 with names of a few characters
// take 20 to 26 bytes a name). Room reserved beyond the last symbol is
// never touched, so an estimate too high costs address space, not memory.
const long long BYTES_PER_NAME = 24;
const long long BYTES_PER_SYMBOL = 16;

// Texts from this length on (some 20,000 equations) are read with a helper
// that populates the memory the reading writes next: well below it,
// starting the thread would cost more than the page faults it takes over.
const long long POPULATED_TEXT_BYTES = 1 << 20;
// How far ahead of the last symbol the symbols' room is kept populated: far
// enough for the helper to stay ahead, near enough that room reserved
// beyond the last symbol stays untouched.
const size_t SYMBOLS_AHEAD_BYTES = 2 << 20;

// The reading's page faults moved to a helper thread (see page_populator):
// the arena's next block, and the symbols' room a stretch ahead of the last
// symbol, are populated while the reading fills what comes before. The
// helper starts with the reading and is stopped and joined when it ends,
// also on an exception.
class populated_reading {
public:
    // The name table's slots, reserved for the whole text, are asked for
    // first: its inserts land all over it from the first statement on.
    populated_reading(node_arena* a, const std::vector<symbol>& s, const name_table& names, bool large)
        : arena(a), symbols(s) {
        if (!large || !populator.start()) return;
        populator.request(names.room(), names.room_bytes());
        if (arena) arena->populate_with(&populator);
        active = true;
    }
    // The room populated and not used goes back: the model holds no more
    // memory than it would have without the helper.
    ~populated_reading() {
        if (!active) return;
        populator.stop();
        if (arena) arena->populate_with(nullptr);
        if (symbols.data() == room && populated > used())
            page_populator::release(reinterpret_cast<const char*>(room) + used(), populated - used());
    }

    // After each statement: cheap unless the symbols near what is populated.
    void keep_ahead() {
        if (active && (symbols.data() != room || used() + SYMBOLS_AHEAD_BYTES > populated)) advance();
    }

private:
    size_t used() const { return symbols.size() * sizeof(symbol); }

    void advance() {
        // Room moved by a growth starts again from its last symbol.
        if (symbols.data() != room) {
            room = symbols.data();
            populated = used();
        }
        const size_t from = std::max(populated, used());
        const size_t to = std::min(used() + 2 * SYMBOLS_AHEAD_BYTES, symbols.capacity() * sizeof(symbol));
        if (from >= to) return;
        populator.request(reinterpret_cast<const char*>(room) + from, to - from);
        populated = to;
    }

    page_populator populator;
    node_arena* arena;
    const std::vector<symbol>& symbols;
    bool active = false;           // the helper runs
    const symbol* room = nullptr;  // the symbols' room that populated counts in
    size_t populated = 0;          // bytes from room's start asked for
};

}  // namespace

void model::read_statements(std::istream& text, const tokenizer::locale* loc) {
    const long long bytes = remaining_bytes(text);
    if (bytes > 0) {
        names.reserve(symbols.size() + size_t(bytes / BYTES_PER_NAME));
        symbols.reserve(symbols.size() + size_t(bytes / BYTES_PER_SYMBOL));
    }
    populated_reading ahead(node_arena::current(), symbols, names, bytes >= POPULATED_TEXT_BYTES);
    tokenizer tk(text, 0, loc);
    parser p(tk);
    name_guesses guesses(symbols);
    p.guesses = &guesses;
    while (tk[0].kind != T_EOF) {
        equation eq;
        p.parse_statement(eq);
        handle_statement(eq);
        ahead.keep_ahead();
    }
}

void model::handle_statement(equation& eq) {
    if (eq.kind == EQ_METHOD) {
        set_method(eq);
        return;
    }
    if (eq.kind == EQ_RENAME) {
        rename_symbol(eq);
        return;
    }
    if (eq.kind == EQ_DISPLAY) display_seen = true;
    int defined = -1;
    const eqn_elem* stored = define(eq, defined);
    if (!ends_in_prime(eq.lhs.name)) return;
    if (eq.kind != EQ_CONVERTER && eq.kind != EQ_INIT)
        throw xerr_parse(eq.lhs, "is not a valid definition: prime notation can only be used in regular equations");
    if (eq.kind == EQ_INIT) return;
    // x'' = e also makes x' a reservoir with flow x'', and x one with flow x'.
    do {
        eq.kind = EQ_FLOW;
        eq.expr = derivative_ref(eq.lhs, *stored, symbols, defined);
        eq.lhs.ranges = share_ranges(stored->ranges);
        eq.lhs.name.pop_back();
        eq.lhs.length -= 1;
        stored = define(eq, defined);
    } while (ends_in_prime(eq.lhs.name));
}

eqn_elem* model::define(equation& eq, int& index) {
    const int i = add_symbol(eq.lhs.name, eq.lhs.start, eq.lhs.length);
    index = i;
    if (i <= SS_TIME) {
        if (eq.kind == EQ_LIMIT_LOWER || eq.kind == EQ_LIMIT_UPPER)
            throw xerr_parse(eq.lhs, "cannot appear in a limit equation");
        if (i == SS_TIME && eq.kind != EQ_DISPLAY) throw xerr_parse(eq.lhs, "cannot be redefined");
    }
    return add_equation(symbols[i], eq);
}

void model::set_method(const equation& eq) {
    const int m = iml().find(eq.lhs.name);
    if (m < 0) throw xerr_parse(eq.lhs, "is not a valid integration method name");
    method = m;
}

void model::rename_symbol(const equation& eq) {
    const int old = find(eq.lhs.name);
    if (old < 0 || old > SS_TIME)
        throw xerr_parse(eq.lhs, "cannot be renamed; only built-in symbols such as TIME and DT can be renamed");
    const inode* to = dynamic_cast<const inode*>(eq.expr.get());
    if (!to) throw xerr("Internal error renaming symbol");
    if (bftable().find(to->name()))
        throw xerr_parse("Built-in function names cannot be used as symbol names", to->start, to->length);
    if (find(to->name()) >= 0) throw xerr_parse("Name already used", to->start, to->length);
    names.erase(symbols[old].name, [this](int i) -> const std::string& { return symbols[i].name; });
    names.insert(to->name(), old);
    symbols[old].name = to->name();
}

#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/cstring.h"
#include "engine/enode.h"
#include "engine/export.h"

// Describes one builtin function: its name, how many arguments it accepts and
// how to build its node from the parsed arguments.
class ENGINE_API builtin {
public:
    builtin(const std::string& n, int min, int max) : name(n), minargs(min), maxargs(max) {}
    builtin(const builtin&) = delete;
    builtin& operator=(const builtin&) = delete;
    virtual ~builtin() {}
    // Builds the node spanning [start, end), taking over the argument links.
    // The caller has checked the argument count. A refusal throws and
    // leaves the links with the caller.
    virtual enode* create(enode_list& args, int start, int end) = 0;

    std::string name;
    int minargs;
    int maxargs;  // -1: no upper limit
};

// The builtin table, shared by every model in the process; searched by name
// without regard to letter case. Sorting is deferred to the first lookup
// after additions, so adding many plug-in functions costs one sort.
class ENGINE_API BFTable {
public:
    BFTable();  // the 51 builtins of the language, in their fixed order
    ~BFTable();
    BFTable(const BFTable&) = delete;
    BFTable& operator=(const BFTable&) = delete;

    // The entry named `name` in any letter case, or null. When names
    // compare equal, the one added first is found, so a plug-in function
    // cannot hide a builtin.
    // Inline: every name a model reads is looked up here, and nearly all
    // of them are refused by the filter alone.
    builtin* find(const std::string& name) { return may_be_listed(name) ? find_listed(name) : nullptr; }
    void add(builtin* b);  // takes ownership

    std::vector<builtin*> entries;  // in the order of addition until sorted
    bool sorted;

private:
    // Models may be compiled on several threads; the deferred sort must not
    // run twice at once.
    std::mutex lock;
    // Which names the entries could have, by their first and last letter and
    // length (letter case aside): every name of a model is looked up, nearly
    // all of them are no builtin, and most of those are refused here without
    // the lock or the search. Bits are only ever set, each before its entry
    // is added (under the lock), so a find that misses a bit runs as if
    // before that addition.
    static const size_t FILTER_WORDS = 16;
    static size_t filter_bit(const std::string& name) {
        if (name.empty()) return 0;
        const size_t first = static_cast<unsigned char>(cstring::fold(name.front()));
        const size_t last = static_cast<unsigned char>(cstring::fold(name.back()));
        return ((first * 131 + last) * 67 + name.size()) % (FILTER_WORDS * 64);
    }
    bool may_be_listed(const std::string& name) const {
        const size_t bit = filter_bit(name);
        return (filter[bit / 64].load(std::memory_order_relaxed) >> (bit % 64)) & 1;
    }
    // find for a name the filter lets through: the search under the lock.
    builtin* find_listed(const std::string& name);
    std::atomic<uint64_t> filter[FILTER_WORDS];
};

// The one table, with the 51 builtins (created on first use).
ENGINE_API BFTable& bftable();

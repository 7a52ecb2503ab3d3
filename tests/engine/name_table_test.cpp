#include "engine/name_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// A small table is full of probe runs: names erased from the middle of a
// run must leave every other name findable.
TEST(NameTable, FindsEveryNameThroughInsertsAndErasesInAnyCase) {
    std::vector<std::string> names;
    name_table t;
    const auto name_of = [&names](int i) -> const std::string& { return names[i]; };
    for (int i = 0; i < 3000; ++i) {
        names.push_back("Name" + std::to_string(i));
        t.insert(names.back(), i);
    }
    for (int i = 0; i < 3000; i += 3) t.erase(names[i], name_of);
    for (int i = 0; i < 3000; ++i) {
        const int expected = i % 3 == 0 ? -1 : i;
        EXPECT_EQ(t.find("nAME" + std::to_string(i), name_of), expected) << i;
    }
    EXPECT_EQ(t.find("Name", name_of), -1);
    EXPECT_EQ(t.find("", name_of), -1);
    name_table empty;
    EXPECT_EQ(empty.find("x", name_of), -1);
}

// Names alike but for their numbers share groups of slots: names whose
// numbers are equal in value (leading zeros), numbers inside a name,
// numbers too long to group, and families that differ only around the
// number must all stay apart, through erases too.
TEST(NameTable, NumberedNamesStayApartInTheirGroups) {
    std::vector<std::string> names;
    for (int i = 0; i < 2000; ++i) {
        const std::string n = std::to_string(i);
        for (const std::string& form : {"r" + n, "r" + n + "'", "r0" + n, "x" + n + "y", "rx" + n, n, "r" + n + "''"})
            names.push_back(form);
    }
    names.push_back("v12345678901234567890");
    names.push_back("v12345678901234567891");
    name_table t;
    const auto name_of = [&names](int i) -> const std::string& { return names[i]; };
    for (size_t i = 0; i < names.size(); ++i) t.insert(names[i], int(i));
    for (size_t i = 0; i < names.size(); i += 3) t.erase(names[i], name_of);
    for (size_t i = 0; i < names.size(); ++i) {
        std::string upper = names[i];
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(t.find(upper, name_of), i % 3 == 0 ? -1 : int(i)) << names[i];
    }
    EXPECT_EQ(t.find("r2000", name_of), -1);
    EXPECT_EQ(t.find("r000", name_of), -1);
}

// The first name of a group of numbered names looks ahead to the first of
// the next group (its number plus eight, one digit more where it carries);
// every other name, numbered or not, to itself. Asking for a table's slots
// is harmless whether the table is empty or not.
TEST(NameTable, NumberedNamesLookAheadToTheNextGroup) {
    struct Case {
        const char* name;
        const char* ahead;  // null: the name itself
    };
    const Case cases[] = {
        {"r8", "r16"},   {"r16'", "r24'"},   {"R96", "r104"},     {"x0y", "x8y"},    {"r9", nullptr},
        {"r17'", nullptr}, {"k", nullptr},   {"", nullptr},       {"r000", "r8"},     {"r007", nullptr},
        {"v12345678901234567890", nullptr},  // too long to group
    };
    name_table t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t ahead = 0;
        const uint32_t h = name_table::hash_of(c.name, &ahead);
        EXPECT_EQ(h, name_table::hash_of(c.name));
        EXPECT_EQ(ahead, name_table::hash_of(c.ahead ? c.ahead : c.name));
        t.prefetch(ahead);
    }
    t.reserve(4);
    t.prefetch(name_table::hash_of("r8"));
}

TEST(NameTable, ReservedTableKeepsNamesInsertedBeforeAndAfter) {
    std::vector<std::string> names = {"a", "b"};
    name_table t;
    const auto name_of = [&names](int i) -> const std::string& { return names[i]; };
    EXPECT_EQ(t.room_bytes(), 0u);
    t.insert("a", 0);
    t.reserve(1000);
    // The room handed to a populating helper is the whole of the slots.
    EXPECT_NE(t.room(), nullptr);
    EXPECT_GE(t.room_bytes(), 2000 * sizeof(uint64_t));
    t.insert("b", 1);
    EXPECT_EQ(t.find("A", name_of), 0);
    EXPECT_EQ(t.find("B", name_of), 1);
}

}  // namespace

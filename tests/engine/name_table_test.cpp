#include "engine/name_table.h"

#include <gtest/gtest.h>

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

TEST(NameTable, ReservedTableKeepsNamesInsertedBeforeAndAfter) {
    std::vector<std::string> names = {"a", "b"};
    name_table t;
    const auto name_of = [&names](int i) -> const std::string& { return names[i]; };
    t.insert("a", 0);
    t.reserve(1000);
    t.insert("b", 1);
    EXPECT_EQ(t.find("A", name_of), 0);
    EXPECT_EQ(t.find("B", name_of), 1);
}

}  // namespace

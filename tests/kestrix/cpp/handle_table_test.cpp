/*
 * Checks a table that gives out integer handles for shared objects of different types. add issues
 * a number, find returns the object if handle and type match, and remove drops the table's share
 * of it. Zero stands for no object and is accepted quietly, while other handles that do not fit
 * raise handle_error. Numbers are not reused after a release, and the table is used from several
 * threads at once.
 */
#include "desktop/java/handle_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using ::handle_error;
using ::handle_table;

struct Thing {
    explicit Thing(int v) : value(v) {}
    int value;
};

struct Other {};

// Turns the outcome of a lookup into text, so a test can compare the message or just see that
// there was one. A lookup that returns null without throwing also counts as accepted.
std::string refusal(const handle_table& table, std::int32_t h) {
    try {
        table.find<Thing>(h);
    } catch (const handle_error& e) {
        return e.what();
    }
    return "<accepted>";
}

TEST(HandleTable, HandsOutTheObjectOfAHandleAndNothingForZero) {
    handle_table table;
    const std::int32_t a = table.add(std::make_shared<Thing>(1));
    const std::int32_t b = table.add(std::make_shared<Thing>(2));
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(table.find<Thing>(a)->value, 1);
    EXPECT_EQ(table.find<Thing>(b)->value, 2);
    EXPECT_EQ(table.find<Thing>(0), nullptr);
    // Removing zero is a no-op, as the unchanged size shows.
    table.remove<Thing>(0);
    EXPECT_EQ(table.size(), 2u);
}

TEST(HandleTable, RefusesReleasedUnknownAndForeignHandlesAndNeverReissuesOne) {
    handle_table table;
    const std::int32_t a = table.add(std::make_shared<Thing>(1));
    const std::int32_t other = table.add(std::make_shared<Other>());
    table.remove<Thing>(a);
    EXPECT_EQ(refusal(table, a), "invalid native handle " + std::to_string(a) + " (released, or never issued)");
    EXPECT_THROW(table.remove<Thing>(a), handle_error);
    EXPECT_NE(refusal(table, 12345), "<accepted>");
    EXPECT_NE(refusal(table, -1), "<accepted>");
    // A handle of another kind of object is no Thing, and stays valid for its own kind.
    EXPECT_NE(refusal(table, other), "<accepted>");
    // A refused removal must leave the entry in place, which the lookup after it confirms.
    EXPECT_THROW(table.remove<Thing>(other), handle_error);
    EXPECT_NE(table.find<Other>(other), nullptr);

    const std::int32_t b = table.add(std::make_shared<Thing>(2));
    EXPECT_NE(b, a);
    EXPECT_NE(b, other);
}

TEST(HandleTable, AnObjectInUseOutlivesItsHandle) {
    handle_table table;
    const std::int32_t h = table.add(std::make_shared<Thing>(7));
    std::shared_ptr<Thing> held = table.find<Thing>(h);
    std::weak_ptr<Thing> watch = held;
    table.remove<Thing>(h);
    // The table has let go of the object, so held is now its only owner; resetting it destroys the
    // object.
    EXPECT_EQ(held->value, 7);
    held.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(HandleTable, RunsOutOfNumbersInsteadOfReusingThem) {
    handle_table table;
    table.set_next_for_test(INT32_MAX);
    EXPECT_EQ(table.add(std::make_shared<Thing>(1)), INT32_MAX);
    try {
        table.add(std::make_shared<Thing>(2));
        FAIL() << "a handle past the largest int";
    } catch (const handle_error& e) {
        EXPECT_STREQ(e.what(), "out of native handles");
    }
    // The failed add must not leave its object in the table.
    EXPECT_EQ(table.size(), 1u);
}

TEST(HandleTable, ThreadsGetDistinctHandles) {
    handle_table table;
    const int threads = 8;
    const int each = 2000;
    // Sized before the threads start, and each thread appends only to its own list, so the lists
    // need no lock.
    std::vector<std::vector<std::int32_t>> issued(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < each; ++i) {
                const std::int32_t h = table.add(std::make_shared<Thing>(t));
                issued[t].push_back(h);
                // Every other handle is released again at once.
                if (table.find<Thing>(h)->value != t) return;
                if (i % 2) table.remove<Thing>(h);
            }
        });
    for (std::thread& w : workers) w.join();
    std::set<std::int32_t> all;
    for (const auto& list : issued) all.insert(list.begin(), list.end());
    // The set merges duplicates, so 8 * 2000 = 16000 entries means no number was issued twice;
    // half of them stay in the table.
    EXPECT_EQ(all.size(), std::size_t(threads * each));
    EXPECT_EQ(table.size(), std::size_t(threads * each / 2));
}

}  // namespace

// The results of a model's last run: a run fills a table of its own and
// publishes it when it ends, so readers on other threads only ever see whole
// tables.
#include "kestrix/model_results.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "kestrix/model_instance.h"

namespace {

using kestrix::ModelInstance;
using kestrix::RunResults;
using kestrix::RunTable;

const char* const ramp = "STOPTIME = 200\nDT = 1\nMETHOD euler\nINIT x = 0\nx' = 1\n";

// Stores TIME and x and runs the instance into a new table.
std::shared_ptr<RunTable> run_into_table(ModelInstance& instance) {
    model& m = instance.engine();
    m.clear_results();
    m.symbols[model::SS_TIME].flags |= S_STORE;
    m.symbols[size_t(m.find("x"))].flags |= S_STORE;
    ModelInstance::run_scope held(instance);
    auto table = std::make_shared<RunTable>();
    instance.run(*table, held);
    return table;
}

TEST(RunResults, ReadersKeepTheTableTheyTook) {
    ModelInstance instance(ramp, nullptr);
    RunResults results;
    EXPECT_EQ(results.last()->rows(), 0);
    EXPECT_EQ(results.last()->stored(model::SS_TIME), nullptr);
    results.publish(run_into_table(instance));
    std::shared_ptr<const RunTable> first = results.last();
    ASSERT_EQ(first->rows(), 201);
    results.publish(std::make_shared<RunTable>());
    EXPECT_EQ(results.last()->rows(), 0);
    const RunTable::stored_symbol* x = first->stored(instance.engine().find("x"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(first->column(x->first_column, 201)[200], 200);
}

TEST(RunResultsThreads, ReadsDuringRunsSeeWholeTables) {
    ModelInstance instance(ramp, nullptr);
    const int x = instance.engine().find("x");
    RunResults results;
    std::atomic<bool> done{false};
    std::thread runner([&] {
        for (int round = 0; round < 40; ++round) results.publish(run_into_table(instance));
        done = true;
    });
    int whole = 0, wrong = 0;
    while (!done) {
        std::shared_ptr<const RunTable> table = results.last();
        if (table->rows() == 0) continue;
        const RunTable::stored_symbol* s = table->stored(x);
        if (!s || table->rows() != 201 || table->column(s->first_column, 201)[200] != 200)
            ++wrong;
        else
            ++whole;
    }
    runner.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(results.last()->rows(), 201);
}

}  // namespace

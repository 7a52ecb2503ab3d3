/*
 * Checks the nodes that look values up during evaluation: a graph table holding its own points,
 * and dataset nodes that fetch a vector or matrix by name from the model's owner. Small in-memory
 * datasets and a fake owner stand in for the application, so fetches, lifetimes and exceptions can
 * be observed. The dataset nodes follow one order: a client is set, reset fetches the dataset, and
 * eval interpolates in it, giving NaN before the first reset. Most tests drive a single node by
 * hand; the last compiles a model and runs it whole.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/dataset.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "engine/xerr.h"
#include "lookup/dnode.h"
#include "lookup/gnode.h"
#include "probe_node.h"
#include "tests/support/engine/engine_helpers.h"

namespace {


// Counts its live instances through a shared counter, so a test can tell when the last reference
// to a dataset is dropped. An index outside the points throws from at() instead of reading stray
// memory.
class points_xy : public XYDataset {
public:
    points_xy(std::vector<std::pair<double, double>> p, int* alive = nullptr) : pts(std::move(p)), alive(alive) {
        if (alive) ++*alive;
    }
    ~points_xy() override {
        if (alive) --*alive;
    }
    int count() const override { return int(pts.size()); }
    double x(int i) const override { return pts.at(size_t(i)).first; }
    double y(int i) const override { return pts.at(size_t(i)).second; }

    std::vector<std::pair<double, double>> pts;
    int* alive;
};

// Row 0 holds the column axis and column 0 the row axis, with the values from (1, 1) on. The width
// is taken from the first row, so there must be at least one row.
class grid_xyz : public XYZDataset {
public:
    explicit grid_xyz(std::vector<std::vector<double>> v) : cells(std::move(v)) {}
    int rows() const override { return int(cells.size()); }
    int cols() const override { return int(cells.at(0).size()); }
    double value(int r, int c) const override { return cells.at(size_t(r)).at(size_t(c)); }

    std::vector<std::vector<double>> cells;
};

// The owner's own exception type, deliberately not an engine error.
struct no_such_dataset {
    std::string name;
};

// A model owner that serves datasets by name, counts the fetches and throws
// its own exception for a name it lacks.
class fake_client : public ModelClient {
public:
    RCPtr<XYDataset> get_vector(const std::string& name) override {
        // Counted before the lookup, so a fetch that ends in the exception counts too.
        ++vector_fetches;
        const auto it = vectors.find(name);
        if (it == vectors.end()) throw no_such_dataset{name};
        return it->second;
    }
    RCPtr<XYZDataset> get_matrix(const std::string& name) override {
        ++matrix_fetches;
        const auto it = matrices.find(name);
        if (it == matrices.end()) throw no_such_dataset{name};
        return it->second;
    }

    std::map<std::string, RCPtr<XYDataset>> vectors;
    std::map<std::string, RCPtr<XYZDataset>> matrices;
    int vector_fetches = 0;
    int matrix_fetches = 0;
};

enode_link constant(double v) { return enode_link(new cnode(0, 1, v)); }

// Passes only if resolve throws the parse error with this message and with the node's own start
// and length. Any other exception type escapes and fails the test.
void expect_refused(enode& n, model* m, stateful_list* stateful) {
    try {
        n.resolve(m, nullptr, stateful, nullptr);
        ADD_FAILURE() << "resolved";
    } catch (const xerr_parse& x) {
        EXPECT_STREQ(x.what(), "builtin cannot be used in this context");
        EXPECT_EQ(x.start, n.start);
        EXPECT_EQ(x.length, n.length);
    }
}

}  // namespace

TEST(GraphTable, InterpolatesItsPointsAndClamps) {
    gnode g(4, 30, constant(0), {{0, 0}, {1, 10}, {2, 20}});
    stateful_list stateful;
    g.resolve(nullptr, nullptr, &stateful, nullptr);  // no model needed
    ASSERT_EQ(stateful.size(), 1u);
    EXPECT_EQ(stateful[0], static_cast<fpnode*>(&g));
    g.reset(1);
    // The arguments jump back and forth and past both ends, so a bracket kept from one call has to
    // be moved for the next. For 1.5 the result is 10 + (20 - 10) * 0.5 = 15.
    const std::vector<std::pair<double, double>> cases = {{0.5, 5}, {-1, 0}, {3, 20}, {1, 10}, {1.5, 15}};
    for (const auto& c : cases) {
        static_cast<cnode*>(g.arg.get())->value = c.first;
        EXPECT_EQ(g.eval(), c.second) << c.first;
    }
}

TEST(GraphTable, ResetRestartsTheBracket) {
    gnode g(0, 1, constant(1.5), {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    // Looks up a value in the middle of the table first, so that the reset has a used bracket to
    // restart. Afterwards it must span all four points, 0 to 3.
    g.eval();
    g.reset(3);
    EXPECT_EQ(g.interp.lo, 0);
    EXPECT_EQ(g.interp.hi, 3);
}

TEST(GraphTable, NeedsAStatefulContext) {
    gnode g(4, 30, constant(0), {{0, 0}, {1, 1}});
    // A graph table resolves without a model, so the refusal here comes from the missing stateful
    // list.
    expect_refused(g, nullptr, nullptr);
}

TEST(DatasetNodes, NeedAModelAndAStatefulContext) {
    dnode d(2, 9, "#data", constant(0));
    stateful_list stateful;
    expect_refused(d, nullptr, &stateful);
    d2node d2(2, 12, "#grid", constant(0), constant(0));
    expect_refused(d2, nullptr, &stateful);
    // A refused node must not have been left on the list.
    EXPECT_TRUE(stateful.empty());
}

TEST(DatasetNodes, VectorIsFetchedAtEveryResetByItsHashName) {
    fake_client client;
    int alive = 0;
    client.vectors["#data"] = RCPtr<XYDataset>(new points_xy({{0, 0}, {1, 10}}, &alive));
    dnode d(0, 8, "#data", constant(0.25));
    // The node is never resolved here, so the test sets the client that reset fetches from.
    d.client = &client;

    // Before the first run start there is no dataset: NaN, no read.
    EXPECT_TRUE(std::isnan(d.eval()));

    d.reset(1);
    EXPECT_EQ(client.vector_fetches, 1);
    EXPECT_EQ(d.eval(), 2.5);

    // The owner replaces the dataset between runs: the next run sees it and
    // the node lets go of the old one.
    client.vectors["#data"] = RCPtr<XYDataset>(new points_xy({{0, 100}, {1, 200}}, &alive));
    // The map now holds the new dataset, but the node still keeps the old one alive until its next
    // reset.
    EXPECT_EQ(alive, 2);
    d.reset(1);
    EXPECT_EQ(client.vector_fetches, 2);
    EXPECT_EQ(alive, 1);
    // 100 + (200 - 100) * 0.25, from the new points; the old ones would give 2.5.
    EXPECT_EQ(d.eval(), 125);
}

TEST(DatasetNodes, OwnersExceptionReachesTheCallerUnchanged) {
    fake_client client;
    client.vectors["#data"] = RCPtr<XYDataset>(new points_xy({{0, 1}}));
    dnode d(0, 8, "#data", constant(0));
    d.client = &client;
    d.reset(1);
    client.vectors.clear();  // the owner deleted the dataset
    try {
        d.reset(1);
        ADD_FAILURE() << "no exception";
    } catch (const no_such_dataset& e) {
        EXPECT_EQ(e.name, "#data");
    }
    d2node d2(0, 8, "#grid", constant(0), constant(0));
    d2.client = &client;
    try {
        d2.reset(1);
        ADD_FAILURE() << "no exception";
    } catch (const no_such_dataset& e) {
        EXPECT_EQ(e.name, "#grid");
    }
    // The one matrix fetch is the one that threw.
    EXPECT_EQ(client.matrix_fetches, 1);
}

TEST(DatasetNodes, MatrixIsBilinearAndEvaluatesTheSecondArgumentFirst) {
    fake_client client;
    client.matrices["#grid"] = RCPtr<XYZDataset>(new grid_xyz({{0, 10, 20}, {1, 1, 2}, {2, 3, 5}}));
    std::vector<int> log;
    d2node d2(0, 8, "#grid", enode_link(new probe(1.5, 1, log)), enode_link(new probe(15, 2, log)));
    d2.client = &client;
    EXPECT_TRUE(std::isnan(d2.eval()));
    d2.reset(1);
    EXPECT_EQ(client.matrix_fetches, 1);
    // Drops whatever the earlier calls logged, so the log shows the order of the next eval alone.
    log.clear();
    // 1.5 and 15 lie midway on both axes, so the result is the mean of the four values: (1 + 2 + 3
    // + 5) / 4.
    EXPECT_EQ(d2.eval(), 2.75);
    EXPECT_EQ(log, std::vector<int>({2, 1}));
    d2.reset(1);
    EXPECT_EQ(client.matrix_fetches, 2);
    EXPECT_EQ(client.vector_fetches, 0);
}

TEST(DatasetNodes, EveryFreshRunFetchesThroughTheModelsClient) {
    fake_client client;
    client.vectors["#data"] = RCPtr<XYDataset>(new points_xy({{0, 0}, {10, 10}}));
    client.matrices["#grid"] = RCPtr<XYZDataset>(new grid_xyz({{0, 0, 10}, {0, 0, 0}, {10, 100, 200}}));
    std::unique_ptr<model> m = compile("STOPTIME = 2\nDT = 1\ny = #data(TIME) + #grid(TIME, 5)\n", client);
    EXPECT_EQ(m->client, &client);
    EXPECT_EQ(client.vector_fetches, 0);  // nothing is fetched before a run
    symbol& y = m->symbols[size_t(m->find("y"))];
    matrix<result_t> out;
    model::run_info info;

    ASSERT_TRUE(m->run(out, info, false));
    // The number of fetches in one run is not fixed here; the first run's count becomes the
    // measure for the second.
    const int vectors = client.vector_fetches, matrices = client.matrix_fetches;
    EXPECT_GE(vectors, 1);
    EXPECT_EQ(matrices, vectors);
    // At the final TIME of 2 the vector gives 2. In the matrix, column argument 5 gives 0 in the
    // row at 0 and 150 in the row at 10, and 150 * 0.2 = 30.
    EXPECT_DOUBLE_EQ(m->scalar(y)->value, 2 + 30);

    // The owner's changed dataset is what the next run uses.
    client.vectors["#data"] = RCPtr<XYDataset>(new points_xy({{0, 0}, {10, 100}}));
    ASSERT_TRUE(m->run(out, info, false));
    EXPECT_EQ(client.vector_fetches, 2 * vectors);
    EXPECT_DOUBLE_EQ(m->scalar(y)->value, 20 + 30);

    // Deleted by the owner: the owner's exception leaves the run unchanged.
    client.vectors.clear();
    try {
        m->run(out, info, false);
        ADD_FAILURE() << "no exception";
    } catch (const no_such_dataset& e) {
        EXPECT_EQ(e.name, "#data");
    }
}

// The document as the engine's dataset client: the DatasetError messages,
// and a compiled model that reads the document's datasets while it runs.
#include <gtest/gtest.h>

#include <stdexcept>

#include "desktop/document/quorvel_doc.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

// The document floor knows runs only by reference.
class Run : public RCObj {};

namespace {

matrix<float> Table(int rows, int cols, std::vector<float> values) {
    matrix<float> m(rows, cols);
    std::copy(values.begin(), values.end(), m.data);
    return m;
}

template <class F>
std::string ErrorOf(F f) {
    try {
        f();
    } catch (const DatasetError& e) {
        return std::string("DatasetError: ") + e.what();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

class DocumentDatasetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        vector = doc.datasets.add("#data");
        doc.datasets.set1D(vector, Table(2, 2, {0, 0, 4, 40}), 0, 1);
        grid = doc.datasets.add("#Grid");
        doc.datasets.set2D(grid, Table(3, 3, {0, 10, 20, 1, 1, 2, 2, 3, 4}));
        bare = doc.datasets.add("#bare");
    }

    // Compiles the equations and runs them, storing y; the values of y row
    // by row.
    std::vector<float> RunY(const std::string& equations) {
        doc.equations->text = equations;
        EXPECT_TRUE(doc.Compile(true));
        ::model& m = *doc.model;
        m.symbols[m.find("y")].flags |= S_STORE;
        m.symbols[m.find("TIME")].flags |= S_STORE;
        matrix<float> out;
        ::model::run_info info;
        EXPECT_TRUE(m.run(out, info, false));
        std::vector<float> y;
        for (int r = 0; r < out.rows; ++r) y.push_back(out(r, 1));
        return y;
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    desktop_test::RecordingServices services;
    CQuorvelDoc doc;
    int vector = -1, grid = -1, bare = -1;
};

TEST_F(DocumentDatasetsTest, TheEngineGetsTheBodyOfTheRightShape) {
    RCPtr<XYDataset> v = doc.get_vector("#DATA");
    EXPECT_EQ(v.get(), doc.datasets.get1D(vector).get());
    RCPtr<XYZDataset> g = doc.get_matrix("#grid");
    EXPECT_EQ(g->value(2, 2), 4);
}

TEST_F(DocumentDatasetsTest, RefusalsNameTheDatasetAsAsked) {
    struct Case {
        bool vector;
        const char* name;
        const char* error;
    } cases[] = {
        {true, "#nothing", "DatasetError: Dataset \"#nothing\" not found"},
        {false, "#nothing", "DatasetError: Dataset \"#nothing\" not found"},
        {true, "#grid", "DatasetError: Dataset \"#grid\" is a matrix and requires two arguments"},
        {false, "#Data", "DatasetError: Dataset \"#Data\" is a vector and requires one argument"},
        {false, "#bare", "DatasetError: Dataset \"#bare\" is a vector and requires one argument"},
        // A name without a body is not a DatasetError.
        {true, "#bare", "dataset is not 1D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.vector)
            EXPECT_EQ(ErrorOf([&] { doc.get_vector(c.name); }), c.error);
        else
            EXPECT_EQ(ErrorOf([&] { doc.get_matrix(c.name); }), c.error);
    }
}

TEST_F(DocumentDatasetsTest, AModelReadsTheDatasetsWhileItRuns) {
    const char* const equations = "STARTTIME = 0\nSTOPTIME = 4\nDT = 1\ny = #data(TIME) + #grid(1.5, 15)\n";
    EXPECT_EQ(RunY(equations), (std::vector<float>{2.5f, 12.5f, 22.5f, 32.5f, 42.5f}));

    // The next run sees the body that replaced the old one.
    doc.datasets.set1D(vector, Table(2, 2, {0, 1, 4, 1}), 0, 1);
    EXPECT_EQ(RunY(equations), (std::vector<float>(5, 3.5f)));

    // A dataset removed between runs fails the next run with the document's
    // error.
    doc.datasets.remove(vector);
    matrix<float> out;
    ::model::run_info info;
    EXPECT_EQ(ErrorOf([&] { doc.model->run(out, info, false); }), "DatasetError: Dataset \"#data\" not found");
}

}  // namespace

// A script of the stand-in front end, started through the bridge as the
// Scripts menu starts one, drives a document from its own thread through
// the natives: it sets a decay's equations, runs the model (which
// compiles it), imports the run's table as a dataset, fits the decay rate
// from wrong guesses, waits for the fit, and reads the fitted rate and the
// final run's table.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/runs/run.h"
#include "desktop/windows/graph/graph_frame.h"
#include "engine/model.h"
#include "tests/desktop/java/worker_app.h"
#include "tests/support/platform/scratch_folder.h"

namespace {

constexpr double kRate = 0.3;  // the rate in the script's equations
constexpr const char kDone[] = "script done\n";

// The lines of a text that are not empty, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// The fields of a tab-separated line.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

class ScriptEndToEndThreads : public java_test::WorkerFixture {
protected:
    // Starts the script class for the document and keeps the main thread
    // going until the script is done; what it recorded.
    std::string RunScript(const char* className) {
        java->StartScript(doc->javaHandle.get(), className);
        std::string calls;
        workers->IdleUntil([&] {
            calls += java_test::TakeCalls(env);
            return calls.find(kDone) != std::string::npos;
        });
        return calls;
    }

    platform_test::ScratchFolder scratch;
};

TEST_F(ScriptEndToEndThreads, AScriptFitsADecayRateToItsOwnRunAndReadsTheFinalRun) {
    java_test::SetSwitch(env, "decay.folder", scratch.path().c_str());
    const std::string calls = RunScript("qz.DecayFit");
    ASSERT_EQ(calls.find("script failed"), std::string::npos) << calls;

    // The fitted rate, read back through the parameter native.
    const std::string fitted = "fitted k = ";
    const size_t at = calls.find(fitted);
    ASSERT_NE(at, std::string::npos) << calls;
    const double k = std::stod(calls.substr(at + fitted.size()));
    EXPECT_NEAR(k, kRate, 0.01 * kRate);

    // The final run's table: time, the fitted variable and the dataset,
    // the variable at the fitted rate.
    const std::string table = calls.substr(calls.find("final table:\n") + 13);
    const std::vector<std::string> lines = Lines(table.substr(0, table.find(kDone)));
    ASSERT_GE(lines.size(), 2u) << table;
    const std::vector<std::string> header = Fields(lines[0]);
    const auto column = [&](const std::string& title) {
        for (size_t c = 0; c < header.size(); ++c)
            if (header[c] == title) return c;
        ADD_FAILURE() << "no column " << title << " in " << lines[0];
        return size_t(0);
    };
    EXPECT_EQ(header[0], "TIME");
    const size_t y = column("y:1"), data = column("#decay");
    EXPECT_EQ(lines.size(), 1u + 161u);  // 0 to 8 by 0.05
    for (size_t i = 1; i < lines.size(); i += 40) {
        SCOPED_TRACE(lines[i]);
        const std::vector<std::string> fields = Fields(lines[i]);
        ASSERT_EQ(fields.size(), header.size());
        const double t = std::stod(fields[0]);
        EXPECT_NEAR(t, 0.05 * static_cast<double>(i - 1), 1e-9);
        EXPECT_NEAR(std::stod(fields[y]), std::exp(-k * t), 1e-5);
        EXPECT_NEAR(std::stod(fields[data]), std::exp(-kRate * t), 1e-5);
    }

    // What the document holds afterwards: the compiled equations, the
    // dataset, one window with the final run, nothing running.
    ASSERT_NE(doc->model, nullptr);
    EXPECT_NEAR(doc->model->symbols[static_cast<size_t>(doc->model->find("k"))].param(), k, 1e-12);
    EXPECT_GE(doc->datasets.find("#decay"), 0);
    ASSERT_EQ(doc->graphWindows.size(), 1u);
    EXPECT_EQ(doc->graphWindows.front()->runs.size(), 1u);
    EXPECT_FALSE(workers->worker.IsBusy());
    EXPECT_EQ(workers->RunningDoc(), nullptr);
    EXPECT_EQ(scratch.listing(), "decay.csv");
}

}  // namespace

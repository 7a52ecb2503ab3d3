// A compiled model document for the solver tests, with the application
// double, scripted message boxes, a worker whose run dialog counts runs, and
// evaluators whose residuals or objective the test computes from the
// parameters after a real model run.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/document/common/qmsg.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/evaluators.h"
#include "desktop/runs/process.h"
#include "desktop/runs/progress_dialog.h"
#include "desktop/runs/run.h"
#include "desktop/runs/worker.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "platform/ui/message_loop.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace runs_test {

// A model of parameters only: a run costs a couple of steps.
constexpr const char kParamsOnly[] = "STARTTIME = 0\nSTOPTIME = 1\nDT = 0.5\na = 1\nb = 1\n";

// A message that does nothing.
class NoteMsg : public QMsg {
public:
    void Execute() override {}
};

// Residuals computed by the test from the current parameter values.
class FakeRoot : public Evaluator::RootEval {
public:
    using Fn = std::function<void(double* residuals)>;
    FakeRoot(::model* m, Fn fn) : RootEval(m), fn_(std::move(fn)) {}
    void eval(double* residuals) override {
        ++evaluations;
        run();
        fn_(residuals);
    }
    int evaluations = 0;

private:
    Fn fn_;
};

// An objective computed by the test from the current parameter values.
class FakeMin : public Evaluator::MinEval {
public:
    using Fn = std::function<double()>;
    FakeMin(::model* m, Fn fn) : MinEval(m), fn_(std::move(fn)) {}
    double eval() override {
        ++evaluations;
        run();
        return fn_();
    }
    int evaluations = 0;

private:
    Fn fn_;
};

// The texts of an owner-drawn list's entries, and the index of one (-1
// when absent).
template <class List>
std::vector<std::string> Texts(const List& list) {
    std::vector<std::string> texts;
    for (int k = 0; k < list.GetCount(); ++k) {
        std::string t;
        list.GetItem(k)->GetText(t);
        texts.push_back(t);
    }
    return texts;
}
template <class List>
int Find(const List& list, const std::string& text) {
    const std::vector<std::string> texts = Texts(list);
    for (size_t k = 0; k < texts.size(); ++k)
        if (texts[k] == text) return static_cast<int>(k);
    return -1;
}

class SolverTest : public testing::Test {
protected:
    void SetUp() override { ui::MessageLoop::Main().Reset(); }
    void TearDown() override {
        dialog.reset();
        worker.reset();
        ui::MessageLoop::Main().Reset();
    }

    // Compiles the text into the document; the test fails when it does not.
    void Compile(const std::string& text) {
        doc.SetTitle("Model1");
        doc.equations->text = text;
        ASSERT_TRUE(doc.Compile(true));
        ASSERT_NE(doc.model, nullptr);
    }
    symbol* Sym(const std::string& name) {
        const int index = doc.model->find(name);
        EXPECT_GE(index, 0) << name;
        return index < 0 ? nullptr : &doc.model->symbols[index];
    }
    double& Param(const std::string& name) { return Sym(name)->param(); }
    OptParm Range(const std::string& name, double minimum, double maximum) {
        OptParm p(Sym(name));
        p.setRange(minimum, maximum);
        return p;
    }
    // Runs the job on this thread as the worker would, counting its runs in
    // the worker's dialog.
    void RunHere(Process& job) {
        job.thread = worker.get();
        job.prepare();
        job.run();
    }
    // Runs the job on the worker thread, which deletes it; fails the test
    // when the job has not ended within twenty seconds.
    void RunOnWorker(Process* job) {
        ASSERT_TRUE(worker->Start(job));
        ASSERT_TRUE(worker->idle.wait(20000)) << "the job did not end";
    }
    int RunsCounted() const { return dialog->runCounter.load(); }
    // How many messages of that kind were posted (parameter refreshes come
    // in between).
    template <class T>
    int PostedOf() const {
        int count = 0;
        for (QMsg* m : app.posted) count += dynamic_cast<T*>(m) != nullptr;
        return count;
    }
    void ClearPosted() {
        for (QMsg* m : app.posted) delete m;
        app.posted.clear();
    }
    // Executes, in order, the messages posted from index `from` on until
    // one leaves a pending run in the document; that run.
    RCPtr<::Run> ExecuteUntilPendingRun(size_t from) {
        for (size_t k = from; k < app.posted.size(); ++k) {
            app.posted[k]->Execute();
            if (!doc.pendingRuns.empty()) return doc.pendingRuns.back();
        }
        return {};
    }
    bool Called(const std::string& call) const {
        for (const std::string& c : services.calls)
            if (c == call) return true;
        return false;
    }
    // The error texts the jobs queued.
    std::vector<std::string> Errors() const {
        std::vector<std::string> texts;
        for (const auto& e : app.errors) texts.push_back(e.second);
        return texts;
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    desktop_test::RecordingServices services;
    CQuorvelDoc doc;
    std::unique_ptr<Thread> worker = std::make_unique<Thread>(nullptr);
    std::unique_ptr<RunDialog> dialog = std::make_unique<RunDialog>(*worker);
};

}  // namespace runs_test

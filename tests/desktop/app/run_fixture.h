// The fixture of the run command tests: the application with its hidden
// main frame, its worker, run dialog and the document's seams as the
// program installs them, a model document that is compiled from the
// test's equations, scripted message boxes and a temporary profile; and a
// job the test holds on a latch.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "desktop/app/quorvel_app.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/process.h"
#include "desktop/runs/progress_dialog.h"
#include "desktop/runs/run.h"
#include "desktop/runs/worker.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/output_view.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "platform/ui/message_loop.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace run_test {

// A gate that jobs wait at until the test opens it; it outlives the jobs.
class Latch {
public:
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// A job that runs until its latch is opened.
class LatchedJob : public Process {
public:
    explicit LatchedJob(Latch& latch) : latch_(latch) {}
    void run() override { latch_.Wait(); }

private:
    Latch& latch_;
};

class RunFixture : public testing::Test {
protected:
    void SetUp() override {
        ui::MessageLoop::Main().Reset();
        ASSERT_TRUE(app.CreateMainFrame());
        app.CreateWorker();
        doc = new CQuorvelDoc;
        doc->SetTitle("Model1");
    }
    void TearDown() override {
        app.worker->Stop();
        app.worker->idle.wait();
        Idle();
        if (ui::Window* frame = app.GetMainWnd()) frame->DestroyWindow();
        doc->DeleteContents();
        delete doc;
        app.ExitInstance();
        ui::MessageLoop::Main().Reset();
    }

    // The document's equations, compiled.
    void Compile(const std::string& equations) {
        doc->equations->text = equations;
        ASSERT_TRUE(doc->EnsureCompiled(false));
    }
    // The application's idle processing, until it wants no more.
    void Idle() {
        for (long count = 0; app.OnIdle(count); ++count) {
        }
    }
    // Waits for the worker's job to end, then runs the queue; again while
    // a message started another job (a retry), until both are done.
    void Finish() {
        for (;;) {
            ASSERT_TRUE(app.worker->idle.wait(20000));
            Idle();
            sys::SectionLock lock(app.queueLock);
            if (!app.worker->IsBusy() && app.queue.empty()) return;
        }
    }
    // Model > Run until its results are in the graph windows.
    void Run() {
        doc->RunModel();
        Finish();
    }
    symbol& Symbol(const std::string& name) { return doc->model->symbols[size_t(doc->model->find(name))]; }
    // The document's graph windows, oldest first.
    std::vector<COutputFrame*> Windows() const {
        return std::vector<COutputFrame*>(doc->graphWindows.rbegin(), doc->graphWindows.rend());
    }
    // The window's run i, oldest first.
    static const ::Run& RunAt(const COutputFrame* frame, size_t i) {
        auto it = frame->runs.begin();
        std::advance(it, i);
        return **it;
    }
    static std::vector<int> Numbers(const COutputFrame* frame) {
        std::vector<int> numbers;
        for (const RCPtr<::Run>& run : frame->runs) numbers.push_back(run->number);
        return numbers;
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    CQuorvelApp app;
    CQuorvelDoc* doc = nullptr;
};

}  // namespace run_test

// The natives for runs, batch runs and curve fits, called through JNI on a
// real virtual machine with the program's worker: their refusals, the
// curve-fit settings they build (single precision, the parameter's
// refusals), a fit that starts without being waited for, and, from Java
// threads, runs, continuations and custom batches that return only once
// their runs are in the graph windows.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "desktop/document/quorvel_doc.h"
#include "desktop/document/run_settings.h"
#include "desktop/java/bridge.h"
#include "desktop/java/natives/native_frame.h"
#include "desktop/java/run_messages.h"
#include "desktop/runs/process.h"
#include "desktop/runs/run.h"
#include "desktop/windows/graph/graph_frame.h"
#include "engine/model.h"
#include "platform/ui/message_loop.h"
#include "tests/desktop/java/frontend_folder.h"
#include "tests/support/platform/watchdog.h"
#include "tests/desktop/java/worker_app.h"

namespace {

using java_test::Thrown;

constexpr const char kDecay[] = "METHOD RK4\nSTARTTIME = 0\nSTOPTIME = 4\nDT = 0.1\ny' = -k * y\nINIT y = 1\nk = 0.5\n";
constexpr const char kRefused[] = "java.lang.Exception: docPtr is null";

// A job that runs until the test opens its gate.
class GatedJob : public Process {
public:
    explicit GatedJob(std::atomic<bool>& open) : open_(open) {}
    void run() override {
        while (!open_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    std::atomic<bool>& open_;
};

class RunNativesTest : public java_test::WorkerFixture {
protected:
    int AddDataset(const std::string& name) {
        matrix<float> table(2, 2);
        table(0, 0) = 0;
        table(0, 1) = 1;
        table(1, 0) = 1;
        table(1, 1) = 0.5f;
        const int id = doc->datasets.add(name);
        doc->datasets.set1D(id, table, 0, 1);
        return id;
    }
    // A recording batch of the model (null: none).
    GlobalRef Batch(const GlobalRef& model) {
        GlobalRef cls = java->FindClass("qz/RecordingBatch");
        return java->NewObject(cls, java->GetMethodID(cls, "<init>", "(Lqz/Model;)V"), model.get());
    }
    std::string AddParam(const GlobalRef& model, const char* name, double lo, double hi, double g1, double g2) {
        GlobalRef text = java->NewString(name);
        return CallVoid(model, "addParamToCurveFitInfo", "(Ljava/lang/String;DDDD)V", text.get(), lo, hi, g1, g2);
    }
    std::string AddFit(const GlobalRef& model, const char* native, const char* var, const char* dataset,
                       double weight = 1) {
        GlobalRef v = java->NewString(var), d = java->NewString(dataset);
        if (std::string(native) == "addSingleFitToCurveFitInfo")
            return CallVoid(model, native, "(Ljava/lang/String;Ljava/lang/String;)V", v.get(), d.get());
        return CallVoid(model, native, "(Ljava/lang/String;Ljava/lang/String;D)V", v.get(), d.get(), weight);
    }
    symbol* Sym(const char* name) { return &doc->model->symbols[static_cast<size_t>(doc->model->find(name))]; }
    // The runs of the document's only graph window, oldest first: number
    // and title.
    std::vector<std::string> Runs() {
        std::vector<std::string> runs;
        if (doc->graphWindows.size() != 1) return {"graph windows: " + std::to_string(doc->graphWindows.size())};
        for (const RCPtr<::Run>& run : doc->graphWindows.front()->runs)
            runs.push_back(std::to_string(run->number) + (run->title.empty() ? "" : " " + run->title));
        return runs;
    }
};

TEST_F(RunNativesTest, EveryNativeRefusesANullMadeUpOrClosedHandle) {
    auto* closed = new CQuorvelDoc;
    const std::int32_t closedHandle = closed->javaHandle.get();
    delete closed;
    for (std::int32_t handle : {0, 7654321, closedHandle}) {
        SCOPED_TRACE(handle);
        GlobalRef model = Model(handle);
        GlobalRef batch = Batch(model);
        EXPECT_EQ(CallVoid(model, "doRun", "()V"), kRefused);
        EXPECT_EQ(CallVoid(model, "doContinue", "()V"), kRefused);
        EXPECT_EQ(CallVoid(model, "doBatchRuns", "(IILqz/CustomBatchRun;)V", 3, 0, batch.get()), kRefused);
        EXPECT_EQ(CallVoid(model, "defineCurveFitInfo", "(D)V", 0.01), kRefused);
        EXPECT_EQ(AddFit(model, "addSingleFitToCurveFitInfo", "y", "#d"), kRefused);
        EXPECT_EQ(AddParam(model, "k", 0, 1, 0, 1), kRefused);
        EXPECT_EQ(AddFit(model, "addMultipleFitToCurveFitInfo", "y", "#d", 1), kRefused);
        EXPECT_EQ(CallVoid(model, "doCurveFit", "()V"), kRefused);
    }
    EXPECT_TRUE(workers->TakePosted().empty());
    EXPECT_FALSE(workers->worker.IsBusy());
}

TEST_F(RunNativesTest, BatchRunsAreRefusedBeforeAnythingStarts) {
    Compile(kDecay);
    GlobalRef model = DocModel();
    GlobalRef batch = Batch(model);
    struct Case {
        jint count, kind;
        bool withBatch;
        const char* thrown;
    } cases[] = {
        {1, 0, true, "java.lang.Exception: invalid number of runs"},
        {-4, 0, true, "java.lang.Exception: invalid number of runs"},
        {1, 0, false, "java.lang.Exception: invalid number of runs"},
        {3, 0, false, "java.lang.Exception: CustomBatchRun object is null"},
        {3, 3, true, "java.lang.Exception: invalid kind of batch runs"},
        {3, -1, true, "java.lang.Exception: invalid kind of batch runs"},
        // Past the checks, a call on the main thread is refused too.
        {2, 0, true, "java.lang.Exception: synchronous call on the main thread"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " " + std::to_string(c.kind));
        EXPECT_EQ(CallVoid(model, "doBatchRuns", "(IILqz/CustomBatchRun;)V", c.count, c.kind,
                       c.withBatch ? batch.get() : nullptr),
                  c.thrown);
    }
    EXPECT_TRUE(workers->TakePosted().empty());
    EXPECT_FALSE(workers->worker.IsBusy());
    EXPECT_EQ(java_test::TakeCalls(env), "");
}

TEST_F(RunNativesTest, TheCurveFitNativesBuildTheDocumentsSettings) {
    Compile(kDecay);
    const int d = AddDataset("#d");
    GlobalRef model = DocModel();

    // An add without settings creates them with the default tolerance.
    EXPECT_EQ(AddFit(model, "addSingleFitToCurveFitInfo", "y", "#D"), "none");
    ASSERT_NE(doc->curveFitInfo, nullptr);
    EXPECT_EQ(doc->curveFitInfo->tolerance, 0.001);
    EXPECT_EQ(doc->curveFitInfo->singleVar, Sym("y"));
    EXPECT_EQ(doc->curveFitInfo->singleDataset, d);

    EXPECT_EQ(CallVoid(model, "defineCurveFitInfo", "(D)V", 1e-5), "none");
    const CurveFitInfo& info = *doc->curveFitInfo;
    EXPECT_EQ(info.tolerance, 1e-5);
    EXPECT_EQ(info.singleVar, nullptr);
    EXPECT_EQ(info.singleDataset, -1);
    EXPECT_FALSE(info.multiple);

    // A parameter's values are rounded to single precision.
    EXPECT_EQ(AddParam(model, "k", 0.1, 2.3, 0.7, 1.9), "none");
    ASSERT_EQ(info.params.size(), 1u);
    EXPECT_EQ(info.params[0].sym, Sym("k"));
    EXPECT_NE(info.params[0].min, 0.1);
    EXPECT_EQ(info.params[0].min, static_cast<double>(0.1f));
    EXPECT_NEAR(info.params[0].min, 0.100000001490116, 1e-15);
    EXPECT_EQ(info.params[0].max, static_cast<double>(2.3f));
    EXPECT_EQ(info.params[0].guess1, static_cast<double>(0.7f));
    EXPECT_EQ(info.params[0].guess2, static_cast<double>(1.9f));

    // A variable that cannot be fitted, or an unknown dataset, is none;
    // null strings read as empty names.
    EXPECT_EQ(AddFit(model, "addSingleFitToCurveFitInfo", "k", "#none"), "none");
    EXPECT_EQ(info.singleVar, nullptr);
    EXPECT_EQ(info.singleDataset, -1);
    EXPECT_EQ(CallVoid(model, "addSingleFitToCurveFitInfo", "(Ljava/lang/String;Ljava/lang/String;)V", nullptr, nullptr),
              "none");
    EXPECT_EQ(info.singleDataset, -1);

    // Multiple fits: an unknown dataset adds nothing but switches the mode.
    EXPECT_EQ(AddFit(model, "addMultipleFitToCurveFitInfo", "y", "#missing", 2), "none");
    EXPECT_TRUE(info.multiple);
    EXPECT_TRUE(info.fits.empty());
    EXPECT_EQ(AddFit(model, "addMultipleFitToCurveFitInfo", "y", "#d", 0.1), "none");
    ASSERT_EQ(info.fits.size(), 1u);
    EXPECT_EQ(info.fits[0].var, Sym("y"));
    EXPECT_EQ(info.fits[0].dataset, d);
    EXPECT_EQ(info.fits[0].weight, 0.1f);
    EXPECT_EQ(info.params.size(), 1u);  // the fits leave the parameters
}

TEST_F(RunNativesTest, AParametersRefusalsAddNothing) {
    Compile(kDecay);
    GlobalRef model = DocModel();
    struct Case {
        const char* name;
        double lo, hi, g1, g2;
        const char* thrown;
    } cases[] = {
        {"k", 2, 1, 1.5, 1.5, "java.lang.Exception: Minimum must be less than or equal to maximum."},
        {"k", 0, 1, 2, 0.5, "java.lang.Exception: Guess must be between minimum and maximum."},
        {"k", 0, 1, 0.5, -0.5, "java.lang.Exception: Guess must be between minimum and maximum."},
        {"nope", 0, 1, 0.5, 0.5, "java.lang.Exception: parameter not found"},
        {"", 0, 1, 0.5, 0.5, "java.lang.Exception: parameter not found"},
        // Equal after rounding to single precision: no refusal.
        {"k", 0.1, 0.1 + 1e-12, 0.1, 0.1, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AddParam(model, c.name, c.lo, c.hi, c.g1, c.g2), c.thrown);
    }
    // The settings that the first call created stay, with the one good
    // parameter.
    ASSERT_NE(doc->curveFitInfo, nullptr);
    EXPECT_EQ(doc->curveFitInfo->tolerance, 0.001);
    EXPECT_EQ(doc->curveFitInfo->params.size(), 1u);
}

TEST_F(RunNativesTest, DoCurveFitStartsTheFitAndReturnsBeforeItsResults) {
    Compile(kDecay);
    // The data of y at k = 0.3.
    matrix<float> table(41, 2);
    for (int i = 0; i <= 40; ++i) {
        table(i, 0) = static_cast<float>(i * 0.1);
        table(i, 1) = static_cast<float>(std::exp(-0.3 * i * 0.1));
    }
    doc->datasets.set1D(doc->datasets.add("#decay"), table, 0, 1);
    GlobalRef model = DocModel();
    // Without settings nothing happens.
    EXPECT_EQ(CallVoid(model, "doCurveFit", "()V"), "none");
    EXPECT_FALSE(workers->worker.IsBusy());
    EXPECT_EQ(CallVoid(model, "defineCurveFitInfo", "(D)V", 1e-6), "none");
    EXPECT_EQ(AddFit(model, "addSingleFitToCurveFitInfo", "y", "#decay"), "none");
    EXPECT_EQ(AddParam(model, "k", 0.01, 5, 1, 2), "none");

    EXPECT_EQ(CallVoid(model, "doCurveFit", "()V"), "none");
    // Back before any result was handed over: the fit runs or waits for its
    // completion message; the document shows no run yet.
    EXPECT_EQ(workers->RunningDoc(), doc);
    EXPECT_TRUE(doc->graphWindows.empty());
    workers->Finish();
    EXPECT_NEAR(Sym("k")->param(), 0.3, 0.003);
    EXPECT_EQ(Runs(), std::vector<std::string>{"1"});
    EXPECT_EQ(workers->RunningDoc(), nullptr);
}

TEST_F(RunNativesTest, AFitThatCannotStartSaysWhyInAMessageBox) {
    Compile(kDecay);
    GlobalRef model = DocModel();
    EXPECT_EQ(CallVoid(model, "defineCurveFitInfo", "(D)V", 1e-6), "none");
    EXPECT_EQ(AddParam(model, "k", 0.01, 5, 1, 2), "none");
    boxes.Expect("No fit variable is defined.", ui::Button::Ok);
    EXPECT_EQ(CallVoid(model, "doCurveFit", "()V"), "none");
    EXPECT_FALSE(workers->worker.IsBusy());
    EXPECT_EQ(workers->RunningDoc(), nullptr);
}

// --- from Java threads, as scripts call them

class RunNativesThreads : public RunNativesTest {
protected:
    // Calls the void native on a Java thread; what it threw, then what
    // after is given on the main thread once the call has returned.
    template <class... Args>
    std::string OnThread(const GlobalRef& model, const char* name, const char* sig, Args... args) {
        std::string thrown;
        workers->OnJavaThread([&](JNIEnv* e) { thrown = CallVoidOn(e, model, name, sig, args...); });
        return thrown;
    }
    // What the window showed when the native returned, read on the main
    // thread by the returning Java thread.
    template <class... Args>
    std::vector<std::string> RunsOnReturn(const GlobalRef& model, const char* name, const char* sig, Args... args) {
        std::vector<std::string> runs;
        std::string thrown;
        workers->OnJavaThread([&](JNIEnv* e) {
            thrown = CallVoidOn(e, model, name, sig, args...);
            natives::OnMainThread([&] { runs = Runs(); });
        });
        EXPECT_EQ(thrown, "none");
        return runs;
    }
};

TEST_F(RunNativesThreads, DoRunCompilesAndReturnsWithTheRunInTheGraphWindow) {
    doc->equations->text = kDecay;  // not compiled yet
    GlobalRef model = DocModel();
    EXPECT_EQ(RunsOnReturn(model, "doRun", "()V"), std::vector<std::string>{"1"});
    ASSERT_NE(doc->model, nullptr);
    // A plain window replaces its run, numbered 1 again.
    EXPECT_EQ(RunsOnReturn(model, "doRun", "()V"), std::vector<std::string>{"1"});
    const ::Run& run = *doc->graphWindows.front()->runs.front();
    EXPECT_EQ(run.matrix.rows, 41);
    EXPECT_NEAR(run.matrix.data[run.matrix.rows * run.matrix.cols - 1], std::exp(-0.5 * 4), 1e-5);
}

TEST_F(RunNativesThreads, DoRunWaitsForTheJobOfABusyWorker) {
    Compile(kDecay);
    std::atomic<bool> open{false};
    ASSERT_TRUE(workers->worker.Start(new GatedJob(open)));
    workers->SetRunningDoc(doc);
    boxes.Expect("Cannot run \"Model1\" because \"Model1\" is already running.", ui::Button::Ok);
    GlobalRef model = DocModel();
    std::atomic<bool> returned{false};
    std::string thrown;
    std::thread script([&] {
        JNIEnv* e = Java::AttachThread();
        thrown = CallVoidOn(e, model, "doRun", "()V");
        returned = true;
    });
    // The refusal is shown at once; the native still waits for the job.
    workers->IdleUntil([&] { return boxes.Pending() == 0; });
    for (int pass = 0; pass < 100; ++pass) workers->Idle();
    EXPECT_FALSE(returned);
    open = true;
    workers->IdleUntil([&] { return returned.load(); });
    script.join();
    EXPECT_EQ(thrown, "none");
    EXPECT_TRUE(doc->graphWindows.empty());
}

TEST_F(RunNativesThreads, DoContinueExtendsTheLastRunOrSaysThereIsNone) {
    GlobalRef model = DocModel();
    Compile(kDecay);
    EXPECT_EQ(OnThread(model, "doContinue", "()V"), "java.lang.Exception: no run to continue");
    EXPECT_FALSE(workers->worker.IsBusy());
    EXPECT_EQ(RunsOnReturn(model, "doRun", "()V"), std::vector<std::string>{"1"});
    const RCPtr<::Run> first = doc->graphWindows.front()->runs.front();
    doc->SetParam(Sym("STOPTIME"), 6, false);
    EXPECT_EQ(RunsOnReturn(model, "doContinue", "()V"), std::vector<std::string>{"1"});
    const RCPtr<::Run> continued = doc->graphWindows.front()->runs.front();
    EXPECT_NE(continued.get(), first.get());
    EXPECT_EQ(first->matrix.rows, 41);
    EXPECT_EQ(continued->matrix.rows, 61);
    // After a batch there is nothing to continue.
    GlobalRef batch = Batch(GlobalRef());
    EXPECT_EQ(OnThread(model, "doBatchRuns", "(IILqz/CustomBatchRun;)V", 2, 0, batch.get()), "none");
    EXPECT_EQ(OnThread(model, "doContinue", "()V"), "java.lang.Exception: no run to continue");
}

TEST_F(RunNativesThreads, ABatchCallsSetParametersBeforeEachRunOnTheThreadThatWaitsForIt) {
    Compile(kDecay);
    GlobalRef model = DocModel();
    GlobalRef batch = Batch(GlobalRef());
    GlobalRef batchClass = java->FindClass("qz/RecordingBatch");
    std::string caller;
    std::vector<std::string> runs;
    workers->OnJavaThread([&](JNIEnv* e) {
        auto cls = static_cast<jclass>(batchClass.get());
        auto name = static_cast<jstring>(
            e->CallStaticObjectMethod(cls, e->GetStaticMethodID(cls, "threadName", "()Ljava/lang/String;")));
        EXPECT_EQ(Thrown(e), "none");
        caller = Java::JStringToString(e, name);
        e->DeleteLocalRef(name);
        EXPECT_EQ(CallVoidOn(e, model, "doBatchRuns", "(IILqz/CustomBatchRun;)V", 3, 0, batch.get()), "none");
        natives::OnMainThread([&] { runs = Runs(); });
    });
    EXPECT_EQ(runs, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_NE(caller, "main");
    EXPECT_EQ(java_test::TakeCalls(env), "setParameters 0 on " + caller + "\nsetParameters 1 on " + caller +
                                             "\nsetParameters 2 on " + caller + "\n");
}

TEST_F(RunNativesThreads, EachKindOfBatchDeliversItsRuns) {
    Compile(kDecay);
    GlobalRef model = DocModel();
    GlobalRef batch = Batch(GlobalRef());
    const std::vector<std::string> separate{"1", "2", "3", "4"};
    const std::vector<std::string> mean{"1 mean"};
    const std::vector<std::string> meanSD{"1 mean", "2 mean-sd", "3 mean+sd"};
    EXPECT_EQ(RunsOnReturn(model, "doBatchRuns", "(IILqz/CustomBatchRun;)V", 4, 0, batch.get()), separate);
    EXPECT_EQ(RunsOnReturn(model, "doBatchRuns", "(IILqz/CustomBatchRun;)V", 4, 1, batch.get()), mean);
    EXPECT_EQ(RunsOnReturn(model, "doBatchRuns", "(IILqz/CustomBatchRun;)V", 4, 2, batch.get()), meanSD);
    java_test::TakeCalls(env);
}

TEST_F(RunNativesThreads, ABatchObjectsExceptionEndsTheBatchInAMessageBox) {
    Compile(kDecay);
    GlobalRef model = DocModel();
    GlobalRef batch = Batch(GlobalRef());
    java_test::SetSwitch(env, "batch.refuse", "1");
    boxes.Expect("java.lang.IllegalStateException: run 1 refused", ui::Button::Ok);
    // The native itself succeeds; the run before the refusal is shown.
    EXPECT_EQ(RunsOnReturn(model, "doBatchRuns", "(IILqz/CustomBatchRun;)V", 3, 0, batch.get()),
              std::vector<std::string>{"1"});
    java_test::SetSwitch(env, "batch.refuse", nullptr);
    java_test::TakeCalls(env);
}

TEST_F(RunNativesThreads, ASynchronousNativeOfTheBatchObjectIsRefusedAndEndsTheBatchInAMessageBox) {
    // Its wait would need the worker that waits for setParameters idle.
    Compile(kDecay);
    GlobalRef model = DocModel();
    GlobalRef batch = Batch(model);
    java_test::SetSwitch(env, "batch.run", "1");
    boxes.Expect("java.lang.Exception: synchronous call inside a custom batch's setParameters", ui::Button::Ok);
    test_support::Watchdog watchdog("a batch whose setParameters asks for a run");
    EXPECT_EQ(RunsOnReturn(model, "doBatchRuns", "(IILqz/CustomBatchRun;)V", 3, 0, batch.get()),
              std::vector<std::string>{});
    EXPECT_EQ(boxes.Pending(), 0u);
    EXPECT_EQ(java_test::TakeCalls(env).find("setParameters 1 "), std::string::npos);
    // The document closes and the program goes on as after any batch.
    java_test::SetSwitch(env, "batch.run", nullptr);
    EXPECT_EQ(RunsOnReturn(model, "doRun", "()V"), std::vector<std::string>{"1"});
    doc->OnCloseDocument();
    doc = nullptr;
    EXPECT_FALSE(workers->worker.IsBusy());
}

TEST_F(RunNativesThreads, ClosingTheDocumentWhileTheBatchSetsAParameterNeitherHangsNorFails) {
    Compile(kDecay);
    GlobalRef model = DocModel();
    GlobalRef batch = Batch(model);  // each run sets k through setParameterByName
    std::atomic<bool> returned{false};
    std::string thrown;
    std::thread script([&] {
        thrown = CallVoidOn(Java::AttachThread(), model, "doBatchRuns", "(IILqz/CustomBatchRun;)V", 1000, 0,
                            batch.get());
        returned = true;
    });
    std::string calls;
    workers->IdleUntil([&] {
        calls += java_test::TakeCalls(env);
        return calls.find("setParameters 0 ") != std::string::npos;
    });
    // Without serving, the next setParameterByName (made for the worker on
    // the script's thread) waits for the main thread, which then closes the
    // document: the close's wait for the worker serves that call, the job
    // stops and the native returns.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    doc->OnCloseDocument();
    doc = nullptr;
    workers->IdleUntil([&] { return returned.load(); });
    script.join();
    EXPECT_EQ(thrown, "none");
    EXPECT_FALSE(workers->worker.IsBusy());
    EXPECT_EQ(workers->RunningDoc(), nullptr);
    EXPECT_TRUE(workers->TakePosted().empty());
    calls += java_test::TakeCalls(env);
    EXPECT_EQ(calls.find("setParameters 999 "), std::string::npos);
}


TEST_F(RunNativesThreads, ABatchsCallsGoToItsWaitingThreadUntilItsWaitEndsAndAreRefusedAfter) {
    test_support::Watchdog watchdog("calls of a batch whose waiter leaves");
    const auto record = [](std::thread::id& ranOn) {
        return [&ranOn](JNIEnv*) { ranOn = std::this_thread::get_id(); };
    };
    // The waiting thread makes its caller, then does not serve until it
    // leaves. A call made meanwhile is on its way, and its leaving serves it.
    std::shared_ptr<BatchCaller> caller;
    std::atomic<bool> made{false}, leave{false};
    std::thread waiter([&] {
        Java::AttachThread();
        caller = std::make_shared<BatchCaller>();
        made = true;
        while (!leave) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        caller->Leave();
    });
    while (!made) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread::id ranOn;
    std::string thrown = "none";
    std::thread worker([&] {
        try {
            caller->Call(record(ranOn));
        } catch (const std::exception& e) {
            thrown = e.what();
        }
    });
    // Long enough for the call to be on its way before the wait ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::thread::id waiterId = waiter.get_id();
    leave = true;
    waiter.join();
    worker.join();
    EXPECT_EQ(thrown, "none");
    EXPECT_EQ(ranOn, waiterId);

    // Once the wait has ended, a call is refused and not made.
    ranOn = std::thread::id();
    try {
        caller->Call(record(ranOn));
        ADD_FAILURE() << "a call after the wait was made";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), kBatchNoLongerWaited);
    }
    EXPECT_EQ(ranOn, std::thread::id());

    // A waiting thread that ended without leaving cannot serve: the call
    // fails instead of waiting for it.
    std::thread([&] { caller = std::make_shared<BatchCaller>(); }).join();
    try {
        caller->Call(record(ranOn));
        ADD_FAILURE() << "a call on an ended thread was made";
    } catch (const Java::Exception& e) {
        EXPECT_STREQ(e.what(), "the calling thread has ended");
    }
    EXPECT_EQ(ranOn, std::thread::id());
}

// A script class whose run and setParameters are both synchronized: the
// script's thread holds the monitor while it waits in doBatchRuns, so each
// member run's setParameters is made on that thread, not on the worker,
// which would wait for the monitor while the script waits for the worker.
class GuardedScriptThreads : public RunNativesThreads {
protected:
    static constexpr const char* kThread = " on script qz.GuardedBatch\n";
    // Starts the script as the Scripts menu does.
    void Start() { java->StartScript(doc->javaHandle.get(), "qz.GuardedBatch"); }
    // Keeps the main thread going until until holds for what the script has
    // recorded since the last look; that record.
    std::string RecordedUntil(const std::function<bool(const std::string&)>& until) {
        std::string calls;
        workers->IdleUntil([&] {
            calls += java_test::TakeCalls(env);
            return until(calls);
        });
        return calls;
    }
    static bool Done(const std::string& calls) { return calls.find("guarded done: ") != std::string::npos; }
};

TEST_F(GuardedScriptThreads, ASynchronizedScriptsBatchRunsWithItsSetParametersOnTheScriptsThread) {
    Compile(kDecay);
    test_support::Watchdog watchdog("a synchronized script's batch");
    Start();
    std::string calls = RecordedUntil(Done);
    calls = calls.substr(calls.find("setParameters 0"));
    EXPECT_EQ(calls, std::string("setParameters 0") + kThread + "setParameters 1" + kThread + "setParameters 2" +
                         kThread + "guarded done: none" + kThread);
    workers->Finish();
    EXPECT_EQ(Runs(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Sym("k")->param(), 3);
}

TEST_F(GuardedScriptThreads, ClosingTheDocumentDuringASynchronizedScriptsBatchReturns) {
    Compile(kDecay);
    java_test::SetSwitch(env, "guarded.count", "1000");
    test_support::Watchdog watchdog("closing a document during a synchronized script's batch");
    Start();
    std::string calls =
        RecordedUntil([](const std::string& seen) { return seen.find("setParameters 1 ") != std::string::npos; });
    doc->OnCloseDocument();
    doc = nullptr;
    calls += RecordedUntil(Done);
    java_test::SetSwitch(env, "guarded.count", nullptr);
    EXPECT_NE(calls.find(std::string("guarded done: none") + kThread), std::string::npos) << calls;
    EXPECT_EQ(calls.find("setParameters 999 "), std::string::npos);
    EXPECT_FALSE(workers->worker.IsBusy());
    EXPECT_EQ(workers->RunningDoc(), nullptr);
}

}  // namespace

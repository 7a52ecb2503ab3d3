// The synchronous natives on a real virtual machine while the main thread
// stays inside a long call into Java: a custom batch on the worker outlasts
// the call and is waited for; work that has begun or ended is reported as
// it ended, never as refused; and a stress of eight Java threads calling
// every kind of native while batches run and the main thread keeps going
// into Java.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "desktop/document/common/qmsg.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/runs/run.h"
#include "desktop/windows/graph/graph_frame.h"
#include "platform/ui/doc_template.h"
#include "tests/desktop/java/frontend_folder.h"
#include "tests/desktop/java/worker_app.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/watchdog.h"

namespace {

constexpr const char kDecay[] = "METHOD RK4\nSTARTTIME = 0\nSTOPTIME = 4\nDT = 0.1\ny' = -k * y\nINIT y = 1\nk = 0.5\n";
constexpr const char kBatchSig[] = "(IILqz/CustomBatchRun;)V";
// Longer than the grace after which a waiter may give up.
constexpr jint kLongCallMs = 1000;

class SyncNativesThreads : public java_test::WorkerFixture {
protected:
    void SetUp() override {
        WorkerFixture::SetUp();
        if (!java) return;
        Compile(kDecay);
        holder = Batch(GlobalRef());
        hold = java->GetMethodID(java->FindClass("qz/RecordingBatch"), "hold", "(I)V");
    }
    void TearDown() override {
        if (java) java_test::SetSwitch(env, "batch.delay", nullptr);
        WorkerFixture::TearDown();
    }

    // A recording batch of the model (none: sets no parameter).
    GlobalRef Batch(const GlobalRef& model) {
        GlobalRef cls = java->FindClass("qz/RecordingBatch");
        return java->NewObject(cls, java->GetMethodID(cls, "<init>", "(Lqz/Model;)V"), model.get());
    }
    // The main thread's call into Java, as long as asked.
    void StayInJava(jint milliseconds) { java->CallVoidMethod(holder, hold, milliseconds); }
    // The runs of the document's only graph window, by number.
    std::vector<std::string> Runs() {
        if (doc->graphWindows.size() != 1) return {"graph windows: " + std::to_string(doc->graphWindows.size())};
        std::vector<std::string> runs;
        for (const RCPtr<::Run>& run : doc->graphWindows.front()->runs) runs.push_back(std::to_string(run->number));
        return runs;
    }
    // Serves the main thread's sends until a message is queued.
    void ServeUntilQueued() {
        for (;;) {
            ui::MessageLoop::Main().ServeSends();
            {
                std::lock_guard<std::mutex> guard(workers->postLock);
                if (!workers->posted.empty()) return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    GlobalRef holder;
    jmethodID hold = nullptr;
};

// What a native called on a thread of its own threw, once it has returned.
class Caller {
public:
    explicit Caller(std::function<std::string(JNIEnv*)> call)
        : thread_([this, call] {
              thrown_ = call(Java::AttachThread());
              returned_ = true;
          }) {}
    bool Returned() const { return returned_; }
    std::string Join() {
        thread_.join();
        return thrown_;
    }

private:
    std::string thrown_;
    std::atomic<bool> returned_{false};
    std::thread thread_;
};

TEST_F(SyncNativesThreads, ABatchOnTheWorkerOutlastingTheMainThreadsLongCallIntoJavaIsWaitedFor) {
    // Each member run's setParameters takes 300 ms; once the first has come
    // the main thread stays in Java past the grace. The native waits for its
    // batch (whose record and batch object the worker still calls) and
    // returns with the runs shown.
    GlobalRef model = DocModel();
    GlobalRef batch = Batch(GlobalRef());
    java_test::SetSwitch(env, "batch.delay", "300");
    test_support::Watchdog watchdog("a batch outlasting the main thread's call into Java");
    Caller script([&](JNIEnv* e) { return CallVoidOn(e, model, "doBatchRuns", kBatchSig, 3, 0, batch.get()); });
    std::string calls;
    workers->IdleUntil([&] {
        calls += java_test::TakeCalls(env);
        return calls.find("setParameters 0 ") != std::string::npos;
    });
    StayInJava(800);
    workers->IdleUntil([&] { return script.Returned(); });
    EXPECT_EQ(script.Join(), "none");
    EXPECT_EQ(Runs(), (std::vector<std::string>{"1", "2", "3"}));
    calls += java_test::TakeCalls(env);
    EXPECT_NE(calls.find("setParameters 2 "), std::string::npos);
    EXPECT_FALSE(workers->worker.IsBusy());
}

TEST_F(SyncNativesThreads, WorkThatHasRunIsReportedAsItEndedWhileTheMainThreadStaysInJava) {
    // The main thread runs the native's message, then stays in Java past the
    // grace before its queue is drained: the native returns without the
    // refusal that means nothing was done, and its work is there.
    platform_test::ScratchFolder folder;
    folder.write("data.csv", "0,1\n1,2\n");
    GlobalRef model = DocModel();
    GlobalRef batch = Batch(GlobalRef());
    GlobalRef path = java->NewString(folder.file("data.csv")), name = java->NewString("data");
    struct Case {
        const char* native;
        std::function<std::string(JNIEnv*)> call;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {"viewNotes", [&](JNIEnv* e) { return CallVoidOn(e, model, "viewNotes", "()V"); },
         [&] { return doc->notesWindow != nullptr; }},
        {"importVectorDataset",
         [&](JNIEnv* e) {
             return CallVoidOn(e, model, "importVectorDataset", "(Ljava/lang/String;Ljava/lang/String;)V", path.get(),
                               name.get());
         },
         [&] { return doc->datasets.find("#data") >= 0; }},
        {"doRun", [&](JNIEnv* e) { return CallVoidOn(e, model, "doRun", "()V"); },
         [&] { return Runs() == std::vector<std::string>{"1"}; }},
        {"doBatchRuns", [&](JNIEnv* e) { return CallVoidOn(e, model, "doBatchRuns", kBatchSig, 2, 0, batch.get()); },
         [&] { return Runs() == std::vector<std::string>{"1", "2"}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.native);
        test_support::Watchdog watchdog(std::string("a begun ") + c.native + " while the main thread stays in Java");
        Caller script(c.call);
        ServeUntilQueued();
        for (QMsg* queued : workers->TakePosted()) std::unique_ptr<QMsg>(queued)->Execute();
        StayInJava(kLongCallMs);
        workers->IdleUntil([&] { return script.Returned(); });
        EXPECT_EQ(script.Join(), "none");
        workers->Finish();
        EXPECT_TRUE(c.done());
    }
    java_test::TakeCalls(env);
}

TEST_F(SyncNativesThreads, EightJavaThreadsCallEveryKindOfNativeWhileBatchesAndLongCallsIntoJavaRun) {
    // The flowchart's natives find the document through the template.
    auto* docs = new ui::DocTemplate(IDR_MODEL_TYPE, [] { return new CQuorvelDoc; });
    uiApp.AddDocTemplate(docs);
    docs->AddDocument(doc);
    GlobalRef documentClass = java->FindClass("qz/Document");
    doc->flowchart = java->NewObject(documentClass, java->GetMethodID(documentClass, "<init>", "()V"));
    ASSERT_NE(NewGraphWindow(), nullptr);
    platform_test::ScratchFolder folder;
    folder.write("data.csv", "0,1\n1,2\n");
    constexpr int kPosts = 3;
    for (int i = 0; i < kPosts; ++i) boxes.Expect("stress", ui::Button::Ok);

    GlobalRef stressClass = java->FindClass("qz/Stress");
    auto stress = static_cast<jclass>(stressClass.get());
    jmethodID start =
        Java::GetStaticMethodIDOrThrow(env, stress, "start", "(Lqz/Model;Lqz/Document;Ljava/lang/String;III)V");
    jmethodID finished = Java::GetStaticMethodIDOrThrow(env, stress, "finished", "()Z");
    jmethodID failures = Java::GetStaticMethodIDOrThrow(env, stress, "failures", "()Ljava/lang/String;");
    GlobalRef model = DocModel();
    GlobalRef dataFile = java->NewString(folder.file("data.csv"));

    test_support::Watchdog watchdog("the stress of the natives");
    // Each member run's setParameters takes a few milliseconds, so that the
    // main thread's stays in Java fall inside batches.
    java_test::SetSwitch(env, "batch.delay", "10");
    env->CallStaticVoidMethod(stress, start, model.get(), doc->flowchart.get(), dataFile.get(), 6, 30, kPosts);
    ASSERT_EQ(java_test::Thrown(env), "none");
    auto lastStay = std::chrono::steady_clock::now();
    int stays = 0;
    const auto threadsEnded = [&] {
        const bool ended = env->CallStaticBooleanMethod(stress, finished) == JNI_TRUE;
        Java::CheckException(env, nullptr);
        return ended;
    };
    std::size_t memberRuns = 0;
    const auto countMemberRuns = [&] {
        const std::string calls = java_test::TakeCalls(env);
        for (std::size_t at = calls.find("setParameters "); at != std::string::npos;
             at = calls.find("setParameters ", at + 1))
            ++memberRuns;
    };
    // Idle passes, and every 200 ms a stay in Java past the grace, racing
    // the waits that give up with the jobs that run meanwhile.
    while (!threadsEnded()) {
        workers->Idle();
        countMemberRuns();
        if (std::chrono::steady_clock::now() - lastStay > std::chrono::milliseconds(200)) {
            StayInJava(300);
            ++stays;
            lastStay = std::chrono::steady_clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    workers->Finish();
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(stress, failures));
    Java::CheckException(env, nullptr);
    EXPECT_EQ(Java::JStringToString(env, text), "");
    env->DeleteLocalRef(text);
    countMemberRuns();
    EXPECT_GT(stays, 0);
    // How much the stress did, for the test's record.
    RecordProperty("memberRuns", static_cast<int>(memberRuns));
    RecordProperty("stays", stays);
    EXPECT_EQ(boxes.Pending(), 0u);
    EXPECT_FALSE(workers->worker.IsBusy());
}

}  // namespace

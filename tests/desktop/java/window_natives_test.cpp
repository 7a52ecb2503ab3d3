// The natives for windows and the clipboard, and the conventions they share,
// called through JNI on a real virtual machine: the document by handle
// ("docPtr is null" for 0, made-up and closed handles), the failure frame,
// null strings, the clipboard image, the active graph window's title, X
// label and Lock switch, postError and the Notes window, on the main thread
// and from a Java thread.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/java/natives/native_frame.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/output_view.h"
#include "platform/gfx/dib.h"
#include "platform/ole/clipboard.h"
#include "platform/sys/global_memory.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/desktop/java/natives_fixture.h"
#include "tests/support/platform/watchdog.h"

namespace {

using java_test::Thrown;

// Calls the window and clipboard natives through their Java methods and compares what they threw,
// as text with "none" for no exception, then looks at the document, the message queue or the
// clipboard for the effect. Queued work stays in the application's queue until a test runs it, so
// a test can look between the posting and the running. The clipboard tests read the image back as
// raw bytes. The threaded tests differ in what the main thread does meanwhile: it serves the
// calling thread, waits for it in C++, or waits for it inside Java, where a synchronous native
// must not wait in turn.
class WindowNativesTest : public java_test::NativesFixture {
protected:
    // A graph window of the compiled document, active.
    COutputFrame* NewGraphWindow() {
        // A model is compiled first so that the window has something to show. This method hides
        // the fixture's of the same name, so the call below must be qualified or it would call
        // itself without end.
        Compile("x' = -k * x\nINIT x = 1\nk = 0.5\n");
        return NativesFixture::NewGraphWindow();
    }
    // getGraphWindowTitle: the text, or what it threw.
    std::string Title(const GlobalRef& model) {
        // Both outcomes come back as one string, so a test can compare a title or a refusal the
        // same way. When the native threw, it must not have returned a string as well.
        const auto title = CallString(model, "getGraphWindowTitle", "()Ljava/lang/String;");
        if (title.thrown != "none") {
            EXPECT_EQ(title.value, "(null)");
            return title.thrown;
        }
        return title.value;
    }
};

TEST_F(WindowNativesTest, EveryModelNativeRefusesANullMadeUpOrClosedHandle) {
    auto* closed = new CQuorvelDoc;
    // The handle is read before the delete, which gives a number that did belong to a document and
    // no longer does. The other two are null and one that is made up.
    const std::int32_t closedHandle = closed->javaHandle.get();
    delete closed;
    const std::string refused = "java.lang.Exception: docPtr is null";
    for (std::int32_t handle : {0, 7654321, closedHandle}) {
        SCOPED_TRACE(handle);
        GlobalRef model = Model(handle);
        // A valid text, so that the handle is the one thing wrong with each call.
        GlobalRef text = java->NewString("t");
        EXPECT_EQ(CallVoid(model, "postError", "(Ljava/lang/String;)V", text.get()), refused);
        EXPECT_EQ(CallVoid(model, "viewNotes", "()V"), refused);
        EXPECT_EQ(CallVoid(model, "setGraphTitle", "(Ljava/lang/String;)V", text.get()), refused);
        EXPECT_EQ(CallVoid(model, "lockWindow", "(Z)V", JNI_TRUE), refused);
        EXPECT_EQ(Title(model), refused);
    }
    // The refusal comes before anything is queued: neither an error text nor a message is left for
    // the main thread.
    EXPECT_TRUE(app.errors.empty());
    EXPECT_TRUE(app.TakePosted().empty());
}

TEST_F(WindowNativesTest, WithoutGraphWindowsTheGraphNativesFailAndChangeNothing) {
    GlobalRef model = DocModel();
    const std::string none = "java.lang.Exception: no graph windows are open";
    EXPECT_EQ(Title(model), none);
    // The text is null here, yet the missing window is what gets reported.
    EXPECT_EQ(CallVoid(model, "setGraphTitle", "(Ljava/lang/String;)V", nullptr), none);
    EXPECT_EQ(CallVoid(model, "lockWindow", "(Z)V", JNI_TRUE), none);
}

TEST_F(WindowNativesTest, TheFailureFrameTurnsEveryThrowIntoAJavaException) {
    // After a throw the frame returns the zero of the result type (0, 0.0 or a null reference) and
    // leaves a Java exception pending. Thrown takes that exception before the next case.
    EXPECT_EQ(natives::Guarded<int>(env, []() -> int { throw std::runtime_error("deep failure"); }), 0);
    EXPECT_EQ(Thrown(env), "java.lang.Exception: deep failure");
    // An int carries no message, so the frame falls back to a fixed text.
    EXPECT_EQ(natives::Guarded<double>(env, []() -> double { throw 42; }), 0.0);
    EXPECT_EQ(Thrown(env), "java.lang.Exception: unknown failure");
    EXPECT_EQ(natives::Guarded<jobject>(env, []() -> jobject { throw Java::Exception("GetFieldID() failed"); }),
              nullptr);
    EXPECT_EQ(Thrown(env), "java.lang.Exception: GetFieldID() failed");
    // Without a throw the result passes through unchanged, and "none" also shows that no exception
    // of the earlier cases is still pending.
    EXPECT_EQ(natives::Guarded<int>(env, [] { return 5; }), 5);
    EXPECT_EQ(Thrown(env), "none");
}

TEST_F(WindowNativesTest, TheGraphNativesWorkOnTheActiveWindowsCurrentPage) {
    COutputFrame* older = NewGraphWindow();
    COutputFrame* active = NewGraphWindow();
    ASSERT_TRUE(older && active);
    // The window made last stands at the front of the document's list, and the front one is what
    // the natives act on. The older window is there to show that it stays untouched.
    ASSERT_EQ(doc->graphWindows.front(), active);
    COutputView* page = active->tab.GetCurrentPage();
    ASSERT_NE(page, nullptr);
    GlobalRef model = DocModel();

    EXPECT_EQ(Title(model), page->GetFrameTitle());
    GlobalRef label = java->NewString("time in s");
    EXPECT_EQ(CallVoid(model, "setGraphTitle", "(Ljava/lang/String;)V", label.get()), "none");
    EXPECT_EQ(page->GetAxisLabel(COutputView::kX), "time in s");
    EXPECT_FALSE(page->IsDefaultLabel(COutputView::kX));
    EXPECT_TRUE(older->tab.GetCurrentPage()->IsDefaultLabel(COutputView::kX));
    // A null string is the empty label.
    EXPECT_EQ(CallVoid(model, "setGraphTitle", "(Ljava/lang/String;)V", nullptr), "none");
    // The empty label still counts as one that was set: null does not bring the default label
    // back.
    EXPECT_FALSE(page->IsDefaultLabel(COutputView::kX));

    EXPECT_EQ(CallVoid(model, "lockWindow", "(Z)V", JNI_TRUE), "none");
    // The lock is held by the frame, not by its page, and changes for the active frame alone.
    EXPECT_TRUE(active->locked);
    EXPECT_FALSE(older->locked);
    EXPECT_EQ(CallVoid(model, "lockWindow", "(Z)V", JNI_FALSE), "none");
    EXPECT_FALSE(active->locked);
}

TEST_F(WindowNativesTest, PostErrorQueuesOneMessageAndWakesTheMainThread) {
    // Messages from earlier work are cleared, so that the one peeked at below is the wake sent by
    // this postError.
    ui::MessageLoop::Main().Reset();
    GlobalRef model = DocModel();
    GlobalRef text = java->NewString("script failed");
    EXPECT_EQ(CallVoid(model, "postError", "(Ljava/lang/String;)V", text.get()), "none");
    EXPECT_TRUE(app.errors.empty());  // queued: the main thread hands it on
    app.RunPosted();
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_EQ(app.errors[0].first, doc);
    EXPECT_EQ(app.errors[0].second, "script failed");
    ui::Message wake;
    // The wake is a loop message apart from the queued text, so it is still there after the queue
    // has run. It is addressed to no window.
    ASSERT_TRUE(ui::MessageLoop::Main().Peek(wake, true));
    EXPECT_EQ(wake.id, ui::kMsgUser);
    EXPECT_EQ(wake.window, 0u);
    // A null text is the empty text.
    EXPECT_EQ(CallVoid(model, "postError", "(Ljava/lang/String;)V", nullptr), "none");
    app.RunPosted();
    ASSERT_EQ(app.errors.size(), 2u);
    EXPECT_EQ(app.errors[1].second, "");
}

TEST_F(WindowNativesTest, ViewNotesIsRefusedOnTheMainThread) {
    GlobalRef model = DocModel();
    // The native waits for the main thread to run its message; called on that very thread it would
    // wait for itself. It is refused before it queues anything, as the empty queue shows.
    EXPECT_EQ(CallVoid(model, "viewNotes", "()V"), "java.lang.Exception: synchronous call on the main thread");
    EXPECT_TRUE(app.TakePosted().empty());
    EXPECT_EQ(doc->notesWindow, nullptr);
}

// --- copyPixels

class CopyPixelsTest : public WindowNativesTest {
protected:
    // Quorvel.copyPixels with the ints (null for none); what it threw.
    std::string Copy(const std::vector<jint>* pixels, jint width, jint height) {
        GlobalRef cls = java->FindClass("qz/Quorvel");
        jmethodID copy = env->GetStaticMethodID(static_cast<jclass>(cls.get()), "copyPixels", "([III)V");
        // Stays null when no vector is given, so Java gets a null array. An empty vector gives an
        // array of length zero instead, which copyPixels treats differently.
        jintArray array = nullptr;
        if (pixels) {
            array = env->NewIntArray(static_cast<jsize>(pixels->size()));
            env->SetIntArrayRegion(array, 0, static_cast<jsize>(pixels->size()), pixels->data());
        }
        env->CallStaticVoidMethod(static_cast<jclass>(cls.get()), copy, array, width, height);
        // DeleteLocalRef is among the few JNI functions allowed while an exception is pending, so
        // the array can go before Thrown looks at the exception.
        if (array) env->DeleteLocalRef(array);
        return Thrown(env);
    }
    // The clipboard's CF_DIB bytes; empty when it has none.
    static std::vector<unsigned char> ClipboardDib() {
        ole::IDataObject* data = nullptr;
        if (ole::GetClipboard(&data) != ole::S_OK) return {};
        sys::HGlobal block;
        std::vector<unsigned char> bytes;
        if (data->GetData(ole::CF_DIB, &block) == ole::S_OK) {
            sys::GlobalLocked locked(block);
            bytes.assign(locked.bytes(), locked.bytes() + locked.size());
            sys::GlobalFree(block);
        }
        // Reached with or without a DIB on the clipboard, so the reference obtained from
        // GetClipboard is given back either way.
        data->Release();
        return bytes;
    }
    static gfx::BitmapInfoHeader Header(const std::vector<unsigned char>& dib) {
        gfx::BitmapInfoHeader header;
        // Copied out because the bytes need not be aligned for the header type. The caller must
        // have checked that there are at least 40 of them, as the tests do with ASSERT_EQ on the
        // size.
        std::memcpy(&header, dib.data(), sizeof(header));
        return header;
    }
    void TearDown() override {
        // The clipboard outlives the fixture, so it is emptied here to keep one test's image from
        // reaching the next.
        ole::SetClipboard(nullptr);
        WindowNativesTest::TearDown();
    }
};

TEST_F(CopyPixelsTest, TheImageGoesOnTheClipboardBottomRowFirst) {
    const jint A = 0x11223344, B = 0x55667788, C = static_cast<jint>(0x99AABBCC), D = 0x0DEEFF00;
    const std::vector<jint> pixels{A, B, C, D};
    EXPECT_EQ(Copy(&pixels, 2, 2), "none");
    const std::vector<unsigned char> dib = ClipboardDib();
    // The header's 40 bytes, then 2 x 2 pixels of 4 bytes each: 56 in all. Rows of 32-bit pixels
    // need no padding.
    ASSERT_EQ(dib.size(), 40u + 16u);
    const gfx::BitmapInfoHeader header = Header(dib);
    EXPECT_EQ(header.size, 40u);
    EXPECT_EQ(header.width, 2);
    // A positive height marks a DIB whose rows are stored from the bottom up, which the order of
    // the pixels below must match.
    EXPECT_EQ(header.height, 2);
    EXPECT_EQ(header.planes, 1);
    EXPECT_EQ(header.bitCount, 32);
    EXPECT_EQ(header.compression, 0u);
    // Zero is allowed for an uncompressed bitmap, as its size follows from the width, height and
    // bit count.
    EXPECT_EQ(header.sizeImage, 0u);
    EXPECT_EQ(header.xPelsPerMeter | header.yPelsPerMeter, 0);
    EXPECT_EQ(header.clrUsed | header.clrImportant, 0u);
    jint stored[4];
    std::memcpy(stored, dib.data() + 40, sizeof(stored));
    // The rows change places but keep their order from left to right: A B, C D is stored as C D, A
    // B.
    EXPECT_EQ(std::vector<jint>(stored, stored + 4), (std::vector<jint>{C, D, A, B}));
    EXPECT_EQ(dib[40], 0xCC);  // blue first: the int's bytes as they are
}

TEST_F(CopyPixelsTest, AnEmptyImageIsTheHeaderAlone) {
    const std::vector<jint> none;
    EXPECT_EQ(Copy(&none, 0, 0), "none");
    EXPECT_EQ(ClipboardDib().size(), 40u);
    // 3 x 0 is 0 pixels, which agrees with the empty array, so the call is accepted and the header
    // keeps the width of 3.
    EXPECT_EQ(Copy(&none, 3, 0), "none");
    const std::vector<unsigned char> dib = ClipboardDib();
    ASSERT_EQ(dib.size(), 40u);
    EXPECT_EQ(Header(dib).width, 3);
    EXPECT_EQ(Header(dib).height, 0);
}

TEST_F(CopyPixelsTest, BadArgumentsAreRefusedAndLeaveTheClipboard) {
    const std::vector<jint> one{7};
    // A known image is put on the clipboard first, so that the last check can tell whether a
    // refused call replaced or emptied it.
    ASSERT_EQ(Copy(&one, 1, 1), "none");
    const std::vector<unsigned char> before = ClipboardDib();
    const std::vector<jint> five{1, 2, 3, 4, 5};
    const std::string refused = "java.lang.IllegalArgumentException: copyPixels";
    // 2 x 2 needs 4 ints and 5 are given: the count must match exactly, so too many are refused as
    // well.
    EXPECT_EQ(Copy(&five, 2, 2), refused);
    EXPECT_EQ(Copy(&five, 65536, 65537), refused);  // the product overflows 32 bits
    // The product of -5 and -1 is 5, just the length of the array, so comparing the product alone
    // would let this through. The signs have to be checked too.
    EXPECT_EQ(Copy(&five, -5, -1), refused);
    EXPECT_EQ(Copy(&five, 5, -1), refused);
    // A null array gets an exception class of its own, apart from the one for sizes that do not
    // fit.
    EXPECT_EQ(Copy(nullptr, 2, 2), "java.lang.NullPointerException: copyPixels");
    EXPECT_EQ(ClipboardDib(), before);
}

// --- from a Java thread

class WindowNativesThreads : public WindowNativesTest {
protected:
    // A qz.WaitingProbe, the calls recorded so far taken.
    GlobalRef NewWaitingProbe() {
        // Kept in the fixture because CallProbe looks its methods up in this class: a probe must
        // be made here before CallProbe is used.
        probeClass = java->FindClass("qz/WaitingProbe");
        GlobalRef probe = java->NewObject(probeClass, java->GetMethodID(probeClass, "<init>", "()V"));
        java_test::TakeCalls(env);
        return probe;
    }
    // Calls the probe's method on the main thread, with the model if given.
    void CallProbe(const GlobalRef& probe, const char* name, const GlobalRef& model = {}) {
        // The signature decides how many arguments JNI reads, so the null passed along when there
        // is no model is ignored for "()V".
        const char* sig = model ? "(Lqz/Model;)V" : "()V";
        java->CallVoidMethod(probe, java->GetMethodID(probeClass, name, sig), model.get());
    }

    GlobalRef probeClass;
};

TEST_F(WindowNativesThreads, ViewNotesOpensTheNotesWindowBeforeItReturns) {
    GlobalRef model = DocModel();
    // A method ID may be used on any thread, so it is looked up here. A JNIEnv belongs to one
    // thread, hence the separate threadEnv below.
    jmethodID viewNotes = Method("viewNotes", "()V");
    CEquationFrame* seen = nullptr;
    std::string thrown;
    OnJavaThread([&](JNIEnv* threadEnv) {
        threadEnv->CallVoidMethod(static_cast<jobject>(model.get()), viewNotes);
        thrown = Thrown(threadEnv);
        seen = doc->notesWindow;  // published by the drained wait
    });
    EXPECT_EQ(thrown, "none");
    // The pointer was read on the Java thread right after the native returned, so it shows that
    // the window was there by then and not merely by the end of the test.
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(doc->notesWindow, seen);
}

TEST_F(WindowNativesThreads, DirectNativesRunTheirBodiesOnTheMainThread) {
    COutputFrame* frame = NewGraphWindow();
    ASSERT_NE(frame, nullptr);
    GlobalRef model = DocModel();
    jmethodID lock = Method("lockWindow", "(Z)V");
    jmethodID title = Method("getGraphWindowTitle", "()Ljava/lang/String;");
    std::string text, thrown;
    OnJavaThread([&](JNIEnv* threadEnv) {
        threadEnv->CallVoidMethod(static_cast<jobject>(model.get()), lock, JNI_TRUE);
        // Each exception is taken before the next call, since calling a Java method with one
        // pending is not allowed. Two clean calls give "none none".
        thrown = Thrown(threadEnv);
        auto result = static_cast<jstring>(threadEnv->CallObjectMethod(static_cast<jobject>(model.get()), title));
        thrown += " " + Thrown(threadEnv);
        text = Java::JStringToString(threadEnv, result);
        threadEnv->DeleteLocalRef(result);
    });
    EXPECT_EQ(thrown, "none none");
    EXPECT_TRUE(frame->locked);
    EXPECT_EQ(text, frame->tab.GetCurrentPage()->GetFrameTitle());
}

TEST_F(WindowNativesThreads, PostErrorReturnsWithoutTheMainThreadAndADocumentClosedMeanwhileDropsIt) {
    GlobalRef model = DocModel();
    test_support::Watchdog watchdog("postError while the main thread serves nothing");
    // Called on a thread of its own while the main thread only waits for it.
    auto post = [&](const char* text) {
        std::string thrown;
        std::thread script([&] {
            JNIEnv* e = Java::AttachThread();
            jstring message = e->NewStringUTF(text);
            thrown = CallVoidOn(e, model, "postError", "(Ljava/lang/String;)V", message);
            e->DeleteLocalRef(message);
        });
        // The main thread blocks here and serves neither sends nor its queue. If postError waited
        // for it, neither thread could go on and the watchdog would have to end the test.
        script.join();
        return thrown;
    };
    EXPECT_EQ(post("first"), "none");
    EXPECT_TRUE(app.errors.empty());
    app.RunPosted();
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_EQ(app.errors[0].first, doc);
    EXPECT_EQ(app.errors[0].second, "first");
    EXPECT_EQ(post("late"), "none");
    delete doc;  // closed before the main thread came to the text
    // The fixture still holds this pointer, so it is cleared once the document is gone.
    doc = nullptr;
    app.RunPosted();
    // Still the one error from "first": the queued "late" ran, found its document closed and
    // reported nothing.
    EXPECT_EQ(app.errors.size(), 1u);
}

TEST_F(WindowNativesThreads, WhileTheMainThreadWaitsInJavaForAThreadItsSynchronousNativeIsRefused) {
    GlobalRef model = DocModel();
    GlobalRef probe = NewWaitingProbe();
    // The probe joins its thread without a time limit.
    test_support::Watchdog watchdog("the main thread joining a thread in a native");
    // The main thread is inside Java until the probe's thread ends, and that thread's viewNotes
    // needs the main thread. The refusal is what lets the join finish.
    CallProbe(probe, "viewNotesFromThread", model);
    EXPECT_EQ(java_test::TakeCalls(env),
              "viewNotes: java.lang.Exception: synchronous call while the main thread waits in Java\n");
    EXPECT_TRUE(app.TakePosted().empty());
    EXPECT_EQ(doc->notesWindow, nullptr);
    // A direct native is served meanwhile.
    CallProbe(probe, "countFromThread", model);
    // The same join is still holding the main thread, yet the count comes back without an
    // exception. It is 0 because this test compiles no model.
    EXPECT_EQ(java_test::TakeCalls(env), "parameters 0\ncountParameters: none\n");
}

TEST_F(WindowNativesThreads, ASynchronousNativeAlreadyWaitingIsReleasedWhenTheMainThreadWaitsInJavaForIt) {
    GlobalRef model = DocModel();
    GlobalRef probe = NewWaitingProbe();
    test_support::Watchdog watchdog("the main thread joining a thread that waits for its queue");
    // The thread's message is queued while the main thread is at home; then
    // the main thread joins it inside Java, without a time limit, before
    // its queue is run.
    CallProbe(probe, "startViewNotes", model);
    // The join must not begin before the message is queued; otherwise the native could find the
    // main thread already waiting in Java and be refused at the start, which is the case of the
    // test before this one.
    ServeUntilPosted(1);
    CallProbe(probe, "joinScript");
    EXPECT_EQ(java_test::TakeCalls(env),
              "viewNotes: java.lang.Exception: synchronous call while the main thread waits in Java\n");
    // The message given up was left queued; it runs as nothing.
    app.RunPosted();
    // The caller was told that its call was refused, so running the leftover message later must
    // not open the window after all.
    EXPECT_EQ(doc->notesWindow, nullptr);
}

}  // namespace

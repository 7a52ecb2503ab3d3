// The bridge on a real JDK 17 virtual machine with the stand-in front end:
// construction and its failures, the JNI wrappers' exceptions and nulls, the
// front end calls and their records. Each test is its own process, so each
// has its own machine.
#include "desktop/java/bridge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "desktop/document/common/preferences.h"
#include "resources/resource_ids.h"
#include "tests/desktop/java/frontend_folder.h"

namespace {

using java_test::SetSwitch;
using java_test::TakeCalls;

// Turns the outcome of a call into text, so that success and failure can both be compared with
// EXPECT_EQ. Anything not derived from std::exception passes through to the test.
std::string Failure(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no failure";
}

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_FRONT_END();
        bridge = std::make_unique<Java>(front.ClassPath());
        env = bridge->Env();
        // Taking the calls also empties the record. This drops what construction left there, so a
        // test sees only the calls it makes itself.
        TakeCalls(env);
    }

    // A new flowchart window of the front end.
    GlobalRef NewWindow() {
        // Java constructors are looked up under the name <init>, and ()V is the one without
        // arguments.
        GlobalRef cls = bridge->FindClass("qz/ModelWindow");
        return bridge->NewObject(cls, bridge->GetMethodID(cls, "<init>", "()V"));
    }

    // Declared before the bridge so that it is destroyed after it; the front end folder outlasts
    // the object built on its class path. env is borrowed from the bridge and never released here.
    java_test::FrontEndFolder front;
    std::unique_ptr<Java> bridge;
    JNIEnv* env = nullptr;
};

TEST_F(BridgeTest, ConstructionMakesTheMainObjectAndHandsOverThePreferences) {
    EXPECT_EQ(bridge->HomeUrl(), "file://" + front.ClassPath() + "/");
    EXPECT_EQ(bridge->getVersion(), "59");
    EXPECT_EQ(bridge->GetJavaVersion(), "17");

    // Only two fields are set. The spacing of 30, the arc style 1 and the three other flags in the
    // expected record are what a default DiagramSettings carries.
    DiagramSettings prefs;
    prefs.ownerDistance = 7;
    prefs.gridOn = true;
    bridge->ApplyDiagramPrefs(prefs);
    EXPECT_EQ(TakeCalls(env),
              "setOwnerDistance(7)\nsetGridSpacing(30)\nsetArcStyle(1)\nsetGridOn(true)\n"
              "setDragOutline(true)\nsetDragAlert(true)\nsetSmallIcons(true)\n");

    SetSwitch(env, "throw.setArcStyle", "");
    EXPECT_EQ(Failure([&] { bridge->ApplyDiagramPrefs(prefs); }),
              "java.lang.IllegalStateException: setArcStyle refused");
    // The refused call is itself on record, but nothing after it: the exception ends the handover
    // at the third of seven setters, and the earlier ones are not undone.
    EXPECT_EQ(TakeCalls(env), "setOwnerDistance(7)\nsetGridSpacing(30)\nsetArcStyle(1)\n");
}

// A pending Java throwable wins over the text passed in. That text is used only when nothing is
// pending, and a null text then means there is no failure at all.
TEST_F(BridgeTest, CheckExceptionReportsThePendingThrowableFirst) {
    jclass failure = env->FindClass("java/lang/IllegalStateException");
    env->ThrowNew(failure, "boom");
    // JNI permits this call while an exception is pending, which is not true of most of its
    // functions.
    env->DeleteLocalRef(failure);
    EXPECT_EQ(Failure([&] { Java::CheckException(env, "FindClass() failed"); }),
              "java.lang.IllegalStateException: boom");

    jclass silent = env->FindClass("qz/NullTextException");
    // AllocObject creates the object without running a constructor. The bridge finds no text in it
    // and falls back to a fixed message.
    env->Throw(static_cast<jthrowable>(env->AllocObject(silent)));
    env->DeleteLocalRef(silent);
    EXPECT_EQ(Failure([&] { Java::CheckException(env, "FindClass() failed"); }), "unknown exception");
    // CheckException has to clear the throwable before it throws in C++, or the next JNI calls
    // would run with it still pending.
    EXPECT_FALSE(env->ExceptionCheck());

    EXPECT_EQ(Failure([&] { Java::CheckException(env, "GetFieldID() failed"); }), "GetFieldID() failed");
    EXPECT_EQ(Failure([&] { Java::CheckException(env, nullptr); }), "no failure");
    EXPECT_EQ(Failure([&] { bridge->FindClass("qz/Missing"); }), "java.lang.NoClassDefFoundError: qz/Missing");
    EXPECT_EQ(Failure([&] { bridge->GetMethodID(bridge->FindClass("qz/Document"), "absent", "()V"); }),
              "java.lang.NoSuchMethodError: absent");
}

TEST_F(BridgeTest, NullsAreEmptyHandlesAndEmptyStrings) {
    EXPECT_EQ(Java::JStringToString(env, nullptr), "");
    EXPECT_EQ(Java::JBytesToString(env, nullptr), "");
    GlobalRef document = bridge->CreateNewDocument();
    // A null here is taken as empty data, whereas a null from createNewDocument or
    // showJythonConsole below is a failure that names the method.
    SetSwitch(env, "null.getModelData", "");
    EXPECT_EQ(bridge->GetModelData(document), "");

    SetSwitch(env, "null.createNewDocument", "");
    EXPECT_EQ(Failure([&] { bridge->CreateNewDocument(); }), "createNewDocument returned null");
    SetSwitch(env, "null.showJythonConsole", "");
    EXPECT_EQ(Failure([&] { bridge->ShowJythonConsole(); }), "showJythonConsole returned null");
    // A null value removes a switch; an empty string, as above, turns it on.
    SetSwitch(env, "null.showJythonConsole", nullptr);
    EXPECT_TRUE(bridge->ShowJythonConsole());

    // Cleared first so that the throwing case is tested by itself.
    SetSwitch(env, "null.createNewDocument", nullptr);
    SetSwitch(env, "throw.createNewDocument", "");
    EXPECT_EQ(Failure([&] { bridge->CreateNewDocument(); }),
              "java.lang.IllegalStateException: createNewDocument refused");
}

TEST_F(BridgeTest, FlowchartDataCrossesAsBytesEmbeddedZerosIncluded) {
    GlobalRef document = bridge->CreateNewDocument();
    // Five bytes with a zero in the middle and one at the end, so the length must be given. The
    // byte 0xff never occurs in UTF-8, so a detour through a Java string could not be relied on to
    // return it unchanged.
    const std::string data("a\0b\xff\0", 5);
    bridge->SetModelData(document, data);
    EXPECT_EQ(bridge->GetModelData(document), data);
    EXPECT_EQ(bridge->GetModelDataText(document), "<Flowchart>\n" + data + "\n</Flowchart>\n");
    EXPECT_TRUE(bridge->CheckEquations(document));
    bridge->ShowDocument(document);
    bridge->SelectIconFromEquations(document, 12);
    bridge->OpenIconFromEquations(document, 3);
    bridge->CloseDocument(document);
    // The 5 is the size that arrived on the Java side, so the zeros did not cut the data short.
    // The two getters leave no line in the record.
    EXPECT_EQ(TakeCalls(env),
              "createNewDocument\nsetModelData document1 5\ncheckEquations document1\nshow document1\n"
              "selectIconFromEquations 12\nopenIconFromEquations 3\ncloseDocument document1\n");
}

TEST_F(BridgeTest, TenThousandMainThreadCallsLeaveNoLocalReferenceBehind) {
    GlobalRef document = bridge->CreateNewDocument();
    GlobalRef window = NewWindow();
    bridge->SetModelData(document, "model");
    std::string text;
    // JNI frees local references when a native method returns to Java, which this thread does not
    // do between calls, so even one left per call would pile up over the 30,000 calls. Nothing is
    // counted directly; the calls just have to keep giving right answers.
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(bridge->GetModelData(document), "model");
        ASSERT_TRUE(bridge->UpdateCommand(window, ID_EDIT_CUT, text));
        ASSERT_TRUE(bridge->CheckEquations(document));
    }
    // Failures too (each prints its stack trace, so fewer of them).
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(Failure([&] { bridge->FindClass("qz/Missing"); }), "java.lang.NoClassDefFoundError: qz/Missing");
}

TEST_F(BridgeTest, CommandsOfAFlowchartWindow) {
    GlobalRef window = NewWindow();
    const struct {
        unsigned id;
        bool enabled;
        const char* text;
    } cases[] = {
        {ID_EDIT_CUT, true, "Cu&t"},
        {ID_ARRANGE_SNAP_TO_GRID, true, "&Snap To Grid"},
        {ID_EDIT_PASTE, false, "menu text"},  // its text() is null
        {ID_EDIT_CLEAR, false, "menu text"},  // a null field
        {2000, false, "menu text"},           // no field for the id
        {2031, false, "menu text"},
    };
    // The text is preset so that a command that cannot be carried out is seen to leave the
    // caller's string alone, as well as returning false.
    for (const auto& c : cases) {
        std::string text = "menu text";
        EXPECT_EQ(bridge->UpdateCommand(window, static_cast<int>(c.id), text), c.enabled) << c.id;
        EXPECT_EQ(text, c.text) << c.id;
    }
    // Empties the record, so that the comparison below holds only what the next four calls leave.
    TakeCalls(env);
    bridge->ExecuteCommand(window, ID_EDIT_CUT);
    // A command whose field is null, like an id with no field, is passed over without an exception
    // or a record.
    bridge->ExecuteCommand(window, ID_EDIT_CLEAR);
    bridge->ExecuteCommand(window, 2000);
    bridge->SetWindowVisible(window, true);
    EXPECT_EQ(TakeCalls(env), "execute Cu&t\nsetVisible true\n");
    SetSwitch(env, "throw.execute", "");
    EXPECT_EQ(Failure([&] { bridge->ExecuteCommand(window, ID_EDIT_COPY); }),
              "java.lang.IllegalStateException: execute refused");
}

// A class that exists but is no script gives false, while a class that cannot be found throws.
// Names are dotted here, unlike the slashed ones FindClass takes.
TEST_F(BridgeTest, ScriptClassesAndUnbuiltNatives) {
    EXPECT_TRUE(bridge->IsScriptClass("qz.MonteCarlo"));
    EXPECT_FALSE(bridge->IsScriptClass("qz.Command"));
    EXPECT_EQ(Failure([&] { bridge->IsScriptClass("qz.Nope"); }), "java.lang.ClassNotFoundException: qz.Nope");

    GlobalRef model = bridge->FindClass("qz/Model");
    GlobalRef object = bridge->NewObject(model, bridge->GetMethodID(model, "<init>", "(I)V"), 5);
    // Built natives answer for themselves: 5 names no document.
    EXPECT_EQ(Failure([&] { bridge->CallVoidMethod(object, bridge->GetMethodID(model, "doRun", "()V")); }),
              "java.lang.Exception: docPtr is null");
    EXPECT_EQ(Failure([&] { bridge->CallBooleanMethod(object, bridge->GetMethodID(model, "countParameters", "()I")); }),
              "java.lang.Exception: docPtr is null");
}

TEST_F(BridgeTest, ScriptThreadsRunByThemselves) {
    bridge->StartScript(42, "qz.MonteCarlo");
    bridge->StartSimpleScript(43, "Scripts/fit.py");
    std::string calls;
    // The two scripts run on threads of their own and may finish in either order, so each is
    // looked for separately.
    const auto bothRan = [&] {
        return calls.find("run Scripts/fit.py") != std::string::npos &&
               calls.find("run qz.MonteCarlo") != std::string::npos;
    };
    // Waits at most 500 times 10 ms, about five seconds, and stops as soon as both have run. Each
    // TakeCalls empties the record, so the pieces must be appended; keeping only the latest would
    // lose a script that ran earlier.
    for (int i = 0; i < 500 && !bothRan(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        calls += TakeCalls(env);
    }
    // The thread object is constructed on the calling thread, and only its run happens on the
    // thread named after the script.
    EXPECT_NE(calls.find("ScriptThread(qz.MonteCarlo, 42) on main\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("run qz.MonteCarlo for 42 on script qz.MonteCarlo\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("SimpleScriptThread(Scripts/fit.py, 43) on main\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("run Scripts/fit.py for 43 on script Scripts/fit.py"), std::string::npos) << calls;
}

// Builds its own bridges instead of using the fixture, because the constructor is what is under
// test. The last part shows that refused attempts do not spoil the process for a good one.
TEST(BridgeVersion, OnlyTheExactVersionPassesThenAGoodStart) {
    SKIP_WITHOUT_FRONT_END();
    java_test::FrontEndFolder front;
    // The machine first, so that the stand-in's version can be switched.
    JNIEnv* env = jvm_host::HostedVM(front.ClassPath()).env;
    // Near misses that a looser comparison could let through: read as a number, "059" would equal
    // 59. The refused text appears unaltered in the message, trailing space included.
    for (const char* version : {"59 ", "059", "5.9", ""}) {
        SetSwitch(env, "version", version);
        EXPECT_EQ(Failure([&] { Java bridge(front.ClassPath()); }),
                  std::string("Installed version of flowchart (qz.jar) (") + version +
                      ") does not match expected version (59).");
    }
    SetSwitch(env, "version", nullptr);
    Java bridge(front.ClassPath());
    EXPECT_EQ(bridge.getVersion(), "59");
}

// The jar lacks one command field, and the failure comes from the constructor, not from the first
// use of that command. Its text gives the class, the field and the field's type.
TEST(BridgeFields, AMissingCommandFieldFailsWithItsJavaText) {
    SKIP_WITHOUT_FRONT_END();
    java_test::FrontEndFolder front(QZ_LACKING_CMD_JAR);
    EXPECT_EQ(Failure([&] { Java bridge(front.ClassPath()); }), "java.lang.NoSuchFieldError: qz.ModelWindow.cmd_SnapToGrid Lqz/Command;");
}

TEST(BridgeThreads, HandlesReleasedOnAnotherThreadAndAttachedThreads) {
    SKIP_WITHOUT_FRONT_END();
    java_test::FrontEndFolder front;
    Java bridge(front.ClassPath());
    GlobalRef document = bridge.CreateNewDocument();
    // The thread gets its own copy of the handle, and the lambda is mutable because reset changes
    // that copy. No JNIEnv is captured, since each is valid only on its own thread.
    std::thread other([copy = document]() mutable {
        JNIEnv* env = Java::AttachThread();
        EXPECT_NE(env, nullptr);
        // Attaching a thread that is already attached returns the same environment.
        EXPECT_EQ(Java::AttachThread(), env);
        copy.reset();
    });
    // Nothing orders this reset against the one on the other thread, so releasing must work
    // whichever comes first. The join must come before the bridge goes out of scope.
    document.reset();
    other.join();
    EXPECT_EQ(Java::AttachThread(), bridge.Env());
}

}  // namespace

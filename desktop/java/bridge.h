// Java: the bridge to the Java front end (flowcharts, scripting, the 3D
// viewer), at most one per process. It hosts the Java virtual machine, keeps
// the front end's classes and method ids, registers the natives the front
// end calls back, and wraps every JNI call so that a failure or a pending
// Java exception comes back as Java::Exception.
#pragma once

#include <jni.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "desktop/document/global_ref.h"
#include "platform/ui/message.h"

class COutputFrame;
class CQuorvelDoc;
class QMSync;
namespace ui {
class MessageLoop;
}
struct DiagramSettings;

class Java {
public:
    // The bridge's failures, with the Java exception's text or the failure's.
    class Exception : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Starts the Java virtual machine on the class path (entries separated
    // by ':'), creates the front end's main object, checks its version,
    // caches the front end's classes and ids, registers the natives and
    // hands over the flowchart preferences. Main thread only; throws on any
    // failure and leaves no bridge.
    explicit Java(const std::string& classPath);
    // Releases every cached reference; the virtual machine keeps running.
    ~Java();
    Java(const Java&) = delete;
    Java& operator=(const Java&) = delete;

    // --- the virtual machine (jvm_host.cpp)
    // The calling thread's environment, attaching it when needed (a thread
    // attached here detaches when it ends); throws std::runtime_error
    // "AttachCurrentThread failed".
    static JNIEnv* AttachThread();
    const std::string& HomeUrl() const { return homeUrl; }

    // --- static wrappers: any thread, with its own environment (jni.cpp)
    static jclass FindClassOrThrow(JNIEnv* env, const char* name);
    static jfieldID GetFieldIDOrThrow(JNIEnv* env, jclass cls, const char* name, const char* sig);
    static jmethodID GetMethodIDOrThrow(JNIEnv* env, jclass cls, const char* name, const char* sig);
    static jmethodID GetStaticMethodIDOrThrow(JNIEnv* env, jclass cls, const char* name, const char* sig);
    static jobject NewObjectOrThrow(JNIEnv* env, jclass cls, jmethodID ctor, ...);
    static jstring StringToJString(JNIEnv* env, const std::string& text);
    static std::string JStringToString(JNIEnv* env, jstring text);
    static std::string JBytesToString(JNIEnv* env, jbyteArray bytes);
    // Throws the pending Java exception's toString() text (or "unknown
    // exception"), else the text when it is not null; returns only when
    // nothing is pending and the text is null.
    static void CheckException(JNIEnv* env, const char* failure);
    // A handle of the local reference (deleted at once); null gives an empty
    // handle. The handle's last copy deletes the global reference through the
    // releasing thread's environment.
    static GlobalRef NewRef(JNIEnv* env, jobject local);

    // --- what the natives share (native_support.cpp)
    // Why a synchronous native is refused, its wait being one that could
    // never end: on the main thread or a thread doing its work; inside a
    // custom batch's setParameters, which the worker waits for (the wait
    // needs the worker idle); on a thread making a call into Java for the
    // main thread, which waits for it (both under a SyncRefusal); and while
    // the main thread is inside a call into Java (which may wait for the
    // caller) for longer than a short grace, before the message has begun.
    static constexpr const char* kSyncOnMain = "synchronous call on the main thread";
    static constexpr const char* kSyncInBatch = "synchronous call inside a custom batch's setParameters";
    static constexpr const char* kSyncWhileMainInJava = "synchronous call while the main thread waits in Java";
    // While it lives, the calling thread's synchronous natives are refused
    // with the reason (a static text). Scopes nest.
    class SyncRefusal {
    public:
        explicit SyncRefusal(const char* reason);
        ~SyncRefusal();
        SyncRefusal(const SyncRefusal&) = delete;
        SyncRefusal& operator=(const SyncRefusal&) = delete;
        // The reason in force on the calling thread; null for none.
        static const char* Current();

    private:
        const char* before_;
    };
    // While it lives on the main thread running a native's body for a
    // caller, the bridge's calls into Java (the member wrappers that may
    // run Java code) are made on the caller, the loop's thread, which
    // waits for the body serving the calls sent to it: there a monitor
    // that the caller holds, or a class it is initialising, is its own.
    // Only the call crosses; its data comes back. The main thread keeps its
    // part meanwhile and serves its own sends (ui::MainThreadLoan::Waiting).
    // Scopes nest.
    class CallerScope {
    public:
        explicit CallerScope(std::shared_ptr<ui::MessageLoop> caller);
        ~CallerScope();
        CallerScope(const CallerScope&) = delete;
        CallerScope& operator=(const CallerScope&) = delete;
        // The caller that the calling thread's calls into Java go to; null
        // when they run here.
        static ui::MessageLoop* Current();

    private:
        std::shared_ptr<ui::MessageLoop> caller_;
        CallerScope* before_;
    };
    // Makes a call into Java on the loop's thread, which serves it while it
    // waits (it waits for the calling thread), with that thread's
    // environment and its synchronous natives refused with the reason, and
    // brings the call's failure back; throws Java::Exception "the calling
    // thread has ended" when that thread ended before the call ran.
    static void CallOnThread(ui::MessageLoop& thread, const char* refusal, const std::function<void(JNIEnv*)>& call);
    // The receiver's int field docPtr of qz/Model: the document's handle.
    static std::int32_t DocHandleOf(JNIEnv* env, jobject model);
    // Main thread: the open document of the handle; Java::Exception "docPtr
    // is null" for 0, a made-up handle and a closed document.
    static CQuorvelDoc& DocumentOf(std::int32_t handle);
    // The document's most recently activated graph window; std::runtime_error
    // "no graph windows are open" when it has none. Main thread.
    static COutputFrame& ActiveGraphOf(CQuorvelDoc& doc);
    // Main thread: the open document (of the application's templates, in
    // their order) whose flowchart is this very Java object; null for a
    // null object and for no match. Throws nothing.
    static CQuorvelDoc* FindDocument(JNIEnv* env, jobject object) noexcept;
    // Queues the message, wakes the main thread and waits until it has run
    // the queue empty after it with the worker idle; throws
    // std::runtime_error with the text the message failed with. Refused
    // (before anything is queued) for the reasons above. While the main
    // thread stays inside a call into Java for the grace, a message not yet
    // begun is given up with kSyncWhileMainInJava and then never runs; one
    // that has begun is waited for until its work has ended (Perform
    // returned, the worker idle), which is then reported as above. A
    // refusal so always means that nothing was done.
    static void SendSync(QMSync* message);
    // The same for a message of the document of the handle, made by make
    // and posted on the main thread, so that the document cannot close
    // between its lookup and the posting ("docPtr is null" as DocumentOf).
    static void SendSync(std::int32_t handle, const std::function<QMSync*(CQuorvelDoc&)>& make);
    // Wakes the main thread to run the queue.
    static void WakeMainThread();
    // The window of an AWT peer: its pData field (int, else long) read
    // whole, as the number of one of the layer's live peer records; 0 for
    // a null peer, no pData, 0 and a number of no live record. Throws
    // nothing; any thread (frame_natives.cpp).
    static ui::Handle PeerWindow(JNIEnv* env, jobject peer) noexcept;

    // --- member wrappers: main thread, the bridge's environment (jni.cpp)
    GlobalRef FindClass(const char* name);
    jfieldID GetFieldID(GlobalRef cls, const char* name, const char* sig);
    jmethodID GetMethodID(GlobalRef cls, const char* name, const char* sig);
    jmethodID GetStaticMethodID(GlobalRef cls, const char* name, const char* sig);
    GlobalRef NewObject(GlobalRef cls, jmethodID ctor, ...);
    GlobalRef GetObjectField(GlobalRef object, jfieldID field);
    void CallVoidMethod(GlobalRef object, jmethodID method, ...);
    bool CallBooleanMethod(GlobalRef object, jmethodID method, ...);
    GlobalRef CallObjectMethod(GlobalRef object, jmethodID method, ...);
    GlobalRef CallStringMethod(GlobalRef object, jmethodID method, ...);
    GlobalRef CallByteArrayMethod(GlobalRef object, jmethodID method, ...);
    GlobalRef CallStaticObjectMethod(GlobalRef cls, jmethodID method, ...);
    GlobalRef NewString(const std::string& text);
    GlobalRef NewByteArray(const std::string& bytes);
    bool IsAssignableFrom(GlobalRef cls, GlobalRef target);
    void RegisterNative(GlobalRef cls, const char* name, const char* sig, void* function);
    // The bridge's environment: the main thread's (or, while the main thread
    // is away in Java, that of the thread doing its work).
    JNIEnv* Env() const { return env; }

    // --- calls into the front end (bridge_calls.cpp)
    std::string getVersion();
    std::string GetJavaVersion();
    // A new flowchart document; throws "createNewDocument returned null".
    GlobalRef CreateNewDocument();
    // The Jython console; throws "showJythonConsole returned null".
    GlobalRef ShowJythonConsole();
    // The flowchart window's command of that menu id: enabled (false for an
    // id without a field or a null field) and its text (unchanged when the
    // command gives none).
    bool UpdateCommand(GlobalRef window, int id, std::string& text);
    void ExecuteCommand(GlobalRef window, int id);
    // The application's flowchart preferences (defaults without one).
    void ApplyDiagramPrefs();
    void ApplyDiagramPrefs(const DiagramSettings& prefs);
    // Threads of the front end working for a document, which they get as
    // its handle: a script class, a script file, and the 3D viewer on a
    // data file (whose failures are shown in a message box, not thrown).
    void StartScript(std::int32_t document, const std::string& className);
    void StartSimpleScript(std::int32_t document, const std::string& path);
    void StartViewer(std::int32_t document, const std::string& path);
    // The class loads through the system class loader and is a qz/Script;
    // throws std::runtime_error "Class.forName() returned null".
    bool IsScriptClass(const std::string& className);
    void SetWindowVisible(GlobalRef window, bool visible);

    // The document's flowchart calls (bridge_calls.cpp).
    void ShowDocument(const GlobalRef& flowchart);
    void CloseDocument(const GlobalRef& flowchart);
    bool CheckEquations(const GlobalRef& flowchart);
    std::string GetEquations(const GlobalRef& flowchart);
    std::string GetModelData(const GlobalRef& flowchart);
    std::string GetModelDataText(const GlobalRef& flowchart);
    void SetModelData(const GlobalRef& flowchart, const std::string& bytes);
    void SelectIconFromEquations(const GlobalRef& flowchart, int position);
    void OpenIconFromEquations(const GlobalRef& flowchart, int position);

private:
    // Creates the virtual machine (or takes the one this process made
    // before) and derives the home URL (jvm_host.cpp).
    void CreateVM(const std::string& classPath);
    // The byte array a flowchart method returns, as a string.
    std::string CallBytes(const GlobalRef& flowchart, jmethodID method);
    void LookUpMainClass();
    void LookUpDocumentClasses();
    void LookUpScriptClasses();
    void RegisterNatives();
    void MapCommandFields();

    // The environment of the thread doing the main thread's work: the main
    // thread's own, or that of the thread the main thread lent its part to
    // (ui::MainThreadLoan) while it is away in a call into Java.
    class MainEnv {
    public:
        MainEnv& operator=(JNIEnv* mainEnv) {
            main_ = mainEnv;
            return *this;
        }
        operator JNIEnv*() const;
        JNIEnv* operator->() const { return *this; }

    private:
        JNIEnv* main_ = nullptr;
    };

    MainEnv env;
    JavaVM* javaVM = nullptr;
    std::string homeUrl;

    GlobalRef mainClass, documentClass, windowClass, parserClass, commandClass, modelClass, scriptClass,
        scriptThreadClass, simpleScriptThreadClass;
    jmethodID createNewDocumentID = nullptr, showJythonConsoleID = nullptr, closeDocumentID = nullptr,
              getVersionID = nullptr, getJavaVersionID = nullptr;
    jmethodID showID = nullptr, checkEquationsID = nullptr, getEquationsID = nullptr, getModelDataID = nullptr,
              getModelDataTextID = nullptr, setModelDataID = nullptr;
    jmethodID getDocumentID = nullptr;
    jmethodID selectIconFromEquationsID = nullptr, openIconFromEquationsID = nullptr;
    jmethodID setVisibleID = nullptr;
    jmethodID enabledID = nullptr, executeID = nullptr, textID = nullptr;
    jmethodID setOwnerDistanceID = nullptr, setGridSpacingID = nullptr, setArcStyleID = nullptr,
              setGridOnID = nullptr, setDragOutlineID = nullptr, setDragAlertID = nullptr,
              setSmallIconsID = nullptr;
    jmethodID scriptThreadCtor = nullptr, simpleScriptThreadCtor = nullptr;
    GlobalRef systemClassLoader;
    jmethodID loadClassID = nullptr;
    GlobalRef mainObject;
    std::map<int, jfieldID> commandFields;
};

// The registration table of every native the front end calls back. A native
// whose behaviour is not built yet throws java/lang/Exception "not
// implemented" back to its Java caller. Natives take everything from their
// environment and arguments, never from the bridge object.
#include "desktop/java/natives/native_table.h"

#include <jni.h>


namespace natives {
namespace {

void Unbuilt(JNIEnv* env) {
    jclass exception = env->FindClass("java/lang/Exception");
    if (exception) {
        env->ThrowNew(exception, "not implemented");
        env->DeleteLocalRef(exception);
    }
}

// Stand-ins by result type; the arguments the signature adds are ignored.
void JNICALL UnbuiltVoid(JNIEnv* env, jobject) { Unbuilt(env); }
jint JNICALL UnbuiltInt(JNIEnv* env, jobject) {
    Unbuilt(env);
    return 0;
}
jdouble JNICALL UnbuiltDouble(JNIEnv* env, jobject) {
    Unbuilt(env);
    return 0;
}
jboolean JNICALL UnbuiltBoolean(JNIEnv* env, jobject) {
    Unbuilt(env);
    return JNI_FALSE;
}
jobject JNICALL UnbuiltObject(JNIEnv* env, jobject) {
    Unbuilt(env);
    return nullptr;
}

void* const V = reinterpret_cast<void*>(&UnbuiltVoid);
void* const I = reinterpret_cast<void*>(&UnbuiltInt);
void* const D = reinterpret_cast<void*>(&UnbuiltDouble);
void* const Z = reinterpret_cast<void*>(&UnbuiltBoolean);
void* const L = reinterpret_cast<void*>(&UnbuiltObject);

// A built native as the registration takes it.
template <class F>
void* Fn(F* function) {
    return reinterpret_cast<void*>(function);
}

}  // namespace

const NativeEntry kNatives[] = {
    {"qz/Document", "docModified", "(Z)V", V},
    {"qz/Document", "selectEquations", "(II)V", V},
    {"Kestrix/Parser", "parse", "(Ljava/lang/String;)[LKestrix/Token;", L},
    {"Kestrix/Parser", "reserved", "(Ljava/lang/String;)Z", Z},
    {"qz/Quorvel", "copyPixels", "([III)V", Fn(&CopyPixels)},
    {"qz/Quorvel", "updateMenus", "()V", Fn(&UpdateMenus)},
    {"qz/ModelWindow", "getWinRect", "()Ljava/awt/Rectangle;", L},
    {"qz/Quorvel", "defaultWindowBounds", "()Ljava/awt/Rectangle;", L},
    {"qz/Model", "postError", "(Ljava/lang/String;)V", Fn(&PostError)},
    {"qz/Model", "viewNotes", "()V", Fn(&ViewNotes)},
    {"qz/Model", "countParameters", "()I", I},
    {"qz/Model", "findParameter", "(Ljava/lang/String;)I", I},
    {"qz/Model", "parameterName", "(I)Ljava/lang/String;", L},
    {"qz/Model", "getGraphWindowTitle", "()Ljava/lang/String;", Fn(&GetGraphWindowTitle)},
    {"qz/Model", "getQuorvelHomeDir", "()Ljava/lang/String;", L},
    {"qz/Model", "getModelName", "()Ljava/lang/String;", L},
    {"qz/Model", "getData", "()Ljava/lang/String;", L},
    {"qz/Model", "getParameter", "(I)D", D},
    {"qz/Model", "getParameterByName", "(Ljava/lang/String;)D", D},
    {"qz/Model", "setParameter", "(ID)V", V},
    {"qz/Model", "setParameterByName", "(Ljava/lang/String;D)V", V},
    {"qz/Model", "doBatchRuns", "(IILqz/CustomBatchRun;)V", Fn(&DoBatchRuns)},
    {"qz/Model", "plotVariable", "(Ljava/lang/String;)V", V},
    {"qz/Model", "setEquations", "(Ljava/lang/String;)V", V},
    {"qz/Model", "appendEquations", "(Ljava/lang/String;)V", V},
    {"qz/Model", "doRun", "()V", Fn(&DoRun)},
    {"qz/Model", "doContinue", "()V", Fn(&DoContinue)},
    {"qz/Model", "lockWindow", "(Z)V", Fn(&LockWindow)},
    {"qz/Model", "setGraphTitle", "(Ljava/lang/String;)V", Fn(&SetGraphTitle)},
    {"qz/Model", "importVectorDataset", "(Ljava/lang/String;Ljava/lang/String;)V", V},
    {"qz/Model", "defineCurveFitInfo", "(D)V", Fn(&DefineCurveFitInfo)},
    {"qz/Model", "addSingleFitToCurveFitInfo", "(Ljava/lang/String;Ljava/lang/String;)V", Fn(&AddSingleFitToCurveFitInfo)},
    {"qz/Model", "addParamToCurveFitInfo", "(Ljava/lang/String;DDDD)V", Fn(&AddParamToCurveFitInfo)},
    {"qz/Model", "addMultipleFitToCurveFitInfo", "(Ljava/lang/String;Ljava/lang/String;D)V", Fn(&AddMultipleFitToCurveFitInfo)},
    {"qz/Model", "doCurveFit", "()V", Fn(&DoCurveFit)},
    {"sun/awt/windows/MyToolkit", "embedFrame", "(Ljava/awt/Frame;Ljava/awt/peer/FramePeer;)V", V},
    {"sun/awt/windows/MyToolkit", "enableMainWindow", "(Z)V", V},
    {"sun/awt/windows/MyToolkit", "activateFrame", "(Ljava/awt/peer/FramePeer;)V", V},
    {"sun/awt/windows/MyToolkit", "showFrame", "(Ljava/awt/peer/FramePeer;Z)V", V},
};
const std::size_t kNativeCount = sizeof(kNatives) / sizeof(kNatives[0]);

}  // namespace natives

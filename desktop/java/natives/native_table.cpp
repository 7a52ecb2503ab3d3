// The registration table of every native the front end calls back. Natives
// take everything from their environment and arguments, never from the
// bridge object.
#include "desktop/java/natives/native_table.h"

#include <jni.h>

namespace natives {
namespace {

// A native as the registration takes it.
template <class F>
void* Fn(F* function) {
    // A function pointer does not convert to void* implicitly or through static_cast, hence the
    // reinterpret_cast. It also drops the function's type, so from here on the compiler cannot
    // check a native against the signature string beside it.
    return reinterpret_cast<void*>(function);
}

}  // namespace

// Each signature string must agree by hand with its function's parameters after the environment
// and the receiver or class: "(ID)V" stands for jint, jdouble and no result, which is
// SetParameter(env, model, index, value). A mismatch still compiles, and the call would then read
// its arguments wrongly. When a native's parameters change, change its row, the declaration in the
// header and the Java method together. Rows of one class need not be adjacent, as qz/Quorvel
// shows, so a reader of the table cannot take a change of class name as the end of that class. The
// header's extern declaration gives this const array external linkage.
const NativeEntry kNatives[] = {
    {"qz/Document", "docModified", "(Z)V", Fn(&DocModified)},
    {"qz/Document", "selectEquations", "(II)V", Fn(&SelectEquations)},
    {"Kestrix/Parser", "parse", "(Ljava/lang/String;)[LKestrix/Token;", Fn(&Parse)},
    {"Kestrix/Parser", "reserved", "(Ljava/lang/String;)Z", Fn(&Reserved)},
    {"qz/Quorvel", "copyPixels", "([III)V", Fn(&CopyPixels)},
    {"qz/Quorvel", "updateMenus", "()V", Fn(&UpdateMenus)},
    {"qz/ModelWindow", "getWinRect", "()Ljava/awt/Rectangle;", Fn(&GetWinRect)},
    {"qz/Quorvel", "defaultWindowBounds", "()Ljava/awt/Rectangle;", Fn(&DefaultWindowBounds)},
    {"qz/Model", "postError", "(Ljava/lang/String;)V", Fn(&PostError)},
    {"qz/Model", "viewNotes", "()V", Fn(&ViewNotes)},
    {"qz/Model", "countParameters", "()I", Fn(&CountParameters)},
    {"qz/Model", "findParameter", "(Ljava/lang/String;)I", Fn(&FindParameter)},
    {"qz/Model", "parameterName", "(I)Ljava/lang/String;", Fn(&ParameterName)},
    {"qz/Model", "getGraphWindowTitle", "()Ljava/lang/String;", Fn(&GetGraphWindowTitle)},
    {"qz/Model", "getQuorvelHomeDir", "()Ljava/lang/String;", Fn(&GetQuorvelHomeDir)},
    {"qz/Model", "getModelName", "()Ljava/lang/String;", Fn(&GetModelName)},
    {"qz/Model", "getData", "()Ljava/lang/String;", Fn(&GetData)},
    {"qz/Model", "getParameter", "(I)D", Fn(&GetParameter)},
    {"qz/Model", "getParameterByName", "(Ljava/lang/String;)D", Fn(&GetParameterByName)},
    {"qz/Model", "setParameter", "(ID)V", Fn(&SetParameter)},
    {"qz/Model", "setParameterByName", "(Ljava/lang/String;D)V", Fn(&SetParameterByName)},
    {"qz/Model", "doBatchRuns", "(IILqz/CustomBatchRun;)V", Fn(&DoBatchRuns)},
    {"qz/Model", "plotVariable", "(Ljava/lang/String;)V", Fn(&PlotVariable)},
    {"qz/Model", "setEquations", "(Ljava/lang/String;)V", Fn(&SetEquations)},
    {"qz/Model", "appendEquations", "(Ljava/lang/String;)V", Fn(&AppendEquations)},
    {"qz/Model", "doRun", "()V", Fn(&DoRun)},
    {"qz/Model", "doContinue", "()V", Fn(&DoContinue)},
    {"qz/Model", "lockWindow", "(Z)V", Fn(&LockWindow)},
    {"qz/Model", "setGraphTitle", "(Ljava/lang/String;)V", Fn(&SetGraphTitle)},
    {"qz/Model", "importVectorDataset", "(Ljava/lang/String;Ljava/lang/String;)V", Fn(&ImportVectorDataset)},
    {"qz/Model", "defineCurveFitInfo", "(D)V", Fn(&DefineCurveFitInfo)},
    {"qz/Model", "addSingleFitToCurveFitInfo", "(Ljava/lang/String;Ljava/lang/String;)V", Fn(&AddSingleFitToCurveFitInfo)},
    {"qz/Model", "addParamToCurveFitInfo", "(Ljava/lang/String;DDDD)V", Fn(&AddParamToCurveFitInfo)},
    {"qz/Model", "addMultipleFitToCurveFitInfo", "(Ljava/lang/String;Ljava/lang/String;D)V", Fn(&AddMultipleFitToCurveFitInfo)},
    {"qz/Model", "doCurveFit", "()V", Fn(&DoCurveFit)},
    {"sun/awt/windows/MyToolkit", "embedFrame", "(Ljava/awt/Frame;Ljava/awt/peer/FramePeer;)V", Fn(&EmbedFrame)},
    {"sun/awt/windows/MyToolkit", "enableMainWindow", "(Z)V", Fn(&EnableMainWindow)},
    {"sun/awt/windows/MyToolkit", "activateFrame", "(Ljava/awt/peer/FramePeer;)V", Fn(&ActivateFrame)},
    {"sun/awt/windows/MyToolkit", "showFrame", "(Ljava/awt/peer/FramePeer;Z)V", Fn(&ShowFrame)},
};
// Counted here because the header declares the array without a bound, so sizeof cannot be applied
// to it elsewhere. The 39 rows have no terminating entry, so a loop over them must stop at this
// count, which follows by itself when a row is added or removed.
const std::size_t kNativeCount = sizeof(kNatives) / sizeof(kNatives[0]);

}  // namespace natives

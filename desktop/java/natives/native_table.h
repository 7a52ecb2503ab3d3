// The one table of the natives the desktop program serves to the Java front
// end (class, method, signature and the function that implements it), and
// the natives built so far, by the Java class that declares them, each with
// the JNI signature its entry in the table gives.
#pragma once

#include <jni.h>

#include <cstddef>

namespace natives {

struct NativeEntry {
    const char* className;
    const char* method;
    const char* signature;
    void* function;
};

// Every native, in registration order; the last four belong to the front
// end's AWT toolkit class.
extern const NativeEntry kNatives[];
extern const std::size_t kNativeCount;

// qz/Quorvel (static)
void JNICALL CopyPixels(JNIEnv* env, jclass, jintArray pixels, jint width, jint height);
void JNICALL UpdateMenus(JNIEnv* env, jclass);

// qz/Model
void JNICALL PostError(JNIEnv* env, jobject model, jstring text);
void JNICALL ViewNotes(JNIEnv* env, jobject model);
jstring JNICALL GetGraphWindowTitle(JNIEnv* env, jobject model);
void JNICALL SetGraphTitle(JNIEnv* env, jobject model, jstring text);
void JNICALL LockWindow(JNIEnv* env, jobject model, jboolean lock);

// --- models, parameters, equations, datasets and plots
// qz/Document (the receiver is the flowchart object)
void JNICALL DocModified(JNIEnv* env, jobject flowchart, jboolean equationsChanged);
void JNICALL SelectEquations(JNIEnv* env, jobject flowchart, jint start, jint end);
// Kestrix/Parser (static)
jobjectArray JNICALL Parse(JNIEnv* env, jclass, jstring text);
jboolean JNICALL Reserved(JNIEnv* env, jclass, jstring word);
// qz/Model
jint JNICALL CountParameters(JNIEnv* env, jobject model);
jint JNICALL FindParameter(JNIEnv* env, jobject model, jstring name);
jstring JNICALL ParameterName(JNIEnv* env, jobject model, jint index);
jstring JNICALL GetQuorvelHomeDir(JNIEnv* env, jobject model);
jstring JNICALL GetModelName(JNIEnv* env, jobject model);
jstring JNICALL GetData(JNIEnv* env, jobject model);
jdouble JNICALL GetParameter(JNIEnv* env, jobject model, jint index);
jdouble JNICALL GetParameterByName(JNIEnv* env, jobject model, jstring name);
void JNICALL SetParameter(JNIEnv* env, jobject model, jint index, jdouble value);
void JNICALL SetParameterByName(JNIEnv* env, jobject model, jstring name, jdouble value);
void JNICALL PlotVariable(JNIEnv* env, jobject model, jstring name);
void JNICALL SetEquations(JNIEnv* env, jobject model, jstring text);
void JNICALL AppendEquations(JNIEnv* env, jobject model, jstring text);
void JNICALL ImportVectorDataset(JNIEnv* env, jobject model, jstring path, jstring name);

// qz/Model: runs, batch runs and curve fits
void JNICALL DoRun(JNIEnv* env, jobject model);
void JNICALL DoContinue(JNIEnv* env, jobject model);
void JNICALL DoBatchRuns(JNIEnv* env, jobject model, jint count, jint kind, jobject batch);
void JNICALL DefineCurveFitInfo(JNIEnv* env, jobject model, jdouble tolerance);
void JNICALL AddSingleFitToCurveFitInfo(JNIEnv* env, jobject model, jstring variable, jstring dataset);
void JNICALL AddParamToCurveFitInfo(JNIEnv* env, jobject model, jstring name, jdouble minimum, jdouble maximum,
                                    jdouble guess1, jdouble guess2);
void JNICALL AddMultipleFitToCurveFitInfo(JNIEnv* env, jobject model, jstring variable, jstring dataset,
                                          jdouble weight);
void JNICALL DoCurveFit(JNIEnv* env, jobject model);

// sun/awt/windows/MyToolkit (static), qz/ModelWindow and qz/Quorvel
// (static): hosting and placing the front end's frames
void JNICALL EmbedFrame(JNIEnv* env, jclass, jobject frame, jobject peer);
void JNICALL EnableMainWindow(JNIEnv* env, jclass, jboolean enable);
void JNICALL ActivateFrame(JNIEnv* env, jclass, jobject peer);
void JNICALL ShowFrame(JNIEnv* env, jclass, jobject peer, jboolean show);
jobject JNICALL GetWinRect(JNIEnv* env, jobject window);
jobject JNICALL DefaultWindowBounds(JNIEnv* env, jclass);

}  // namespace natives

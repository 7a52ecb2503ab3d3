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

}  // namespace natives

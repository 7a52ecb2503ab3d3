// The natives built so far, by the Java class that declares them; each has
// the JNI signature its registration in the native table gives.
#pragma once

#include <jni.h>

namespace natives {

// qz/Quorvel (static)
void JNICALL CopyPixels(JNIEnv* env, jclass, jintArray pixels, jint width, jint height);
void JNICALL UpdateMenus(JNIEnv* env, jclass);

// qz/Model
void JNICALL PostError(JNIEnv* env, jobject model, jstring text);
void JNICALL ViewNotes(JNIEnv* env, jobject model);
jstring JNICALL GetGraphWindowTitle(JNIEnv* env, jobject model);
void JNICALL SetGraphTitle(JNIEnv* env, jobject model, jstring text);
void JNICALL LockWindow(JNIEnv* env, jobject model, jboolean lock);

}  // namespace natives

// Natives of Kestrix/DTReportFactoryProxy: time-step error reports, one per
// variable. Without a factory, or for a report index out of range, a getter
// returns not a number (null for the name).
#include <jni.h>

#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "engine/rcptr.h"
#include "kestrix/console_trace.h"
#include "kestrix/dtreport_factory.h"
#include "kestrix/engine_error.h"
#include "kestrix/java_pending.h"
#include "kestrix/jni_guard.h"
#include "kestrix/jni_string.h"
#include "kestrix/native_handle.h"
#include "kestrix/xy_pair_dataset.h"

using namespace kestrix;

namespace {

// The natives here share this one handle. newClass only returns the address as a number and does
// not write it to the Java object; the others find the factory again through the object.
native_handle<DTReportFactory> factory_handle("pDTReportFactoryProxy");

// Null when the object has no factory, so each caller tests the result before using it.
DTReportFactory* factory(JNIEnv* env, jobject self) { return factory_handle.get(env, self); }

// The elements of a Java double[]; a null array has none.
std::vector<double> elements(JNIEnv* env, jdoubleArray array) {
    // JNI does not accept a null array in GetArrayLength, so this test has to come first.
    if (!array) return std::vector<double>();
    std::vector<double> values(static_cast<std::size_t>(env->GetArrayLength(array)));
    // Copies into our own buffer, so there is nothing to release afterwards. A pending Java
    // exception becomes java_pending, which stops the caller before it makes further JNI calls.
    env->GetDoubleArrayRegion(array, 0, jsize(values.size()), values.data());
    if (env->ExceptionCheck()) throw java_pending();
    return values;
}

// A curve that Java passes as t0, v0, t1, v1, ...
RCPtr<XYPairDataset> curve(JNIEnv* env, jdoubleArray array) {
    // The size passed on counts doubles, not points: {0, 1, 0.5, 2} is two points and passes 4. A
    // null array passes 0.
    const std::vector<double> values = elements(env, array);
    return RCPtr<XYPairDataset>(new XYPairDataset(values.data(), values.size()));
}

// Report i, null when there is none; traces the request when there is a
// factory.
const DTVarReport* report(JNIEnv* env, jobject self, jint i) {
    // The factory is tested before the trace because the trace line asks it for its count. The
    // index is not checked here; callers must test the returned pointer.
    const DTReportFactory* f = factory(env, self);
    if (!f) return nullptr;
    trace_line("DTVarReport DTReportFactory::get_report(int i == " + std::to_string(i) +
               "), numElements =" + std::to_string(f->count()));
    return f->report(i);
}

// The field of report i, or not a number.
jdouble report_field(JNIEnv* env, jobject self, const char* native, jint i, double DTVarReport::*field) {
    // Serves both as the fallback of engine_native and as the answer for a missing report. Zero
    // would not do, since it could be read as a real figure.
    const jdouble none = std::numeric_limits<jdouble>::quiet_NaN();
    return engine_native(env, native, none, [&] {
        const DTVarReport* r = report(env, self, i);
        return r ? jdouble(r->*field) : none;
    });
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_Kestrix_DTReportFactoryProxy_newClass(JNIEnv*, jobject) {
    // A factory that cannot be made is no factory: 0, and nothing thrown.
    return guard(
        jlong(0),
        [] {
            trace_line("DTReportFactory::DTReportFactory()");
            // From here on only the returned number refers to the factory, so it lives until Java
            // calls free.
            return factory_handle.address(new DTReportFactory);
        },
        [](std::exception_ptr) {});
}

JNIEXPORT void JNICALL Java_Kestrix_DTReportFactoryProxy_free(JNIEnv* env, jobject self) {
    // Taken outside the lambda, because inside it __func__ would name the lambda's own call
    // operator instead of this native.
    const char* const native = __func__;
    engine_native_void(env, native, [&] { factory_handle.free(env, self); });
}

JNIEXPORT void JNICALL Java_Kestrix_DTReportFactoryProxy_addDataset(JNIEnv* env, jobject self, jstring name,
                                                                    jdoubleArray ref, jdoubleArray test) {
    const char* const native = __func__;
    engine_native_void(env, native, [&] {
        DTReportFactory* f = factory(env, self);
        if (!f) return;
        // Name and curves are all converted before add runs, so a Java exception while reading one
        // of them leaves the factory as it was.
        const std::string text = from_java(env, name);
        trace_line("s = " + text);
        const RCPtr<XYPairDataset> reference = curve(env, ref);
        const RCPtr<XYPairDataset> tested = curve(env, test);
        // Both lines are written before the work starts, so they appear even when add fails.
        trace_line("void DTReportFactory::add_datasets(string& name, XYPairDataset* ref, XYPairDataset* test)");
        trace_line("DTVarReport DTReportFactory::build_report(string& name, XYPairDataset* ref, "
                   "XYPairDataset* test)");
        f->add(text, *reference, tested);
    });
}

// In JNI names _1 stands for an underscore, so Java declares this as get_var_name. Renaming either
// side alone breaks the binding.
JNIEXPORT jstring JNICALL Java_Kestrix_DTReportFactoryProxy_get_1var_1name(JNIEnv* env, jobject self, jint i) {
    const char* const native = __func__;
    return engine_native(env, native, jstring(nullptr), [&] {
        const DTVarReport* r = report(env, self, i);
        // Null means no report, which keeps it apart from a report whose name is empty.
        return r ? to_java(env, r->name) : jstring(nullptr);
    });
}

// The eight numeric getters from here on differ only in the member they pass. __func__ can be used
// directly, as it is evaluated in the native itself. A further figure needs a member of type
// double in DTVarReport.
JNIEXPORT jdouble JNICALL Java_Kestrix_DTReportFactoryProxy_get_1abs_1max(JNIEnv* env, jobject self, jint i) {
    return report_field(env, self, __func__, i, &DTVarReport::abs_max);
}

JNIEXPORT jdouble JNICALL Java_Kestrix_DTReportFactoryProxy_get_1rel_1max(JNIEnv* env, jobject self, jint i) {
    return report_field(env, self, __func__, i, &DTVarReport::rel_max);
}

JNIEXPORT jdouble JNICALL Java_Kestrix_DTReportFactoryProxy_get_1abs_1time(JNIEnv* env, jobject self, jint i) {
    return report_field(env, self, __func__, i, &DTVarReport::abs_time);
}

JNIEXPORT jdouble JNICALL Java_Kestrix_DTReportFactoryProxy_get_1rel_1time(JNIEnv* env, jobject self, jint i) {
    return report_field(env, self, __func__, i, &DTVarReport::rel_time);
}

JNIEXPORT jdouble JNICALL Java_Kestrix_DTReportFactoryProxy_get_1abs_1ssq(JNIEnv* env, jobject self, jint i) {
    return report_field(env, self, __func__, i, &DTVarReport::abs_ssq);
}

JNIEXPORT jdouble JNICALL Java_Kestrix_DTReportFactoryProxy_get_1rel_1ssq(JNIEnv* env, jobject self, jint i) {
    return report_field(env, self, __func__, i, &DTVarReport::rel_ssq);
}

JNIEXPORT jdouble JNICALL Java_Kestrix_DTReportFactoryProxy_get_1abs_1rms(JNIEnv* env, jobject self, jint i) {
    return report_field(env, self, __func__, i, &DTVarReport::abs_rms);
}

JNIEXPORT jdouble JNICALL Java_Kestrix_DTReportFactoryProxy_get_1rel_1rms(JNIEnv* env, jobject self, jint i) {
    return report_field(env, self, __func__, i, &DTVarReport::rel_rms);
}

}  // extern "C"

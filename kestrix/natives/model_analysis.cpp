// Natives of Kestrix/Model for phase-plane and spectrum tools: the flows of
// two reservoirs at given states, the amplitude spectrum of a stored
// variable of the last run, and the nullclines of two reservoirs.
#include <jni.h>

#include <memory>
#include <new>
#include <sstream>
#include <vector>

#include "desktop/windows/nullcline_calculator.h"
#include "engine/model.h"
#include "engine/numerics.h"
#include "kestrix/console_trace.h"
#include "kestrix/fft_amplitudes.h"
#include "kestrix/java_pending.h"
#include "desktop/java/local_ref.h"
#include "kestrix/model_errors.h"
#include "kestrix/model_fields.h"
#include "kestrix/model_instance.h"
#include "kestrix/model_results.h"

using namespace kestrix;

namespace {

const int time_symbol = model::SS_TIME;

// Must hold before m.symbols is indexed with i; flows tests both of its symbols this way.
bool is_symbol(const model& m, jint i) { return i >= 0 && i < jint(m.symbols.size()); }

// The elements of a Java double[], written back when they go out of scope,
// on every path.
class double_elements {
public:
    // The array must not be null, because its length is read in the initialiser list; flows checks
    // this beforehand.
    double_elements(JNIEnv* env, jdoubleArray array)
        : env(env), array(array), values(std::size_t(env->GetArrayLength(array))) {
        if (!values.empty()) env->GetDoubleArrayRegion(array, 0, jsize(values.size()), values.data());
        // Throwing from the constructor means this object's destructor does not run, so a failed
        // read is not written back.
        if (env->ExceptionCheck()) throw java_pending();
    }
    // A copy would write the same Java array back a second time, possibly with older values.
    double_elements(const double_elements&) = delete;
    double_elements& operator=(const double_elements&) = delete;
    ~double_elements() {
        // With a Java exception pending, SetDoubleArrayRegion may not be called, so the Java array
        // then keeps its old contents.
        if (!values.empty() && !env->ExceptionCheck())
            env->SetDoubleArrayRegion(array, 0, jsize(values.size()), values.data());
    }

    double* data() { return values.data(); }

private:
    // A JNIEnv is valid only on its own thread, so these objects must stay inside one native call.
    JNIEnv* env;
    jdoubleArray array;
    std::vector<double> values;
};

// A new Java double[] holding values; java_pending when it cannot be made.
jdoubleArray to_java_array(JNIEnv* env, const std::vector<double>& values) {
    jdoubleArray a = env->NewDoubleArray(jsize(values.size()));
    // NewDoubleArray has already raised the Java exception; java_pending only carries it out.
    // Empty values give an array of length 0, not null.
    if (!a) throw java_pending();
    if (!values.empty()) env->SetDoubleArrayRegion(a, 0, jsize(values.size()), values.data());
    return a;
}

jboolean flows(JNIEnv* env, ModelFields& f, jint x, jint y, jdoubleArray xval, jdoubleArray yval) {
    std::shared_ptr<ModelInstance> instance = f.instance();
    if (!instance) {
        f.set_emsg("model not compiled");
        return JNI_FALSE;
    }
    model& m = instance->engine();
    // The first problem found is the one reported. The null test must precede the length test,
    // which reads both arrays.
    const char* problem = !is_symbol(m, x) ? "x symbol not found" : !is_symbol(m, y) ? "y symbol not found" : nullptr;
    if (!problem && (!xval || !yval)) problem = "error accessing array elements";
    if (!problem && env->GetArrayLength(xval) != env->GetArrayLength(yval))
        problem = "xval and yval array lengths not equal";
    if (problem) {
        f.set_emsg(problem);
        return JNI_FALSE;
    }
    // Declared before xs and ys, so it is destroyed after them and the model stays held until both
    // arrays are written back.
    ModelInstance::run_scope held(*instance);
    double_elements xs(env, xval), ys(env, yval);
    symbol* reservoirs[2] = {&m.symbols[std::size_t(x)], &m.symbols[std::size_t(y)]};
    // values[0] belongs to reservoirs[0] and values[1] to reservoirs[1]. These buffers carry the
    // states in, and their contents afterwards go back to Java.
    double* values[2] = {xs.data(), ys.data()};
    const bool clean = m.calc_flows(2, reservoirs, int(env->GetArrayLength(xval)), values);
    if (clean)
        f.clear_emsg();
    else
        f.set_emsg("floating-point error");
    // A floating-point error still returns true, with the message set; false means the inputs were
    // refused and nothing was computed.
    return JNI_TRUE;
}

// Why the last run's results cannot give the spectrum of symbol, or null.
const char* spectrum_problem(const RunTable* results, jint symbol) {
    // Null results must be ruled out first, as the later tests use them. At least two rows are
    // needed because a single row spans no time.
    if (!results) return "model not run";
    if (!results->stored(time_symbol)) return "TIME not stored in run";
    if (!results->stored(symbol)) return "symbol not stored in run";
    if (results->rows() < 2) return "cannot perform FFT on run with only one step";
    return nullptr;
}

jdoubleArray spectrum(JNIEnv* env, ModelFields& f, jint symbol) {
    std::shared_ptr<ModelInstance> instance = f.instance();
    if (!instance) {
        f.set_emsg("model not compiled");
        return nullptr;
    }
    // Refused while a run of the model goes on, like the other analyses.
    ModelInstance::run_scope held(*instance);
    // The two shared pointers keep the table alive while its columns are read, even if other
    // results are published meanwhile.
    std::shared_ptr<RunResults> published = f.results();
    std::shared_ptr<const RunTable> results = published ? published->last() : nullptr;
    if (const char* problem = spectrum_problem(results.get(), symbol)) {
        f.set_emsg(problem);
        return nullptr;
    }
    const int rows = results->rows();
    // The same n goes to the frequencies and the amplitudes, so two calls on one run give matching
    // arrays.
    const std::size_t n = fft_length(std::size_t(rows));
    const std::vector<double> time = results->column(results->stored(time_symbol)->first_column, rows);
    // Asking for TIME returns the frequency axis, worked out from the first and last stored times,
    // instead of a spectrum.
    if (symbol == time_symbol) return to_java_array(env, fft_frequencies(n, time.front(), time.back()));
    std::vector<double> amplitudes;
    try {
        const std::vector<double> value = results->column(results->stored(symbol)->first_column, rows);
        // Cleared just before the transform, so that flags left by earlier arithmetic are not
        // blamed on the FFT when the status is read below.
        fp_clear_status();
        amplitudes = fft_amplitudes(time, value, n);
    } catch (const std::bad_alloc&) {
        f.set_emsg("out of memory");
        return nullptr;
    }
    // Only these three conditions reject the result; others, such as inexact rounding, are
    // ignored.
    if (fp_read_status() & (FPF_INVALID | FPF_OVERFLOW | FPF_DIVBYZERO)) {
        f.set_emsg("floating-point error computing FFT");
        return nullptr;
    }
    return to_java_array(env, amplitudes);
}

void trace_nullcline_call(jint x, jdouble xmin, jdouble xmax, jint y, jdouble ymin, jdouble ymax) {
    std::ostringstream line;
    // Streams print doubles with six significant digits by default, so 1234567 appears as
    // 1.23457e+06; the line shows ranges, not exact values.
    line << "Java_Kestrix_Model_calcnullclines(" << x << "(" << xmin << "," << xmax << ")" << y << "(" << ymin << ","
         << ymax << ")";
    trace_line(line.str());
}

jobjectArray nullclines(JNIEnv* env, ModelFields& f, jint x, jdouble xmin, jdouble xmax, jint y, jdouble ymin,
                        jdouble ymax) {
    trace_nullcline_call(x, xmin, xmax, y, ymin, ymax);
    // [D is the JNI name of the class double[], needed below as the element type of the outer
    // array.
    local_ref<jclass> array_class(env, env->FindClass("[D"));
    if (!array_class) throw java_pending();
    std::shared_ptr<ModelInstance> instance = f.instance();
    // Unlike flows and spectrum, no message is set here; null is the only sign.
    if (!instance) return nullptr;
    ModelInstance::run_scope held(*instance);
    NullclineCalculator calculator(instance->engine(), x, y, xmin, xmax, ymin, ymax);
    if (!calculator.compute()) return nullptr;
    // Each curve as x0, y0, x1, y1, ...: dX/dt = 0 first, then dY/dt = 0.
    const std::vector<double> curves[2] = {calculator.x_points(), calculator.y_points()};
    local_ref<jobjectArray> result(env, env->NewObjectArray(2, array_class.get(), nullptr));
    if (!result) throw java_pending();
    for (jsize k = 0; k < 2; ++k) {
        // Scoped to one turn of the loop: the outer array holds the curve by then, so its local
        // reference can go at once.
        local_ref<jdoubleArray> curve(env, to_java_array(env, curves[k]));
        env->SetObjectArrayElement(result.get(), k, curve.get());
    }
    // Gives up ownership so that the reference survives the return to Java; on the throwing paths
    // local_ref still drops it.
    return result.release();
}

}  // namespace

extern "C" {

// The arrays are both input and output, so Java must copy the states first if it still needs them.
JNIEXPORT jboolean JNICALL Java_Kestrix_Model_calcflow(JNIEnv* env, jobject self, jint x, jint y, jdoubleArray xval,
                                                       jdoubleArray yval) {
    return model_native(env, self, __func__, jboolean(JNI_FALSE),
                        [&](ModelFields& f) { return flows(env, f, x, y, xval, yval); });
}

// A plot takes two calls, one with the TIME symbol for the frequencies and one with the variable
// for its amplitudes.
JNIEXPORT jdoubleArray JNICALL Java_Kestrix_Model_calcfft(JNIEnv* env, jobject self, jint symbol) {
    return model_native(env, self, __func__, jdoubleArray(nullptr),
                        [&](ModelFields& f) { return spectrum(env, f, symbol); });
}

JNIEXPORT jobjectArray JNICALL Java_Kestrix_Model_calcnullclines(JNIEnv* env, jobject self, jint x, jdouble xmin,
                                                                 jdouble xmax, jint y, jdouble ymin, jdouble ymax) {
    return model_native(env, self, __func__, jobjectArray(nullptr),
                        [&](ModelFields& f) { return nullclines(env, f, x, xmin, xmax, y, ymin, ymax); });
}

}  // extern "C"

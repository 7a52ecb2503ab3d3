// Natives of Kestrix/Model that inspect and change a compiled model: its
// symbols, parameters, integration method and run switches. Without a model,
// or for a symbol or dimension that does not exist, each returns its
// fallback value and changes nothing.
#include <jni.h>

#include <memory>
#include <string>

#include "engine/engine_info.h"
#include "engine/model.h"
#include "engine/plugin_imeth.h"
#include "kestrix/console_trace.h"
#include "kestrix/jni_string.h"
#include "kestrix/model_errors.h"
#include "kestrix/model_fields.h"
#include "kestrix/model_instance.h"
#include "kestrix/model_params.h"

using namespace kestrix;

namespace {

// Runs get(model) for the object's model; fallback without one.
template <class R, class Get>
R with_model(JNIEnv* env, jobject self, const char* native, R fallback, Get&& get) {
    // R is deduced from fallback, so callers spell out its type, as in jint(-1), and the result of
    // get is converted to it. The local shared pointer keeps the instance alive while get runs.
    return model_native(env, self, native, fallback, [&](ModelFields& f) {
        std::shared_ptr<ModelInstance> instance = f.instance();
        return instance ? R(get(instance->engine())) : fallback;
    });
}

template <class Change>
void change_model(JNIEnv* env, jobject self, const char* native, Change&& change) {
    // The counterpart of with_model for natives that return nothing: without a model, change is
    // not called. The pointer declared in the if lasts until change has returned.
    model_native_void(env, self, native, [&](ModelFields& f) {
        if (std::shared_ptr<ModelInstance> instance = f.instance()) change(instance->engine());
    });
}

// The sign is tested before the cast, since -1 as size_t would be a huge index. With 3 symbols, 0
// to 2 give a pointer and -1 or 3 give null. The pointer leads into the model's own table, so do
// not keep it beyond the call.
symbol* symbol_at(model& m, jint i) { return i >= 0 && i < jint(m.symbols.size()) ? &m.symbols[std::size_t(i)] : nullptr; }

// Runs get(symbol i); fallback without a model or symbol i.
template <class R, class Get>
R with_symbol(JNIEnv* env, jobject self, const char* native, jint i, R fallback, Get&& get) {
    // The fallback can come from two places: with_model when there is no model, or the test below
    // when the index is out of range. Callers cannot tell which.
    return with_model(env, self, native, fallback, [&](model& m) {
        symbol* s = symbol_at(m, i);
        return s ? R(get(*s)) : fallback;
    });
}

template <class Change>
void change_symbol(JNIEnv* env, jobject self, const char* native, jint i, Change&& change) {
    // An index out of range is passed over in silence, as is a missing model.
    change_model(env, self, native, [&](model& m) {
        if (symbol* s = symbol_at(m, i)) change(*s);
    });
}

// The masked value is turned into JNI_TRUE rather than cast, because jboolean has 8 bits: a flag
// such as 0x100 would be cut to 0 and read as false.
jboolean has_flag(JNIEnv* env, jobject self, const char* native, jint i, uint32_t flag) {
    return with_symbol(env, self, native, i, jboolean(JNI_FALSE),
                       [&](symbol& s) { return (s.flags & flag) ? JNI_TRUE : JNI_FALSE; });
}

// A dimension's figure of symbol i, 0 for a dimension it does not have.
template <class Get>
jint dimension_value(JNIEnv* env, jobject self, const char* native, jint i, jint d, Get&& get) {
    // Dimensions count from 0, so a symbol with ndims 2 accepts d 0 and 1. With ndims 0 no d
    // passes, and get is not called.
    return with_symbol(env, self, native, i, jint(0),
                       [&](symbol& s) { return d >= 0 && d < s.ndims ? get(s, d) : 0; });
}

// A text of integration method m of the method list, null when there is none.
template <class Text>
jstring method_text(JNIEnv* env, jobject self, const char* native, jint m, Text&& text) {
    // The method list belongs to the model class, not to one model, so this goes through
    // model_native directly and works before a model is compiled.
    return model_native(env, self, native, jstring(nullptr), [&](ModelFields&) {
        const PLUGIN_IMETH* method = model::iml().get(m);
        // A method may be found and still have no text; that also gives null, and to_java is not
        // called on a null pointer.
        const char* t = method ? text(*method) : nullptr;
        return t ? to_java(env, t) : jstring(nullptr);
    });
}

void store_result(JNIEnv* env, jobject self, const char* native, jint i) {
    // The bit is ORed in, so the symbol's other flags stay and a repeated call changes nothing.
    change_symbol(env, self, native, i, [](symbol& s) { s.flags |= S_STORE; });
}

// A method number for which the list has no entry counts as not variable-step.
bool is_variable_step(const model& m) {
    const PLUGIN_IMETH* method = model::iml().get(m.method);
    return method && !method->fixed;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_Kestrix_Model_findsym(JNIEnv* env, jobject self, jstring name) {
    // The name is converted inside the lambda, so it is not read at all when there is no model.
    return with_model(env, self, __func__, jint(-1),
                      [&](model& m) { return m.find(from_java(env, name)); });
}

JNIEXPORT jint JNICALL Java_Kestrix_Model_countsym(JNIEnv* env, jobject self) {
    // -1 tells a missing model from one with 0 symbols. Valid symbol indices run from 0 to this
    // count less 1.
    return with_model(env, self, __func__, jint(-1), [](model& m) { return m.symbols.size(); });
}

// The first index after TIME, a constant that needs no model. It agrees with isusersym, which is
// true from this index on.
JNIEXPORT jint JNICALL Java_Kestrix_Model_si_1base(JNIEnv*, jobject) { return model::SS_TIME + 1; }

JNIEXPORT jstring JNICALL Java_Kestrix_Model_getname(JNIEnv* env, jobject self, jint i) {
    return with_symbol(env, self, __func__, i, jstring(nullptr),
                       [&](symbol& s) { return to_java(env, s.name); });
}

JNIEXPORT jboolean JNICALL Java_Kestrix_Model_isparam(JNIEnv* env, jobject self, jint i) {
    return has_flag(env, self, __func__, i, S_PARAMETER);
}

JNIEXPORT jboolean JNICALL Java_Kestrix_Model_isvar(JNIEnv* env, jobject self, jint i) {
    return has_flag(env, self, __func__, i, S_VARIABLE);
}

JNIEXPORT jboolean JNICALL Java_Kestrix_Model_isresv(JNIEnv* env, jobject self, jint i) {
    return has_flag(env, self, __func__, i, S_RESERVOIR);
}

JNIEXPORT jboolean JNICALL Java_Kestrix_Model_isusersym(JNIEnv*, jobject, jint i) {
    // Judged by the index alone, without looking at a model, so an index beyond the last symbol
    // also gives true; countsym supplies the upper bound.
    return i > model::SS_TIME ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_Kestrix_Model_isdisplay(JNIEnv* env, jobject self, jint i) {
    return has_flag(env, self, __func__, i, S_DISPLAY);
}

JNIEXPORT jboolean JNICALL Java_Kestrix_Model_isresult(JNIEnv* env, jobject self, jint i) {
    // Reads the same bit that setresult and set_result set.
    return has_flag(env, self, __func__, i, S_STORE);
}

JNIEXPORT void JNICALL Java_Kestrix_Model_setresult(JNIEnv* env, jobject self, jint i) {
    store_result(env, self, __func__, i);
}

// Does the same as setresult under a second Java name. Each passes its own __func__, so the native
// is reported under the name that was called.
JNIEXPORT void JNICALL Java_Kestrix_Model_set_1result(JNIEnv* env, jobject self, jint i) {
    store_result(env, self, __func__, i);
}

JNIEXPORT void JNICALL Java_Kestrix_Model_clear_1results(JNIEnv* env, jobject self) {
    change_model(env, self, __func__, [](model& m) { m.clear_results(); });
}

JNIEXPORT jdouble JNICALL Java_Kestrix_Model_getparam(JNIEnv* env, jobject self, jint i) {
    // 0.0 is also the answer for a symbol that is not a parameter, so use isparam to tell that
    // from a parameter whose value is 0.
    return with_symbol(env, self, __func__, i, jdouble(0.0),
                       [](symbol& s) { return (s.flags & S_PARAMETER) ? s.param() : 0.0; });
}

JNIEXPORT void JNICALL Java_Kestrix_Model_setparam(JNIEnv* env, jobject self, jint i, jdouble v) {
    change_symbol(env, self, __func__, i, [&](symbol& s) {
        // param() gives access to the stored value itself, so the assignment changes the model.
        // For a symbol that is not a parameter the call does nothing.
        if (s.flags & S_PARAMETER) s.param() = v;
    });
}

JNIEXPORT void JNICALL Java_Kestrix_Model_commitparams(JNIEnv* env, jobject self, jstring text) {
    change_model(env, self, __func__,
                 [&](model& m) { commit_params(m, from_java(env, text)); });
}

JNIEXPORT jint JNICALL Java_Kestrix_Model_getndim(JNIEnv* env, jobject self, jint i) {
    // A negative ndims is reported as 0, so Java can use the result directly as a loop bound.
    return with_symbol(env, self, __func__, i, jint(0),
                       [](symbol& s) { return s.ndims > 0 ? s.ndims : 0; });
}

JNIEXPORT jint JNICALL Java_Kestrix_Model_getdimsize(JNIEnv* env, jobject self, jint i, jint d) {
    return dimension_value(env, self, __func__, i, d,
                           [](symbol& s, int dim) { return s.get_nel(dim); });
}

JNIEXPORT jint JNICALL Java_Kestrix_Model_getdimbase(JNIEnv* env, jobject self, jint i, jint d) {
    // 0 may be a real base or the fallback for a missing dimension; compare d with getndim first
    // where the difference matters.
    return dimension_value(env, self, __func__, i, d,
                           [](symbol& s, int dim) { return s.get_idx(dim); });
}

JNIEXPORT void JNICALL Java_Kestrix_Model_set_1fast(JNIEnv* env, jobject self, jboolean b) {
    // Only the exact value JNI_TRUE switches this on; anything else switches it off.
    change_model(env, self, __func__, [&](model& m) { m.fast = b == JNI_TRUE; });
}

JNIEXPORT void JNICALL Java_Kestrix_Model_set_1xstop(JNIEnv* env, jobject self, jboolean b) {
    change_model(env, self, __func__, [&](model& m) { m.stop_on_fpe = b == JNI_TRUE; });
}

JNIEXPORT jint JNICALL Java_Kestrix_Model_getimethod(JNIEnv* env, jobject self) {
    // The number is the one model::iml().get takes, so Java can pass it on to the method name
    // natives.
    return with_model(env, self, __func__, jint(-1), [](model& m) { return m.method; });
}

JNIEXPORT void JNICALL Java_Kestrix_Model_setimethod(JNIEnv* env, jobject self, jint method) {
    change_model(env, self, __func__, [&](model& m) { m.method = method; });
}

JNIEXPORT jint JNICALL Java_Kestrix_Model_findimethod(JNIEnv* env, jobject self, jstring name) {
    // Needs no compiled model. The -1 here is only the fallback of model_native; for an unknown
    // name the result is whatever the list's find returns.
    return model_native(env, self, __func__, jint(-1),
                        [&](ModelFields&) { return jint(model::iml().find(from_java(env, name))); });
}

JNIEXPORT jstring JNICALL Java_Kestrix_Model_getimethodename(JNIEnv* env, jobject self, jint m) {
    return method_text(env, self, __func__, m,
                       [](const PLUGIN_IMETH& method) { return method.name; });
}

JNIEXPORT jstring JNICALL Java_Kestrix_Model_getimethodmname(JNIEnv* env, jobject self, jint m) {
    // Despite the similar Java name, this gives the method's description, while getimethodename
    // gives its name.
    return method_text(env, self, __func__, m,
                       [](const PLUGIN_IMETH& method) { return method.description; });
}

JNIEXPORT jboolean JNICALL Java_Kestrix_Model_var_1imeth(JNIEnv* env, jobject self) {
    return with_model(env, self, __func__, jboolean(JNI_FALSE),
                      [](model& m) { return is_variable_step(m) ? JNI_TRUE : JNI_FALSE; });
}

JNIEXPORT jint JNICALL Java_Kestrix_Model_getnroot(JNIEnv* env, jobject self) {
    // -1 means no model, which keeps it apart from a model with 0 roots.
    return with_model(env, self, __func__, jint(-1), [](model& m) { return m.nroots; });
}

JNIEXPORT jboolean JNICALL Java_Kestrix_Model_get_1udt(JNIEnv* env, jobject self) {
    return with_model(env, self, __func__, jboolean(JNI_FALSE),
                      [](model& m) { return m.custom_dt ? JNI_TRUE : JNI_FALSE; });
}

JNIEXPORT jstring JNICALL Java_Kestrix_Model_get_1engine_1info(JNIEnv* env, jobject self) {
    // Works without a model, since the text describes the engine. Each call also writes it to the
    // trace.
    return model_native(env, self, __func__, jstring(nullptr), [&](ModelFields&) {
        const std::string text = engine_info();
        trace_line(text);
        return to_java(env, text);
    });
}

}  // extern "C"

// Natives of Kestrix/ChemicalReactionsFactoryProxy: a reaction list and the
// equations it gives. Without a factory, and for a reaction number that does
// not exist, each native returns its fallback value.
#include <jni.h>

#include <exception>
#include <string>
#include <vector>

#include "engine/chemrxn.h"
#include "kestrix/chemrxn_factory.h"
#include "kestrix/console_trace.h"
#include "kestrix/engine_error.h"
#include "kestrix/jni_guard.h"
#include "kestrix/jni_string.h"
#include "kestrix/jni_throw.h"
#include "kestrix/native_handle.h"
#include "kestrix/string_array.h"

using namespace kestrix;

namespace {

// Shared by all the natives here. It keeps only the field id; the address of each factory stays in
// the Java object that owns it.
native_handle<ChemicalReactionsFactory> factory_handle("pChemicalReactionsFactoryProxy");

// The pointer is borrowed from the Java object and dies with free, so it is fetched anew in each
// call and not kept.
ChemicalReactionsFactory* factory(JNIEnv* env, jobject self) { return factory_handle.get(env, self); }

// The factory when it holds reaction n, else null.
ChemicalReactionsFactory* factory_with(JNIEnv* env, jobject self, jint n) {
    ChemicalReactionsFactory* f = factory(env, self);
    // The null test comes first, so exists is not called without a factory.
    return f && f->exists(n) ? f : nullptr;
}

// A text of reaction n as a new string: text(factory), or fallback.
template <class Text>
jstring reaction_string(JNIEnv* env, jobject self, const char* native, jint n, const char* fallback,
                        Text&& text) {
    // The null given to engine_native is separate from the fallback text, which the body itself
    // returns when there is no factory or no such reaction.
    return engine_native(env, native, jstring(nullptr), [&] {
        ChemicalReactionsFactory* f = factory_with(env, self, n);
        // text runs only after exists(n) has held, so the callers' lambdas can use f.reaction(n)
        // without checking n again. It gets the factory rather than the reaction, because some
        // texts, such as the name, are asked of the factory by number.
        return to_java(env, f ? text(*f) : std::string(fallback));
    });
}

// A constant of reaction n, or 0.
template <class Value>
jdouble reaction_value(JNIEnv* env, jobject self, const char* native, jint n, Value&& value) {
    return engine_native(env, native, jdouble(0.0), [&] {
        ChemicalReactionsFactory* f = factory_with(env, self, n);
        // A constant that is really 0 reads the same as a missing reaction; reaction_1Exists tells
        // the two apart.
        return f ? jdouble(value(f->reaction(n))) : jdouble(0.0);
    });
}

// An unknown substance is reported with the reaction set's own text.
void report_substance_failure(JNIEnv* env, const char* native, std::exception_ptr failure) {
    // Rethrowing is the way to learn the type behind an exception_ptr.
    try {
        std::rethrow_exception(failure);
    } catch (const chemrxn::sub_not_found& e) {
        // Java gets this text alone, without the name of the native, so it can be shown as it is.
        throw_java(env, "java/lang/Exception", e.what());
    } catch (...) {
        report_engine_error(env, native, std::current_exception());
    }
}

}  // namespace

extern "C" {

// The address is only returned, not written to the object: the other natives find the factory once
// the field behind factory_handle holds it.
JNIEXPORT jlong JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_newClass(JNIEnv*, jobject) {
    // A factory that cannot be made is no factory: 0, and nothing thrown.
    return guard(
        jlong(0), [] { return factory_handle.address(new ChemicalReactionsFactory); },
        [](std::exception_ptr) {});
}

JNIEXPORT void JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_free(JNIEnv* env, jobject self) {
    // Taken outside the lambda, because inside one __func__ names the lambda's own call operator.
    // The other natives do the same.
    const char* const native = __func__;
    // The field is 0 after the first call, so a second free finds null and deletes nothing.
    engine_native_void(env, native, [&] { factory_handle.free(env, self); });
}

// In JNI names "_1" stands for an underscore, so this binds to the Java method create_Reaction.
// Renaming either side alone breaks the link when Java first calls it.
JNIEXPORT jint JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_create_1Reaction(JNIEnv* env, jobject self,
                                                                                   jint n, jstring lhs,
                                                                                   jstring rhs, jdouble kf,
                                                                                   jdouble kr) {
    const char* const native = __func__;
    return engine_native(env, native, jint(-1), [&] {
        ChemicalReactionsFactory* f = factory(env, self);
        if (!f) return jint(-1);
        // Traced before the strings are read, so the call shows even when it fails later.
        trace_line("crfp.create_Reaction");
        // Both sides are copied before create runs, so a string that cannot be read leaves the
        // factory as it was. A null side counts as "".
        const std::string left = from_java(env, lhs);
        const std::string right = from_java(env, rhs);
        // create's own result, not n, is what gets traced and returned, so the caller should go on
        // with the returned number.
        const int number = f->create(n, left, right, kf, kr);
        trace_line(f->diffText(number));
        return jint(number);
    });
}

JNIEXPORT jboolean JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_reaction_1Exists(JNIEnv* env,
                                                                                       jobject self, jint n) {
    const char* const native = __func__;
    // The pointer is turned into JNI_TRUE or JNI_FALSE explicitly. Without a factory the answer is
    // false, the same as for an unknown number.
    return engine_native(env, native, jboolean(JNI_FALSE),
                         [&] { return jboolean(factory_with(env, self, n) ? JNI_TRUE : JNI_FALSE); });
}

JNIEXPORT void JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_remove_1Reaction(JNIEnv* env, jobject self,
                                                                                   jint n) {
    const char* const native = __func__;
    engine_native_void(env, native, [&] {
        // n is passed on without an exists check, so remove itself decides what an unknown number
        // does.
        if (ChemicalReactionsFactory* f = factory(env, self)) f->remove(n);
    });
}

JNIEXPORT jint JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_get_1Unique(JNIEnv* env, jobject self) {
    const char* const native = __func__;
    return engine_native(env, native, jint(-1), [&] {
        ChemicalReactionsFactory* f = factory(env, self);
        // -1 says that there is no factory to ask.
        return f ? jint(f->nextId()) : jint(-1);
    });
}

JNIEXPORT jobjectArray JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_get_1ReactionNames(JNIEnv* env,
                                                                                             jobject self) {
    const char* const native = __func__;
    return engine_native(env, native, jobjectArray(nullptr), [&] {
        ChemicalReactionsFactory* f = factory(env, self);
        // Null means no factory; a factory without reactions goes on with an empty list. The cast
        // is needed because the lambda's return type is deduced and must agree with the return
        // below.
        if (!f) return jobjectArray(nullptr);
        std::vector<std::string> names;
        // A position in the result is the place in numbers(), not the reaction number: if that
        // gives 2 and then 5, the name of reaction 5 is at index 1.
        for (int number : f->numbers()) names.push_back(f->reactionName(number));
        return string_array(env, names);
    });
}

JNIEXPORT jobjectArray JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_get_1SubstanceNames(JNIEnv* env,
                                                                                              jobject self) {
    const char* const native = __func__;
    return engine_native(env, native, jobjectArray(nullptr), [&] {
        ChemicalReactionsFactory* f = factory(env, self);
        // The cast gives both branches the same type, from which the lambda's return type is
        // deduced.
        return f ? string_array(env, f->substances()) : jobjectArray(nullptr);
    });
}

JNIEXPORT jstring JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_get_1ReactionName(JNIEnv* env,
                                                                                       jobject self, jint n) {
    // __func__ is an argument here, evaluated outside the lambda, so it needs no local copy. The
    // lambda may capture n by reference because it runs before the call returns.
    return reaction_string(env, self, __func__, n,
                           "get_rxn_name", [&](ChemicalReactionsFactory& f) { return f.reactionName(n); });
}

JNIEXPORT jstring JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_get_1ReactionText(JNIEnv* env,
                                                                                       jobject self, jint n) {
    const char* const native = __func__;
    return engine_native(env, native, jstring(nullptr), [&] {
        ChemicalReactionsFactory* f = factory(env, self);
        // This placeholder goes back to Java when there is no factory or no such reaction, so the
        // caller gets a text rather than null.
        std::string text = "crfProxy.get_ReactionText";
        if (f && f->exists(n)) {
            text = f->reactionText(n);
            trace_line(text);
        }
        // Without a factory nothing is traced, though the placeholder is still returned.
        if (f) trace_line(text);
        return to_java(env, text);
    });
}

JNIEXPORT jstring JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_gen_1DiffEqn(JNIEnv* env, jobject self,
                                                                                  jint n) {
    const char* const native = __func__;
    return engine_native(env, native, jstring(nullptr), [&] {
        ChemicalReactionsFactory* f = factory(env, self);
        // With a factory but no reaction n, the placeholder is traced as well, giving
        // "gen_DiffEqn: gen_DiffEqn".
        const std::string text = f && f->exists(n) ? f->diffText(n) : std::string("gen_DiffEqn");
        if (f) trace_line("gen_DiffEqn: " + text);
        return to_java(env, text);
    });
}

JNIEXPORT jstring JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_get_1LHS(JNIEnv* env, jobject self,
                                                                              jint n) {
    return reaction_string(env, self, __func__, n, "get_lhs",
                           [&](ChemicalReactionsFactory& f) { return f.reaction(n).left->str(); });
}

JNIEXPORT jstring JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_get_1RHS(JNIEnv* env, jobject self,
                                                                              jint n) {
    return reaction_string(env, self, __func__, n, "get_rhs",
                           [&](ChemicalReactionsFactory& f) { return f.reaction(n).right->str(); });
}

JNIEXPORT jstring JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_get_1RateEqn(JNIEnv* env, jobject self,
                                                                                  jint n) {
    // The equation is asked of the reaction at each call and not cached here, so a reaction
    // replaced under the same number needs no refresh.
    return reaction_string(env, self, __func__, n,
                           "get_rate_eqn", [&](ChemicalReactionsFactory& f) { return f.reaction(n).getRateEqn(); });
}

JNIEXPORT jstring JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_get_1KfEqn(JNIEnv* env, jobject self,
                                                                                jint n) {
    return reaction_string(env, self, __func__, n, "kf_eqn??",
                           [&](ChemicalReactionsFactory& f) { return f.reaction(n).getKfEqn(); });
}

JNIEXPORT jstring JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_get_1KrEqn(JNIEnv* env, jobject self,
                                                                                jint n) {
    return reaction_string(env, self, __func__, n, "kr_eqn??",
                           [&](ChemicalReactionsFactory& f) { return f.reaction(n).getKrEqn(); });
}

JNIEXPORT jdouble JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_get_1Kf(JNIEnv* env, jobject self, jint n) {
    // The lambda captures nothing, since reaction_value has already found the reaction and passes
    // it in by reference.
    return reaction_value(env, self, __func__, n,
                          [](const chemrxn::rxn& r) { return r.kf; });
}

JNIEXPORT jdouble JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_get_1Kr(JNIEnv* env, jobject self, jint n) {
    return reaction_value(env, self, __func__, n,
                          [](const chemrxn::rxn& r) { return r.kr; });
}

JNIEXPORT jstring JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_get_1InitConcentration(JNIEnv* env,
                                                                                            jobject self,
                                                                                            jstring name) {
    const char* const native = __func__;
    // Uses guard directly instead of engine_native so that failures go to
    // report_substance_failure, which treats an unknown substance separately.
    return guard(
        jstring(nullptr),
        [&] {
            ChemicalReactionsFactory* f = factory(env, self);
            // The name is read only when there is a factory, and a null name is looked up as "".
            // When the lookup throws, the null result does not matter, as Java sees the pending
            // exception instead.
            return to_java(env, f ? f->initText(from_java(env, name)) : std::string("foobar"));
        },
        [&](std::exception_ptr e) { report_substance_failure(env, native, e); });
}

JNIEXPORT void JNICALL Java_Kestrix_ChemicalReactionsFactoryProxy_set_1InitConcentration(JNIEnv* env,
                                                                                         jobject self,
                                                                                         jstring name,
                                                                                         jdouble v) {
    const char* const native = __func__;
    guard_void(
        [&] {
            // Without a factory the value is dropped silently; Java gets no exception and name is
            // not read.
            if (ChemicalReactionsFactory* f = factory(env, self)) f->setInit(from_java(env, name), v);
        },
        [&](std::exception_ptr e) { report_substance_failure(env, native, e); });
}

}  // extern "C"

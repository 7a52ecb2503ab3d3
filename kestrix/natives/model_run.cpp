// Natives of Kestrix/Model: compile, run, results, halt, progress and the
// record of the last run. Expected failures go to the field "emsg".
#include <jni.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/model.h"
#include "desktop/java/handle_table.h"
#include "kestrix/jni_string.h"
#include "kestrix/model_errors.h"
#include "kestrix/model_fields.h"
#include "kestrix/model_instance.h"
#include "kestrix/model_results.h"

using namespace kestrix;

namespace {

handle_table& handles() { return handle_table::instance(); }

// Held while a native reads a Model's handle fields and replaces what they
// name (compile, the first run's results, free): two threads compiling the
// same Model then replace one after the other, each releasing the handle the
// other stored, instead of both releasing the same old one and losing a
// model. Only the swap is held, never a compile or a run.
std::mutex& handle_fields_lock() {
    static std::mutex lock;
    return lock;
}

std::vector<jint> int_elements(JNIEnv* env, jintArray a, const char* what) {
    if (!a) throw std::invalid_argument(std::string(what) + " array is null");
    std::vector<jint> values(std::size_t(env->GetArrayLength(a)));
    if (!values.empty()) env->GetIntArrayRegion(a, 0, jsize(values.size()), values.data());
    return values;
}

// Flags the listed symbols for storing; false, with "emsg" set, at the first
// entry that cannot be stored (those before it stay flagged).
bool flag_symbols(ModelFields& f, model& m, const std::vector<jint>& list) {
    m.clear_results();
    for (jint i : list) {
        if (i < 0 || i >= jint(m.symbols.size())) {
            f.set_emsg("symbol index out of range");
            return false;
        }
        symbol& s = m.symbols[std::size_t(i)];
        if (!(s.flags & S_VARIABLE)) {
            f.set_emsg("symbol " + s.name + " is not a variable");
            return false;
        }
        s.flags |= S_STORE;
    }
    return true;
}

// The last run's results of a compiled model; "emsg" says why there are none.
std::shared_ptr<const RunTable> run_results(ModelFields& f) {
    if (!f.instance()) {
        f.set_emsg("model not compiled");
        return nullptr;
    }
    std::shared_ptr<RunResults> results = f.results();
    if (!results) {
        f.set_emsg("model not run");
        return nullptr;
    }
    return results->last();
}

// The results a run publishes into: the Model's, made when it has none.
std::shared_ptr<RunResults> results_of(ModelFields& f) {
    std::lock_guard<std::mutex> swap(handle_fields_lock());
    std::shared_ptr<RunResults> results = f.results();
    if (!results) {
        results = std::make_shared<RunResults>();
        f.set_handle(ModelFields::results_field, handles().add(results));
    }
    return results;
}

// Writes the values into out from its start; the rest of out keeps its values.
jboolean copy_out(JNIEnv* env, jdoubleArray out, const RunTable& results, int column) {
    if (!out) throw std::invalid_argument("out array is null");
    const std::vector<double> values = results.column(column, env->GetArrayLength(out));
    if (!values.empty()) env->SetDoubleArrayRegion(out, 0, jsize(values.size()), values.data());
    return JNI_TRUE;
}

jboolean not_stored(ModelFields& f) {
    f.set_emsg("symbol not stored in run");
    return JNI_FALSE;
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_Kestrix_Model_compile(JNIEnv* env, jobject self, jstring jtext) {
    return model_native(
        env, self, __func__, jboolean(JNI_FALSE),
        [&](ModelFields& f) {
            // Every handle is checked before anything changes.
            std::shared_ptr<ProxyModelClient> proxy;
            {
                std::lock_guard<std::mutex> check(handle_fields_lock());
                f.instance();
                f.results();
                proxy = f.proxy();
            }
            auto instance = std::make_shared<ModelInstance>(from_java(env, jtext), std::move(proxy));
            std::lock_guard<std::mutex> swap(handle_fields_lock());
            const jint replaced_model = f.handle(ModelFields::model_field);
            const jint replaced_results = f.handle(ModelFields::results_field);
            f.set_handle(ModelFields::model_field, handles().add(std::move(instance)));
            f.set_handle(ModelFields::results_field, 0);
            handles().remove<ModelInstance>(replaced_model);
            handles().remove<RunResults>(replaced_results);
            return jboolean(JNI_TRUE);
        },
        "unknown compiler error");
}

JNIEXPORT jint JNICALL Java_Kestrix_Model_run(JNIEnv* env, jobject self, jintArray symbols, jboolean clear) {
    return guard(
        jint(0),
        [&] {
            ModelFields f(env, self);
            std::shared_ptr<ModelInstance> instance = f.instance();
            if (!instance) {
                f.set_emsg("model not compiled");
                return jint(0);
            }
            ModelInstance::run_scope held(*instance);
            std::shared_ptr<RunResults> results = results_of(f);
            // The run fills a table of its own; getdata meanwhile reads the
            // last run's, which nothing changes.
            auto table = std::make_shared<RunTable>();
            if (clear && !flag_symbols(f, instance->engine(), int_elements(env, symbols, "symbols"))) {
                results->publish(table);
                return jint(0);
            }
            try {
                instance->run(*table, held);
            } catch (...) {
                results->publish(table);
                throw;
            }
            results->publish(table);
            if (instance->fpflags() != 0)
                f.set_emsg("floating-point error");
            else
                f.clear_emsg();
            return jint(table->rows());
        },
        [&](std::exception_ptr e) { report_run_failure(env, self, e); });
}

JNIEXPORT jboolean JNICALL Java_Kestrix_Model_getdata__I_3D(JNIEnv* env, jobject self, jint symbol,
                                                            jdoubleArray out) {
    return model_native(env, self, __func__, jboolean(JNI_FALSE), [&](ModelFields& f) {
        std::shared_ptr<const RunTable> results = run_results(f);
        if (!results) return jboolean(JNI_FALSE);
        const RunTable::stored_symbol* stored = results->stored(symbol);
        if (!stored) return not_stored(f);
        return copy_out(env, out, *results, stored->first_column);
    });
}

JNIEXPORT jboolean JNICALL Java_Kestrix_Model_getdata__I_3I_3D(JNIEnv* env, jobject self, jint symbol,
                                                               jintArray index, jdoubleArray out) {
    return model_native(env, self, __func__, jboolean(JNI_FALSE), [&](ModelFields& f) {
        std::shared_ptr<const RunTable> results = run_results(f);
        if (!results) return jboolean(JNI_FALSE);
        const model& m = f.instance()->engine();
        if (symbol < 0 || symbol >= jint(m.symbols.size())) return not_stored(f);
        const std::vector<jint> position = int_elements(env, index, "index");
        if (jint(position.size()) != m.symbols[std::size_t(symbol)].ndims) {
            f.set_emsg("invalid # of dimensions");
            return jboolean(JNI_FALSE);
        }
        const RunTable::stored_symbol* stored = results->stored(symbol);
        if (!stored) return not_stored(f);
        const int column = RunTable::element_column(*stored, std::vector<int>(position.begin(), position.end()));
        if (column < 0) {
            f.set_emsg("index out of range");
            return jboolean(JNI_FALSE);
        }
        return copy_out(env, out, *results, column);
    });
}

JNIEXPORT void JNICALL Java_Kestrix_Model_free(JNIEnv* env, jobject self) {
    model_native_void(env, self, __func__, [&](ModelFields& f) {
        // The proxy goes with the model: nothing else would ever release it.
        std::lock_guard<std::mutex> swap(handle_fields_lock());
        handles().remove<ModelInstance>(f.handle(ModelFields::model_field));
        f.set_handle(ModelFields::model_field, 0);
        handles().remove<RunResults>(f.handle(ModelFields::results_field));
        f.set_handle(ModelFields::results_field, 0);
        handles().remove<ProxyModelClient>(f.handle(ModelFields::proxy_field));
        f.set_handle(ModelFields::proxy_field, 0);
    });
}

JNIEXPORT void JNICALL Java_Kestrix_Model_halt(JNIEnv* env, jobject self) {
    model_native_void(env, self, __func__, [&](ModelFields& f) {
        if (std::shared_ptr<ModelInstance> instance = f.instance()) instance->engine().halt = true;
    });
}

JNIEXPORT jdouble JNICALL Java_Kestrix_Model_getprogress(JNIEnv* env, jobject self) {
    return model_native(env, self, __func__, jdouble(0.0), [&](ModelFields& f) {
        std::shared_ptr<ModelInstance> instance = f.instance();
        return instance ? jdouble(instance->engine().progress()) : jdouble(0.0);
    });
}

JNIEXPORT jint JNICALL Java_Kestrix_Model_getnsteps(JNIEnv* env, jobject self) {
    return model_native(env, self, __func__, jint(0), [&](ModelFields& f) {
        std::shared_ptr<ModelInstance> instance = f.instance();
        return instance ? jint(instance->steps()) : jint(0);
    });
}

JNIEXPORT jint JNICALL Java_Kestrix_Model_get_1eflags(JNIEnv* env, jobject self) {
    return model_native(env, self, __func__, jint(0), [&](ModelFields& f) {
        std::shared_ptr<ModelInstance> instance = f.instance();
        return instance ? jint(instance->fpflags()) : jint(0);
    });
}

}  // extern "C"

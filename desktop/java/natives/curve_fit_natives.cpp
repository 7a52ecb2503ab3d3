// The natives through which a script sets up a curve fit step by step (the
// settings, the single fit, each fitted parameter, the fits of a multiple
// fit) and starts it. Their bodies run on the main thread, which owns the
// document; the fit itself runs on the worker and is not waited for.
#include <limits>
#include <stdexcept>
#include <string>

#include "desktop/document/quorvel_doc.h"
#include "desktop/document/run_settings.h"
#include "desktop/java/bridge.h"
#include "desktop/java/natives/native_frame.h"
#include "desktop/java/natives/native_table.h"

namespace natives {
namespace {

constexpr const char kParameterNotFound[] = "parameter not found";

// The nearest single-precision value; beyond the largest float, infinity
// (the conversion itself is undefined there).
float ToSingle(double value) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (value > kLargest) return kInfinity;
    if (value < -kLargest) return -kInfinity;
    return static_cast<float>(value);
}

}  // namespace

void JNICALL DefineCurveFitInfo(JNIEnv* env, jobject model, jdouble tolerance) {
    Guarded<int>(env, [&] {
        OnDocument(env, model, [&](CQuorvelDoc& doc) { doc.DefineCurveFitInfo(tolerance); });
        return 0;
    });
}

void JNICALL AddSingleFitToCurveFitInfo(JNIEnv* env, jobject model, jstring variable, jstring dataset) {
    Guarded<int>(env, [&] {
        const std::string var = Java::JStringToString(env, variable);
        const std::string data = Java::JStringToString(env, dataset);
        OnDocument(env, model, [&](CQuorvelDoc& doc) { doc.AddSingleFitToCurveFitInfo(var, data); });
        return 0;
    });
}

void JNICALL AddParamToCurveFitInfo(JNIEnv* env, jobject model, jstring name, jdouble minimum, jdouble maximum,
                                    jdouble guess1, jdouble guess2) {
    Guarded<int>(env, [&] {
        const std::string param = Java::JStringToString(env, name);
        OnDocument(env, model, [&](CQuorvelDoc& doc) {
            // The parameter's refusals are no standard exceptions: they get
            // their texts here.
            try {
                doc.AddParamToCurveFitInfo(param, ToSingle(minimum), ToSingle(maximum), ToSingle(guess1),
                                           ToSingle(guess2));
            } catch (const OptParm::BadRange&) {
                throw std::runtime_error(kBadRangeText);
            } catch (const OptParm::BadGuess&) {
                throw std::runtime_error(kBadGuessText);
            } catch (const OptParm::Exception&) {
                throw std::runtime_error(kParameterNotFound);
            }
        });
        return 0;
    });
}

void JNICALL AddMultipleFitToCurveFitInfo(JNIEnv* env, jobject model, jstring variable, jstring dataset,
                                          jdouble weight) {
    Guarded<int>(env, [&] {
        const std::string var = Java::JStringToString(env, variable);
        const std::string data = Java::JStringToString(env, dataset);
        OnDocument(env, model, [&](CQuorvelDoc& doc) { doc.AddMultipleFitToCurveFitInfo(var, data, ToSingle(weight)); });
        return 0;
    });
}

void JNICALL DoCurveFit(JNIEnv* env, jobject model) {
    Guarded<int>(env, [&] {
        // Starts the fit's job and returns without waiting for it; the fit
        // reports its own failures in a message box.
        OnDocument(env, model, [](CQuorvelDoc& doc) { doc.DoCurveFit(); });
        return 0;
    });
}

}  // namespace natives

// The natives through which scripts read and set a document's parameters,
// replace or extend its equations, read its name, the program folder and
// the active graph page's data, import datasets and plot variables. JNI
// calls stay on the calling thread; what touches the document or its
// windows runs on the main thread. The import and the plot wait for the
// main thread to have run the queue empty after their message.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

#include "desktop/document/file/document_settings.h"
#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/param_value.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/java/model_messages.h"
#include "desktop/java/natives/native_frame.h"
#include "desktop/java/natives/native_table.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/output_view.h"
#include "platform/sys/program_paths.h"

namespace natives {
namespace {

constexpr const char* kOutOfRange = "parameter index out of range";
// Room the path of a table file starts with.
constexpr std::size_t kPathBuffer = 2048;

// The parameter record at the position of the document's table. A document
// without a compiled model has no records, so it answers as a model without
// symbols.
ParamRecord& ParamAt(CQuorvelDoc& doc, jint index) {
    if (index < 0 || static_cast<std::size_t>(index) >= doc.params.size()) throw std::runtime_error(kOutOfRange);
    return doc.params[static_cast<std::size_t>(index)];
}

// The parameter record of the name; a name that is no parameter is refused
// with the index natives' text.
ParamRecord& ParamNamed(CQuorvelDoc& doc, const std::string& name) {
    ParamRecord* rec = doc.FindParam(name);
    if (!rec) throw std::runtime_error(kOutOfRange);
    return *rec;
}

// A string native's result: the text that fn gives for the document.
jstring DocumentText(JNIEnv* env, jobject model, const std::function<std::string(CQuorvelDoc&)>& fn) {
    return Guarded<jstring>(env, [&] {
        std::string text;
        OnDocument(env, model, [&](CQuorvelDoc& doc) { text = fn(doc); });
        return Java::StringToJString(env, text);
    });
}

// A void native that hands the string argument to the document.
void WithText(JNIEnv* env, jobject model, jstring jtext, void (CQuorvelDoc::*apply)(const std::string&)) {
    Guarded<int>(env, [&] {
        const std::string text = Java::JStringToString(env, jtext);
        OnDocument(env, model, [&](CQuorvelDoc& doc) { (doc.*apply)(text); });
        return 0;
    });
}

}  // namespace

jint JNICALL CountParameters(JNIEnv* env, jobject model) {
    return Guarded<jint>(env, [&] {
        jint count = 0;
        OnDocument(env, model, [&](CQuorvelDoc& doc) { count = static_cast<jint>(doc.params.size()); });
        return count;
    });
}

jint JNICALL FindParameter(JNIEnv* env, jobject model, jstring jname) {
    return Guarded<jint>(env, [&] {
        const std::string name = Java::JStringToString(env, jname);
        jint index = -1;
        OnDocument(env, model, [&](CQuorvelDoc& doc) {
            if (const ParamRecord* rec = doc.FindParam(name)) index = static_cast<jint>(rec - doc.params.data());
        });
        return index;
    });
}

jstring JNICALL ParameterName(JNIEnv* env, jobject model, jint index) {
    return DocumentText(env, model, [index](CQuorvelDoc& doc) { return SymbolDisplayName(*ParamAt(doc, index).sym); });
}

jdouble JNICALL GetParameter(JNIEnv* env, jobject model, jint index) {
    return Guarded<jdouble>(env, [&] {
        double value = 0;
        OnDocument(env, model, [&](CQuorvelDoc& doc) { value = LoadParam(*ParamAt(doc, index).sym); });
        return value;
    });
}

jdouble JNICALL GetParameterByName(JNIEnv* env, jobject model, jstring jname) {
    return Guarded<jdouble>(env, [&] {
        const std::string name = Java::JStringToString(env, jname);
        double value = 0;
        OnDocument(env, model, [&](CQuorvelDoc& doc) { value = LoadParam(*ParamNamed(doc, name).sym); });
        return value;
    });
}

// SetParam stores atomically, as a running job's reads need, and refreshes
// the Parameters window and the slider bar at once, not through the queue.
void JNICALL SetParameter(JNIEnv* env, jobject model, jint index, jdouble value) {
    Guarded<int>(env, [&] {
        OnDocument(env, model, [&](CQuorvelDoc& doc) { doc.SetParam(ParamAt(doc, index).sym, value, false); });
        return 0;
    });
}

void JNICALL SetParameterByName(JNIEnv* env, jobject model, jstring jname, jdouble value) {
    Guarded<int>(env, [&] {
        const std::string name = Java::JStringToString(env, jname);
        OnDocument(env, model, [&](CQuorvelDoc& doc) { doc.SetParam(ParamNamed(doc, name).sym, value, false); });
        return 0;
    });
}

jstring JNICALL GetData(JNIEnv* env, jobject model) {
    return DocumentText(env, model, [](CQuorvelDoc& doc) {
        std::string path;
        path.reserve(kPathBuffer);
        // The file is the caller's to read and delete.
        if (COutputView* page = Java::ActiveGraphOf(doc).tab.GetCurrentPage()) page->WriteTableFile(path);
        return path;
    });
}

jstring JNICALL GetModelName(JNIEnv* env, jobject model) {
    return DocumentText(env, model, [](CQuorvelDoc& doc) { return doc.GetTitle(); });
}

jstring JNICALL GetQuorvelHomeDir(JNIEnv* env, jobject) {
    return Guarded<jstring>(env, [&] { return Java::StringToJString(env, sys::ProgramFolder()); });
}

void JNICALL SetEquations(JNIEnv* env, jobject model, jstring text) {
    WithText(env, model, text, &CQuorvelDoc::SetEquations);
}

void JNICALL AppendEquations(JNIEnv* env, jobject model, jstring text) {
    WithText(env, model, text, &CQuorvelDoc::AppendEquations);
}

void JNICALL ImportVectorDataset(JNIEnv* env, jobject model, jstring jpath, jstring jname) {
    Guarded<int>(env, [&] {
        const std::string path = Java::JStringToString(env, jpath);
        const std::string name = Java::JStringToString(env, jname);
        Java::SendSync(Java::DocHandleOf(env, model),
                       [&](CQuorvelDoc& doc) { return new QMImportVectorDataset(&doc, path, name); });
        return 0;
    });
}

void JNICALL PlotVariable(JNIEnv* env, jobject model, jstring jname) {
    Guarded<int>(env, [&] {
        const std::string name = Java::JStringToString(env, jname);
        Java::SendSync(Java::DocHandleOf(env, model), [&](CQuorvelDoc& doc) { return new QMPlotVariable(&doc, name); });
        return 0;
    });
}

}  // namespace natives

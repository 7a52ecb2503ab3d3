// What the bridge's equation, dataset and plot messages do on the main
// thread.
#include "desktop/java/model_messages.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "desktop/document/common/app_services.h"
#include "desktop/document/datasets/dataset_import.h"
#include "desktop/document/file/var_ids.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "engine/model.h"
#include "engine/symbol.h"

namespace {

// The variable the name stands for; throws when it stands for nothing that
// can be plotted.
std::unique_ptr<VarID> PlottableVariable(CQuorvelDoc& doc, const std::string& name) {
    // The leading '#' alone picks the lookup: "#a" is sought among the datasets with its '#' kept,
    // "a" among the model's symbols.
    if (!name.empty() && name[0] == '#') {
        const int id = doc.datasets.find(name);
        if (id < 0) throw std::runtime_error("dataset not found");
        if (doc.datasets.is2D(id)) throw std::runtime_error("2D dataset cannot be plotted");
        return std::make_unique<DatID>(&doc.datasets, id);
    }
    // A document without a model takes the same -1 path as an unknown name.
    const int index = doc.model ? doc.model->find(name) : -1;
    if (index < 0) throw std::runtime_error("symbol not found");
    // Bound by reference because the SymID below gets its address; a local copy would be gone once
    // this function returns.
    symbol& sym = doc.model->symbols[static_cast<std::size_t>(index)];
    if (!(sym.flags & S_VARIABLE)) throw std::runtime_error("symbol is not a variable");
    return std::make_unique<SymID>(&sym);
}

}  // namespace

void QMSelectEquations::Execute() {
    // The second argument is a length: start 5 and end 9 pass 4, while equal ends still make the
    // call, with 0.
    if (end >= start) doc->SelectEquations(start, end - start);
}

void QMScriptError::Execute() {
    AppServices* app = TheApp();
    if (!app) return;
    try {
        // Throws when the handle no longer finds a document, which the catch below turns into a
        // silent drop.
        CQuorvelDoc& open = Java::DocumentOf(handle_);
        app->QueueErrorMsg(&open, text_);
    } catch (const std::exception&) {
        // closed since the posting
    }
}

void QMImportVectorDataset::Perform() { ImportDatasetFile(*doc, path, name); }

void QMPlotVariable::Perform() {
    // Owns the VarID until ShowRunSet returns, since the vector holds only a bare pointer. A throw
    // here skips the display, and QMSync::Execute keeps its text for the waiter.
    const std::unique_ptr<VarID> variable = PlottableVariable(*doc, name);
    doc->ShowRunSet(std::vector<const VarID*>{variable.get()});
}

// The bridge's messages that act on a model document's equations, datasets
// and graph windows for the flowchart and the scripts: selecting equation
// text and a script's error text (posted, nobody waits), and importing a
// dataset or plotting a variable (sent with Java::SendSync, the script
// waiting).
#pragma once

#include <cstdint>
#include <string>

#include "desktop/document/common/qmsg.h"
#include "desktop/java/sync_messages.h"

// Selects the characters start..end in the document's open Equations
// window; an end before the start selects nothing.
class QMSelectEquations : public QMsg {
public:
    QMSelectEquations(CQuorvelDoc* doc_, int start_, int end_) : QMsg(doc_), start(start_), end(end_) {}
    void Execute() override;

    int start;
    int end;
};

// A script's error text for the document of the handle, posted without
// waiting for the main thread. The document is looked up again when the
// message runs, since it may have closed since the posting: an open one
// gets the text as a queued error message (a message box), a closed one
// drops it.
class QMScriptError : public QMsg {
public:
    QMScriptError(std::int32_t handle, std::string text) : QMsg(nullptr), handle_(handle), text_(std::move(text)) {}
    void Execute() override;

private:
    std::int32_t handle_;
    std::string text_;
};

// Imports the first two columns of the text or CSV file as the vector
// dataset "#" + name. The import reports its own failures and refusals in
// message boxes, so nothing comes back to the waiter.
class QMImportVectorDataset : public QMSync {
public:
    QMImportVectorDataset(CQuorvelDoc* doc_, std::string path_, std::string name_)
        : QMSync(doc_), path(std::move(path_)), name(std::move(name_)) {}
    void Perform() override;

    std::string path;
    std::string name;
};

// Shows a dataset (a name starting with '#') or a model variable in the
// document's graph page that already shows the most of it. Throws "dataset
// not found", "2D dataset cannot be plotted", "symbol not found" or "symbol
// is not a variable"; a document without a compiled model has no symbols.
class QMPlotVariable : public QMSync {
public:
    QMPlotVariable(CQuorvelDoc* doc_, std::string name_) : QMSync(doc_), name(std::move(name_)) {}
    void Perform() override;

    std::string name;
};

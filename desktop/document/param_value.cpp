// Parameter values shared between threads, and the document's SetParam
// with its refresh of the Parameters window and the slider bar, at once or
// through a queued message that is dropped when the value moved on.
#include "desktop/document/param_value.h"

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/common/qmsg.h"
#include "desktop/document/document_services.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/symbol.h"

double LoadParam(symbol& sym) {
    double value;
    __atomic_load(&sym.param(), &value, __ATOMIC_RELAXED);
    return value;
}

void StoreParam(symbol& sym, double value) { __atomic_store(&sym.param(), &value, __ATOMIC_RELAXED); }

// Shows a parameter's value posted by another thread, unless the parameter
// holds another value by now.
class CQuorvelDoc::QMSetParam : public QMsg {
public:
    QMSetParam(CQuorvelDoc* doc_, symbol* sym_, double value_) : QMsg(doc_), sym(sym_), value(value_) {}
    void Execute() override {
        if (SameDouble(LoadParam(*sym), value)) TheWindows().ParamChanged(*doc, sym);
    }

    symbol* sym;
    double value;
};

void CQuorvelDoc::SetParam(symbol* sym, double value, bool queued) {
    StoreParam(*sym, value);
    if (!queued)
        TheWindows().ParamChanged(*this, sym);
    else if (AppServices* app = TheApp())
        app->PostMsg(new QMSetParam(this, sym, value));
}

// The curve-fit objective: which result columns and dataset points take
// part, and the weighted deviations after each run.
#include "desktop/runs/tools/curve_fit.h"

#include <cmath>
#include <stdexcept>

#include "desktop/document/param_value.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"

// Scores a model run against datasets, giving the simplex one number to lower. The constructor
// picks the result columns and, through AddEntry, cuts each dataset to the run's time range;
// prepare then limits storage to those columns, and eval runs the model and adds up the weighted
// deviations. The views refer to the live result matrix, so they are built once and read whatever
// the latest run left there.
CurveFitEval::CurveFitEval(CQuorvelDoc* doc, const CurveFitInfo& info) : MinEval(doc->model), doc_(doc) {
    stored_.push_back(&model_->symbols[model::SS_TIME]);
    if (!info.multiple) {
        stored_.push_back(info.singleVar);
        AddEntry(info.singleDataset, ColumnOf(stored_, info.singleVar), 1.0f);
    } else {
        for (const CurveFitInfo::FitSpec& fit : info.fits) stored_.push_back(fit.var);
        // The entries follow the columns: symbol order, then the fits' order.
        for (symbol& s : model_->symbols) {
            for (const CurveFitInfo::FitSpec& fit : info.fits)
                if (fit.var == &s) AddEntry(fit.dataset, ColumnOf(stored_, &s), fit.weight);
        }
    }
    for (const FitEntry& e : entries_) views_.push_back(RCPtr<XYDataset>(new DS(results, e.column)));
}

void CurveFitEval::prepare() { StoreOnly(stored_); }

void CurveFitEval::AddEntry(int dataset, int column, float weight) {
    RCPtr<DatasetManager::DS1> body = doc_->datasets.get1D(dataset);
    const double start = LoadParam(model_->symbols[model::SS_STARTTIME]);
    const double stop = LoadParam(model_->symbols[model::SS_STOPTIME]);
    const int count = body->count();
    // Trimming from both ends relies on x ascending. With x = 0, 1, 2, 3, 4 and a range of 1.5 to
    // 3, first is 2 and last is 3.
    int first = 0;
    while (first < count && body->x(first) < start) ++first;
    int last = count - 1;
    while (last >= first && body->x(last) > stop) --last;
    // An empty dataset ends here too, with first 0 and last -1. Throwing guarantees eval a point
    // count of at least one to divide by.
    if (last < first)
        throw std::runtime_error("Dataset \"" + doc_->datasets.name(dataset) + "\" is disjoint");
    entries_.push_back({column, RCPtr<XYDataset>(body.get()), body.get(), first, last, weight});
}

double CurveFitEval::eval() {
    run();
    double total = 0;
    for (size_t k = 0; k < entries_.size(); ++k) {
        const FitEntry& e = entries_[k];
        interpolate_.attach(views_[k]);
        double sum = 0;
        for (int i = e.first; i <= e.last; ++i) {
            const double d = e.data->y(i) - interpolate_(e.data->x(i));
            sum += d * d;
        }
        // Deviations of 3 and 4 give sqrt(25 / 2), about 3.54, and a weight of 2 makes that 7.07.
        total += std::sqrt(sum / (e.last - e.first + 1)) * e.weight;
    }
    return total;
}

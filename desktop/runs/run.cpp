// Runs: executing the engine into a run on the worker thread, the layouts of
// copied and parametric runs, parameter ranges, result look-up and labels.
#include "desktop/runs/run.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>

#include "desktop/document/file/var_ids.h"
#include "desktop/document/param_value.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/queued_errors.h"
#include "platform/sys/tick_clock.h"

namespace {

// Turns clock ticks into seconds: 2500 ticks make 2.5.
constexpr double kSecondsPerTick = 0.001;

// The dimension entries of a symbol, as a result keeps them.
std::vector<Run::Result::Dim> DimsOf(const symbol& sym) {
    std::vector<Run::Result::Dim> dims;
    for (int d = 0; d < sym.ndims; ++d) dims.push_back({sym.get_idx(d), sym.get_nel(d)});
    return dims;
}

}  // namespace

Run::Run(int number_, const ParamRecord* paramPlot_) : paramPlot(paramPlot_), number(number_), matrix(0, 1) {}

Run::~Run() = default;

// Without a previous run the engine starts afresh; with one it continues from that run's rows, in
// place when previous is this run. False means that the engine threw. A run that ended with error
// flags still returns true with ok false, so callers test both, as RunParametric::runOne does.
bool Run::execute(model& m, Run* previous, CQuorvelDoc& doc) {
    model::run_info info;
    if (previous) {
        if (previous != this) {
            const Matrix& from = previous->matrix;
            matrix.resize(from.rows, from.cols);
            // Skipped for an empty matrix, because memcpy may not be given a null pointer even for
            // zero bytes.
            if (from.rows > 0 && from.cols > 0)
                std::memcpy(matrix.data, from.data, sizeof(result_t) * size_t(from.rows) * size_t(from.cols));
            seconds = previous->seconds;
        }
        info.steps = previous->steps;
    } else {
        seconds = 0;
    }
    // The results name the columns as the engine lays them out when the
    // run starts, from the store flags as they are now.
    if (results.empty()) buildResults(m);
    const uint32_t before = sys::GetTickCount();
    try {
        ok = m.run(matrix, info, previous != nullptr);
    } catch (const std::exception& e) {
        QueueErrorMsg(&doc, e.what());
        // Leaves ok, the time, steps, error flags and ranges as they were before the call, so none
        // of them describes the failed run.
        return false;
    }
    // Adds to the time taken over above: a run of 1.5 s continued for 500 ticks ends at 2.0 s.
    seconds = static_cast<float>(seconds + sys::TicksSince(before) * kSecondsPerTick);
    steps = info.steps;
    errorFlags = info.fpflags;
    // Any error flag overrides a success reported by the engine.
    if (errorFlags != 0) ok = false;
    updateParamRanges(doc, previous);
    return true;
}

void Run::buildResults(const model& m) {
    int column = 0;
    for (const symbol& sym : m.symbols) {
        if (!(sym.flags & S_STORE)) continue;
        Result result(this, std::make_unique<SymID>(const_cast<symbol*>(&sym)), column);
        result.dims = DimsOf(sym);
        // Starts at 1 so that a scalar, which has no dimensions, takes one column; dimensions of 2
        // and 3 give 6. A scalar followed by that array gets column 0, and the array columns 1 to
        // 6.
        result.elementCount = 1;
        for (const Result::Dim& d : result.dims) result.elementCount *= d.count;
        column += result.elementCount;
        results.push_back(std::move(result));
    }
}

void Run::updateParamRanges(CQuorvelDoc& doc, const Run* previous) {
    const double inf = std::numeric_limits<double>::infinity();
    // The reversed infinities stand for an empty range: the first value compared becomes both
    // minimum and maximum.
    if (paramRanges.empty()) paramRanges.assign(doc.params.size(), ParamRange{inf, -inf});
    for (size_t k = 0; k < doc.params.size() && k < paramRanges.size(); ++k) {
        ParamRange range{inf, -inf};
        // Copied before the entry is overwritten, so it also works when previous is this run.
        // Without previous the range starts empty again, and a work run that is executed
        // repeatedly keeps only its latest value.
        if (previous && k < previous->paramRanges.size()) range = previous->paramRanges[k];
        const ParamRecord& rec = doc.params[k];
        if (rec.sym && doc.IsSymbolApplicable(rec)) {
            // A Java thread may set the parameter meanwhile.
            const double value = LoadParam(*rec.sym);
            if (value < range.min) range.min = value;
            if (value > range.max) range.max = value;
        }
        paramRanges[k] = range;
    }
}

void Run::copyLayout(const Run& source, CQuorvelDoc& doc) {
    // Takes over the shape only; the values are not copied here.
    matrix.resize(source.matrix.rows, source.matrix.cols);
    results.clear();
    for (const Result& from : source.results) {
        // Each result is rebuilt rather than copied because it refers to its run, whose matrix is
        // read through it, and owns its id.
        Result result(this, std::unique_ptr<VarID>(from.id->clone()), from.firstColumn);
        result.dims = from.dims;
        result.elementCount = from.elementCount;
        results.push_back(std::move(result));
    }
    paramRanges = source.paramRanges;
    // Fits the ranges to the document's present parameters; added entries start empty.
    paramRanges.resize(doc.params.size(), ParamRange{std::numeric_limits<double>::infinity(),
                                                     -std::numeric_limits<double>::infinity()});
}

// Column 0 holds the parameter, followed by the chosen statistics of each stored symbol in order
// of kind. A scalar with mask 5 gets kinds 0 and 2 in columns 1 and 2, so the matrix is 3 wide.
// RunParametric::AppendRow fills its rows in this same order of symbols, kinds and elements, so
// the two must change together.
void Run::buildParametricResults(CQuorvelDoc& doc, const ParamRecord& param) {
    results.clear();
    results.emplace_back(this, std::make_unique<PrmID>(param.sym), 0);
    int column = 1;
    if (doc.model) {
        auto& symbols = doc.model->symbols;
        for (size_t i = model::FIRST_USER_SYMBOL; i < symbols.size(); ++i) {
            symbol& sym = symbols[i];
            if (!(sym.flags & S_STORE)) continue;
            auto mask = doc.outputKinds.find(&sym);
            if (mask == doc.outputKinds.end()) continue;
            for (int kind = 0; kind < SymID::kKindCount; ++kind) {
                if (!(mask->second & (1u << kind))) continue;
                Result result(this, std::make_unique<SymID>(&sym, kind), column);
                result.dims = DimsOf(sym);
                result.elementCount = sym.total_nel();
                column += result.elementCount;
                results.push_back(std::move(result));
            }
        }
    }
    matrix.resize(0, column);
    // Keeps the address, so the record must outlive its use here; CommitRuns compares this pointer
    // with that of each graph window.
    paramPlot = &param;
    paramRanges.clear();
    updateParamRanges(doc, nullptr);
}

Run::Result* Run::findResult(const VarID& id) {
    for (Result& result : results)
        if (id.equals(*result.id)) return &result;
    // No match gives null. A returned pointer is valid only until results is rebuilt.
    return nullptr;
}

bool Run::dimsChanged() const {
    for (const Result& result : results) {
        const SymID* sym = result.id->asSymID();
        if (!sym) continue;
        // Compares the layout recorded when the results were built with the symbols as they are
        // now. A changed first index counts as well as a changed size, since either gives the
        // columns another meaning.
        if (static_cast<int>(result.dims.size()) != sym->sym->ndims) return true;
        for (int d = 0; d < sym->sym->ndims; ++d) {
            if (result.dims[d].first != sym->sym->get_idx(d) || result.dims[d].count != sym->sym->get_nel(d))
                return true;
        }
    }
    return false;
}

std::string Run::label() const {
    // Number 3 with the title 0.5 gives ":3(0.5)", and without a title ":3".
    std::string text = ":" + std::to_string(number);
    if (!title.empty()) text += "(" + title + ")";
    return text;
}

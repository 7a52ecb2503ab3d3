// Run::Result: one stored variable of a run, and the datasets it serves the
// windows: curves, element values at the last row, spectra and nullclines.
#include "desktop/runs/run.h"

#include <exception>

#include "desktop/document/datasets/fft_dataset.h"
#include "desktop/document/file/var_ids.h"
#include "desktop/windows/nullcline_calculator.h"
#include "desktop/windows/nullcline_dataset.h"
#include "platform/ui/message_box.h"
#include "platform/ui/wait_cursor.h"

// --- the datasets

Run::Result::DS::DS(Run* run, int xColumn, int yColumn) : run_(run), xColumn_(xColumn), yColumn_(yColumn) {}

// The row count is read from the matrix at each call, not stored, so a curve made at 100 rows
// reports 150 once the matrix has 150.
int Run::Result::DS::count() const { return run_->matrix.rows; }
double Run::Result::DS::x(int i) const { return run_->matrix(i, xColumn_); }
double Run::Result::DS::y(int i) const { return run_->matrix(i, yColumn_); }

Run::Result::DSrev::DSrev(Run* run, int xColumn, int yColumn)
    : DS(run, xColumn, yColumn), last_(run->matrix.rows - 1) {}

// With 5 rows at creation last_ is 4, so point 0 reads row 4 and point 4 reads row 0.
double Run::Result::DSrev::x(int i) const { return run_->matrix(last_ - i, xColumn_); }
double Run::Result::DSrev::y(int i) const { return run_->matrix(last_ - i, yColumn_); }

Run::Result::DSVF::DSVF(Run* run, int elements, int firstIndex, int row, int firstColumn)
    : run_(run), elements_(elements), firstIndex_(firstIndex), row_(row), firstColumn_(firstColumn) {}

// A variable's elements sit in neighbouring columns of one row: with first column 3, point 2 reads
// column 5.
double Run::Result::DSVF::y(int i) const { return run_->matrix(row_, firstColumn_ + i); }

// --- the result

Run::Result::Result(Run* run_, std::unique_ptr<VarID> id_, int firstColumn_)
    : run(run_), id(std::move(id_)), firstColumn(firstColumn_) {}

// The moves and the destructor are defined in this file because the header only declares VarID,
// and deleting it through the unique_ptr needs the full type. The unique_ptr also makes a Result
// movable but not copyable.
Run::Result::Result(Result&&) noexcept = default;
Run::Result& Run::Result::operator=(Result&&) noexcept = default;
Run::Result::~Result() = default;

symbol* Run::Result::getSymbol() const {
    const SymID* sym = id ? id->asSymID() : nullptr;
    return sym ? sym->sym : nullptr;
}

RCPtr<XYDataset> Run::Result::makeDS(const Result* x, int element) const {
    // The default x is the first result, so the run's results must be in place before a curve is
    // asked for.
    if (!x) x = &run->results.front();
    const int xColumn = x->firstColumn;
    const int yColumn = firstColumn + element;
    RCPtr<XYDataset> curve(new DS(run, xColumn, yColumn));
    const int rows = curve->count();
    // Only the two end values decide the direction: x running from 10 to 0 gets the reversed
    // curve, while x that dips midway but ends higher does not. With fewer than two rows there is
    // nothing to compare, and the forward curve stays.
    if (rows > 1 && curve->x(rows - 1) < curve->x(0)) curve = RCPtr<XYDataset>(new DSrev(run, xColumn, yColumn));
    return curve;
}

RCPtr<XYDataset> Run::Result::makeDSVF() const {
    // The last dimension's first index labels the points: a vector indexed 1 to 3 gives x of 1, 2
    // and 3, a scalar gives 0.
    const int firstIndex = dims.empty() ? 0 : dims.back().first;
    return RCPtr<XYDataset>(new DSVF(run, elementCount, firstIndex, run->matrix.rows - 1, firstColumn));
}

ValueRange Run::Result::getRange() {
    // The scan runs once and is kept while rangeBuilt is set, so later rows do not widen it.
    if (!rangeBuilt) {
        const Matrix& m = run->matrix;
        for (int e = 0; e < elementCount; ++e)
            for (int r = 0; r < m.rows; ++r) range.Add(m(r, firstColumn + e));
        rangeBuilt = true;
    }
    return range;
}

// --- spectra

void Run::Result::buildFFT() {
    if (fftBuilt) return;
    // Set before the work, so that a failed build shows its message once and is not tried again at
    // the next request.
    fftBuilt = true;
    ui::WaitCursor wait;
    // Every entry starts null. If making the spectrum of element 1 of 3 throws, element 0 keeps
    // its spectrum, 1 and 2 stay null, and fftRanges covers element 0 alone.
    fft.assign(elementCount, RCPtr<DSFFT>());
    try {
        for (int e = 0; e < elementCount; ++e) {
            RCPtr<DSFFT> spectrum(new DSFFT(makeDS(nullptr, e)));
            fft[e] = spectrum;
            fftRanges.AddDataset(*spectrum);
            run->fftPoints = spectrum->count();
        }
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what());
    }
}

RCPtr<DSFFT> Run::Result::getFFT(int element) {
    buildFFT();
    if (element < 0 || element >= static_cast<int>(fft.size())) return {};
    return fft[element];
}

XYRange Run::Result::getFFTRanges() {
    buildFFT();
    return fftRanges;
}

// --- nullclines

void Run::Result::buildNullclines(model& m, const VarID& x, const VarID& y) {
    if (nullclinesBuilt) return;
    nullclinesBuilt = true;
    Result* xResult = run->findResult(x);
    Result* yResult = run->findResult(y);
    const symbol* xSym = xResult ? xResult->getSymbol() : nullptr;
    const symbol* ySym = yResult ? yResult->getSymbol() : nullptr;
    // Both variables must be symbols with results in this run. After this return the list stays
    // empty, so findNullclines gives null, and the flag set above stops further attempts.
    if (!xSym || !ySym) return;
    nullclines.assign(elementCount, {});
    try {
        // The values the run itself reached, over all elements, become the limits given to the
        // calculator.
        const ValueRange xr = xResult->getRange();
        const ValueRange yr = yResult->getRange();
        const int xIndex = m.find(xSym->name);
        const int yIndex = m.find(ySym->name);
        for (int e = 0; e < elementCount; ++e) {
            NullclineCalculator calculator(m, xIndex, yIndex, xr.min, xr.max, yr.min, yr.max);
            calculator.compute();
            RCPtr<DSNC> xLine(calculator.x_nullcline());
            RCPtr<DSNC> yLine(calculator.y_nullcline());
            nullclines[e] = {xLine, yLine};
            nullclineRanges.AddDataset(*xLine);
            nullclineRanges.AddDataset(*yLine);
        }
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what());
    }
}

const Run::Result::NullclinePair* Run::Result::findNullclines(model& m, const VarID& x, const VarID& y,
                                                              int element) {
    // The build happens on y's result, whichever result was asked, so the X, Y and range requests
    // share one computation.
    Result* target = run->findResult(y);
    if (!target) return nullptr;
    target->buildNullclines(m, x, y);
    if (element < 0 || element >= static_cast<int>(target->nullclines.size())) return nullptr;
    // Points into the kept vector, which must not be refilled while the pointer is in use; the
    // callers copy a counted pointer out at once.
    return &target->nullclines[element];
}

RCPtr<DSNC> Run::Result::getXNullcline(model& m, const VarID& x, const VarID& y, int element) {
    const NullclinePair* pair = findNullclines(m, x, y, element);
    return pair ? pair->first : RCPtr<DSNC>();
}

RCPtr<DSNC> Run::Result::getYNullcline(model& m, const VarID& x, const VarID& y, int element) {
    const NullclinePair* pair = findNullclines(m, x, y, element);
    return pair ? pair->second : RCPtr<DSNC>();
}

XYRange Run::Result::getNullclineRanges(model& m, const VarID& x, const VarID& y) {
    Result* target = run->findResult(y);
    if (!target) return {};
    target->buildNullclines(m, x, y);
    return target->nullclineRanges;
}

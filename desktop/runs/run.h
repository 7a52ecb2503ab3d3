// Run: one finished computation of a model as the windows hold it: the
// result matrix the engine filled, one Run::Result per stored variable, the
// run's number, title, timing and error state, and the range of every
// document parameter over the run. Runs are shared by counted references.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "desktop/windows/value_range.h"
#include "engine/dataset.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/rcptr.h"

class CQuorvelDoc;
class DSFFT;
class DSNC;
class VarID;
struct ParamRecord;

// The smallest and largest value a parameter had.
struct ParamRange {
    double min;
    double max;
};

class Run : public RCObj {
public:
    using Matrix = ::matrix<result_t>;

    // One stored variable of a run: its columns of the matrix and the
    // datasets that the windows draw from them (main thread only, built on
    // first use and kept).
    class Result {
    public:
        struct Dim {
            int first;  // the first index
            int count;  // the element count
        };

        // The curve of column y against column x, point i at row i. It holds
        // its run, so the matrix outlives it; it sees the rows the matrix has.
        class DS : public XYDataset {
        public:
            DS(Run* run, int xColumn, int yColumn);
            int count() const override;
            double x(int i) const override;
            double y(int i) const override;

        protected:
            RCPtr<Run> run_;
            int xColumn_;
            int yColumn_;
        };
        // The same curve read from the last row (at its creation) back to
        // row 0, so that a decreasing x is served increasing.
        class DSrev : public DS {
        public:
            DSrev(Run* run, int xColumn, int yColumn);
            double x(int i) const override;
            double y(int i) const override;

        private:
            int last_;
        };
        // The elements' values at one row against their index: point i is
        // (first index + i, value of column first column + i).
        class DSVF : public XYDataset {
        public:
            DSVF(Run* run, int elements, int firstIndex, int row, int firstColumn);
            int count() const override { return elements_; }
            double x(int i) const override { return firstIndex_ + i; }
            double y(int i) const override;

        private:
            RCPtr<Run> run_;
            int elements_;
            int firstIndex_;
            int row_;
            int firstColumn_;
        };

        Result(Run* run, std::unique_ptr<VarID> id, int firstColumn);
        Result(Result&&) noexcept;
        Result& operator=(Result&&) noexcept;
        ~Result();

        // The symbol of a SymID identifier; null for other kinds.
        symbol* getSymbol() const;
        // Element e against element 0 of x (the run's first result, its
        // time column, when null); reversed when x ends below its start.
        RCPtr<XYDataset> makeDS(const Result* x, int element) const;
        // The elements' values at the matrix's last row.
        RCPtr<XYDataset> makeDSVF() const;
        // Every value of every element over all rows.
        ValueRange getRange();
        // Element e's magnitude spectrum against the time column; every
        // element's is built at the first request. Null when it failed.
        RCPtr<DSFFT> getFFT(int element);
        XYRange getFFTRanges();
        // Element e's nullclines of the pair of variables, found in the same
        // run; built for every element at the first request. Null when the
        // variables are not both results of the run.
        RCPtr<DSNC> getXNullcline(model& m, const VarID& x, const VarID& y, int element);
        RCPtr<DSNC> getYNullcline(model& m, const VarID& x, const VarID& y, int element);
        XYRange getNullclineRanges(model& m, const VarID& x, const VarID& y);

        Run* run;  // not counted: the run holds its results
        std::unique_ptr<VarID> id;
        int firstColumn;
        std::vector<Dim> dims;  // empty for a scalar
        int elementCount = 1;
        ValueRange range;
        bool rangeBuilt = false;
        std::vector<RCPtr<DSFFT>> fft;
        bool fftBuilt = false;
        XYRange fftRanges;
        using NullclinePair = std::pair<RCPtr<DSNC>, RCPtr<DSNC>>;  // X and Y nullcline
        std::vector<NullclinePair> nullclines;
        bool nullclinesBuilt = false;
        XYRange nullclineRanges;

    private:
        void buildFFT();
        void buildNullclines(model& m, const VarID& x, const VarID& y);
        // The pair of element e, kept with the y result; null when none.
        const NullclinePair* findNullclines(model& m, const VarID& x, const VarID& y, int element);
    };

    // An empty run: 0 rows, 1 column, no results.
    explicit Run(int number = 0, const ParamRecord* paramPlot = nullptr);
    ~Run() override;
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Worker thread: runs the engine into this run, continuing `previous`
    // when given (which may be this run). False, with the engine's text
    // queued as an error message for the document, when the engine throws;
    // a floating-point exception gives true with ok false.
    bool execute(model& m, Run* previous, CQuorvelDoc& doc);
    // Widens each document parameter's range by its current value (when it
    // applies to the integration settings), from previous's ranges or empty.
    void updateParamRanges(CQuorvelDoc& doc, const Run* previous);
    // The source's shape, result layout and parameter ranges, no values.
    // Throws "matrix::reserve out of memory" when the rows cannot be had.
    void copyLayout(const Run& source, CQuorvelDoc& doc);
    // The layout of a parametric run over the series parameter.
    void buildParametricResults(CQuorvelDoc& doc, const ParamRecord& param);
    // The first result whose id equals `id`, or null.
    Result* findResult(const VarID& id);
    // Some symbol result's dimensions differ from its symbol's now.
    bool dimsChanged() const;
    // ":<number>", then "(<title>)" when there is a title.
    std::string label() const;

    // Fields, in order.
    const ParamRecord* paramPlot;  // the series parameter of a parametric run
    int number;                    // 0 until the document numbers the run
    std::string title;
    float seconds = 0;  // wall-clock seconds in the engine
    int errorFlags = 0;  // 1 invalid, 2 overflow, 4 divide by zero
    int steps = 0;
    bool ok = false;
    std::vector<Result> results;  // in column order
    Matrix matrix;
    std::vector<ParamRange> paramRanges;  // one per document parameter
    int fftPoints = 0;                    // of the last spectrum built

private:
    void buildResults(const model& m);
};

// The settings that the run tools keep in a model document: the series of a
// batch run, the parameters a solver varies, and the boundary-value,
// curve-fit, optimisation and sensitivity settings.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

class symbol;

// The series of a batch run.
struct SeriesSpec {
    enum Type { kArithmetic = 0, kGeometric = 1 };
    int type = kArithmetic;
    int count = 0;  // runs
    double initial = 0.0;
    double final = 0.0;

    // Value i of the series, 0 .. count - 1: the initial value first, the
    // final one last, evenly spaced or, geometric, evenly spaced in the
    // logarithm with the initial value's sign.
    double value(int i) const;
};

// A parameter that a solver varies between a minimum and a maximum, with
// two guesses inside that range.
class OptParm {
public:
    class Exception : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    // The minimum is greater than the maximum.
    class BadRange : public Exception {
    public:
        BadRange() : Exception("minimum is greater than maximum") {}
    };
    // A guess lies outside [minimum, maximum].
    class BadGuess : public Exception {
    public:
        BadGuess() : Exception("guess lies outside the range") {}
    };

    explicit OptParm(symbol* sym_ = nullptr) : sym(sym_) {}

    // Both limits; the guesses become the minimum and the maximum.
    void setRange(double minimum, double maximum);
    // All four; nothing changes when they are refused.
    void set(double minimum, double maximum, double guess1, double guess2);

    symbol* sym;
    double min = 0.0;
    double max = 0.0;
    double guess1 = 0.0;
    double guess2 = 0.0;
};

// Boundary-value settings: conditions to meet and parameters to find (their
// guesses are not used).
struct BVPInfo {
    struct Cond {
        symbol* var = nullptr;
        double value = 0.0;  // target
        double time = 0.0;
    };
    std::vector<Cond> conds;
    std::vector<OptParm> params;
    double tolerance = 0.0;
};

// Curve-fit settings.
struct CurveFitInfo {
    struct FitSpec {
        symbol* var = nullptr;
        int dataset = -1;  // dataset id
        float weight = 1.0f;
    };
    std::vector<OptParm> params;
    std::vector<FitSpec> fits;
    bool multiple = false;
    symbol* singleVar = nullptr;  // may be null
    int singleDataset = -1;       // -1: none
    double tolerance = 0.0;
};

// Optimisation settings: the expression to minimise and what to vary.
struct OptimizeInfo {
    std::vector<OptParm> params;
    std::string expression;
    double tolerance = 0.0;
};

// The symbols chosen for sensitivity runs.
struct SensitivityInfo {
    std::vector<symbol*> symbols;
};

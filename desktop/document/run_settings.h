// The settings that the run tools keep in a model document: the series of a
// batch run, the parameters a solver varies, and the boundary-value,
// curve-fit, optimisation and sensitivity settings.
#pragma once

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

// How the dialogs and the Java front end word OptParm's two refusals.
inline constexpr const char kBadRangeText[] = "Minimum must be less than or equal to maximum.";
inline constexpr const char kBadGuessText[] = "Guess must be between minimum and maximum.";

// A parameter that a solver varies between a minimum and a maximum, with
// two starting guesses. Its errors stand outside the standard exception
// family, so that a handler for standard exceptions never takes them.
class OptParm {
public:
    struct Exception {};
    // The minimum is greater than the maximum.
    struct BadRange : Exception {};
    // Guess 1 or 2 lies outside [minimum, maximum].
    struct BadGuess : Exception {
        explicit BadGuess(int which_) : which(which_) {}
        int which;
    };

    explicit OptParm(symbol* sym_ = nullptr) : sym(sym_) {}

    // Both limits; guess 1 becomes the minimum and guess 2 the maximum.
    // BadRange (nothing changes) when minimum > maximum.
    void setRange(double minimum, double maximum);
    // All four, tested in this order: BadRange, BadGuess(1), BadGuess(2);
    // nothing changes when they are refused. The symbol stays.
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

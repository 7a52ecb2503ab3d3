// The evaluators of the solver jobs: one judgement of a candidate point runs
// the whole model once and reduces its results to residuals (root finding)
// or to one value (minimisation); and the failures of such a run.
#pragma once

#include <string>
#include <vector>

#include "engine/matrix.h"
#include "engine/precision.h"

class model;
class symbol;

namespace Evaluator {

// A failed evaluation. Deliberately no standard exception: the solvers'
// handlers for standard exceptions never take it.
class Exception {
public:
    virtual ~Exception() = default;
    // The text to show; empty for a run the user stopped.
    virtual std::string message() const = 0;
};

// A run that threw, or (with an empty text) one that was halted.
class ExFail : public Exception {
public:
    explicit ExFail(std::string text_) : text(std::move(text_)) {}
    std::string message() const override { return text; }

    std::string text;
};

// A run that raised floating-point exceptions (1 invalid, 2 overflow, 4
// divide by zero).
class ExMath : public Exception {
public:
    explicit ExMath(int flags_) : flags(flags_) {}
    // "Floating-point exception(s):" and the flags' names.
    std::string message() const override;

    int flags;
};

// The document's model (borrowed) and the result matrix (owned) that every
// evaluation runs into. The concrete evaluator decides what is stored, but
// marks it only in prepare(), once its job has been handed to the idle
// worker: a refused job's evaluator leaves the model alone.
class BaseEval {
public:
    explicit BaseEval(::model* m) : model_(m) {}
    BaseEval(const BaseEval&) = delete;
    BaseEval& operator=(const BaseEval&) = delete;
    virtual ~BaseEval() = default;

    // Once, when its solver job is prepared (Process::prepare): what the
    // runs of this evaluator need in the model (the stored symbols, for
    // some a moved STOPTIME). Nothing by default.
    virtual void prepare() {}

    // One fresh run from STARTTIME into the matrix. Throws ExFail with the
    // text of a standard exception the run throws, ExMath when the run
    // raised floating-point exceptions (even if it also ended early), and
    // ExFail with an empty text when it was halted.
    void run();

    ::model* model_;
    matrix<result_t> results;

protected:
    // The model stores these symbols and no others.
    void StoreOnly(const std::vector<symbol*>& stored);
    // The first result column of `sym` when the model stores `stored`, as
    // the engine lays them out (symbol order, each symbol's elements
    // together); -1 when `sym` is not among them.
    int ColumnOf(const std::vector<symbol*>& stored, const symbol* sym) const;
};

// Residuals for root finding, one per equation.
class RootEval : public BaseEval {
public:
    using BaseEval::BaseEval;
    virtual ~RootEval() = default;
    // Fills residuals[0 .. equations - 1]; the caller sized the array.
    virtual void eval(double* residuals) = 0;
};

// One value to minimise; smaller is better.
class MinEval : public BaseEval {
public:
    using BaseEval::BaseEval;
    virtual ~MinEval() = default;
    virtual double eval() = 0;
};

}  // namespace Evaluator

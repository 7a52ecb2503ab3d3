#pragma once
#include <string>

#include "engine/export.h"
#include "engine/rcptr.h"

// A one-dimensional dataset: points (x(i), y(i)), x increasing.
class ENGINE_API XYDataset : public RCObj {
public:
    virtual int count() const = 0;
    virtual double x(int i) const = 0;
    virtual double y(int i) const = 0;
};

// A two-dimensional dataset on a grid: value(i, 0) for i >= 1 are the first
// argument's values, value(0, j) for j >= 1 the second's (both increasing),
// value(i, j) for i, j >= 1 the tabulated values; value(0, 0) is unused.
class ENGINE_API XYZDataset : public RCObj {
public:
    virtual int rows() const = 0;
    virtual int cols() const = 0;
    virtual double value(int row, int col) const = 0;
};

// What the owner of a model implements so that the engine can ask it for
// datasets by name (the name keeps its leading '#'). Either call may throw;
// the engine lets the exception through to the caller of the run.
class ENGINE_API ModelClient {
public:
    virtual ~ModelClient() {}
    virtual RCPtr<XYDataset> get_vector(const std::string& name) = 0;
    virtual RCPtr<XYZDataset> get_matrix(const std::string& name) = 0;
};

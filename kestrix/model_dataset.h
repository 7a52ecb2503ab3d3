#pragma once
#include <jni.h>

#include "engine/dataset.h"
#include "engine/matrix.h"

namespace kestrix {

// The matrix of a Java double[][] whose inner arrays are its columns:
// element (j, i) is a[i][j]; no inner array gives 0 rows and 1 column.
// Throws xerr "invalid array object" for a null array (outer or inner), "array
// is not rectangular" when the inner lengths differ and "error getting array
// elements" when the virtual machine refuses an inner array's elements.
matrix<double> column_matrix(JNIEnv* env, jobjectArray a);

// A vector dataset from Java: x in column 0, y in column 1 (further columns
// are never read).
class Dataset1D : public XYDataset {
public:
    // Throws xerr when there are points but no y column.
    explicit Dataset1D(matrix<double> columns);

    int count() const override;
    // Not a number for i outside the points.
    double x(int i) const override;
    double y(int i) const override;

private:
    matrix<double> m;
};

// A matrix dataset from Java: value(r, c) is element (r, c).
class Dataset2D : public XYZDataset {
public:
    explicit Dataset2D(matrix<double> values);

    int rows() const override;
    int cols() const override;
    // Not a number outside the matrix.
    double value(int row, int col) const override;

private:
    matrix<double> m;
};

}  // namespace kestrix

/*
 * Turns a Java array of columns into a native matrix and serves that matrix to the engine as a
 * vector or matrix dataset. column_matrix copies the inner arrays out one by one, and a dataset
 * then takes over the finished matrix, so its reads make no JNI calls. An index outside the matrix
 * gives not a number instead of an error.
 */
#include "kestrix/model_dataset.h"

#include <limits>

#include "engine/xerr.h"
#include "desktop/java/local_ref.h"

namespace kestrix {

namespace {

const double not_a_number = std::numeric_limits<double>::quiet_NaN();

// Copies the inner array into column i of m, which has its length in rows.
void copy_column(JNIEnv* env, jdoubleArray inner, matrix<double>& m, int i) {
    jdouble* values = env->GetDoubleArrayElements(inner, nullptr);
    if (!values) {
        // Cleared so that the xerr can reach emsg: report_model_failure does nothing while a Java
        // exception is pending.
        env->ExceptionClear();
        throw xerr("error getting array elements");
    }
    for (int r = 0; r < m.rows; ++r) m(r, i) = values[r];
    // JNI_ABORT frees the elements without copying them back, since they were only read.
    env->ReleaseDoubleArrayElements(inner, values, JNI_ABORT);
}

}  // namespace

matrix<double> column_matrix(JNIEnv* env, jobjectArray a) {
    if (!a) throw xerr("invalid array object");
    const jsize columns = env->GetArrayLength(a);
    if (columns == 0) return matrix<double>(0, 1);
    matrix<double> m;
    for (jsize i = 0; i < columns; ++i) {
        local_ref<jdoubleArray> inner(env, static_cast<jdoubleArray>(env->GetObjectArrayElement(a, i)));
        if (!inner) throw xerr("invalid array object");
        const jsize n = env->GetArrayLength(inner.get());
        if (i == 0)
            m.resize(n, columns);
        else if (n != m.rows)
            throw xerr("array is not rectangular");
        copy_column(env, inner.get(), m, i);
    }
    return m;
}

Dataset1D::Dataset1D(matrix<double> columns) : m(std::move(columns)) {
    // An empty Java array arrives as 0 rows and 1 column and passes as a dataset without points.
    if (m.rows > 0 && m.cols < 2) throw xerr("vector dataset has no y values");
}

int Dataset1D::count() const { return m.rows; }

double Dataset1D::x(int i) const { return i >= 0 && i < m.rows ? m(i, 0) : not_a_number; }

double Dataset1D::y(int i) const { return i >= 0 && i < m.rows ? m(i, 1) : not_a_number; }

Dataset2D::Dataset2D(matrix<double> values) : m(std::move(values)) {}

int Dataset2D::rows() const { return m.rows; }

int Dataset2D::cols() const { return m.cols; }

double Dataset2D::value(int row, int col) const {
    return row >= 0 && row < m.rows && col >= 0 && col < m.cols ? m(row, col) : not_a_number;
}

}  // namespace kestrix

// TableColumn: one series of a table, read at the table's rows by linear
// interpolation; TableData: a table's X title, base series and columns,
// with the delimited text form that the table window and the curve table
// both write.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/dataset.h"
#include "engine/interpolate.h"
#include "engine/rcptr.h"

class TableColumn {
public:
    // A dataset without points (or none) covers no x: firstX is +infinity
    // and lastX -infinity, so the column never has a value.
    TableColumn(const RCPtr<XYDataset>& data, const std::string& title);

    bool Covers(double x) const { return firstX <= x && x <= lastX; }
    // The interpolated value at x; false, leaving value alone, outside the
    // column's x range.
    bool ValueAt(double x, double& value);
    // The value at x with 6 significant digits, or nothing outside the range.
    std::string CellText(double x);

    XYInterpolate interpolator;
    std::string title;
    int left = 0;  // offset from the start of the data area (table window only)
    double firstX;
    double lastX;
};

// Whether the dataset exists and has at least one point.
bool HasPoints(const RCPtr<XYDataset>& data);

// The number text of a table: 6 significant digits, no leading blank.
std::string TableNumber(double value);

struct TableData {
    // Releases the base and removes every column; the X title stays.
    void Clear();
    // Appends a column; a dataset with points also becomes the base, so the
    // rows are the x values of the last non-empty series added.
    void Add(const RCPtr<XYDataset>& data, const std::string& title);
    int RowCount() const { return base ? base->count() : 0; }
    // Only with a base: the header line (the X title, then the separator and
    // each column's title), then one line per point of the base (its x, then
    // the separator and each column's cell, empty outside its range). Lines
    // end with '\n'; fields are never quoted; the stream is flushed at the end
    // (a failed flush sets its bad bit). Without a base nothing is written.
    void Write(std::ostream& out, char separator);

    std::string xTitle;
    RCPtr<XYDataset> base;
    std::vector<TableColumn> columns;
};

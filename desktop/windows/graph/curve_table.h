// CurveTable: a windowless table of a graph page's series, written as
// delimited text with one line per x value of its base series (the last
// non-empty series added) and every series interpolated at that x.
#pragma once

#include <ostream>
#include <string>

#include "desktop/windows/table/table_column.h"

class CurveTable {
public:
    // Releases the base and destroys every column; the X title stays.
    void Clear();
    // Appends a column for the series (the dataset may be null or empty); a
    // series with points becomes the base.
    void AddSeries(const RCPtr<XYDataset>& data, const std::string& name);
    // The X title, taken only while there is a base.
    void SetBaseTitle(const std::string& title);
    // The header and one line per point of the base, fields separated by
    // `separator`; nothing without a base. The stream's precision becomes 6,
    // as for any number a caller writes after it.
    void Write(std::ostream& out, char separator);

    bool HasBase() const { return bool(data_.base); }
    const std::string& BaseTitle() const { return data_.xTitle; }
    size_t ColumnCount() const { return data_.columns.size(); }

private:
    TableData data_;
};

// TableColumn and TableData: interpolation at a row's x, the cells' number
// text and the table's delimited text.
#include "desktop/windows/table/table_column.h"

#include <limits>

#include "desktop/document/common/format_number.h"

namespace {

// Samples the series of a table at the x values of one base series. TableColumn remembers the
// first and last x of its data and interpolates only between them, which takes the x values to be
// ascending; TableData gathers the columns and writes the rows as text.
constexpr int kTableDigits = 6;

}  // namespace

bool HasPoints(const RCPtr<XYDataset>& data) { return data && data->count() > 0; }

std::string TableNumber(double value) { return FormatNumber(value, kTableDigits, false); }

TableColumn::TableColumn(const RCPtr<XYDataset>& data, const std::string& title)
    : interpolator(data),
      title(title),
      firstX(std::numeric_limits<double>::infinity()),
      lastX(-std::numeric_limits<double>::infinity()) {
    if (HasPoints(data)) {
        firstX = data->x(0);
        lastX = data->x(data->count() - 1);
    }
}

bool TableColumn::ValueAt(double x, double& value) {
    if (!Covers(x)) return false;
    value = interpolator(x);
    return true;
}

std::string TableColumn::CellText(double x) {
    // Read only after ValueAt has returned true, so it needs no initial value.
    double value;
    return ValueAt(x, value) ? TableNumber(value) : std::string();
}

void TableData::Clear() {
    base = RCPtr<XYDataset>();
    columns.clear();
}

void TableData::Add(const RCPtr<XYDataset>& data, const std::string& title) {
    columns.emplace_back(data, title);
    // An empty series still gets its column, but leaves the earlier base in place.
    if (HasPoints(data)) base = data;
}

void TableData::Write(std::ostream& out, char separator) {
    if (!base) return;
    out << xTitle;
    for (const TableColumn& column : columns) out << separator << column.title;
    out << '\n';
    const int rows = base->count();
    for (int r = 0; r < rows; ++r) {
        const double x = base->x(r);
        out << TableNumber(x);
        // The separator is written even before an empty cell, so the lines keep the same number of
        // fields.
        for (TableColumn& column : columns) out << separator << column.CellText(x);
        out << '\n';
    }
    out.flush();
}

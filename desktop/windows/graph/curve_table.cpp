// CurveTable: filling the table from a page's series and writing it; the
// layout of the text is the table window's (TableData).
#include "desktop/windows/graph/curve_table.h"

namespace {

constexpr std::streamsize kCurveTablePrecision = 6;

}  // namespace

void CurveTable::Clear() { data_.Clear(); }

void CurveTable::AddSeries(const RCPtr<XYDataset>& data, const std::string& name) { data_.Add(data, name); }

void CurveTable::SetBaseTitle(const std::string& title) {
    if (data_.base) data_.xTitle = title;
}

void CurveTable::Write(std::ostream& out, char separator) {
    out.precision(kCurveTablePrecision);
    data_.Write(out, separator);
}

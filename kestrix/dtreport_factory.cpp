/*
 * Turns pairs of curves into stored reports: add() checks the test curve, and build_report() fills
 * a fresh TimestepStats and copies its figures.
 */
#include "kestrix/dtreport_factory.h"

#include <stdexcept>

#include "desktop/runs/timestep_stats.h"

namespace kestrix {

void DTReportFactory::add(const std::string& name, const XYPairDataset& reference,
                          const RCPtr<XYPairDataset>& test) {
    // Checked before anything is appended; a null test curve passes on to build_report().
    if (test && !test->x_ascending()) throw std::invalid_argument("test curve times must not decrease");
    reports.push_back(build_report(name, reference, test));
}

int DTReportFactory::count() const { return static_cast<int>(reports.size()); }

const DTVarReport* DTReportFactory::report(int i) const {
    if (i < 0 || i >= count()) return nullptr;
    // Points into the vector, so a later add() may move the reports and leave this pointer
    // dangling.
    return &reports[static_cast<std::size_t>(i)];
}

DTVarReport DTReportFactory::build_report(const std::string& name, const XYDataset& reference,
                                          const RCPtr<XYDataset>& test) {
    TimestepStats stats;
    stats.AddCurves(reference, test);
    // Filled by position: the order must match DTVarReport's fields, since swapped doubles would
    // still compile.
    return DTVarReport{name,          stats.absMax, stats.relMax,   stats.absMaxTime, stats.relMaxTime,
                       stats.absSum,  stats.relSum, stats.AbsRms(), stats.RelRms()};
}

}  // namespace kestrix

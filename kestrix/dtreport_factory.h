#pragma once
#include <string>
#include <vector>

#include "engine/rcptr.h"
#include "kestrix/xy_pair_dataset.h"

namespace kestrix {

// How far one variable's test curve lies from its reference curve.
struct DTVarReport {
    std::string name;
    double abs_max;   // largest |test - reference| over the reference points
    double rel_max;   // largest |relative difference|
    double abs_time;  // reference time of abs_max (the first, on a tie)
    double rel_time;  // reference time of rel_max
    double abs_ssq;   // sum of squared differences
    double rel_ssq;   // sum of squared relative differences
    double abs_rms;   // sqrt(abs_ssq / points): not a number without points
    double rel_rms;
};

// The reports of a time-step comparison, one per variable, in the order the
// variables were added.
class DTReportFactory {
public:
    // Compares test, interpolated linearly and held at its end values, with
    // every point of reference and appends the report. Throws
    // std::invalid_argument, adding nothing, when the test curve's times fall
    // somewhere or are not numbers, since it could not be interpolated.
    void add(const std::string& name, const XYPairDataset& reference, const RCPtr<XYPairDataset>& test);

    int count() const;
    // Report i, null for i outside 0 to count() - 1.
    const DTVarReport* report(int i) const;

    static DTVarReport build_report(const std::string& name, const XYDataset& reference,
                                    const RCPtr<XYDataset>& test);

private:
    std::vector<DTVarReport> reports;
};

}  // namespace kestrix

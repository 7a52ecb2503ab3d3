// Settings texts from descriptions, item by item as the settings record's
// table lists them.
#include "tests/support/desktop/settings_text_fixture.h"

#include <sstream>

#include "desktop/document/file/item_stream.h"

namespace fixture {
namespace {

// Turns a plain Settings description into the bytes of a settings text. SettingsText puts the
// marker byte, opens one top-level ItemWriter on the stream and hands it to the Write functions in
// turn; they add items directly or open nested records. A parent cannot write while a nested
// record is open, so each function closes what it opens before it returns. The values are passed
// on as described, without checks here, so a test can also describe settings that make no sense.
constexpr char kSettingsMarker = 0x40;

// Top-level items of the settings record.
enum SettingsItem : int {
  kParameters = 1,
  kOldSliders = 2,
  kBatchKind = 3,
  kCurrentSeries = 4,
  kSeries = 5,
  kFitParameters = 6,
  kFitVariable = 7,
  kFitTolerance = 9,
  kSensitivity = 10,
  kGraphWindows = 11,
  kMethod = 12,
  kConditions = 13,
  kBoundaryParameters = 14,
  kBoundaryTolerance = 15,
  kSliders = 16,
  kFitDataset = 17,
  kFits = 18,
  kFitMultiple = 19,
  kOptimiseParameters = 20,
  kOptimiseExpression = 21,
  kOptimiseTolerance = 22,
};

// Items of a graph-window sub-record.
enum WindowItem : int {
  kWindowRect = 0,
  kWindowParamPlot = 1,
  kWindowLocked = 2,
  kWindowOverlay = 3,
  kWindowPages = 4,
  kWindowCurrentPage = 5,
};

void WriteSlider(ItemWriter& w, const Slider& s) {
  w.PutString(0, s.parameter);
  w.PutDouble(1, s.minimum);
  w.PutDouble(2, s.maximum);
  w.PutDouble(3, s.increment);
  w.PutBool(4, s.logarithmic);
  // A linear slider ends at item 4; its negative flag is dropped even when the test set it.
  if (s.logarithmic) w.PutBool(5, s.negative);
}

void WriteOldSliders(ItemWriter& w, const std::vector<OldSlider>& sliders) {
  ItemWriter record(w, kOldSliders);
  for (size_t k = 0; k < sliders.size(); ++k) {
    // The older layout is flat, with four ids per slider and no sub-records: slider 0 takes ids 0
    // to 3, slider 2 takes 8 to 11.
    const int id = 4 * static_cast<int>(k);
    record.PutString(id, sliders[k].parameter);
    record.PutDouble(id + 1, sliders[k].minimum);
    record.PutDouble(id + 2, sliders[k].maximum);
    record.PutDouble(id + 3, sliders[k].increment);
  }
  record.Close();
}

void WriteParameters(ItemWriter& w, const std::vector<std::pair<std::string, double>>& values) {
  ItemWriter record(w, kParameters);
  for (size_t k = 0; k < values.size(); ++k) {
    // Name and value alternate in one flat record, so pair 3 takes ids 6 and 7.
    record.PutString(2 * static_cast<int>(k), values[k].first);
    record.PutDouble(2 * static_cast<int>(k) + 1, values[k].second);
  }
  record.Close();
}

// Mark at most one series as current: the number is written once for each marked series, and not
// at all when none is.
void WriteSeries(ItemWriter& w, const std::vector<Series>& series) {
  // The current series' number is a top-level item; the writer lets no
  // parent write while a nested record is open, so it goes first.
  for (size_t k = 0; k < series.size(); ++k)
    if (series[k].current) w.PutInt(kCurrentSeries, static_cast<int>(k));
  SubRecords(w, kSeries, series, [](ItemWriter& sub, const Series& s) {
    sub.PutInt(2, s.count);
    // Without a parameter the sub-record holds item 2 alone, which is why the count is written
    // first.
    if (s.parameter.empty()) return;
    sub.PutString(0, s.parameter);
    sub.PutInt(1, s.type);
    sub.PutDouble(3, s.initial);
    sub.PutDouble(4, s.final);
  });
}

// The ids stay the same for each kind of range: without guesses, items 1 and 2 are left out and
// the limits remain items 3 and 4.
void WriteRanges(ItemWriter& w, int id, const std::vector<ParamRange>& ranges, bool guesses) {
  SubRecords(w, id, ranges, [guesses](ItemWriter& sub, const ParamRange& r) {
    sub.PutString(0, r.parameter);
    sub.PutDouble(3, r.minimum);
    sub.PutDouble(4, r.maximum);
    if (!guesses) return;
    sub.PutDouble(1, r.guess1);
    sub.PutDouble(2, r.guess2);
  });
}

// Empty lists and texts leave their items out, while the multiple flag and the tolerance are
// always written. A default CurveFit therefore gives items 19 and 9 only.
void WriteCurveFit(ItemWriter& w, const CurveFit& fit) {
  if (!fit.parameters.empty()) WriteRanges(w, kFitParameters, fit.parameters, true);
  if (!fit.fits.empty()) {
    SubRecords(w, kFits, fit.fits, [](ItemWriter& sub, const Fit& f) {
      sub.PutString(0, f.variable);
      sub.PutString(1, f.dataset);
      sub.PutFloat(2, f.weight);
    });
  }
  w.PutBool(kFitMultiple, fit.multiple);
  if (!fit.variable.empty()) w.PutString(kFitVariable, fit.variable);
  if (!fit.dataset.empty()) w.PutString(kFitDataset, fit.dataset);
  w.PutDouble(kFitTolerance, fit.tolerance);
}

void WriteOptimisation(ItemWriter& w, const Optimisation& opt) {
  if (!opt.parameters.empty()) WriteRanges(w, kOptimiseParameters, opt.parameters, true);
  if (!opt.expression.empty()) w.PutString(kOptimiseExpression, opt.expression);
  w.PutDouble(kOptimiseTolerance, opt.tolerance);
}

// Unlike the curve fit, both records are written even for empty lists; they then hold no
// sub-records.
void WriteBoundaryValue(ItemWriter& w, const BoundaryValue& bv) {
  SubRecords(w, kConditions, bv.conditions, [](ItemWriter& sub, const Condition& c) {
    sub.PutString(0, c.variable);
    sub.PutDouble(1, c.target);
    sub.PutDouble(2, c.time);
  });
  WriteRanges(w, kBoundaryParameters, bv.parameters, false);
  w.PutDouble(kBoundaryTolerance, bv.tolerance);
}

// A name's position in the list is its item id.
void WriteSensitivity(ItemWriter& w, const std::vector<std::string>& names) {
  ItemWriter record(w, kSensitivity);
  for (size_t k = 0; k < names.size(); ++k) record.PutString(static_cast<int>(k), names[k]);
  record.Close();
}

void WriteGraphWindow(ItemWriter& w, const GraphWindow& window) {
  if (window.rect) w.PutRect(kWindowRect, *window.rect);
  if (!window.paramPlot.empty()) w.PutString(kWindowParamPlot, window.paramPlot);
  w.PutBool(kWindowLocked, window.locked);
  w.PutBool(kWindowOverlay, window.overlay);
  // A page with an empty function still gets its sub-record, so later pages keep their numbers;
  // calling the empty function would throw.
  SubRecords(w, kWindowPages, window.pages, [](ItemWriter& page, const Items& items) {
    if (items) items(page);
  });
  // The current page belongs to the window record, after its pages.
  if (window.currentPage >= 0) w.PutInt(kWindowCurrentPage, window.currentPage);
}

}  // namespace

std::string SettingsText(const Settings& s) {
  std::ostringstream out;
  // The marker goes in before the writer is made, so that the top-level record starts at position
  // 1.
  out.put(kSettingsMarker);
  ItemWriter w(out);
  // The items follow this order, not their numbers: the method, item 12, comes before the
  // parameters, item 1.
  if (!s.method.empty()) w.PutString(kMethod, s.method);
  // The parameter, slider and series records are written even when their lists are empty; the old
  // sliders and graph windows are not.
  WriteParameters(w, s.parameters);
  SubRecords(w, kSliders, s.sliders, WriteSlider);
  if (!s.oldSliders.empty()) WriteOldSliders(w, s.oldSliders);
  w.PutInt(kBatchKind, s.batchKind);
  WriteSeries(w, s.series);
  if (s.curveFit) WriteCurveFit(w, *s.curveFit);
  if (s.optimisation) WriteOptimisation(w, *s.optimisation);
  if (s.boundaryValue) WriteBoundaryValue(w, *s.boundaryValue);
  if (s.sensitivity) WriteSensitivity(w, *s.sensitivity);
  if (!s.graphWindows.empty()) SubRecords(w, kGraphWindows, s.graphWindows, WriteGraphWindow);
  // The top-level record is still open here, so the test's function can add items to it, but must
  // close any nested record it opens.
  if (s.extra) s.extra(w);
  w.Close();
  return out.str();
}

}  // namespace fixture

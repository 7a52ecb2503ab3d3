// Fixture writer for document settings texts: builds the bytes of a settings
// text from a plain description, following the settings record's item table
// on its own (not the document code that reads and writes these texts).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/document/file/item_stream.h"

namespace fixture {

// Record id of parent holding one sub-record per element, sub-record k
// filled by fill(writer, elements[k]).
template <class T, class Fill>
void SubRecords(ItemWriter& parent, int id, const std::vector<T>& elements, Fill fill) {
  ItemWriter record(parent, id);
  for (size_t k = 0; k < elements.size(); ++k) {
    ItemWriter sub(record, static_cast<int>(k));
    fill(sub, elements[k]);
    sub.Close();
  }
  record.Close();
}

// Items a test writes itself into a record (pages, damage, unknown ids).
using Items = std::function<void(ItemWriter&)>;

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct Slider {
  std::string parameter;
  double minimum = 0;
  double maximum = 0;
  double increment = 0;
  bool logarithmic = false;
  bool negative = false;  // written only for a logarithmic slider
};

// A slider of the older layout: always linear.
struct OldSlider {
  std::string parameter;
  double minimum = 0;
  double maximum = 0;
  double increment = 0;
};

// A batch-run series; an empty parameter is the no-parameter case, stored
// with its count only.
struct Series {
  std::string parameter;
  int type = 0;
  int count = 0;
  double initial = 0;
  double final = 0;
  bool current = false;  // the current series parameter
};

struct ParamRange {
  std::string parameter;
  double minimum = 0;
  double maximum = 0;
  double guess1 = 0;  // stored with curve-fit and optimisation ranges only
  double guess2 = 0;
};

struct Fit {
  std::string variable;
  std::string dataset;  // "#" included
  float weight = 1;
};

struct CurveFit {
  std::vector<ParamRange> parameters;
  std::vector<Fit> fits;
  bool multiple = false;
  std::string variable;  // single fit; written when not empty
  std::string dataset;
  double tolerance = 0.001;
};

struct Optimisation {
  std::vector<ParamRange> parameters;
  std::string expression;
  double tolerance = 0.001;
};

struct Condition {
  std::string variable;
  double target = 0;
  double time = 0;
};

struct BoundaryValue {
  std::vector<Condition> conditions;
  std::vector<ParamRange> parameters;
  double tolerance = 0.001;
};

struct GraphWindow {
  std::optional<Rect> rect;  // the normal-position rectangle, item 0
  std::string paramPlot;     // parameter of the parameter-plot setting
  bool locked = false;
  bool overlay = false;
  std::vector<Items> pages;  // each page's sub-record, written by the test
  int currentPage = -1;      // item 5 when not negative
};

struct Settings {
  std::string method;  // integration method; written when not empty
  std::vector<std::pair<std::string, double>> parameters;  // changed values
  std::vector<Slider> sliders;
  std::vector<OldSlider> oldSliders;  // item 2, written when not empty
  int batchKind = 0;
  std::vector<Series> series;
  std::optional<CurveFit> curveFit;
  std::optional<Optimisation> optimisation;
  std::optional<BoundaryValue> boundaryValue;
  std::optional<std::vector<std::string>> sensitivity;
  std::vector<GraphWindow> graphWindows;  // record 11 when not empty
  Items extra;  // written last into the top-level record
};

// The settings text: the byte 0x40, then one top-level record whose offsets
// count that byte.
std::string SettingsText(const Settings& settings);

}  // namespace fixture

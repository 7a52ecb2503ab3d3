// DocSettings: the settings text of a model document, which carries its
// integration method, changed parameter values, sliders, batch-run series,
// tool settings and graph windows by name across recompiles and in the
// model file; with the parameter records and slider definitions it carries
// and the parameter-range records of the tools.
#pragma once

#include <string>

class CQuorvelDoc;
class ItemReader;
class ItemWriter;
class OptParm;
class symbol;

// One parameter of the compiled model.
struct ParamRecord {
    int index = 0;             // symbol index
    symbol* sym = nullptr;
    double defaultValue = 0;   // the value the equations give
};

// One slider of a document, as the Sliders dialog stores it: for a
// logarithmic slider min, max and increment are the natural logarithms of
// the absolute limits and of the multiplier; the increment is negated when
// min > max.
struct SliderDef {
    ParamRecord* param = nullptr;  // the parameter the slider sets
    double min = 0.0;
    double max = 0.0;
    double increment = 0.0;  // linear: the step; logarithmic: ln multiplier
    bool logarithmic = false;
    bool negative = false;  // logarithmic sliders over negative values
};

// Whether the parameter's current value is worth storing: it differs from
// the equations' value. Values unordered with it (a NaN on either side) are
// not stored.
bool IsChangedParam(const ParamRecord& rec);

// Writes a document's model-bound state as settings text and applies such a
// text to a document and its new model. Errors of the item stream leave as
// exceptions derived from std::exception; whatever was applied before stays
// applied. Names that no longer resolve are skipped item by item.
class DocSettings {
public:
    // The settings text of the document's current state (the byte 0x40,
    // then one top-level record); with windowRects each graph window's
    // sub-record starts with its normal-position rectangle.
    static std::string Write(CQuorvelDoc& doc, bool windowRects);
    // Applies the text to the document, whose model and parameter table
    // exist and whose sliders and series are empty.
    static void Read(const std::string& text, CQuorvelDoc& doc);
    // Whether the text holds graph-window records; a text that cannot be
    // read holds none.
    static bool HoldsGraphWindows(const std::string& text);
};

// A parameter range as sub-record id of parent: 0 the parameter's name,
// 3 minimum, 4 maximum and, with guesses, 1 and 2 the two guesses.
void WriteOptParmRecord(ItemWriter& parent, int id, const OptParm& parm, bool guesses);
// The range of sub-record id, resolved among the document's parameters;
// OptParm::Exception when the name is no parameter, OptParm::BadRange or
// OptParm::BadGuess when the stored values are refused.
OptParm ReadOptParmRecord(const ItemReader& parent, int id, CQuorvelDoc& doc, bool guesses);


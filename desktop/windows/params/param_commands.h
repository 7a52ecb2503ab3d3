// The document operations that the Parameters window, the slider bar and the
// Sliders dialog call: reading and setting a parameter with the direct
// refresh of these windows, choosing the integration method, and opening
// the Sliders dialog and the slider bar.
#pragma once

class CQuorvelDoc;
class CParamView;
class symbol;
struct ParamRecord;

// The parameter's current value; every read of these windows goes here.
double ParamValue(const ParamRecord& rec);

// Writes the value into the symbol and refreshes the document's Parameters
// window and slider bar at once.
void SetParamNow(CQuorvelDoc& doc, symbol* sym, double value);

// The Parameters window's view, or null when the window is not open.
CParamView* ParamViewOf(const CQuorvelDoc& doc);

// The model's integration method becomes index: the slider bar's rows and
// the Parameters window's list follow and the document is marked modified;
// nothing when it already is that method.
void SetIntegrationMethod(CQuorvelDoc& doc, int index);

// Parameters > Define Sliders: once the model is compiled, the Sliders
// dialog with that slider selected first (-1: none); on OK the slider bar
// is rebuilt, created, or destroyed when no definition is left, and the
// document is marked modified.
void DefineSliders(CQuorvelDoc& doc, int selectFirst);

// Creates the document's slider bar, disabled while the document runs, at
// its saved rectangle, and shows it.
void CreateSliderBar(CQuorvelDoc& doc);

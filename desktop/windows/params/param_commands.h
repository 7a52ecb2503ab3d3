// The document operations that the Parameters window, the slider bar and the
// Sliders dialog share: showing a parameter's new value in these windows,
// choosing the integration method, and Define Sliders.
#pragma once

class CQuorvelDoc;
class CParamView;
class symbol;

// The Parameters window's view, or null when the window is not open.
CParamView* ParamViewOf(const CQuorvelDoc& doc);

// The document's Parameters window and slider bar show the symbol's value
// (the direct refresh of SetParam).
void ParamChanged(CQuorvelDoc& doc, const symbol* sym);

// The model's integration method becomes index: the slider bar's rows and
// the Parameters window's list follow and the document is marked modified;
// nothing when it already is that method.
void SetIntegrationMethod(CQuorvelDoc& doc, int index);

// Parameters > Define Sliders: once the model is compiled, the Sliders
// dialog with that slider selected first (-1: none); on OK the slider bar
// is rebuilt, created, or destroyed when no definition is left, and the
// document is marked modified.
void DefineSliders(CQuorvelDoc& doc, int selectFirst);

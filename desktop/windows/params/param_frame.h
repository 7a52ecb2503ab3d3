// CParamFrame and CParamView: the Parameters window of a model document and
// its view, which lists the parameters that apply to the model's method.
#pragma once

#include "desktop/document/child_frame.h"
#include "platform/ui/view.h"

class CQuorvelDoc;

class CParamView : public ui::View {
public:
    // Selects the model's method and lists the parameters that apply to it.
    void FillParameters() {}
    // Enables or disables the window's controls around runs.
    void EnableControls(bool enable) { controlsEnabled = enable; }

    bool controlsEnabled = true;
};

class CParamFrame : public CChildFrame {
public:
    // The Parameters window of the document, placed at the saved rectangle
    // when it is not empty, shown and activated; null when it cannot be made.
    static CParamFrame* Create(CQuorvelDoc* doc, const ui::Rect& saved);

    CParamView* GetParamView() const;
};

// CParamFrame: the Parameters window of a model document, an MDI child
// frame around one CParamView.
#pragma once

#include "desktop/document/child_frame.h"
#include "desktop/windows/params/param_view.h"

class CQuorvelDoc;

class CParamFrame : public CChildFrame {
public:
    // The Parameters window of the document, captioned "<title> -
    // Parameters", placed at the saved rectangle unless it is empty (then
    // the view gives the frame its design size), shown and activated; null
    // when it cannot be made.
    static CParamFrame* Create(CQuorvelDoc* doc, const ui::Rect& saved);

    CParamView* GetParamView() const;
    // The view of a Parameters window; null for any other frame or none.
    static CParamView* ViewOf(CChildFrame* frame);

    bool noSavedRect = false;  // created with an empty rectangle
};

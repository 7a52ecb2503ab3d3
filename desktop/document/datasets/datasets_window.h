// CDatasetsFrame and CDatasetsView: the Datasets window of a model document,
// an MDI child titled "Datasets" whose view lists the document's datasets.
#pragma once

#include "desktop/document/child_frame.h"
#include "platform/ui/geometry.h"
#include "platform/ui/view.h"

class CQuorvelDoc;

// The window's view: one of the document's views while the window is open.
class CDatasetsView : public ui::View {};

class CDatasetsFrame : public CChildFrame {
public:
    // The Datasets window of the document, placed at the saved rectangle
    // unless it is empty, shown and activated; null when it cannot be made.
    static CDatasetsFrame* Create(CQuorvelDoc* doc, const ui::Rect& saved);

    CDatasetsView* GetDatasetsView() const { return view; }

    // Created without a saved rectangle: the view sizes the frame to fit.
    bool unplaced = false;

private:
    CDatasetsView* view = nullptr;
};

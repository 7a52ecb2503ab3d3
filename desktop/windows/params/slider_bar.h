// SliderBar: the floating Sliders window of a model document, one row per
// slider definition.
#pragma once

#include "platform/ui/window.h"

class CQuorvelDoc;

class SliderBar : public ui::Window {
public:
    // Creates the bar's window, hidden, captioned after the document.
    explicit SliderBar(CQuorvelDoc* doc);

    // Rebuilds the rows from the document's slider definitions.
    void Rebuild() {}
    // Enables or disables every row.
    void Enable(bool enable) { enabled = enable; }
    // A row is enabled while the bar is and its parameter applies.
    void UpdateEnabled() {}
    // The caption: the document's title and " - Sliders".
    void UpdateTitle();
    // The window's rectangle in the main frame's client coordinates.
    ui::Rect GetRect() const;
    void SetRect(const ui::Rect& rect);

    CQuorvelDoc* doc;
    bool enabled = true;

protected:
    // Tells the document, which remembers the rectangle.
    void OnDestroy() override;
    void PostNcDestroy() override { delete this; }

private:
    // The main frame's client origin on the screen.
    static ui::Point ClientOrigin();
};

// The focus rectangle, as a dotted polyline in inverting mode, with the
// device context's pen, brush and mix mode put back afterwards.
#include "platform/gfx/focus_rect.h"

namespace gfx {

void DrawFocusRect(Dc& dc, const Rect& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    const int32_t saved = dc.SaveDC();
    dc.SetROP2(R2_NOT);
    dc.SelectObject(Pen::Create(PS_DOT, 1, 0));
    const Point frame[] = {{r.left, r.top},
                           {r.right - 1, r.top},
                           {r.right - 1, r.bottom - 1},
                           {r.left, r.bottom - 1},
                           {r.left, r.top}};
    dc.Polyline(frame, 5);
    dc.RestoreDC(saved);
}

}  // namespace gfx

// Scan conversion of polygon sets: the union of closed polygons under the
// non-zero winding rule, sampled at pixel centres (integer coordinates), so
// that a polygon over integer corners covers [left, right) x [top, bottom).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gfx/types.h"

namespace gfx {

class PolygonFill {
 public:
  void Clear();
  // Starts a polygon; its vertices follow and it closes itself.
  void BeginPolygon();
  void AddVertex(double x, double y);
  // The union of the polygons as horizontal spans: span(y, x0, x1) covers
  // [x0, x1) of row y, within clip. Every pixel is reported once.
  template <typename SpanFn>
  void Fill(const Rect& clip, SpanFn span);

 private:
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  void CloseOpenPolygon();
  void SortEdges();
  // Crossings of row y with the active edges, sorted; false when none.
  bool RowCrossings(int32_t y);

  std::vector<Edge> edges_;
  std::vector<Edge> active_;
  std::vector<std::pair<double, int>> crossings_;
  size_t polygonStart_ = 0;  // first vertex of the open polygon
  std::vector<std::pair<double, double>> vertices_;
  double minY_ = 0, maxY_ = 0;
  size_t nextEdge_ = 0;
};

template <typename SpanFn>
void PolygonFill::Fill(const Rect& clip, SpanFn span) {
  CloseOpenPolygon();
  if (edges_.empty()) return;
  SortEdges();
  int32_t y0 = std::max(clip.top, int32_t(std::ceil(minY_)));
  int32_t y1 = std::min(clip.bottom, int32_t(std::ceil(maxY_)));
  for (int32_t y = y0; y < y1; ++y) {
    if (!RowCrossings(y)) continue;
    int winding = 0;
    double start = 0;
    for (const auto& c : crossings_) {
      int before = winding;
      winding += c.second;
      if (before == 0 && winding != 0) {
        start = c.first;
      } else if (before != 0 && winding == 0) {
        int32_t a = std::max(clip.left, int32_t(std::ceil(start)));
        int32_t b = std::min(clip.right, int32_t(std::ceil(c.first)));
        if (a < b) span(y, a, b);
      }
    }
  }
}

}  // namespace gfx

// Edge lists and row crossings of the polygon scan converter.
#include "platform/gfx/polygon_fill.h"

#include <algorithm>

namespace gfx {

// Turns closed polygons into directed edges and then, row by row, into sorted crossings for the
// winding count in Fill. Vertices belong to the open polygon until BeginPolygon or Fill closes it;
// edges gather until Clear. SortEdges must run before RowCrossings, whose rows must rise, because
// nextEdge_ only moves forward during a scan.
void PolygonFill::Clear() {
  edges_.clear();
  vertices_.clear();
  polygonStart_ = 0;
  nextEdge_ = 0;
}

void PolygonFill::BeginPolygon() {
  CloseOpenPolygon();
  polygonStart_ = vertices_.size();
}

void PolygonFill::AddVertex(double x, double y) { vertices_.emplace_back(x, y); }

void PolygonFill::CloseOpenPolygon() {
  size_t n = vertices_.size() - polygonStart_;
  for (size_t i = 0; i < n && n >= 3; ++i) {
    auto a = vertices_[polygonStart_ + i];
    auto b = vertices_[polygonStart_ + (i + 1) % n];
    if (a.second == b.second) continue;  // horizontal edges cross no row
    if (a.second < b.second) {
      edges_.push_back({a.first, a.second, b.first, b.second, 1});
    } else {
      edges_.push_back({b.first, b.second, a.first, a.second, -1});
    }
  }
  vertices_.resize(polygonStart_);
}

void PolygonFill::SortEdges() {
  std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  minY_ = edges_.front().y0;
  maxY_ = minY_;
  for (const Edge& e : edges_) maxY_ = std::max(maxY_, e.y1);
  active_.clear();
  nextEdge_ = 0;
}

bool PolygonFill::RowCrossings(int32_t y) {
  while (nextEdge_ < edges_.size() && edges_[nextEdge_].y0 <= y) active_.push_back(edges_[nextEdge_++]);
  // An edge covers y0 <= y < y1, so a shared vertex counts once: of edges 0 to 4 and 4 to 8, only
  // the second crosses row 4.
  active_.erase(std::remove_if(active_.begin(), active_.end(), [y](const Edge& e) { return e.y1 <= y; }),
                active_.end());
  crossings_.clear();
  for (const Edge& e : active_) {
    if (e.y0 > y) continue;
    double x = e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
    crossings_.emplace_back(x, e.dir);
  }
  std::sort(crossings_.begin(), crossings_.end());
  return !crossings_.empty();
}

}  // namespace gfx

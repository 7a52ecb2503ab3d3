#include "desktop/windows/nullcline_calculator.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>

#include "desktop/windows/nullcline_dataset.h"
#include "engine/model.h"
#include "engine/precision.h"
#include "engine/symbol.h"

namespace {

// Grid points per axis: the first pass, the refinement step and the last pass.
const int first_grid = 501;
const int grid_step = 500;
const int last_grid = 5001;

// The Java-binding library's build (double results) prints this line in its
// own wording, which its Java front ends expect.
#if ENGINE_DOUBLE_BUILD
const char fpe_line[] = "doubleing-point exception calculating flows";
#else
const char fpe_line[] = "floating-point exception calculating flows";
#endif

void print_line(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

bool is_scalar_reservoir(const symbol& s) { return (s.flags & S_RESERVOIR) && !s.is_array(); }

int index_of(const model& m, int i) { return i >= 0 && i < int(m.symbols.size()) ? i : -1; }

typedef std::vector<NullclinePoint> grid_row;

// Evaluates the flows of X and Y along one row of the grid at a time, with
// one flow calculation for the whole row.
class row_evaluator {
public:
    row_evaluator(model& m, int xIndex, int yIndex, int n, const NullclinePoint& low, const NullclinePoint& high)
        : m(m), n(n), x0(low.x), y0(low.y), dx((high.x - low.x) / (n - 1)), dy((high.y - low.y) / (n - 1)),
          xs(std::size_t(n)), ys(std::size_t(n)) {
        reservoirs[0] = &m.symbols[std::size_t(xIndex)];
        reservoirs[1] = &m.symbols[std::size_t(yIndex)];
    }

    // Row j into fx (flow of X) and fy (flow of Y); false, with the reason
    // printed, when the flows could not be calculated.
    bool evaluate(int j, grid_row& fx, grid_row& fy) {
        const double y = y0 + j * dy;
        for (int i = 0; i < n; ++i) {
            xs[std::size_t(i)] = x0 + i * dx;
            ys[std::size_t(i)] = y;
        }
        if (!calc_flows()) return false;
        for (int i = 0; i < n; ++i) {
            const double x = x0 + i * dx;
            fx[std::size_t(i)] = NullclinePoint{x, y, xs[std::size_t(i)]};
            fy[std::size_t(i)] = NullclinePoint{x, y, ys[std::size_t(i)]};
        }
        return true;
    }

private:
    bool calc_flows() {
        double* values[2] = {xs.data(), ys.data()};
        try {
            if (m.calc_flows(2, reservoirs, n, values)) return true;
            print_line(fpe_line);
        } catch (const std::exception& e) {
            print_line(e.what());
        } catch (...) {
            print_line("unknown error");
        }
        return false;
    }

    model& m;
    symbol* reservoirs[2];
    const int n;
    const double x0, y0, dx, dy;
    std::vector<double> xs, ys;
};

// Appends the crossing of edge p-q to hits when the flow changes sign there.
void visit_edge(const NullclinePoint& p, const NullclinePoint& q, NullclinePoint* hits, int& count) {
    if (p.f * q.f <= 0 && NullclineCalculator::cross_point(p, q, hits[count])) ++count;
}

// Scans the cells between the current row c and the previous row p into
// out; false at a cell with four crossings, whose segment is ambiguous (the
// segments of the cells before it stay in out).
bool scan_row(const grid_row& c, const grid_row& p, std::vector<NullclineSegment>& out) {
    for (std::size_t i = 1; i < c.size(); ++i) {
        const NullclinePoint& a = c[i - 1];
        const NullclinePoint& b = c[i];
        const NullclinePoint& cc = p[i];
        const NullclinePoint& d = p[i - 1];
        NullclinePoint hits[4];
        int count = 0;
        visit_edge(a, b, hits, count);
        visit_edge(d, a, hits, count);
        visit_edge(d, cc, hits, count);
        visit_edge(cc, b, hits, count);
        if (count == 4) return false;
        if (count == 2) out.push_back(NullclineSegment{hits[0], hits[1]});
    }
    return true;
}

std::vector<double> first_points(const std::vector<NullclineSegment>& segments) {
    std::vector<double> pairs;
    pairs.reserve(2 * segments.size());
    for (const NullclineSegment& s : segments) {
        pairs.push_back(s.first.x);
        pairs.push_back(s.first.y);
    }
    return pairs;
}

}  // namespace

NullclineCalculator::NullclineCalculator(model& m, const std::string& xName, const std::string& yName,
                                         const double xRange[2], const double yRange[2])
    : xIndex(m.find(xName)), yIndex(m.find(yName)), lowCorner{xRange[0], yRange[0], 0},
      highCorner{xRange[1], yRange[1], 0}, m(m) {}

NullclineCalculator::NullclineCalculator(model& m, int x, int y, double xmin, double xmax, double ymin, double ymax)
    : xIndex(index_of(m, x)), yIndex(index_of(m, y)), lowCorner{xmin, ymin, 0}, highCorner{xmax, ymax, 0}, m(m) {}

const char* NullclineCalculator::symbol_problem() const {
    if (xIndex < 0 || yIndex < 0) return "unknown x or y symbol";
    if (xIndex == yIndex) return "x and y are the same symbol";
    if (!is_scalar_reservoir(m.symbols[std::size_t(xIndex)])) return "x is not a scalar reservoir";
    if (!is_scalar_reservoir(m.symbols[std::size_t(yIndex)])) return "y is not a scalar reservoir";
    return nullptr;
}

bool NullclineCalculator::compute() {
    if (const char* problem = symbol_problem()) {
        print_line(problem);
        return false;
    }
    for (int n = first_grid; n <= last_grid && !found; n += grid_step)
        if (pass(n) == pass_end::failed) break;
    return found;
}

NullclineCalculator::pass_end NullclineCalculator::pass(int n) {
    row_evaluator rows(m, xIndex, yIndex, n, lowCorner, highCorner);
    const std::size_t points = std::size_t(n);
    grid_row fx(points), fy(points), px(points), py(points);
    if (!rows.evaluate(0, fx, fy)) return pass_end::failed;
    // A stopped pass keeps what it found before the ambiguous cell, and the
    // finer pass that follows appends to it.
    for (int j = 1; j < n; ++j) {
        std::swap(fx, px);
        std::swap(fy, py);
        if (!rows.evaluate(j, fx, fy)) return pass_end::failed;
        if (!scan_row(fx, px, xSegments) || !scan_row(fy, py, ySegments)) return pass_end::stopped;
    }
    found = !xSegments.empty() || !ySegments.empty();
    return pass_end::complete;
}

bool NullclineCalculator::cross_point(const NullclinePoint& p, const NullclinePoint& q, NullclinePoint& out) {
    if (p.f == q.f || std::isnan(p.f) || std::isnan(q.f)) return false;
    const double t = -p.f / (q.f - p.f);
    if (!std::isfinite(t)) return false;
    out = NullclinePoint{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, 0};
    return true;
}

std::vector<double> NullclineCalculator::x_points() const { return first_points(xSegments); }

std::vector<double> NullclineCalculator::y_points() const { return first_points(ySegments); }

DSNC* NullclineCalculator::x_nullcline() const { return new DSNC(x_points()); }

DSNC* NullclineCalculator::y_nullcline() const { return new DSNC(y_points()); }

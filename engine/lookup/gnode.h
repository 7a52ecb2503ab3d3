#pragma once
#include <utility>
#include <vector>

#include "engine/dataset.h"
#include "engine/enode.h"
#include "engine/interpolate.h"

// A GRAPH table: piecewise-linear in its points (x increasing, at least two,
// as the parser checks), clamped beyond the ends. Stateful only in that
// every fresh run starts its bracket search afresh.
class gnode : public f1node, public fpnode {
public:
    typedef std::vector<std::pair<double, double>> points;

    // The table's points, in the order written.
    class gdata : public XYDataset {
    public:
        explicit gdata(points p) : pts(std::move(p)) {}
        int count() const override { return int(pts.size()); }
        double x(int i) const override { return pts[i].first; }
        double y(int i) const override { return pts[i].second; }

        points pts;
    };

    gnode(int start, int end, enode_link arg, points p);
    void resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) override;
    double eval() override;
    void gencode(codegen& cg) override;
    void reset(int count) override;

    XYInterpolate interp;
};

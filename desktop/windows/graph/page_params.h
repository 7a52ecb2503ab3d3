// COutputView::Params: the floating box of a graph page that lists the
// parameters of the window's runs, each with its value or the range of its
// values over the runs.
#pragma once

#include <string>
#include <vector>

#include "desktop/windows/graph/floating_boxes.h"
#include "desktop/windows/graph/output_view.h"

class COutputFrame;
struct ParamRecord;

class COutputView::Params : public PlotObj {
public:
    // One parameter and the lowest and highest value the runs gave it.
    struct Row {
        const ParamRecord* param = nullptr;
        double low = 0;
        double high = 0;
    };

    Params(ui::Window* owner, gfx::Color background, COutputFrame* frame_);

    // " = low" with six significant digits, and "...high" when they differ.
    static std::string ValueText(const Row& row);

    COutputFrame* frame;
    std::vector<Row> rows;
    int nameWidth = 0;

protected:
    // Without runs the box holds "No parameters"; otherwise one row per
    // parameter, names in one column and their values beside it.
    int Measure(gfx::Dc& dc, gfx::Size& size) override;
    void DrawRow(gfx::Dc& dc, int x, int y, int row) override;

private:
    bool HasRuns() const;
};

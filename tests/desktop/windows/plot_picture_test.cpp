// A whole plot drawn into a raster with the installed fonts: axes with
// titles, a clipped curve, a dashed one, one broken by a gap, and the
// legend; written as a PNG to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>

#include "desktop/windows/graph/floating_boxes.h"
#include "plot_fixture.h"
#include "platform/gfx/png_codec.h"
#include "platform/gfx/raster_dc.h"

namespace {

std::string PicturePath() {
    const char* dir = std::getenv("QUORVEL_TEST_OUTPUT");
    std::filesystem::path folder = dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
    return (folder / ("plot_picture_" + std::to_string(getpid()) + ".png")).string();
}

PlotCurve Wave(double amplitude, double phase, gfx::Color colour, int dash, const char* name) {
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i <= 400; ++i) {
        double x = i / 40.0;
        double y = amplitude * std::sin(x + phase);
        if (dash == 0 && i >= 150 && i < 170) y = std::numeric_limits<double>::quiet_NaN();
        p.emplace_back(x, y);
    }
    PlotCurve c(plot_test::Points(p));
    c.colour = colour;
    c.dash = dash;
    c.legendName = name;
    return c;
}

TEST(PlotPicture, AxesCurvesAndLegend) {
    gfx::Raster raster(640, 480);
    gfx::RasterDc dc(raster);
    Plot plot;
    plot.style |= Plot::kDashedLines;
    plot.AddCurve(Wave(1.6, 0, gfx::Rgb(220, 0, 0), 0, "clipped, with a gap"));
    plot.AddCurve(Wave(0.8, 1, gfx::Rgb(0, 120, 0), 3, "dashed"));
    plot.AddCurve(Wave(0.5, 2, gfx::Rgb(0, 0, 220), 6, "long dashes"));
    plot.axes[Plot::kLeftY].SetScale({4, -1, 1});  // the first wave leaves it
    plot.axes[Plot::kX].label = "time";
    plot.axes[Plot::kLeftY].label = "value";
    const gfx::Rect page{0, 0, 640, 480};
    plot.Layout(dc, {10, 10, 630, 470});
    plot.Draw(dc);
    std::unique_ptr<Plot::Legend> legend = plot.CreateLegend(nullptr, gfx::PaletteRgb(240, 240, 255));
    legend->posX = 0.75f;
    legend->posY = 0.2f;
    legend->DrawTo(dc, page);

    const gfx::Rect p = plot.plotRect;
    EXPECT_EQ(gfx::PlainColor(raster.ColorAt((p.left + p.right) / 2, p.bottom + plot.axisOffset)), 0u);  // X axis
    EXPECT_EQ(gfx::PlainColor(raster.ColorAt(p.left - plot.axisOffset - 1, (p.top + p.bottom) / 2)), 0u);
    // The clipped wave comes back from the top and bottom edges and never
    // goes beyond them.
    int onEdges = 0, outside = 0;
    for (int x = 0; x < raster.Width(); ++x) {
        for (int y = 0; y < raster.Height(); ++y) {
            if (raster.ColorAt(x, y) != gfx::Rgb(220, 0, 0)) continue;
            if (y == p.top || y == p.bottom - 1) ++onEdges;
            if (y < p.top || y >= p.bottom) ++outside;
        }
    }
    EXPECT_GE(onEdges, 2);  // where it enters again (a line leaves out its last pixel)
    EXPECT_EQ(outside, 0);

    std::string path = PicturePath();
    ASSERT_TRUE(gfx::WriteFileBytes(path, gfx::EncodePng(raster)));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gfx::ReadFileBytes(path, bytes));
    gfx::Raster back;
    ASSERT_TRUE(gfx::DecodePng(bytes, back));
    EXPECT_EQ(back.ColorAt(320, 240), raster.ColorAt(320, 240));
    std::cout << "plot picture: " << path << "\n";
}

}  // namespace

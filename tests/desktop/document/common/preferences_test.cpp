// A fresh preference record holds the defaults of a fresh profile.
#include "desktop/document/common/preferences.h"

#include <gtest/gtest.h>

namespace {

// Checks what a Preferences holds straight after construction, with nothing loaded into it, so
// that a changed default shows up as a failure on its own line.
TEST(Preferences, StartsAtTheDefaultsOfAFreshProfile) {
    Preferences p;
    EXPECT_TRUE(p.newDoc);
    EXPECT_TRUE(p.autoRecomp);
    EXPECT_TRUE(p.confRecomp);
    EXPECT_FALSE(p.useRegional);
    EXPECT_FALSE(p.pauseCurveFit);

    EXPECT_EQ(p.defaultFont.face, "Arial");
    EXPECT_EQ(p.defaultFont.size, 200);
    EXPECT_FALSE(p.defaultFont.bold);
    EXPECT_FALSE(p.defaultFont.italic);
    EXPECT_FALSE(p.defaultFont.underline);
    EXPECT_EQ(p.defaultFont.colour, 0u);
    EXPECT_EQ(p.defaultFont.pitchAndFamily, 34);
    EXPECT_EQ(p.defaultFont.charset, 0);

    EXPECT_EQ(p.margins, (ui::Rect{2540, 2540, 2540, 2540}));

    const GraphDefaults& g = p.graphDefaults;
    // The two arrays run in step: entry i of one belongs to entry i of the other. A new flag needs
    // a place in both and a higher loop count, and a failure prints only the index, to be looked
    // up in this list.
    const bool graph[] = {g.tableView, g.dataButtons, g.legend, g.parameters, g.coloredLines,
                          g.dashedLines, g.dataPoints, g.gridlines, g.importedDataCircles};
    const bool expected[] = {false, true, false, false, true, false, false, true, false};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(graph[i], expected[i]) << i;

    EXPECT_EQ(p.diagram.ownerDistance, 10);
    EXPECT_EQ(p.diagram.gridSpacing, 30);
    EXPECT_EQ(p.diagram.arcStyle, 1);
    EXPECT_FALSE(p.diagram.gridOn);
    EXPECT_TRUE(p.diagram.dragOutline);
    EXPECT_TRUE(p.diagram.dragAlert);
    EXPECT_TRUE(p.diagram.smallIcons);

    // Null rectangles have no width, and ApplySavedPlacement leaves a window alone when given an
    // empty one.
    EXPECT_TRUE(p.equationHelpRect.IsNull());
    EXPECT_TRUE(p.mainFrameRect.IsNull());
    EXPECT_FALSE(p.mainFrameMaximized);
}

}  // namespace

// The graph pages in a document's XML export: every page of every graph
// window, numbered across the windows from the one activated last, each
// with its window's tool bar and parameter-plot variable around the page's
// own block.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "desktop/document/export/xml_export.h"
#include "desktop/windows/graph/output_view.h"
#include "engine/symbol.h"
#include "tests/desktop/windows/graph_window_fixture.h"
#include "tests/support/platform/scratch_folder.h"

namespace {

using platform_test::WrittenToStream;

// The expected text takes this block from the page itself. The tests therefore check what
// surrounds it, its order and its numbering, but not the block's own contents.
std::string PageBlock(const COutputView& page) {
    return WrittenToStream([&](FILE* f) { page.WriteTaggedText(f); });
}

// What the export writes of one page, from the layout's rules.
std::string ExportedPage(int number, const std::string& toolBar, const std::string& plotVariable,
                         const COutputView& page) {
    // Each page gets a frame element of its own, even when two pages share a window. The tool bar
    // comes before the plot element, and the parameter-plot variable, if there is one, after it
    // and before the page's block.
    return "<graph.COutputFrame>\n<DocPanel>\n<Name>\nGraph " + std::to_string(number) +
           "\n</Name>\n</DocPanel>\n<Name> Graph </Name>\n" + toolBar + "<Plot>\n<LineWidth> 1 </LineWidth>\n</Plot>\n" +
           plotVariable + PageBlock(page) + "</graph.COutputFrame>\n";
}

const char kLayoutHead[] =
    "<jquorvel.MultiPanel>\n<DividerPercent> 1.0 </DividerPercent>\n<Orientation> 1 </Orientation>\n"
    "<idx> 0 </idx>\n<TabSplitter>\n<SelectedIndex> 1 </SelectedIndex>\n";
const char kLayoutTail[] = "</TabSplitter>\n</jquorvel.MultiPanel>\n";

TEST_F(GraphWindowsTest, WithoutGraphWindowsTheLayoutHoldsNoPage) {
    // With no windows the head is followed directly by the tail, so the tab element is still
    // written.
    EXPECT_EQ(WrittenToStream([&](FILE* f) { doc->WriteXmlLayout(f); }), std::string(kLayoutHead) + kLayoutTail);
}

TEST_F(GraphWindowsTest, EveryPageIsExportedWithItsWindowsToolBarTheLastActivatedWindowFirst) {
    const ParamRecord* sweep = Sweep();
    ASSERT_NE(sweep, nullptr);
    COutputFrame* older = COutputFrame::Create(doc, {}, true);
    ASSERT_NE(older, nullptr);
    // The new page's index is at least 1 because the window starts with a page 0. GetPage(1) below
    // relies on it.
    ASSERT_GE(older->tab.AddPage(nullptr), 1);
    // Both flags belong to the window, so they are expected in the tool bar of both its pages.
    older->locked = true;
    older->overlay = true;
    COutputFrame* newer = COutputFrame::Create(doc, {}, true);
    ASSERT_NE(newer, nullptr);
    newer->SetParamPlot(sweep);
    // A new window goes to the front of the list, which is why its page gets number 0 although it
    // was created last.
    ASSERT_EQ(doc->graphWindows.front(), newer);
    older->tab.GetPage(1)->SetAxisLabel(COutputView::kLeftY, "second <page>");

    const std::string plotVariable = "<OV_XVAR>\n<VI_SYMBOL> " + sweep->sym->name + " </VI_SYMBOL>\n</OV_XVAR>\n";
    const std::string plain = "<GraphToolBar>\n</GraphToolBar>\n";
    // A flag is written when it is set; a window with neither has an empty tool bar element.
    const std::string lockedOverlaying = "<GraphToolBar>\n<locked> 1 </locked>\n<overlay> 1 </overlay>\n</GraphToolBar>\n";
    // The numbers run on across windows: 0 is the newer window's page, 1 and 2 are the older
    // one's. The plot variable goes with the newer window alone, as the sweep was set there.
    const std::string expected = kLayoutHead + ExportedPage(0, plain, plotVariable, *newer->tab.GetPage(0)) +
                                 ExportedPage(1, lockedOverlaying, "", *older->tab.GetPage(0)) +
                                 ExportedPage(2, lockedOverlaying, "", *older->tab.GetPage(1)) + kLayoutTail;
    const std::string text = WrittenToStream([&](FILE* f) { doc->WriteXmlLayout(f); });
    EXPECT_EQ(text, expected);
    EXPECT_NE(text.find("<OV_Y1LABELS> second <page> </OV_Y1LABELS>"), std::string::npos) << "labels stay as they are";

    // Activating the older window puts its pages first.
    older->MDIActivate();
    const std::string reordered = WrittenToStream([&](FILE* f) { doc->WriteXmlLayout(f); });
    // The number is checked together with the tool bar, because the number alone would be found in
    // either order.
    EXPECT_NE(reordered.find("Graph 0\n</Name>\n</DocPanel>\n<Name> Graph </Name>\n" + lockedOverlaying),
              std::string::npos)
        << reordered;
    // The newer window's page has moved from 0 to 2, behind the two pages of the older window.
    EXPECT_NE(reordered.find("Graph 2\n</Name>\n</DocPanel>\n<Name> Graph </Name>\n" + plain + "<Plot>"),
              std::string::npos)
        << reordered;
}

}  // namespace

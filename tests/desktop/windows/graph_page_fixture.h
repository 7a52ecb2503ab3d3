// The fixtures of the graph page tests: a page on its own, pages of a
// graph window of a compiled document, and pages of a window holding runs.
#pragma once

#include <gtest/gtest.h>

#include "desktop/windows/graph/output_view.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "desktop/document/common/preferences.h"
#include "desktop/document/file/item_stream.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/document_windows.h"
#include "desktop/runs/run.h"
#include "desktop/windows/graph/curve_table.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/page_params.h"
#include "desktop/windows/table/table_window.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "platform/gfx/png_codec.h"
#include "platform/gfx/raster_dc.h"
#include "platform/ui/command_target.h"
#include "platform/ui/app.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace graph_page_test {

// Gives the graph page tests three fixtures, one built on the other. The first writes a page to a
// string and reads it back; the second adds a main frame and a document, and makes pages in graph
// windows; the third fills such a window with executed runs. A test takes its page from NewPage or
// RunPage, then chooses the curves through ShowDatasets or Plot. SetUp has to have made the
// document before these are called, and Sym also needs a compiled model.
inline bool SameScale(const ScaleSpec& a, const ScaleSpec& b) {
    return a.divisions == b.divisions && a.min == b.min && a.max == b.max;
}

class GraphPageTest : public ::testing::Test {
protected:
    // The page's record as page 0 of a top-level record.
    static std::string Stored(COutputView& page) {
        std::stringstream bytes;
        ItemWriter top(bytes);
        page.StoreState(top, 0);
        top.Close();
        return bytes.str();
    }
    static void Load(COutputView& page, const std::string& bytes) {
        std::istringstream in(bytes);
        ItemReader top(in);
        page.LoadState(top, 0);
    }
    // A record whose page 0 gets its items from fill.
    template <class Fill>
    static std::string Record(Fill fill) {
        std::stringstream bytes;
        ItemWriter top(bytes);
        ItemWriter page(top, 0);
        fill(page);
        // The page record is nested in the top one, so it is closed first.
        page.Close();
        top.Close();
        return bytes.str();
    }
    static std::string TaggedText(const COutputView& page) {
        // WriteTaggedText wants a C FILE, so the text takes a detour through a temporary file that
        // vanishes when closed. The rewind is needed between writing and reading the same stream.
        FILE* file = std::tmpfile();
        page.WriteTaggedText(file);
        std::rewind(file);
        std::string text;
        // c is an int so that EOF differs from every byte value.
        for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
        std::fclose(file);
        return text;
    }

    // Declared before app, so the profile is made first and outlives it.
    test_support::TempProfile profile;
    desktop_test::TestApp app;
};

// Pages inside a graph window of a document.
class GraphPageInWindowTest : public GraphPageTest {
protected:
    // A failed ASSERT leaves SetUp early with doc still null. GoogleTest then skips the test body
    // but still runs TearDown, where deleting null does nothing.
    void SetUp() override {
        main = new ui::MdiFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr));
        uiApp.SetMainWnd(main);
        doc = new CQuorvelDoc;
        doc->SetTitle("Model1");
    }
    void TearDown() override {
        // The windows go first, while the document they were created with still exists.
        main->DestroyWindow();
        delete doc;
        // The main message loop outlives the fixture, so the next test must not inherit its state.
        ui::MessageLoop::Main().Reset();
    }

    // A page of a new window of the compiled model x' = -k x, y = 2 x.
    COutputView* NewPage() {
        doc->equations->text = "x' = -k * x\nINIT x = 1\nk = 0.5\ny = 2 * x\n";
        EXPECT_TRUE(doc->Compile(true));
        COutputFrame* frame = COutputFrame::Create(doc, {}, false);
        return frame ? frame->tab.GetPage(0) : nullptr;
    }
    // The name must exist in the model, since the result of find is used as an index unchecked.
    // The pointer leads into the current model, so fetch it again after another Compile.
    symbol* Sym(const std::string& name) { return &doc->model->symbols[doc->model->find(name)]; }
    // A dataset of four points, or without a body.
    int Dataset(const std::string& name, bool withBody = true) {
        const int id = doc->datasets.add(name);
        // Without a body only the name is added. Plotting such an entry raises the box "dataset is
        // not 1D", which the test has to expect.
        if (withBody) {
            matrix<float> table(4, 2);
            const float values[] = {0, 1, 1, 3, 2, 2, 3, 5};
            std::copy(std::begin(values), std::end(values), table.data);
            // Column 0 gives x and column 1 gives y; the largest x is 3 and the largest y is 5.
            doc->datasets.set1D(id, table, 0, 1);
        }
        return id;
    }
    // Y entries of these datasets, shown or not.
    void ShowDatasets(COutputView& page, std::initializer_list<std::pair<int, bool>> entries) {
        std::vector<YVarID> vars;
        // Each entry owns its id through a unique_ptr, hence the move below. The page is not
        // updated here, so a test can still queue message boxes before it calls Update.
        for (auto [id, shown] : entries) vars.emplace_back(std::make_unique<DatID>(&doc->datasets, id), shown, false);
        page.SetYVars(std::move(vars));
    }

    // Members are destroyed after TearDown, so these helpers are still there while the frame and
    // the document go.
    test_support::ScriptedMessageBoxes boxes;
    DocumentWindows windows;
    ui::App uiApp;
    ui::MdiFrame* main = nullptr;
    CQuorvelDoc* doc = nullptr;
};

// Pages of a window holding runs of x' = -k x, y = 2 x, a[1..3] = i x.
class GraphPageRunsTest : public GraphPageInWindowTest {
protected:
    COutputView* RunPage(int runs) {
        doc->equations->text = "x' = -k * x\nINIT x = 1\nk = 0.5\ny = 2 * x\na[1..3] = i * x\nSTOPTIME = 4\nDT = 1\n";
        EXPECT_TRUE(doc->Compile(true));
        model* m = doc->model;
        // Old results are dropped and the symbols flagged before any run executes. k gets no flag,
        // so it has no stored series.
        m->clear_results();
        for (const char* name : {"TIME", "x", "y", "a"}) Sym(name)->flags |= S_STORE;
        COutputFrame* frame = COutputFrame::Create(doc, {}, false);
        for (int n = 1; n <= runs; ++n) {
            // The :: is needed because testing::Test has a member function Run that hides the
            // type. Numbers start at 1 and appear in legends, as in "x:1".
            RCPtr<::Run> run(new ::Run(n));
            EXPECT_TRUE(run->execute(*m, nullptr, *doc));
            frame->runs.push_back(run);
        }
        return frame->tab.GetPage(0);
    }
    // Updates the page at once, so a different xVar has to be set beforehand. The method hides the
    // global Plot type in tests of this fixture, which write ::Plot to declare a variable.
    void Plot(COutputView& page, std::initializer_list<std::pair<const char*, bool>> vars) {
        std::vector<YVarID> list;
        for (auto [name, shown] : vars) list.emplace_back(std::make_unique<SymID>(Sym(name)), shown, false);
        page.SetYVars(std::move(list));
        page.Update(COutputView::kUpdateData);
    }
    static gfx::Color Colour(int i) {
        static const gfx::Color cycle[] = {gfx::PaletteRgb(0, 0, 0), gfx::PaletteRgb(192, 0, 0),
                                           gfx::PaletteRgb(0, 160, 0), gfx::PaletteRgb(0, 0, 192),
                                           gfx::PaletteRgb(192, 160, 0), gfx::PaletteRgb(192, 0, 192),
                                           gfx::PaletteRgb(0, 160, 192)};
        // Seven colours repeat: index 7 gives 7 % 7 = 0, black again.
        return cycle[i % 7];
    }
};

}  // namespace graph_page_test

// A graph page's X variable and Y variables in its page record: what comes
// back, what is dropped, and what a window with a parameter-plot setting
// keeps.
#include <gtest/gtest.h>

#include <sstream>

#include "desktop/document/file/item_stream.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/run.h"
#include "desktop/windows/document_windows.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/output_view.h"
#include "engine/model.h"
#include "platform/ui/app.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

// Builds a main window and a compiled document with a parameter, a computed y and a dataset for
// the variables to refer to. Records pass from one page to another through the item stream, as
// they would in a model file.
class PageVariablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = new ui::MdiFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr));
        uiApp.SetMainWnd(main);
        doc = new CQuorvelDoc;
        doc->equations->text = "x' = -k * x\nINIT x = 1\nk = 0.5\ny = 2 * x\n";
        ASSERT_TRUE(doc->Compile(true));
        data = doc->datasets.add("#data");
    }
    void TearDown() override {
        // The windows go first, because they were created on the document and may still use it
        // while closing.
        main->DestroyWindow();
        delete doc;
        ui::MessageLoop::Main().Reset();
    }

    COutputView* NewPage(bool paramPlot = false) {
        COutputFrame* frame = COutputFrame::Create(doc, {}, true);
        if (paramPlot) frame->SetParamPlot(doc->FindParam("k"));
        return frame->tab.GetPage(0);
    }
    // The name must exist in the compiled model, since the result of find is used directly as an
    // index.
    symbol* Sym(const std::string& name) { return &doc->model->symbols[doc->model->find(name)]; }

    // The page record of page 0 written by write, read into page.
    template <class Write>
    void Transfer(Write write, COutputView* page) {
        // The callback gets the group of pages, item 4, and has to write record 0 and close it.
        // The groups are then closed from the inside out before the bytes are read.
        std::ostringstream out;
        ItemWriter top(out);
        ItemWriter pages(top, 4);
        write(pages);
        pages.Close();
        top.Close();
        std::istringstream in(out.str());
        const ItemReader reader(in);
        page->LoadState(ItemReader(reader, 4), 0);
    }

    static std::vector<std::string> Texts(const COutputView* page) {
        std::vector<std::string> texts;
        // The flags become words, so one string compares a whole entry: y on the right axis gives
        // "y shown right", the hidden dataset just "#data".
        for (const YVarID& entry : page->yVars)
            texts.push_back(entry.text() + (entry.shown ? " shown" : "") + (entry.rightAxis ? " right" : ""));
        return texts;
    }

    // A page of x against TIME with y on the right, the dataset hidden and
    // the maximum of x.
    void Fill(COutputView* page) {
        page->xVar.reset(std::make_unique<SymID>(Sym("TIME")));
        std::vector<YVarID> vars;
        vars.emplace_back(std::make_unique<SymID>(Sym("x")), true, false);
        vars.emplace_back(std::make_unique<SymID>(Sym("y")), true, true);
        vars.emplace_back(std::make_unique<DatID>(&doc->datasets, data), false, false);
        vars.emplace_back(std::make_unique<SymID>(Sym("x"), 3), true, false);
        page->SetYVars(std::move(vars));
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    DocumentWindows windows;
    ui::App uiApp;
    ui::MdiFrame* main = nullptr;
    CQuorvelDoc* doc = nullptr;
    // Index of the dataset in doc->datasets; -1 until SetUp has added it.
    int data = -1;
};

// Both windows have a parameter-plot setting, because the maximum of x would be dropped without
// it. The target must hold its own copies, since the source page owns its variables.
TEST_F(PageVariablesTest, VariablesComeBackInOrderWithTheirFlags) {
    COutputView* source = NewPage(true);
    Fill(source);
    COutputView* target = NewPage(true);
    Transfer([&](ItemWriter& pages) { source->StoreState(pages, 0); }, target);
    ASSERT_NE(target->xVar.get(), nullptr);
    EXPECT_TRUE(target->xVar.get()->equals(*source->xVar.get()));
    EXPECT_EQ(Texts(target), (std::vector<std::string>{"x shown", "y shown right", "#data", "x(max) shown"}));
    EXPECT_NE(target->yVars[0].get(), source->yVars[0].get());  // its own copies
}

// Only the target window differs from the test above: x(max) is left out, and the other entries
// keep their order and flags.
TEST_F(PageVariablesTest, ParametricOutputsNeedAParameterPlotWindow) {
    COutputView* source = NewPage(true);
    Fill(source);
    COutputView* target = NewPage(false);
    Transfer([&](ItemWriter& pages) { source->StoreState(pages, 0); }, target);
    EXPECT_EQ(Texts(target), (std::vector<std::string>{"x shown", "y shown right", "#data"}));
}

TEST_F(PageVariablesTest, WhatNoLongerResolvesIsDropped) {
    COutputView* source = NewPage();
    Fill(source);
    source->xVar.reset(std::make_unique<PrmID>(Sym("k")));
    COutputView* target = NewPage();
    target->xVar.reset(std::make_unique<SymID>(Sym("y")));
    // Removed before the transfer, so the dataset's entry has nothing left to refer to. x(max) is
    // missing from the result for another reason: this target has no parameter-plot setting.
    doc->datasets.remove(data);
    Transfer(
        [&](ItemWriter& pages) {
            source->StoreState(pages, 0);
        },
        target);
    // The parameter does not come back: the X variable stays.
    EXPECT_EQ(target->xVar.text(), "y");
    EXPECT_EQ(Texts(target), (std::vector<std::string>{"x shown", "y shown right"}));

    // A stored name the model no longer has is dropped too.
    Transfer(
        [&](ItemWriter& pages) {
            ItemWriter page(pages, 0);
            // Item 1 of a page record is the list of Y variables; in an entry, item 0 is the name
            // and item 2 the shown flag. The right-axis flag is not written here and counts as
            // off.
            ItemWriter list(page, 1);
            for (const char* name : {"gone", "y"}) {
                // Entries are numbered from 0, so "gone" is entry 0 and "y" entry 1. Dropping the
                // first must not end the reading of the list.
                ItemWriter entry(list, name[0] == 'g' ? 0 : 1);
                entry.PutString(0, name);
                entry.PutBool(2, true);
                entry.Close();
            }
            list.Close();
            page.Close();
        },
        target);
    // The loaded list replaces the old one instead of adding to it, so x is gone as well.
    EXPECT_EQ(Texts(target), (std::vector<std::string>{"y shown"}));
}

// A missing list empties the Y variables, while a missing X variable leaves the page's own in
// place.
TEST_F(PageVariablesTest, ARecordWithoutYVariablesLeavesThePageWithout) {
    COutputView* page = NewPage();
    Fill(page);
    Transfer(
        [&](ItemWriter& pages) {
            ItemWriter record(pages, 0);
            record.Close();
        },
        page);
    EXPECT_TRUE(page->yVars.empty());
    EXPECT_EQ(page->xVar.text(), "TIME");
}

}  // namespace

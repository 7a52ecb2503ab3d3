// The model document: a new document's text, flowchart documents, parameter
// look-ups and the integration-method tests, the save prompt, closing
// windows, the run commands and what destruction releases.
#include "desktop/document/quorvel_doc.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>

#include "desktop/document/child_frame.h"
#include "engine/model.h"
#include "platform/ui/app.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/view.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

// The document floor knows runs only by reference; this test binary gives
// them a body of its own so that a graph window can "hold" one.
class Run : public RCObj {};

namespace {

using desktop_test::RecordingServices;
using desktop_test::TestApp;
using Calls = std::vector<std::string>;

// The whole string is compared, so the CRLF line ends, the lack of spaces around STOPTIME's equals
// sign and the closing blank line all count. Any change to the text for new models has to be
// repeated here exactly.
const char kNewModel[] = "METHOD RK4\r\n\r\nSTARTTIME = 0\r\nSTOPTIME=10\r\nDT = 0.02\r\n\r\n";

// The fixture members outlive the documents, which are locals of the tests. That order matters
// because a document's destructor can still call the Java services, and the recorder has to be
// there to receive the call.
class QuorvelDocTest : public ::testing::Test {
protected:
    // A document on the heap (closing it deletes it), titled Model1.
    CQuorvelDoc* NewDoc(const std::string& text = "x' = -x\nINIT x = 1\n") {
        // The caller owns the result: the tests hold it in a unique_ptr, delete it, or let the
        // closing of its windows delete it. The text is written straight into the equations, so
        // the document starts out unmodified.
        auto* doc = new CQuorvelDoc;
        doc->SetTitle("Model1");
        doc->equations->text = text;
        return doc;
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    TestApp app;
    RecordingServices services;
};

TEST_F(QuorvelDocTest, ANewDocumentHoldsTheNewModelEquationsAndTheDefaultFont) {
    app.prefs.defaultFont.face = "Courier New";
    std::unique_ptr<CQuorvelDoc> doc(new CQuorvelDoc);
    EXPECT_EQ(doc->equations->text, "");
    ASSERT_TRUE(doc->NewFlowchart(false));
    EXPECT_EQ(doc->equations->text, kNewModel);
    EXPECT_EQ(doc->equationFont.face, "Courier New");
    EXPECT_FALSE(doc->IsFlowchart());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->model, nullptr);
    // A document of plain equations has to work without the Java side, so neither its creation nor
    // its text may cause a single service call.
    EXPECT_TRUE(services.calls.empty());
    // The text compiles as it stands.
    ASSERT_TRUE(doc->Compile(true));
    EXPECT_EQ(doc->model->method, ::model::iml().find("rk4"));
}

TEST_F(QuorvelDocTest, AFlowchartDocumentShowsItsFlowchartAndClosesItWhenDestroyed) {
    auto doc = std::make_unique<CQuorvelDoc>();
    ASSERT_TRUE(doc->NewFlowchart(true));
    EXPECT_TRUE(doc->IsFlowchart());
    EXPECT_EQ(doc->equations->text, "");
    EXPECT_EQ(services.calls, (Calls{"StartJava", "CreateNewDocument", "ShowDocument(1)"}));
    // Closing the flowchart and releasing the reference to it are two separate duties of the
    // destructor, which is why the call and the release count are checked one by one.
    doc.reset();
    EXPECT_EQ(services.calls.back(), "CloseDocument(1)");
    EXPECT_EQ(services.flowchartsReleased, 1);
}

TEST_F(QuorvelDocTest, AFlowchartDocumentFailsWithTheTextOfWhatFailed) {
    struct Case {
        const char* failing;
        Calls calls;
    } cases[] = {
        {"StartJava", {"StartJava"}},
        {"CreateNewDocument", {"StartJava", "CreateNewDocument"}},
        {"ShowDocument", {"StartJava", "CreateNewDocument", "ShowDocument(1)"}},
    };
    // Each failure has to end the sequence at once: when CreateNewDocument fails, the list stops
    // after two calls and ShowDocument is not tried. The failing call itself is still recorded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        // This recorder takes the place of the fixture's for one round. It is declared before the
        // document so that it is still alive when the document is destroyed.
        RecordingServices failing;
        failing.failures[c.failing] = "qz.jar not found";
        boxes.Expect("qz.jar not found", ui::Button::Ok);
        CQuorvelDoc doc;
        EXPECT_FALSE(doc.NewFlowchart(true));
        EXPECT_EQ(failing.calls, c.calls);
    }
    // Three boxes were scripted, one per case. None left over means that each failure was shown to
    // the user and not merely returned as false.
    EXPECT_EQ(boxes.Pending(), 0u);
}

TEST_F(QuorvelDocTest, AFlowchartDocumentCompilesTheEquationsItsFlowchartGenerates) {
    std::unique_ptr<CQuorvelDoc> doc(NewDoc("flowchart data"));
    ASSERT_TRUE(doc->NewFlowchart(true));
    // Set again because NewFlowchart(true) leaves the equations empty. In a flowchart document
    // this text holds the flowchart's data, not equations that could be compiled.
    doc->equations->text = "flowchart data";
    services.calls.clear();
    services.equationsComplete = false;
    // With true the flowchart is asked first whether its equations are complete. The answer no
    // ends the compile before GetEquations, so only one call is recorded.
    EXPECT_FALSE(doc->Compile(true));  // incomplete: nothing is built
    EXPECT_EQ(services.calls, (Calls{"CheckEquations(1)"}));
    EXPECT_EQ(doc->model, nullptr);

    services.calls.clear();
    services.equations = "y = 2\n";
    EXPECT_TRUE(doc->Compile(false));  // a silent compile does not ask
    EXPECT_EQ(services.calls, (Calls{"GetEquations(1)"}));
    ASSERT_NE(doc->FindParam("y"), nullptr);
    // The compiled text is what the flowchart generated, while the document's own text stays as it
    // was. The two differ here and still EquationsChanged is false: for a flowchart document a
    // plain comparison of the texts would report a change forever, so flowchartChanged has to
    // decide.
    EXPECT_EQ(doc->compiled->text, "y = 2\n");
    EXPECT_EQ(doc->equations->text, "flowchart data");
    EXPECT_FALSE(doc->EquationsChanged());
    doc->flowchartChanged = true;
    EXPECT_TRUE(doc->EquationsChanged());
}

TEST_F(QuorvelDocTest, WithoutABridgeAFlowchartDocumentFails) {
    // Installing null does not leave callers with a null reference. TheJava() then gives an object
    // whose calls throw, so the failure reaches the user as an ordinary message box.
    InstallJavaServices(nullptr);
    boxes.Expect("Java bridge not available", ui::Button::Ok);
    CQuorvelDoc doc;
    EXPECT_FALSE(doc.NewFlowchart(true));
    EXPECT_FALSE(doc.IsFlowchart());
}

TEST_F(QuorvelDocTest, WithoutABridgeEveryJavaCallFails) {
    InstallJavaServices(nullptr);
    CQuorvelDoc doc;
    JavaServices& java = TheJava();
    const GlobalRef none;
    const std::function<void()> calls[] = {
        [&] { java.StartJava(); },
        [&] { java.CreateNewDocument(); },
        [&] { java.ShowDocument(none); },
        [&] { java.CloseDocument(none); },
        [&] { java.CheckEquations(none); },
        [&] { java.GetEquations(none); },
        [&] { java.GetModelData(none); },
        [&] { java.GetModelDataText(none); },
        [&] { java.SetModelData(none, "data"); },
        [&] { java.SelectIconFromEquations(none, 1); },
        [&] { java.OpenIconFromEquations(none, 1); },
        [&] { java.ShowJythonConsole(); },
        [&] { java.StartScript(doc, "Fit"); },
        [&] { java.StartSimpleScript(doc, "fit.py"); },
    };
    // Every entry point is tried on its own, because a new one that forgot to throw would look
    // like success to its caller. ADD_FAILURE records the miss and lets the loop go on to the
    // remaining calls.
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "a call went through";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Java bridge not available");
        }
    }
}

TEST_F(QuorvelDocTest, AFlowchartThatCannotBeClosedDoesNotStopTheDestruction) {
    auto doc = std::make_unique<CQuorvelDoc>();
    ASSERT_TRUE(doc->NewFlowchart(true));
    // An exception that left the destructor would end the program, so it has to be swallowed
    // there. The reference must be released even so, or the flowchart object would leak whenever
    // the front end fails.
    services.failures["CloseDocument"] = "front end gone";
    doc.reset();
    EXPECT_EQ(services.calls.back(), "CloseDocument(1)");
    EXPECT_EQ(services.flowchartsReleased, 1);
}

TEST_F(QuorvelDocTest, DestructionClosesTheKeptFileAndReleasesItsShare) {
    platform_test::ScratchFolder folder;
    folder.write("a.qvl", "model");
    const std::string path = folder.file("a.qvl");
    auto doc = std::make_unique<CQuorvelDoc>();
    doc->file = sys::SharedFile::Open(path, "rb", sys::ShareMode::DenyWrite);
    ASSERT_TRUE(doc->file);
    // Cleared first so that an EACCES left by an earlier call cannot satisfy the check below.
    errno = 0;
    // The second open denies nothing itself, but it wants to write, and the document's share
    // forbids that. The refusal therefore comes from the file the document keeps open.
    EXPECT_FALSE(sys::SharedFile::Open(path, "rb+", sys::ShareMode::DenyNone));
    EXPECT_EQ(errno, EACCES);
    doc.reset();
    // The same open that failed above now succeeds, which shows that the share went away with the
    // document and does not last until the process ends.
    EXPECT_TRUE(sys::SharedFile::Open(path, "rb+", sys::ShareMode::DenyNone));
}

TEST_F(QuorvelDocTest, ParametersAreFoundByNameOnlyWhenTheyAreParameters) {
    std::unique_ptr<CQuorvelDoc> doc(NewDoc("a = 2\nb = a*3\nx' = -a*x\nINIT x = 1\n"));
    EXPECT_EQ(doc->FindParam("a"), nullptr);  // nothing compiled yet
    ASSERT_TRUE(doc->Compile(true));
    // Looked up as A although the equations say a: names are matched without regard to case, and
    // the record leads to the symbol as it was spelled in the text.
    ParamRecord* a = doc->FindParam("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->sym->name, "a");
    EXPECT_EQ(a->defaultValue, 2.0);
    EXPECT_EQ(a->index, doc->model->find("a"));
    EXPECT_TRUE(doc->IsParam(a->sym));
    // Three ways not to be a parameter: b is computed from a, TIME is no constant of the model,
    // and nosuch does not exist at all. The last has no valid index, hence the test before symbols
    // is accessed.
    for (const char* name : {"b", "TIME", "nosuch"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(doc->FindParam(name), nullptr);
        const int index = doc->model->find(name);
        if (index >= 0) {
            EXPECT_FALSE(doc->IsParam(&doc->model->symbols[index]));
        }
    }
    // The system parameters are parameters too, in ascending index order.
    ASSERT_NE(doc->FindParam("DT"), nullptr);
    // Neighbours are compared strictly, so this also rules out a symbol that is listed twice.
    for (size_t i = 1; i < doc->params.size(); ++i) EXPECT_LT(doc->params[i - 1].index, doc->params[i].index);
}

TEST_F(QuorvelDocTest, ARecompileDropsWhatPointedIntoTheOldModel) {
    std::unique_ptr<CQuorvelDoc> doc(NewDoc("a = 2\nx' = -a*x\nINIT x = 1\n"));
    ASSERT_TRUE(doc->Compile(true));
    symbol* a = doc->FindParam("a")->sym;
    // From here on each kind of setting is given a pointer to a, either to its ParamRecord or to
    // its symbol. A recompile replaces both, so a pointer kept in any of them would dangle. A new
    // setting that holds such a pointer needs the same clean-up and a line in this test.
    doc->SetSeriesSpec(doc->FindParam("a"), {SeriesSpec::kArithmetic, 3, 1, 2}, true);
    doc->sliders.push_back({doc->FindParam("a"), 0, 1, 0.1, false, false});
    CurveFitInfo fit;
    fit.params.emplace_back(a);
    fit.fits.push_back({a, 0, 1.0f});
    fit.singleVar = a;
    doc->SetCurveFitInfo(fit);
    BVPInfo bvp;
    bvp.conds.push_back({a, 1, 2});
    bvp.tolerance = 0.5;
    doc->SetBVPInfo(bvp);
    doc->SetOptimizeInfo({{OptParm(a)}, "a", 0.1});
    doc->SetSensitivityInfo({{a}});

    // The new equations have no parameter a: nothing of it survives.
    doc->equations->text = "b = 3\nx' = -b*x\nINIT x = 1\n";
    ASSERT_TRUE(doc->Compile(true));
    EXPECT_TRUE(doc->sliders.empty());
    EXPECT_TRUE(doc->series.empty());
    // The series of a was the selected one. Dropping it must not turn the selection into the entry
    // for no parameter, which has null as its key.
    EXPECT_FALSE(doc->IsSeriesParam(nullptr));
    EXPECT_TRUE(doc->curveFitInfo->params.empty());
    EXPECT_TRUE(doc->curveFitInfo->fits.empty());
    EXPECT_EQ(doc->curveFitInfo->singleVar, nullptr);
    EXPECT_TRUE(doc->bvpInfo->conds.empty());
    EXPECT_EQ(doc->bvpInfo->tolerance, 0.5);  // the settings themselves stay
    EXPECT_TRUE(doc->optimizeInfo->params.empty());
    // The expression is text, not a pointer, so it is kept even though it names a parameter that
    // is gone.
    EXPECT_EQ(doc->optimizeInfo->expression, "a");
    EXPECT_TRUE(doc->sensitivityInfo->symbols.empty());
    EXPECT_EQ(doc->FindParam("b")->defaultValue, 3.0);
}

TEST_F(QuorvelDocTest, SymbolsApplyByTheIntegrationSettings) {
    struct Case {
        const char* text;
        bool variable;
        // STARTTIME, STOPTIME, DT, DTMIN, DTMAX, DTOUT, TOLERANCE, ROOTTOL, a user symbol
        bool applies[9];
    } cases[] = {
        {"METHOD euler\nx' = -x\nINIT x = 1\n", false, {1, 1, 1, 0, 0, 1, 0, 0, 1}},
        {"METHOD rk4\nx' = -x\nINIT x = 1\n", false, {1, 1, 1, 0, 0, 1, 0, 0, 1}},
        {"METHOD auto\nx' = -x\nINIT x = 1\n", true, {1, 1, 0, 1, 1, 1, 1, 0, 1}},
        {"METHOD stiff\nx' = -x\nINIT x = 1\n", true, {1, 1, 0, 1, 1, 1, 1, 0, 1}},
        {"METHOD rk2\nx' = -x\nINIT x = 1\nINIT DT = 0.5\nNEXT DT = IF 1 THEN 0.5 ELSE 0.25\n", false,
         {1, 1, 1, 0, 1, 1, 0, 0, 1}},
        {"METHOD euler\nGUESS y = 1\nROOTI y = y*y - 2\nLIMIT y >= 0\nLIMIT y <= 9\n", false,
         {1, 1, 1, 0, 0, 1, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<CQuorvelDoc> doc(NewDoc(c.text));
        ASSERT_TRUE(doc->Compile(true));
        // A step that changes through NEXT DT does not make the method a variable-step one. In the
        // rk2 case DT still applies and DTMAX joins it, while under auto and stiff DT gives way to
        // DTMIN, DTMAX and TOLERANCE.
        EXPECT_EQ(doc->IsVariableStep(), c.variable);
        for (int index = 0; index < 9; ++index) {
            // Only the index is filled in, as the answer depends on nothing else in the record.
            // Columns 0 to 7 are the symbol indices themselves; column 8 stands for the first
            // symbol of the user.
            ParamRecord rec;
            rec.index = index == 8 ? ::model::FIRST_USER_SYMBOL : index;
            EXPECT_EQ(doc->IsSymbolApplicable(rec), c.applies[index]) << "symbol index " << rec.index;
        }
    }
}

TEST_F(QuorvelDocTest, SaveModifiedAsksOnlyWhenSomethingWouldBeLost) {
    struct Case {
        const char* name;
        bool modified;
        bool run;
        const char* box;
        ui::Button answer;
        bool result;
    } cases[] = {
        {"nothing to lose", false, false, nullptr, ui::Button::Ok, true},
        {"runs, OK", false, true, "All runs in Model1 will be discarded.", ui::Button::Ok, true},
        {"runs, Cancel", false, true, "All runs in Model1 will be discarded.", ui::Button::Cancel, false},
        {"modified, No", true, true, "Save changes to Model1?", ui::Button::No, true},
        {"modified, Cancel", true, false, "Save changes to Model1?", ui::Button::Cancel, false},
    };
    // The case "modified, No" has runs as well, yet only one box is scripted: the question about
    // saving comes first and replaces the one about the runs. With nothing changed and no run, no
    // box may appear.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScriptedMessageBoxes script;
        std::unique_ptr<CQuorvelDoc> doc(NewDoc());
        ASSERT_TRUE(doc->Compile(true));
        doc->SetModifiedFlag(c.modified);
        // Set anew in each round, to an empty pointer where the case has no run, so that the run
        // of the round before does not bring up a prompt.
        services.latestRun = c.run ? RCPtr<::Run>(new ::Run) : RCPtr<::Run>();
        if (c.box) script.Expect(c.box, c.answer);
        EXPECT_EQ(doc->SaveModified(), c.result);
        // Whatever the answer, the prompt itself keeps everything.
        EXPECT_EQ(doc->IsModified(), c.modified);
        EXPECT_NE(doc->model, nullptr);
        EXPECT_EQ(services.latestRun.get() != nullptr, c.run);
        const auto shown = script.Shown();
        if (c.box && shown.size() == 1) {
            EXPECT_EQ(shown[0].style & ui::MbButtonsMask, c.modified ? ui::MbYesNoCancel : ui::MbOkCancel);
        }
    }
}

TEST_F(QuorvelDocTest, TheRunCommandsAreEnabledExactlyWhileTheWorkerIsIdle) {
    std::unique_ptr<CQuorvelDoc> doc(NewDoc());
    for (uint32_t id : {ID_MODEL_RUN, ID_BATCH_RUNS, ID_MODULE_BOUNDARY_VALUE, ID_SENSITIVITY, ID_COMPUTE_CHECK_DT,
                        ID_CURVE_FIT, ID_OPTIMIZE}) {
        SCOPED_TRACE(id);
        for (bool busy : {false, true}) {
            services.busy = busy;
            // A fresh object for each state, so that the enabled flag of the idle round cannot
            // leak into the busy one. UpdateCommandUI returns true in both, since a disabled
            // command is still one the document handles.
            ui::CmdUI ui(id);
            EXPECT_TRUE(doc->UpdateCommandUI(ui));
            EXPECT_EQ(ui.enabled(), !busy);
        }
    }
    // Continue asks the worker's side, which here has no run to continue.
    ui::CmdUI continuation(ID_COMPUTE_CONTINUE);
    EXPECT_TRUE(doc->UpdateCommandUI(continuation));
    EXPECT_FALSE(continuation.enabled());
}

TEST_F(QuorvelDocTest, RunCompilesTheModelAndNewWindowOpensAGraphWindow) {
    std::unique_ptr<CQuorvelDoc> doc(NewDoc());
    EXPECT_TRUE(doc->ExecuteCommand(ID_MODEL_RUN));
    ASSERT_NE(doc->model, nullptr);
    // Running compiles the model but changes nothing that would be saved. Opening a graph window
    // does, so the flag is set only after the second command.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->ExecuteCommand(ID_GRAPH_NEW_WINDOW));
    EXPECT_EQ(services.calls, (Calls{"CreateGraphWindow(empty,1)"}));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(QuorvelDocTest, ANewWindowNeedsAModelThatCompiles) {
    std::unique_ptr<CQuorvelDoc> doc(NewDoc("x' = \n"));
    boxes.Expect("expect 'identifier'", ui::Button::Ok);
    const size_t before = boxes.Shown().size();
    doc->ExecuteCommand(ID_GRAPH_NEW_WINDOW);
    // Exactly one box: the compile error is reported once, and the command gives up without a
    // second message. No window is created and the document stays unmodified.
    EXPECT_EQ(boxes.Shown().size(), before + 1);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->model, nullptr);
}

TEST_F(QuorvelDocTest, DeleteContentsStopsTheWorkerOfTheRunningDocument) {
    std::unique_ptr<CQuorvelDoc> doc(NewDoc());
    doc->DeleteContents();
    EXPECT_TRUE(services.calls.empty());
    // The purge does not depend on a run: it happens at each call, so there are two entries after
    // the second. Only the worker calls are limited to the running document.
    EXPECT_EQ(app.purged, (std::vector<CQuorvelDoc*>{doc.get()}));
    app.runningDoc = doc.get();
    doc->DeleteContents();
    // The order is the point. The worker is told to stop and waited for before the run state is
    // left, because until it is idle it may still be using the document.
    EXPECT_EQ(services.calls, (Calls{"StopWorker", "WaitWorkerIdle", "LeaveRunState(0)"}));
    EXPECT_EQ(app.runningDoc, nullptr);
    EXPECT_EQ(app.purged.size(), 2u);
}

TEST_F(QuorvelDocTest, TheGraphWindowListKeepsTheMostRecentlyActivatedFirst) {
    std::unique_ptr<CQuorvelDoc> doc(NewDoc());
    // Made-up addresses will do, because the list only stores and compares the pointers, and
    // RefreshNumbers passes them on to the recorder. Nothing here may follow them.
    auto* a = reinterpret_cast<COutputFrame*>(0x10);
    auto* b = reinterpret_cast<COutputFrame*>(0x20);
    doc->MoveFrameToFront(a);
    doc->MoveFrameToFront(b);
    // Activating the front window again must not enter it twice. The list goes from {a} to {b, a},
    // stays that way here, and becomes {a, b} once a is activated.
    doc->MoveFrameToFront(b);
    EXPECT_EQ(doc->graphWindows, (std::list<COutputFrame*>{b, a}));
    doc->MoveFrameToFront(a);
    EXPECT_EQ(doc->graphWindows, (std::list<COutputFrame*>{a, b}));
    doc->RemoveGraphWindow(a);
    EXPECT_EQ(doc->graphWindows, (std::list<COutputFrame*>{b}));
    doc->RefreshNumbers();
    EXPECT_EQ(services.calls, (Calls{"RefreshGraphWindow"}));
}

// Closing windows of a document that has several.
class DocumentWindowsTest : public QuorvelDocTest {
protected:
    void SetUp() override {
        main = new ui::MdiFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr));
        uiApp.SetMainWnd(main);
        doc = NewDoc();
    }
    // The document has to be gone by now, either deleted by the test or by its own closing. The
    // message loop is shared by the whole process, so it is reset to keep leftovers out of the
    // next test.
    void TearDown() override {
        main->DestroyWindow();
        ui::MessageLoop::Main().Reset();
    }
    // The new window gets a view attached to the document. A hidden one is still among the
    // document's views, but it does not count when the last visible window is looked for.
    CChildFrame* Open(bool visible = true) {
        ui::CreateContext context{[] { return new ui::View; }, doc, nullptr};
        auto* frame = new CChildFrame;
        EXPECT_TRUE(frame->LoadFrame(IDR_PARAMETERS, ui::kWsCaption, main, &context));
        frame->InitialUpdateFrame(doc, visible);
        return frame;
    }

    ui::App uiApp;
    ui::MdiFrame* main = nullptr;
    CQuorvelDoc* doc = nullptr;  // deleted by closing, else by the test
};

TEST_F(DocumentWindowsTest, AWindowThatIsNotTheLastClosesAloneAndRemembersItsPlace) {
    CChildFrame* params = Open();
    CChildFrame* other = Open();
    doc->paramWindow = params;
    params->MoveWindow({10, 20, 310, 220});
    // More than a question: on the way to true the document stores the window's place and forgets
    // the pointer, which would dangle once the window is destroyed.
    EXPECT_TRUE(doc->CanCloseFrame(params));
    EXPECT_EQ(doc->paramWindow, nullptr);
    EXPECT_EQ(doc->paramRect, (ui::Rect{10, 20, 310, 220}));
    EXPECT_FALSE(doc->IsModified());
    // True again, because the call above did not destroy params itself. The document still has two
    // windows, so this one is not the last either.
    EXPECT_TRUE(doc->CanCloseFrame(other));
    delete doc;
}

TEST_F(DocumentWindowsTest, AGraphWindowClosesWhenItsRunsMayGo) {
    CChildFrame* graph = Open();
    Open();
    // An ordinary child frame is enough, since the services decide which frames are graph windows.
    services.graphFrames.insert(graph);
    services.confirmClose = false;
    EXPECT_FALSE(doc->CanCloseFrame(graph));
    EXPECT_FALSE(doc->IsModified());
    services.confirmClose = true;
    EXPECT_TRUE(doc->CanCloseFrame(graph));
    // Closing a graph window changes what the document would save, unlike closing the parameter
    // window. A refused close must leave the flag alone.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(services.calls, (Calls{"ConfirmClose", "ConfirmClose"}));
    delete doc;
}

TEST_F(DocumentWindowsTest, TheLastVisibleWindowClosesTheDocumentOnlyWhenTheUserAgrees) {
    CChildFrame* last = Open();
    CChildFrame* hidden = Open(false);
    services.latestRun = RCPtr<::Run>(new ::Run);
    boxes.Expect("All runs in Model1 will be discarded.", ui::Button::Cancel);
    EXPECT_FALSE(doc->CanCloseFrame(last));
    EXPECT_TRUE(last->IsWindow());
    EXPECT_TRUE(hidden->IsWindow());
    EXPECT_EQ(doc->GetViews().size(), 2u);

    boxes.Expect("All runs in Model1 will be discarded.", ui::Button::Ok);
    EXPECT_FALSE(doc->CanCloseFrame(last));  // the document closed every window itself
    // Checked through the main frame because the document and both child frames are gone by now.
    // For the same reason the test does not delete the document.
    EXPECT_TRUE(main->GetMdiClient().GetMdiChildren().empty());
}

}  // namespace

// The XML export of documents built in memory: the whole tree of a model
// with equations, notes, a reaction, datasets, parameters and sliders, the
// pieces' own rules (escaping, numbers, matrices, bodiless datasets), a
// flowchart through the bridge's double, and the export's failures, which
// leave the old file as it was and no temporary beside it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/document/export/xml_export.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "platform/ui/app.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/model_file_fixture.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/scripted_dialogs.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"
#include "tests/support/platform/test_locales.h"

namespace {

using platform_test::WrittenToStream;

// Compares exported text exactly, first for the small writers of text, numbers, matrices and
// datasets, then for whole documents. The document tests fill a document in memory, compile it
// where model values matter, and let WriteXml write into a scratch folder. They then read the file
// back and list the folder, so both a damaged old export and a forgotten temporary show up.
// Failures are provoked with real means: directories, share modes, permissions and a file size
// limit. The message box expected from a failure is announced before the export runs.
matrix<float> Table(int rows, int cols, std::initializer_list<float> values) {
    matrix<float> m(rows, cols);
    // Values are taken row by row, so in a table of 2 rows and 3 columns the fourth value lands at
    // m(1, 0). The iterator is not checked against the end: pass at least rows * cols values.
    auto it = values.begin();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) m(r, c) = *it++;
    return m;
}

// ---- the pieces' own rules ----

TEST(XmlExportText, OnlyAnglesAreEscaped) {
    // The replacements contain angles themselves, so text must be escaped exactly once: a second
    // pass would turn <lt> into <lt>lt<gt>.
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"X<0", "X<lt>0"},
        {"a > b", "a <gt> b"},
        {"<>", "<lt><gt>"},
        {"& \" ' ; { }", "& \" ' ; { }"},
        {"", ""},
        {"x\r\ny", "x\r\ny"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeXmlText(c.text), c.escaped) << c.text;
}

TEST(XmlExportText, NumbersAreFixedWithSixDecimalsAndTinyOnesInExponentForm) {
    // The switch to exponent form lies at a magnitude of 1e-4: 1e-4 itself is still fixed, 9.99e-5
    // is not. Zero is the exception and stays fixed, and the sign plays no part in the choice.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.500000"},         {2.5, "2.500000"},      {-3, "-3.000000"},
        {0, "0.000000"},           {1e-4, "0.000100"},     {1e-7, "1.000000e-07"},
        {-1e-7, "-1.000000e-07"},  {9.99e-5, "9.990000e-05"}, {1e10, "10000000000.000000"},
        {double(0.1f), "0.100000"}, {1234.5678915, "1234.567892"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExportNumber(c.value), c.text) << c.value;
    EXPECT_EQ(ExportNumber(std::nan("")), "nan");
    EXPECT_EQ(ExportNumber(HUGE_VAL), "inf");
}

TEST(XmlExportText, NumbersKeepTheirPointWhateverTheProcessLocale) {
    const auto comma = test_support::CommaDecimalLocale();
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma";
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the locale changes.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, comma->c_str()), nullptr);
    // Both texts are made under the comma locale but checked only after the old one is back, so
    // the checks and later tests do not run under the changed locale.
    const std::string half = ExportNumber(0.5);
    const std::string tiny = ExportNumber(1e-7);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(half, "0.500000");
    EXPECT_EQ(tiny, "1.000000e-07");
}

TEST(XmlExportText, MatricesListTheirRowsWithABlankAfterEveryValue) {
    // The writer gets a pointer to the first row and reads the following rows from the same block,
    // so the values have to lie row after row in memory.
    const matrix<float> points = Table(2, 2, {0, 1, 1, 2});
    EXPECT_EQ(WrittenToStream([&](FILE* f) { WriteMatrixText(f, 2, 2, points.row(0)); }),
              "<matrix> 2 2\n0.000000 1.000000 \n1.000000 2.000000 \n</matrix>\n");
    // With no rows or no columns there is no value to read, so a null pointer is accepted. Rows
    // without columns still give one empty line each.
    EXPECT_EQ(WrittenToStream([](FILE* f) { WriteMatrixText(f, 0, 2, nullptr); }), "<matrix> 0 2\n</matrix>\n");
    EXPECT_EQ(WrittenToStream([](FILE* f) { WriteMatrixText(f, 2, 0, nullptr); }), "<matrix> 2 0\n\n\n</matrix>\n");
}

TEST(XmlExportText, AWindowsToolBarNamesOnlyLockAndOverlayThatAreOn) {
    // A flag that is off leaves its element out altogether, unlike the slider flags, which are
    // written as 0.
    EXPECT_EQ(WrittenToStream([](FILE* f) { WriteXmlGraphToolBar(f, false, false); }), "<GraphToolBar>\n</GraphToolBar>\n");
    EXPECT_EQ(WrittenToStream([](FILE* f) { WriteXmlGraphToolBar(f, true, false); }),
              "<GraphToolBar>\n<locked> 1 </locked>\n</GraphToolBar>\n");
    EXPECT_EQ(WrittenToStream([](FILE* f) { WriteXmlGraphToolBar(f, true, true); }),
              "<GraphToolBar>\n<locked> 1 </locked>\n<overlay> 1 </overlay>\n</GraphToolBar>\n");
}

TEST(XmlExportText, DatasetsWithABodyWriteTheirBlocksInIdOrder) {
    DatasetManager datasets;
    // Blocks follow the order of adding, not the names: #b comes before #A. #gone is given a body
    // first, so only its removal can keep it out, while #nobody is left out for having no body.
    const int later = datasets.add("#b");
    const int removed = datasets.add("#gone");
    const int table = datasets.add("#A");
    datasets.add("#nobody");
    datasets.set1D(later, Table(2, 2, {0, 1, 1, 2}), 0, 1);
    datasets.set1D(removed, Table(1, 2, {5, 5}), 0, 1);
    datasets.remove(removed);
    datasets.set2D(table, Table(2, 3, {0, 1, 2, 10, 0.5f, 1e-7f}));
    EXPECT_EQ(WrittenToStream([&](FILE* f) { datasets.writeTaggedText(f); }),
              "<dataset>\n<name> #b </name>\n<is2D> 0 </is2D>\n"
              "<matrix> 2 2\n0.000000 1.000000 \n1.000000 2.000000 \n</matrix>\n</dataset>\n"
              "<dataset>\n<name> #A </name>\n<is2D> 1 </is2D>\n"
              "<matrix> 2 3\n0.000000 1.000000 2.000000 \n10.000000 0.500000 1.000000e-07 \n</matrix>\n"
              "</dataset>\n");
}

// ---- documents ----

class XmlExport : public testing::Test {
protected:
    // The default model is enough for tests that only look at the file. Its text is set but not
    // compiled, so doc->model stays empty until a test or the export compiles it.
    XmlExport() { doc->equations->text = "x' = -x\r\nINIT x = 1\r\n"; }

    std::string Element(void (CQuorvelDoc::*write)(FILE*) const) {
        // unique_ptr has no ->* operator, so the member pointer is applied to the raw pointer.
        return WrittenToStream([&](FILE* f) { (doc.get()->*write)(f); });
    }
    // The name must belong to the compiled model, because the record is dereferenced even after a
    // failed check. EXPECT_NE is used since the ASSERT macros return without a value and do not
    // fit a function that returns one.
    ParamRecord& Param(const std::string& name) {
        ParamRecord* rec = doc->FindParam(name);
        EXPECT_NE(rec, nullptr) << name;
        return *rec;
    }

    // The document is declared last and therefore destroyed first, while the services, application
    // and folder it uses still exist.
    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    desktop_test::RecordingServices services;
    platform_test::ScratchFolder folder;
    std::unique_ptr<CQuorvelDoc> doc = std::make_unique<CQuorvelDoc>();
};

// The export of a text model with a reaction and datasets, line by line.
const char kWholeExport[] =
    "<Document>\n"
    "<Version> 20 </Version>\n"
    "<JQuorvelVersion> 8.3.20 </JQuorvelVersion>\n"
    "<jquorvel.EquationPanel>\n"
    "<jeditorpane>\n"
    "<size>12</size><family>Dialog</family>\n"
    "K = 1\r\nx' = -K*x\r\nINIT x = 1\r\n \r\nz = (x <lt> 0) + (x <gt> 1)\r\n\n"
    "</jeditorpane>\n"
    "</jquorvel.EquationPanel>\n"
    "<NotesEditor>\n"
    "<jeditorpane>\n"
    "<size>12</size><family>Dialog</family>\n"
    "A <b> 2 & notes\r\n\n"
    "</jeditorpane>\n"
    "</NotesEditor>\n"
    "<imethod> rk4 </imethod>\n"
    "<Param> K 2.500000 </Param>\n"
    "<Sliders>\n<SliderInfo>\n<name> K </name>\n<default> 1.000000 </default>\n<min> 0.000000 </min>\n"
    "<max> 5.000000 </max>\n<inc> 0.100000 </inc>\n<log> 0 </log>\n<neg> 0 </neg>\n</SliderInfo>\n</Sliders>\n"
    "<dataset>\n<name> #v </name>\n<is2D> 0 </is2D>\n"
    "<matrix> 2 2\n0.000000 1.000000 \n1.000000 2.000000 \n</matrix>\n</dataset>\n"
    "<jquorvel.MultiPanel>\n"
    "<DividerPercent> 1.0 </DividerPercent>\n"
    "<Orientation> 1 </Orientation>\n"
    "<idx> 0 </idx>\n"
    "<TabSplitter>\n"
    "<SelectedIndex> 1 </SelectedIndex>\n"
    "</TabSplitter>\n"
    "</jquorvel.MultiPanel>\n"
    "<ChemicalReactionDialog>\n"
    "<ChemicalReactionPanel>\n"
    "<StartOffset> 30 </StartOffset>\n"
    "<NUM> 1 </NUM>\n"
    "<LHS> A </LHS>\n"
    "<RHS> B </RHS>\n"
    "<KF> 0.500000 </KF>\n"
    "<KR> 1.000000e-05 </KR>\n"
    "</ChemicalReactionPanel>\n"
    "<InitConc> INIT A = 2.000000 </InitConc>\n"
    "<InitConc> INIT B = 0.000000 </InitConc>\n"
    "</ChemicalReactionDialog>\n"
    "</Document>\n";

TEST_F(XmlExport, ATextModelWritesEveryElementInOrder) {
    // The three lines before the blank one take 7, 11 and 12 characters with their line ends, so
    // the blank stands at offset 30. That is the key the reaction is stored under and the
    // StartOffset expected in the export.
    doc->equations->text = "K = 1\r\nx' = -K*x\r\nINIT x = 1\r\n \r\nz = (x < 0) + (x > 1)\r\n";
    doc->equations->objects.emplace(30, new TWStorage::ChemRxn(fixture::ToRxn({1, "A", "B", 0.5f, 1e-5f})));
    doc->equations->inits = {{"A", 2}, {"B", 0}};
    // Notes are written as they are, so <b> stays, while the angles in the equations become <lt>
    // and <gt>.
    doc->notes->text = "A <b> 2 & notes\r\n";
    doc->datasets.set1D(doc->datasets.add("#v"), Table(2, 2, {0, 1, 1, 2}), 0, 1);
    // This dataset has no body and must not appear in the expected text.
    doc->datasets.add("#empty");
    // The export keeps what was set on the compiled model.
    ASSERT_TRUE(doc->Compile(false));
    // The equations still say K = 1. The export therefore shows 2.5 in the Param element but 1.0
    // as the slider's default, which comes from the equations and not from the current value.
    Param("K").sym->param() = 2.5;
    doc->sliders.push_back({&Param("K"), 0, 5, 0.1, false, false});
    ASSERT_TRUE(doc->WriteXml(folder.file("a.out.qvl")));
    EXPECT_EQ(folder.read("a.out.qvl"), kWholeExport);
    EXPECT_NE(doc->model, nullptr);
    // Only the export is there: no temporary is left beside it.
    EXPECT_EQ(folder.listing(), "a.out.qvl");
}

TEST_F(XmlExport, AModelThatDoesNotCompileStillGivesACompleteExport) {
    doc->equations->text = "x = = 1\r\n";
    ASSERT_TRUE(doc->WriteXml(folder.file("bad.out.qvl")));
    const std::string text = folder.read("bad.out.qvl");
    // The closing tag with its line end is 12 characters long. On a shorter text the subtraction
    // below would wrap around and substr would throw, so the test stops here instead.
    ASSERT_GT(text.size(), 12u);
    EXPECT_EQ(doc->model, nullptr);
    // Without a model there is no method to name, and the notes are followed directly by the
    // panel. The export still counts as successful.
    EXPECT_EQ(text.find("<imethod>"), std::string::npos) << text;
    EXPECT_NE(text.find("</NotesEditor>\n<jquorvel.MultiPanel>\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 12), "</Document>\n");
}

TEST_F(XmlExport, ChangedParametersAreWrittenAndEqualOnesAreNot) {
    doc->equations->text = "K = 1\r\nr = 2\r\ns = 3\r\nx' = -K*r*s*x\r\nINIT x = 1\r\n";
    ASSERT_TRUE(doc->Compile(false));
    // K moves from 1 to 2.5 and is written. r is set to the value it already has and is left out,
    // and so is s, whose NaN is not exported although it differs from 3.
    Param("K").sym->param() = 2.5;
    Param("r").sym->param() = 2;
    Param("s").sym->param() = std::nan("");
    // DT is found by name although the equations do not set it. It is written before K, so the
    // output does not follow the order of these assignments.
    Param("DT").sym->param() = 1e-7;
    EXPECT_EQ(Element(&CQuorvelDoc::WriteXmlParameters),
              "<Param> DT 1.000000e-07 </Param>\n<Param> K 2.500000 </Param>\n");
}

TEST_F(XmlExport, SlidersListTheirDefinitionsAsStored) {
    doc->equations->text = "K = 1.5\r\nr = 2\r\nx' = -K*r*x\r\nINIT x = 1\r\n";
    ASSERT_TRUE(doc->Compile(false));
    // No sliders means no output at all, not an empty Sliders element.
    EXPECT_EQ(Element(&CQuorvelDoc::WriteXmlSliders), "");
    // A logarithmic slider keeps its limits and step as logarithms, and they are written that way:
    // the lower end 0.1 appears as -2.302585 and the factor 2 as 0.693147. The default is the
    // plain value 1.5.
    doc->sliders.push_back({&Param("K"), std::log(0.1), std::log(100.0), std::log(2.0), true, true});
    doc->sliders.push_back({&Param("r"), 0, 10, 0.5, false, false});
    EXPECT_EQ(Element(&CQuorvelDoc::WriteXmlSliders),
              "<Sliders>\n"
              "<SliderInfo>\n<name> K </name>\n<default> 1.500000 </default>\n<min> -2.302585 </min>\n"
              "<max> 4.605170 </max>\n<inc> 0.693147 </inc>\n<log> 1 </log>\n<neg> 1 </neg>\n</SliderInfo>\n"
              "<SliderInfo>\n<name> r </name>\n<default> 2.000000 </default>\n<min> 0.000000 </min>\n"
              "<max> 10.000000 </max>\n<inc> 0.500000 </inc>\n<log> 0 </log>\n<neg> 0 </neg>\n</SliderInfo>\n"
              "</Sliders>\n");
}

TEST_F(XmlExport, TheIntegrationMethodIsNamedOnlyWithAModel) {
    EXPECT_EQ(Element(&CQuorvelDoc::WriteXmlIntegrationMethod), "");
    doc->equations->text = "METHOD Euler\r\nx' = -x\r\nINIT x = 1\r\n";
    ASSERT_TRUE(doc->Compile(false));
    EXPECT_EQ(Element(&CQuorvelDoc::WriteXmlIntegrationMethod), "<imethod> euler </imethod>\n");
    // The size of the method list is one past its last index, so no name belongs to it and the
    // element is left out.
    doc->model->method = ::model::iml().size();
    EXPECT_EQ(Element(&CQuorvelDoc::WriteXmlIntegrationMethod), "");
}

TEST_F(XmlExport, EquationsChangedSinceTheLastCompileAreCompiledFirst) {
    doc->equations->text = "METHOD Euler\r\nx' = -x\r\nINIT x = 1\r\n";
    ASSERT_TRUE(doc->Compile(false));
    doc->equations->text = "METHOD RK2\r\nx' = -k*x\r\nINIT x = 1\r\nk = 2\r\n";
    ASSERT_TRUE(doc->WriteXml(folder.file("a.out.qvl")));
    EXPECT_FALSE(doc->EquationsChanged());
    // k occurs only in the second text, so finding it proves that the export compiled the new
    // equations.
    EXPECT_NE(doc->FindParam("k"), nullptr);
    // The method the document had survives the recompile by name.
    EXPECT_NE(folder.read("a.out.qvl").find("</NotesEditor>\n<imethod> euler </imethod>\n"), std::string::npos);
}

TEST_F(XmlExport, AFlowchartWritesItsDataUnescapedAndTheModelPanel) {
    // The test double supplies both the flowchart's data and the equations made from it; the
    // document itself holds no typed equations here.
    ASSERT_TRUE(doc->NewFlowchart(true));
    services.modelDataText = "flow <chart> & data";
    services.equations = "x' = -x\nINIT x = 1\n";
    ASSERT_TRUE(doc->WriteXml(folder.file("f.out.qvl")));
    const std::string text = folder.read("f.out.qvl");
    // A backward search starting at position 0 can match only there, so a result of 0 means that
    // the text begins with this string.
    EXPECT_EQ(text.rfind("<Document>\n<Version> 20 </Version>\n<JQuorvelVersion> 8.3.20 </JQuorvelVersion>\n"
                         "<Flowchart>\nflow <chart> & data\n</Flowchart>\n<NotesEditor>\n",
                         0),
              0u)
        << text;
    EXPECT_EQ(text.find("<jquorvel.EquationPanel>"), std::string::npos);
    EXPECT_NE(text.find("<SelectedIndex> 1 </SelectedIndex>\n<visualQuorvel.ModelPanel>\n<ModelId> 0 </ModelId>\n"
                        "<Grid> true </Grid>\n<Background> 255 255 255 </Background>\n"
                        "</visualQuorvel.ModelPanel>\n</TabSplitter>\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<imethod>"), std::string::npos) << "the flowchart's equations compile";

    // The front end failing is the export failing, the old file kept.
    services.failures["GetModelDataText"] = "front end gone";
    // The file from the successful export above now plays the part of the old file. The second
    // export fails while it collects its data, so the content must be unchanged.
    boxes.Expect("front end gone", ui::Button::Ok);
    EXPECT_FALSE(doc->WriteXml(folder.file("f.out.qvl")));
    EXPECT_EQ(folder.read("f.out.qvl"), text);
    EXPECT_EQ(folder.listing(), "f.out.qvl");
}

TEST_F(XmlExport, AnExistingFileIsReplaced) {
    folder.write("a.out.qvl", "old export, longer than the new one ........................................\n");
    ASSERT_TRUE(doc->WriteXml(folder.file("a.out.qvl")));
    EXPECT_EQ(folder.read("a.out.qvl").rfind("<Document>\n", 0), 0u);
    EXPECT_EQ(folder.listing(), "a.out.qvl");
}

TEST_F(XmlExport, APathThatCannotBeOpenedFailsWithItsMessage) {
    // A directory stands where the export should go, so opening that path for writing fails.
    ASSERT_EQ(mkdir(folder.file("dir.out.qvl").c_str(), 0700), 0);
    boxes.Expect("_fsopen failed", ui::Button::Ok);
    EXPECT_FALSE(doc->WriteXml(folder.file("dir.out.qvl")));

    // A file another handle keeps from writers stays as it was.
    folder.write("kept.out.qvl", "kept\n");
    // The handle has to stay open during the export, because its share mode is what turns the
    // writer away.
    sys::SharedFile keeper = sys::SharedFile::Open(folder.file("kept.out.qvl"), "rb", sys::ShareMode::DenyWrite);
    ASSERT_TRUE(keeper);
    boxes.Expect("_fsopen failed", ui::Button::Ok);
    EXPECT_FALSE(doc->WriteXml(folder.file("kept.out.qvl")));
    EXPECT_EQ(folder.read("kept.out.qvl"), "kept\n");

    boxes.Expect("_fsopen failed", ui::Button::Ok);
    EXPECT_FALSE(doc->WriteXml(folder.file("no-such-folder/a.out.qvl")));
    // The listing still has just the two entries made here, so none of the three failed exports
    // left anything behind.
    EXPECT_EQ(folder.listing(), "dir.out.qvl kept.out.qvl");
}

TEST_F(XmlExport, TheDocumentsOwnModelFileIsNotOverwritten) {
    // Save Model XML over the file the document keeps open.
    folder.write("m.qvl", "the model file\n");
    // The share mode also holds against the document that opened the file: the export opens the
    // path anew and is refused like any other writer.
    doc->file = sys::SharedFile::OpenForUpdate(folder.file("m.qvl"), sys::ShareMode::DenyWrite);
    ASSERT_TRUE(doc->file);
    boxes.Expect("_fsopen failed", ui::Button::Ok);
    EXPECT_FALSE(doc->WriteXml(folder.file("m.qvl")));
    EXPECT_EQ(folder.read("m.qvl"), "the model file\n");
    EXPECT_EQ(folder.listing(), "m.qvl");
}

// The same with a hidden main frame, in which the editor windows open.
class XmlExportWithWindows : public XmlExport {
protected:
    // The frame must be loaded and set as the main window before a test opens an editor, since the
    // editor windows open inside it.
    void SetUp() override {
        main = new ui::MdiFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr));
        uiApp.SetMainWnd(main);
    }
    // TearDown runs before the members are destroyed, so the windows go while the document and the
    // application still exist. The message loop is reset only after that.
    void TearDown() override {
        main->DestroyWindow();
        ui::MessageLoop::Main().Reset();
    }

    ui::App uiApp;
    ui::MdiFrame* main = nullptr;
};

TEST_F(XmlExportWithWindows, OpenEditorWindowsGiveTheirTexts) {
    doc->notes->text = "notes <a>\r\n";
    doc->OnEquations();
    doc->OnNotes();
    ASSERT_NE(doc->EquationsView(), nullptr);
    ASSERT_NE(doc->notesWindow, nullptr);
    // The line is added while the equations window is open, and the export must contain it after
    // the text that was there before.
    doc->AppendEquations("y = (x > 0)\r\n");
    ASSERT_TRUE(doc->WriteXml(folder.file("w.out.qvl")));
    const std::string text = folder.read("w.out.qvl");
    EXPECT_NE(text.find("<size>12</size><family>Dialog</family>\nx' = -x\r\nINIT x = 1\r\ny = (x <gt> 0)\r\n\n"
                        "</jeditorpane>\n</jquorvel.EquationPanel>\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<size>12</size><family>Dialog</family>\nnotes <a>\r\n\n</jeditorpane>\n</NotesEditor>\n"),
              std::string::npos)
        << text;
}

// Files may not grow past a few bytes while it lives; a write beyond fails
// instead of raising a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Exceeding the limit raises SIGXFSZ, which ends the process by default. It is ignored
        // before the limit is set, so a write that is too long fails with an error that the export
        // can report.
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the old signal handling returns, so there is no moment with
        // the limit set and the signal active.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(XmlExport, AFailedWriteIsAFailedExportAndKeepsTheOldFile) {
    folder.write("a.out.qvl", "old\n");
    // With 100000 characters of notes the export cannot fit into the 4096 bytes allowed below.
    doc->notes->text = std::string(100000, 'n');
    boxes.Expect("fflush failed: File too large", ui::Button::Ok);
    {
        // The limit applies to the whole process, test output included, so it lives only around
        // the export.
        FileSizeLimit limit(4096);
        EXPECT_FALSE(doc->WriteXml(folder.file("a.out.qvl")));
    }
    EXPECT_EQ(folder.read("a.out.qvl"), "old\n");
    EXPECT_EQ(folder.listing(), "a.out.qvl");
}

// In a folder the user may not write the export rewrites the old one in
// place: complete when it succeeds; when a write fails part-way, the old
// export is put back and the message says so.
TEST_F(XmlExport, AnExportInPlaceIsWholeOrTheOldOneIsBack) {
    // The order matters: the export is written and opened to all users first, then its folder
    // loses write permission. The child can afterwards change the file but can neither create a
    // temporary beside it nor rename one over it.
    ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
    ASSERT_EQ(mkdir(folder.file("ro").c_str(), 0777), 0);
    const std::string path = folder.file("ro/a.out.qvl");
    folder.write("ro/a.out.qvl", "old export\n");
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(chmod(folder.file("ro").c_str(), 0555), 0);
    // Permission bits do not hold back a privileged user, so the export runs in a child without
    // privileges. Its return codes 1 to 5 tell which step went wrong.
    const platform_test::ChildEnd end = platform_test::RunUnprivilegedChild(folder.path(), [&] {
        std::vector<std::string> texts;
        ui::SetMessageBoxHandler([&](const ui::MessageBoxRequest& r) {
            texts.push_back(r.text);
            return ui::Button::Ok;
        });
        if (!doc->WriteXml(path)) return 1;
        const std::string whole = platform_test::ReadWholeFile(path);
        // The first closing tag must start 12 characters before the end, so nothing follows it and
        // no remains of an older text come after it.
        if (whole.rfind("<Document>\n", 0) != 0 || whole.find("</Document>\n") != whole.size() - 12) return 2;
        doc->notes->text = std::string(100000, 'n');
        {
            // The limit leaves 4096 bytes above the size of the old export: enough to put that one
            // back, but too little for the new one with its 100000 characters of notes.
            FileSizeLimit limit(whole.size() + 4096);
            if (doc->WriteXml(path)) return 3;
        }
        // The list covers both exports, so exactly one message also means that the first,
        // successful one showed none.
        if (texts != std::vector<std::string>{"fflush failed: File too large; the old file is restored"}) return 4;
        return platform_test::ReadWholeFile(path) == whole ? 0 : 5;
    });
    if (end.code == platform_test::kNoUnprivilegedRun) GTEST_SKIP() << "no unprivileged user";
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(platform_test::ListingOf(folder.file("ro")), "a.out.qvl");
}

// An export whose name is as long as the file system allows is written: its
// temporary's name is cut to fit, the export's own name never.
TEST_F(XmlExport, NamesUpToTheLongestTheFileSystemTakesAreWritten) {
    // The ending takes 8 characters, so length 255 means 247 times x plus the ending. Trying each
    // length up to the limit covers the point where the temporary's longer name stops fitting.
    for (size_t length = 245; length <= 255; ++length) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 8, 'x') + ".out.qvl";
        ASSERT_TRUE(doc->WriteXml(folder.file(name)));
        EXPECT_EQ(folder.read(name).rfind("<Document>\n", 0), 0u);
        EXPECT_EQ(folder.listing(), name);
        // Each file is removed so that the next listing can hold only the next name.
        ASSERT_EQ(unlink(folder.file(name).c_str()), 0);
    }
}

TEST_F(XmlExport, SaveModelXmlAsksForThePathAndWritesThere) {
    test_support::ScriptedDialogs dialogs;
    doc->SetTitle("Model1");
    // The first round cancels the dialog: its settings can be checked, and the empty listing shows
    // that cancelling writes nothing.
    dialogs.ExpectFileCancel(true);
    doc->ExecuteCommand(ID_FILE_SAVE_XML);
    ASSERT_EQ(dialogs.FileDialogs().size(), 1u);
    const ui::FileDialog& asked = dialogs.FileDialogs().front();
    EXPECT_EQ(asked.GetTitle(), "Save Model1 As...");
    EXPECT_EQ(asked.GetInitialFileName(), "Model1.qvl");
    EXPECT_EQ(asked.GetDefaultExtension(), "qvl");
    ASSERT_EQ(asked.GetFilters().size(), 1u);
    EXPECT_EQ(asked.GetFilters()[0].name, "Quorvel model (*.qvl)");
    EXPECT_EQ(asked.GetFilters()[0].pattern, "*.qvl");
    EXPECT_EQ(asked.GetFlags(), uint32_t(ui::kOfnHideReadOnly | ui::kOfnOverwritePrompt));
    EXPECT_EQ(folder.listing(), "");

    // The second round picks a path, and the export must appear under exactly that name.
    dialogs.ExpectFile(true, folder.file("chosen.qvl"));
    doc->ExecuteCommand(ID_FILE_SAVE_XML);
    EXPECT_EQ(folder.read("chosen.qvl").rfind("<Document>\n", 0), 0u);
}

}  // namespace

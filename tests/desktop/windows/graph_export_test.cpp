// A graph page given away: the copied packed bitmap and metafile, the
// .bmp and .emf files with their headers, the table as tab- or
// list-separated text, the proposed names, a save that cannot be written,
// and the 3D graph's table file handed to the viewer.
#include "tests/desktop/windows/graph_interaction_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/gfx/dib.h"
#include "platform/gfx/emf_dc.h"
#include "platform/ole/clipboard.h"
#include "tests/support/platform/emf_reader.h"
#include "tests/support/platform/pillow.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace graph_page_test {
namespace {

// Reads four bytes, lowest first. Each goes through uint8_t because a plain char may be signed,
// and a byte such as 0x80 would then fill the upper bits with ones. The string must hold at least
// at + 4 bytes. The bytes 28 04 00 00 give 1064.
uint32_t U32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
int32_t I32(const std::string& b, size_t at) { return int32_t(U32(b, at)); }

// Returns the clipboard's bytes in one format, or an empty string both when the clipboard cannot
// be read and when the format is not on it. The tests use the empty string as the sign that
// nothing was offered.
std::string Clipboard(ole::ClipFormat format) {
    ole::ComPtr<ole::IDataObject> data;
    std::string bytes;
    if (ole::Failed(ole::GetClipboard(data.Put())) || !ole::GetDataBytes(data.Get(), format, &bytes)) return {};
    return bytes;
}

// The order counts as much as the colours: the tests compare rasters by their index bytes, so a
// swapped pair would differ even where the picture looks the same.
const gfx::Color kTableStart[] = {gfx::Rgb(0, 0, 0),       gfx::Rgb(192, 0, 0),     gfx::Rgb(0, 160, 0),
                                  gfx::Rgb(0, 0, 192),     gfx::Rgb(192, 160, 0),   gfx::Rgb(192, 0, 192),
                                  gfx::Rgb(0, 160, 192),   gfx::Rgb(240, 240, 255), gfx::Rgb(255, 255, 240),
                                  gfx::Rgb(192, 192, 192), gfx::Rgb(128, 128, 128)};

class GraphExportTest : public GraphInteractionTest {
protected:
    void SetUp() override {
        GraphInteractionTest::SetUp();
        // The clipboard outlives a single test, so it is emptied before and after each one;
        // otherwise a copy that failed could seem to succeed with the bytes of an earlier test.
        ole::SetClipboard(nullptr);
        // An export rectangle of 300 x 200 pixels: no variable buttons.
        page->ToggleVariableButtons();
        page->MoveWindow(ui::Rect{0, 0, 300, 200});
        page->UpdateWindow();
    }
    void TearDown() override {
        ole::SetClipboard(nullptr);
        GraphInteractionTest::TearDown();
    }
    // Save Window As answered with the path.
    void SaveAs(const std::string& path) {
        // The answer has to be queued before the command opens its dialog. The path's extension
        // chooses the format written. The command must report true even when the file cannot be
        // written, because the test of a failing save comes through here too.
        test_support::ScriptedDialogs dialogs;
        dialogs.ExpectFile(true, path);
        ASSERT_TRUE(page->ExecuteCommand(ID_FILE_SAVE_WINDOW_AS));
    }
    // The page rendered into an indexed raster with the export's colours.
    gfx::Raster Rendered() {
        const ui::Rect r = page->ExportRect();
        gfx::Raster raster(r.Width(), r.Height(), gfx::PixelFormat::kIndexed8);
        raster.SetColorTable(std::vector<gfx::Color>(std::begin(kTableStart), std::end(kTableStart)));
        gfx::RasterDc dc(raster);
        // Moves the rectangle's corner to pixel (0, 0). A legend that sticks out above the page
        // can make r.top negative, for example -20, and that row then becomes row 0 of the raster.
        dc.SetWindowOrg(r.left, r.top);
        page->Render(dc, r);
        return raster;
    }
    platform_test::ScratchFolder folder;
};

TEST_F(GraphExportTest, CopyGivesAPackedRle8BitmapAndAMetafileOfTheExportRectangle) {
    ASSERT_EQ(page->ExportRect(), (ui::Rect{0, 0, 300, 200}));
    ASSERT_TRUE(page->ExecuteCommand(ID_EDIT_COPY));
    EXPECT_EQ(ole::GetOpenClipboardOwner(), 0u);  // closed again
    const std::string dib = Clipboard(ole::CF_DIB);
    // 1064 is the 40 byte header plus 256 colour entries of 4 bytes; the packed pixels follow at
    // once, and their length is the header field at offset 20.
    ASSERT_GE(dib.size(), 1064u);
    EXPECT_EQ(U32(dib, 0), 40u);
    EXPECT_EQ(I32(dib, 4), 300);
    // A positive height means that the rows are stored from the bottom up, the only order the
    // format allows for run-length coded pixels.
    EXPECT_EQ(I32(dib, 8), 200);
    EXPECT_EQ(uint8_t(dib[12]) | uint8_t(dib[13]) << 8, 1);  // planes
    EXPECT_EQ(uint8_t(dib[14]) | uint8_t(dib[15]) << 8, 8);  // bits
    EXPECT_EQ(U32(dib, 16), gfx::BI_RLE8);
    EXPECT_EQ(dib.size(), 1064u + U32(dib, 20));  // the pixels start 1064 bytes in
    for (int i = 0; i < 256; ++i) {
        const gfx::Color c = i < 11 ? kTableStart[i] : gfx::Rgb(0, 0, 0);
        SCOPED_TRACE(i);
        // Colour entries are stored as blue, green, red and a zero byte. Entries from 11 on are
        // unused by the page and must be black.
        EXPECT_EQ(uint8_t(dib[40 + 4 * i]), gfx::BlueOf(c));
        EXPECT_EQ(uint8_t(dib[41 + 4 * i]), gfx::GreenOf(c));
        EXPECT_EQ(uint8_t(dib[42 + 4 * i]), gfx::RedOf(c));
        EXPECT_EQ(uint8_t(dib[43 + 4 * i]), 0);
    }
    gfx::Raster decoded;
    ASSERT_TRUE(gfx::ReadPackedDib(reinterpret_cast<const uint8_t*>(dib.data()), dib.size(), decoded));
    const gfx::Raster expected = Rendered();
    EXPECT_EQ(decoded.Bytes(), expected.Bytes());

    const std::string emf = Clipboard(ole::CF_ENHMETAFILE);
    const gfx::testing::EmfFile file = gfx::testing::ReadEmf(std::vector<uint8_t>(emf.begin(), emf.end()));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(file.problems.empty()) << file.problems.front();
    const int hx = gfx::ScreenCaps().horzSizeMm * 100, rx = gfx::ScreenCaps().horzRes;
    const int hy = gfx::ScreenCaps().vertSizeMm * 100, ry = gfx::ScreenCaps().vertRes;
    EXPECT_EQ(file.frame[0], 0);
    EXPECT_EQ(file.frame[1], 0);
    // The frame is measured in hundredths of a millimetre and includes its last pixel, hence 299
    // for a width of 300. On a screen 320 mm and 1280 pixels wide, for example, it would be 299 *
    // 32000 / 1280 = 7475.
    EXPECT_EQ(file.frame[2], gfx::MulDiv(299, hx, rx));
    EXPECT_EQ(file.frame[3], gfx::MulDiv(199, hy, ry));
    EXPECT_FALSE(file.OfType(gfx::EMR_EXTTEXTOUTW).empty());
}

TEST_F(GraphExportTest, TheExportRectangleTakesInALegendDraggedPartlyOutside) {
    page->ToggleLegend();
    ::Plot::Legend& legend = page->GetLegend();
    const ui::Rect box = legend.GetWindowRect();
    // The box now starts 20 pixels above the page and may pass its right edge, so the export
    // rectangle has to be the union of the two. Its left edge stays 0 because the box begins at
    // 250.
    legend.MoveWindow(ui::Rect::FromSize(250, -20, box.Width(), box.Height()));
    const ui::Rect r = page->ExportRect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, -20);
    EXPECT_EQ(r.right, std::max(300, 250 + box.Width()));
    uint32_t header = 0;
    const sys::HGlobal dib = page->MakeDIB(&header);
    ASSERT_TRUE(dib);
    EXPECT_EQ(header, 1064u);
    // The caller owns the block that MakeDIB returns, so the bytes are copied out before it is
    // freed.
    const std::string bytes = ole::BytesOfBlock(dib);
    sys::GlobalFree(dib);
    EXPECT_EQ(I32(bytes, 4), r.Width());
    EXPECT_EQ(I32(bytes, 8), r.Height());
}

TEST_F(GraphExportTest, AnEmptyRectangleGivesNoBitmapButTheMetafileIsStillOffered) {
    page->MoveWindow(ui::Rect{0, 0, 0, 0});
    ASSERT_TRUE(page->ExportRect().IsEmpty());
    // The box must be announced before the command runs; Pending() returning 0 afterwards proves
    // that it was shown. The failed bitmap must not end the copy, since the metafile is still
    // expected.
    boxes.Expect("::CreateDIBSection() failed", ui::Button::Ok);
    page->ExecuteCommand(ID_EDIT_COPY);
    EXPECT_EQ(boxes.Pending(), 0u);
    EXPECT_TRUE(Clipboard(ole::CF_DIB).empty());
    EXPECT_FALSE(Clipboard(ole::CF_ENHMETAFILE).empty());
}

TEST_F(GraphExportTest, ACopyNeedsTheClipboardAndATableCopiesAsTextWithAZero) {
    // While another owner has the clipboard open the copy cannot open it and leaves it empty. It
    // is closed again before the second half, which needs a copy that works.
    ASSERT_TRUE(ole::OpenClipboard(12345));  // another window holds it open
    page->ExecuteCommand(ID_EDIT_COPY);
    EXPECT_TRUE(Clipboard(ole::CF_DIB).empty());
    ASSERT_TRUE(ole::CloseClipboard());

    page->ToggleTable();
    page->ExecuteCommand(ID_EDIT_COPY);
    std::ostringstream text;
    page->GetTable()->Write(text, '\t');
    ASSERT_NE(text.str().find('\t'), std::string::npos);
    // Adding the character '\0' appends a real zero byte, which a "\0" string literal would not
    // do. The earlier check for a tab makes sure that the table being compared is not empty.
    EXPECT_EQ(Clipboard(ole::CF_TEXT), text.str() + '\0');
    EXPECT_TRUE(Clipboard(ole::CF_DIB).empty());
}

TEST_F(GraphExportTest, TheBitmapFileHasItsHeadersAndPillowReadsIt) {
    const std::string path = folder.file("g.bmp");
    SaveAs(path);
    const std::string bmp = folder.read("g.bmp");
    ASSERT_GT(bmp.size(), 1078u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(U32(bmp, 10), 1078u);
    // The file is the 14 byte file header, the 1064 bytes of header and colours, and the pixels,
    // whose length stands at 20 within the bitmap header and so at 34 in the file. The pixels
    // start at 14 + 1064 = 1078.
    EXPECT_EQ(U32(bmp, 2), 14u + 1064u + U32(bmp, 14 + 20));
    EXPECT_EQ(U32(bmp, 2), bmp.size());
    gfx::Raster decoded;
    ASSERT_TRUE(gfx::ReadBmpFile(std::vector<uint8_t>(bmp.begin(), bmp.end()), decoded));
    EXPECT_EQ(decoded.Bytes(), Rendered().Bytes());
    const std::string python = test_support::PythonWithPillow();
    // The skip comes after the checks that need no Python, so those have run on every machine.
    if (python.empty()) GTEST_SKIP() << "Pillow is not installed";
    const std::string script =
        "from PIL import Image\nimport sys\nb = Image.open(sys.argv[1])\nb.load()\n"
        "assert b.size == (300, 200), b.size\nassert b.info.get('compression') == 1, b.info\n";
    EXPECT_EQ(test_support::RunPythonScript(python, folder.path(), script, "'" + path + "'"), 0);
}

TEST_F(GraphExportTest, TheMetafileFileWalksAndPillowOpensIt) {
    const std::string path = folder.file("g.emf");
    SaveAs(path);
    const std::string emf = folder.read("g.emf");
    const gfx::testing::EmfFile file = gfx::testing::ReadEmf(std::vector<uint8_t>(emf.begin(), emf.end()));
    ASSERT_FALSE(file.records.empty());
    EXPECT_TRUE(file.problems.empty()) << file.problems.front();
    const std::string python = test_support::PythonWithPillow();
    if (python.empty()) GTEST_SKIP() << "Pillow is not installed";
    // The script only opens the file, which reads its header. There is no load() as for the
    // bitmap, because Pillow can draw metafiles only on Windows.
    const std::string script = "from PIL import Image\nimport sys\nImage.open(sys.argv[1])\n";
    EXPECT_EQ(test_support::RunPythonScript(python, folder.path(), script, "'" + path + "'"), 0);
}

TEST_F(GraphExportTest, ATableSavesWithTabsOrTheListSeparator) {
    page->ToggleTable();
    // Must be set before saving: the .csv file takes its separator from here, the semicolon, while
    // the .txt file uses tabs whatever the locale says.
    app.locale = {',', ';'};
    SaveAs(folder.file("t.csv"));
    SaveAs(folder.file("t.txt"));
    std::ostringstream csv, txt;
    page->GetTable()->Write(csv, ';');
    page->GetTable()->Write(txt, '\t');
    EXPECT_EQ(folder.read("t.csv"), csv.str());
    EXPECT_EQ(folder.read("t.txt"), txt.str());
    EXPECT_NE(csv.str().find(';'), std::string::npos);
    EXPECT_EQ(csv.str().find('\r'), std::string::npos);  // LF line ends
}

TEST_F(GraphExportTest, TheProposedNameCutsOnlyTheFilesExtension) {
    const struct {
        const char* path;
        bool table;
        const char* name;
    } cases[] = {
        {"/m/decay.qvl", false, "/m/decay graph"}, {"/m/decay.qvl", true, "/m/decay table"},
        {"/m/my.models/a", false, "/m/my.models/a graph"}, {"/m/my.models/a.b.qvl", false, "/m/my.models/a.b graph"},
        {"", false, " graph"}, {"", true, " table"},
    };
    // Only the last dot after the last slash ends the name: "a.b.qvl" becomes "a.b", and the dot
    // in the folder "my.models" is left alone. An empty path leaves just the suffix with its
    // leading space.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        doc->SetPathName(c.path, false);
        // ToggleTable flips the mode, so it is called only when the mode differs from the one
        // wanted. The last case leaves the page as a table with an empty path, which the dialog
        // checks below rely on.
        if (page->IsTableMode() != c.table) page->ToggleTable();
        EXPECT_EQ(page->ProposedExportName(), c.name);
    }
    test_support::ScriptedDialogs dialogs;
    dialogs.ExpectFileCancel(true);
    page->ExecuteCommand(ID_FILE_SAVE_WINDOW_AS);
    ASSERT_EQ(dialogs.FileDialogs().size(), 1u);
    const ui::FileDialog& asked = dialogs.FileDialogs()[0];
    EXPECT_EQ(asked.GetTitle(), "Save Table As");
    EXPECT_EQ(asked.GetDefaultExtension(), "txt");
    EXPECT_EQ(asked.GetInitialFileName(), " table");
    ASSERT_EQ(asked.GetFilters().size(), 2u);
    EXPECT_EQ(asked.GetFilters()[1].name, "Comma-Delimited Text (*.csv)");
    EXPECT_EQ(asked.GetFlags(), uint32_t(ui::kOfnHideReadOnly | ui::kOfnOverwritePrompt));
}

TEST_F(GraphExportTest, ASaveThatCannotBeWrittenShowsTheFileErrorBox) {
    folder.write("plain", "x");
    const std::string path = folder.file("plain") + "/g.bmp";  // its folder is a file
    // A file standing where a folder is needed fails with ENOTDIR for any user, unlike a missing
    // permission, which an administrator account would pass.
    boxes.Expect("Unable to write " + path + ": " + std::strerror(ENOTDIR), ui::Button::Ok);
    SaveAs(path);
    EXPECT_EQ(boxes.Pending(), 0u);
    EXPECT_EQ(folder.read("plain"), "x");
}

TEST_F(GraphExportTest, ARunOfTheDecayExampleSavesAsThePagesPixels) {
    std::ifstream in(QUORVEL_SOURCE_DIR "/examples/exponential-decay.qvl");
    ASSERT_TRUE(in);
    doc->equations->text.assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_TRUE(doc->Compile(true));
    // The fixture's page goes with this frame, so page must not be used again until it is set to
    // the new frame's page below.
    Frame()->DestroyWindow();
    model* m = doc->model;
    m->clear_results();
    // Variables have to be marked for storing before the run is executed, or there would be no
    // values to plot afterwards.
    for (const char* name : {"TIME", "amount"}) Sym(name)->flags |= S_STORE;
    COutputFrame* frame = COutputFrame::Create(doc, {}, false);
    RCPtr<::Run> run(new ::Run(1));
    ASSERT_TRUE(run->execute(*m, nullptr, *doc));
    frame->runs.push_back(run);
    frame->MoveWindow({0, 0, 640, 480});
    page = frame->tab.GetPage(0);
    Plot(*page, {{"amount", true}});
    // The window has to be painted before the saves, because its surface is what the saved bitmap
    // is compared with below.
    page->UpdateWindow();
    ASSERT_FALSE(page->IsEmpty());

    const std::string bmpPath = folder.file("decay.bmp"), emfPath = folder.file("decay.emf");
    SaveAs(bmpPath);
    SaveAs(emfPath);
    const std::string bmp = folder.read("decay.bmp");
    gfx::Raster decoded;
    ASSERT_TRUE(gfx::ReadBmpFile(std::vector<uint8_t>(bmp.begin(), bmp.end()), decoded));
    const ui::Rect r = page->ExportRect();
    ASSERT_EQ(decoded.Width(), r.Width());
    ASSERT_EQ(decoded.Height(), r.Height());
    const gfx::Raster& screen = page->Surface().Pixels();
    // Differences are counted rather than checked one by one, so a wrong picture gives one failure
    // instead of thousands. The screen is read at an offset of r.left and r.top, since the bitmap
    // starts at the rectangle's corner.
    int differing = 0;
    for (int32_t y = 0; y < r.Height(); ++y)
        for (int32_t x = 0; x < r.Width(); ++x)
            differing += gfx::PlainColor(decoded.ColorAt(x, y)) != gfx::PlainColor(screen.ColorAt(r.left + x, r.top + y));
    EXPECT_EQ(differing, 0);

    const std::string emf = folder.read("decay.emf");
    const gfx::testing::EmfFile file = gfx::testing::ReadEmf(std::vector<uint8_t>(emf.begin(), emf.end()));
    EXPECT_TRUE(file.problems.empty()) << file.problems.front();
    size_t lines = 0;  // the axes, the grid and the curve
    // Lines can be written with 16 or 32 bit coordinates and as single or joined segments, so all
    // these record types are added up.
    for (uint32_t type : {gfx::EMR_POLYLINE, gfx::EMR_POLYLINETO, gfx::EMR_LINETO, gfx::EMR_POLYLINE16,
                          gfx::EMR_POLYLINETO16})
        lines += file.OfType(type).size();
    EXPECT_GT(lines, 10u);
    const std::string python = test_support::PythonWithPillow();
    if (python.empty()) GTEST_SKIP() << "Pillow is not installed";
    const std::string script =
        "from PIL import Image\nimport sys\nb = Image.open(sys.argv[1])\nb.load()\nImage.open(sys.argv[2])\n";
    EXPECT_EQ(test_support::RunPythonScript(python, folder.path(), script, "'" + bmpPath + "' '" + emfPath + "'"), 0);
}

// The 3D graph with the recording bridge.
class ThreeDGraphTest : public GraphExportTest {
protected:
    // Points TMPDIR at the scratch folder, so that the table files land where TableFiles() looks.
    // The old value is copied before setenv, which may invalidate the pointer from getenv, and
    // hadTmp tells an unset variable from an empty one.
    void SetUp() override {
        GraphExportTest::SetUp();
        const char* old = std::getenv("TMPDIR");
        oldTmp = old ? old : "";
        hadTmp = old != nullptr;
        setenv("TMPDIR", folder.path().c_str(), 1);
        InstallJavaServices(&bridge);
    }
    // The bridge is a member of the fixture, so it is withdrawn here, before it is destroyed.
    void TearDown() override {
        InstallJavaServices(nullptr);
        if (hadTmp)
            setenv("TMPDIR", oldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
        GraphExportTest::TearDown();
    }
    // Lists files whose name starts with "Table" and ends in .tmp. A folder is listed in no fixed
    // order, so index 0 means a particular file only while there is just one.
    std::vector<std::string> TableFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("Table", 0) == 0 && entry.path().extension() == ".tmp") names.push_back(name);
        }
        return names;
    }
    desktop_test::RecordingServices bridge;
    std::string oldTmp;
    bool hadTmp = false;
};

TEST_F(ThreeDGraphTest, TheViewerGetsTheSeriesInANewTableFile) {
    Plot(*page, {{"x", true}, {"a", true}});
    Frame()->tab.ExecuteCommand(ID_PAGE_3D_GRAPH);
    // The call list shows that Java is started before the viewer, and that the viewer gets the
    // full path of the file just written.
    ASSERT_EQ(TableFiles().size(), 1u);
    const std::string path = folder.file(TableFiles()[0]);
    ASSERT_EQ(bridge.calls.size(), 2u);
    EXPECT_EQ(bridge.calls[0], "StartJava");
    EXPECT_EQ(bridge.calls[1], "StartViewer(" + path + ")");
    CurveTable table;
    page->FillCurveTable(table);
    std::ostringstream text;
    table.Write(text, '\t');
    EXPECT_EQ(folder.read(TableFiles()[0]), text.str());
    // Two runs, each with x and the three elements of a.
    std::istringstream header(text.str());
    std::string first;
    std::getline(header, first);
    EXPECT_EQ(first, "TIME\tx:1\ta[1]:1\ta[2]:1\ta[3]:1\tx:2\ta[1]:2\ta[2]:2\ta[3]:2");

    Frame()->tab.ExecuteCommand(ID_PAGE_3D_GRAPH);  // another, unique file
    EXPECT_EQ(TableFiles().size(), 2u);
}

TEST_F(ThreeDGraphTest, WithNothingToShowTheViewerGetsAnEmptyPath) {
    // A series that is listed but switched off leaves nothing to show: no file is written, yet
    // Java and the viewer are both started.
    Plot(*page, {{"x", false}});
    Frame()->tab.ExecuteCommand(ID_PAGE_3D_GRAPH);
    EXPECT_TRUE(TableFiles().empty());
    EXPECT_EQ(bridge.calls, (std::vector<std::string>{"StartJava", "StartViewer"}));  // an empty path
}

TEST_F(ThreeDGraphTest, WithoutABridgeTheFailureIsShown) {
    // Takes away the bridge that SetUp installed, so the command has to report the failure in a
    // message box.
    InstallJavaServices(nullptr);
    boxes.Expect("Java bridge not available", ui::Button::Ok);
    Frame()->tab.ExecuteCommand(ID_PAGE_3D_GRAPH);
    EXPECT_EQ(boxes.Pending(), 0u);
}

}  // namespace
}  // namespace graph_page_test

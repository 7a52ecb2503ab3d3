// Reading native model files written by the fixture writer: every item into
// the document, the defaults of absent items, the objects record against the
// plain text, flowchart files, damaged files, and the windows a file asks for.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/document/common/window_helpers.h"
#include "desktop/document/datasets/datasets_window.h"
#include "desktop/document/editor/equation_frame.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/file/model_file.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"
#include "platform/ui/message_box.h"
#include "tests/support/desktop/hidden_main_frame.h"
#include "tests/support/desktop/model_file_fixture.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

using Calls = std::vector<std::string>;

const char kEquations[] = "x' = -k*x\r\nINIT x = 1\r\nk = 2\r\n";

bool Contains(const Calls& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class NativeFileReading : public testing::Test {
protected:
    // The document goes in the destructor body, while the app, the services and the folder are
    // still alive; members are destroyed afterwards. A test that deletes doc itself must reset the
    // pointer.
    ~NativeFileReading() override { delete doc; }

    // Writes the file and opens it into the document.
    bool Open(const fixture::ModelFile& m) {
        fixture::WriteModelFile(Path(), m);
        return doc->OnOpenDocument(Path());
    }
    std::string Path() const { return folder.file("m.qvl"); }
    std::string CantOpen(const std::string& reason) const { return "Can't open " + Path() + " (" + reason + ")"; }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    desktop_test::RecordingServices services;
    platform_test::ScratchFolder folder;
    CQuorvelDoc* doc = new CQuorvelDoc;
};

TEST_F(NativeFileReading, EveryItemComesBackIntoTheDocument) {
    fixture::ModelFile m;
    m.equations.text = kEquations;
    m.equationFont = {"Courier New", 200, true, false, true, 0x0000FF, 49, 0};
    m.notes.text = "about\r\nthis";
    // The run lengths 5 and 6 add up to the 11 characters of the notes, with carriage return and
    // line feed counted.
    m.notes.runs = {{5, 0}, {6, 1}};
    m.notes.styles = {{"Arial", 240}, {"Arial", 240, true}};
    m.stopOnException = false;
    m.fastExecution = false;
    m.equationsRect = {1, 2, 301, 202};
    m.notesRect = {3, 4, 303, 204};
    m.parametersRect = {5, 6, 305, 206};
    m.datasetsRect = {7, 8, 307, 208};
    m.slidersRect = {9, 10, 309, 210};
    m.datasets = {fixture::Dataset::Vector("#data", {{0, 1}, {1, 3}}),
                  fixture::Dataset::Table("#grid", 2, 3, {1, 2, 3, 4, 5, 6}), fixture::Dataset::NameOnly("#later")};
    fixture::Settings settings;
    settings.parameters = {{"k", 3}};
    m.settings = fixture::SettingsText(settings);
    m.reactionDisplay[1] = false;
    m.reactionDisplay[3] = false;

    ASSERT_TRUE(Open(m));
    EXPECT_EQ(doc->equations->text, kEquations);
    EXPECT_EQ(doc->equationFont.face, "Courier New");
    EXPECT_EQ(doc->equationFont.size, 200);
    EXPECT_TRUE(doc->equationFont.bold);
    EXPECT_TRUE(doc->equationFont.underline);
    EXPECT_EQ(doc->equationFont.colour, 0x0000FFu);
    EXPECT_EQ(doc->equationFont.pitchAndFamily, 49);
    EXPECT_EQ(doc->notes->text, "about\r\nthis");
    ASSERT_EQ(doc->notes->runs.size(), 2u);
    EXPECT_TRUE(doc->notes->runs[1].style->first.bold);
    EXPECT_FALSE(doc->stopOnException);
    EXPECT_FALSE(doc->fastExecution);
    EXPECT_EQ(doc->equationsRect, (ui::Rect{1, 2, 301, 202}));
    EXPECT_EQ(doc->notesRect, (ui::Rect{3, 4, 303, 204}));
    EXPECT_EQ(doc->paramRect, (ui::Rect{5, 6, 305, 206}));
    EXPECT_EQ(doc->datasetsRect, (ui::Rect{7, 8, 307, 208}));
    EXPECT_EQ(doc->sliderRect, (ui::Rect{9, 10, 309, 210}));
    EXPECT_EQ(doc->settingsText, m.settings);
    // Flag i is bit i: with flags 1 and 3 off, 2 and 8 are missing from 15, which leaves 5.
    EXPECT_EQ(doc->reactionDisplay, 0x5u);
    ASSERT_GE(doc->datasets.find("#data"), 0);
    EXPECT_EQ(doc->datasets.get1D(doc->datasets.find("#data"))->count(), 2);
    ASSERT_TRUE(doc->datasets.is2D(doc->datasets.find("#grid")));
    EXPECT_EQ(doc->datasets.get2D(doc->datasets.find("#grid"))->cols(), 3);
    EXPECT_GE(doc->datasets.find("#later"), 0);
    // Nothing asked for the model: it is not compiled yet.
    EXPECT_EQ(doc->model, nullptr);
    EXPECT_FALSE(doc->IsModified());
    // The file stays with the document, shutting other writers out.
    EXPECT_TRUE(doc->file.isOpen());
    EXPECT_TRUE(sys::SharedFile::WriteWouldClash(Path()));
    // Deleting the document gives up its hold on the file, which the next check looks for. The
    // null pointer keeps the fixture from deleting it twice.
    delete doc;
    doc = nullptr;
    EXPECT_FALSE(sys::SharedFile::WriteWouldClash(Path()));
}

// The omitted ids are 0 to 23 except 17, which the fixture writes for equations with objects. What
// is left is a well-formed file without items, so the values below come from the preferences, from
// fixed defaults or from the document as it was.
TEST_F(NativeFileReading, AbsentItemsTakeTheirDefaults) {
    app.prefs.defaultFont.face = "Lucida Console";
    fixture::ModelFile m;
    m.omit = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23};
    // Reaction display bits an absent item leaves as they are.
    doc->reactionDisplay = 0xA;
    ASSERT_TRUE(Open(m));
    EXPECT_TRUE(doc->stopOnException);
    EXPECT_TRUE(doc->fastExecution);
    EXPECT_EQ(doc->reactionDisplay, 0xAu);
    EXPECT_EQ(doc->equationFont.face, "Lucida Console");
    EXPECT_EQ(doc->equations->text, "");
    EXPECT_EQ(doc->notes->text, "");
    EXPECT_TRUE(doc->equationsRect.IsEmpty());
    EXPECT_EQ(doc->settingsText, "");
    EXPECT_EQ(doc->datasets.find("#data"), -1);
    EXPECT_TRUE(doc->file.isOpen());

    // A new document keeps all four display bits set.
    delete doc;
    doc = new CQuorvelDoc;
    // 18 to 21 are the four reaction display items; without them the document keeps the value it
    // started with.
    m.omit = {18, 19, 20, 21};
    ASSERT_TRUE(Open(m));
    EXPECT_EQ(doc->reactionDisplay, 0xFu);
}

TEST_F(NativeFileReading, TheObjectsRecordWinsOverThePlainTextWhenItHasItems) {
    struct Case {
        const char* name;
        bool objects;         // the equations hold a reaction: record 17
        bool emptyRecord;     // an empty record 17 besides string 0
        const char* expected;
    };
    const Case cases[] = {
        {"objects", true, false, "A\r\n \r\nB\r\n"},
        {"empty objects record", false, true, kEquations},
        {"plain text", false, false, kEquations},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case, so that text or objects left from the previous case
        // cannot be taken for this one's.
        delete doc;
        doc = new CQuorvelDoc;
        fixture::ModelFile m;
        if (c.objects) {
            m.equations.text = "A\r\n \r\nB\r\n";
            m.equations.objects = {fixture::Object::Rxn(3, {1, "A", "B", 2, 1})};
            // A plain text beside the record is not read.
            m.extra = [](ItemWriter& w) { w.PutString(kModelEquationText, "ignored"); };
            m.omit = {};
        } else {
            m.equations.text = kEquations;
            // The temporary writer is opened and closed in one expression, which leaves a record
            // 17 without items beside the plain text. Such a record must not hide the text.
            if (c.emptyRecord) m.extra = [](ItemWriter& w) { ItemWriter(w, kModelRichEquations).Close(); };
        }
        ASSERT_TRUE(Open(m));
        EXPECT_EQ(doc->equations->text, c.expected);
        EXPECT_EQ(doc->equations->objects.size(), c.objects ? 1u : 0u);
        if (c.objects) {
            std::string text;
            doc->equations->ModelText(text);
            EXPECT_NE(text.find("A"), std::string::npos);
            EXPECT_NE(text, c.expected);  // the reaction's equations replace its object
        }
    }
}

// The equation font's character set decides for the notes as well as the equations. The expected
// text comes from the same Translate, so the test checks which translation is chosen, not the
// character table behind it.
TEST_F(NativeFileReading, MacintoshTextsAreTranslatedByTheEquationFontsCharacterSet) {
    const std::string mac = "a \xAD b\rc \xB2 d";
    for (int charset : {0, kMacCharset}) {
        SCOPED_TRACE(charset);
        delete doc;
        doc = new CQuorvelDoc;
        fixture::ModelFile m;
        m.equationFont.charset = charset;
        m.equations.text = mac;
        m.notes.text = mac;
        ASSERT_TRUE(Open(m));
        TWStorage expected;
        expected.text = mac;
        expected.Translate(charset == kMacCharset);
        EXPECT_EQ(doc->equations->text, expected.text);
        EXPECT_EQ(doc->notes->text, expected.text);
    }
}

TEST_F(NativeFileReading, AFlowchartFileHandsItsDataToANewFlowchart) {
    fixture::ModelFile m;
    m.flowchart = true;
    // The length 12 counts the zero byte in the middle, which would otherwise end the text. The
    // bare carriage return and the byte 8E would give away a translation.
    m.equations.text = std::string("flow\0chart\r\x8e", 12);
    ASSERT_TRUE(Open(m));
    EXPECT_TRUE(doc->IsFlowchart());
    EXPECT_EQ(services.modelData, m.equations.text);  // unchanged, not translated
    EXPECT_EQ(doc->equations->text, "");
    EXPECT_FALSE(doc->IsModified());
    // No window of its own: the front end shows the flowchart.
    EXPECT_EQ(services.calls, (Calls{"StartJava", "CreateNewDocument", "SetModelData(1)", "ShowDocument(1)"}));
}

// The two failures are reported differently: when the bridge cannot start, its text comes inside
// the Can't open message; when showing the flowchart fails, its text stands alone. Opening returns
// false in both cases.
TEST_F(NativeFileReading, AFlowchartFileFailsWithTheBridgesText) {
    fixture::ModelFile m;
    m.flowchart = true;
    services.failures["StartJava"] = "Java bridge not available";
    boxes.Expect(CantOpen("Java bridge not available"), ui::Button::Ok);
    EXPECT_FALSE(Open(m));
    EXPECT_FALSE(doc->IsFlowchart());

    // Showing the flowchart fails: its text, and the file does not open.
    delete doc;
    doc = new CQuorvelDoc;
    // Assigning the whole map also drops the StartJava failure, so opening gets as far as
    // ShowDocument.
    services.failures = {{"ShowDocument", "no frame"}};
    boxes.Expect("no frame", ui::Button::Ok);
    EXPECT_FALSE(Open(m));
}

TEST_F(NativeFileReading, AWrongItemTypeIsReportedWithTheItemStreamsText) {
    fixture::ModelFile m;
    // The settings item has to be left out first: putting an int under an id already written would
    // throw a duplicate item id while the file is being made.
    m.omit = {kModelSettingsText};
    m.extra = [](ItemWriter& w) { w.PutInt(kModelSettingsText, 4); };
    boxes.Expect(CantOpen("type mismatch"), ui::Button::Ok);
    EXPECT_FALSE(Open(m));
    // The file stays with the document until the template deletes it.
    EXPECT_TRUE(doc->file.isOpen());
}

TEST_F(NativeFileReading, AFifoIsRefusedUnreadAsAFileThatCannotBeOpened) {
    // A pipe that holds the magic and more: nothing of it is read.
    const std::string path = Path();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // On Linux, opening a pipe for both reading and writing does not wait for another end. The
    // non-blocking flag makes the read below return at once should the pipe be empty, so a wrong
    // result fails the test instead of hanging it.
    const int writer = open(path.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::string bytes = std::string(kModelMagic, kModelMagicSize) + "more bytes";
    ASSERT_EQ(write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    boxes.Expect("Can't open file " + path, ui::Button::Ok);
    EXPECT_FALSE(doc->OnOpenDocument(path));
    EXPECT_FALSE(doc->file);
    // One byte more than was written, so the count below shows exactly what was left in the pipe:
    // it matches only if nothing was taken or added.
    std::string left(bytes.size() + 1, '\0');
    EXPECT_EQ(read(writer, &left[0], left.size()), static_cast<ssize_t>(bytes.size()));
    close(writer);
}

// Every box's text, each answered with OK, while it lives.
class CollectedBoxes {
public:
    // The handler keeps this object's address, so a collector must stay where it was built. The
    // texts are declared before previous_ and so exist before the handler is installed.
    CollectedBoxes()
        : previous_(ui::SetMessageBoxHandler([this](const ui::MessageBoxRequest& r) {
              texts.push_back(r.text);
              return ui::Button::Ok;
          })) {}
    // Puts back the earlier handler, so collectors can follow one another and no handler points at
    // a dead object.
    ~CollectedBoxes() { ui::SetMessageBoxHandler(previous_); }
    std::vector<std::string> texts;

private:
    ui::MessageBoxHandler previous_;
};

// The file holds an object, styled notes, a dataset and settings, so the damage reaches nested
// records, strings and a matrix as well as the top-level index.
TEST(NativeFileDamage, TruncatedAndAlteredFilesAreRefusedWithAReasonNeverACrash) {
    test_support::TempProfile profile;
    desktop_test::TestApp app;
    desktop_test::RecordingServices services;
    platform_test::ScratchFolder folder;
    fixture::ModelFile m;
    m.equations.text = "A\r\n \r\nk = 1\r\n";
    m.equations.objects = {fixture::Object::Rxn(3, {1, "A", "B", 2, 1})};
    m.notes.text = "notes";
    m.notes.runs = {{5, 0}};
    m.notes.styles = {{"Arial", 240}};
    m.datasets = {fixture::Dataset::Vector("#data", {{0, 1}, {1, 3}})};
    m.settings = fixture::SettingsText({});
    const std::string bytes = fixture::ModelFileBytes(m);
    const std::string path = folder.file("cut.qvl");
    const std::string prefix = "Can't open " + path + " (";

    // Opens the bytes; the reason of the refusal, or "" when they opened.
    auto reason = [&](const std::string& variant) {
        folder.write("cut.qvl", variant);
        CollectedBoxes boxes;
        auto doc = std::make_unique<CQuorvelDoc>();
        if (doc->OnOpenDocument(path)) return std::string();
        if (boxes.texts.empty()) return std::string("<no message>");
        const std::string& text = boxes.texts.back();
        // Cuts off the fixed start but keeps the closing parenthesis, so a normal refusal reads
        // like "int too large)". Anything else is wrapped in angle brackets and ends in >, which
        // both loops below reject.
        return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : "<" + text + ">";
    };
    // Every truncation loses the trailer or moves it off the index.
    for (size_t n = kModelMagicSize; n < bytes.size(); ++n)
        EXPECT_EQ(reason(bytes.substr(0, n)), "int too large)") << n << " bytes";
    // Altered bytes may still read; otherwise they are refused with a reason.
    for (size_t i = kModelMagicSize; i < bytes.size(); ++i) {
        // 01 turns the bit that marks a one-byte varint, 80 the top bit and FF the whole byte. A
        // count of 02, for example, becomes 03, the start of a four-byte varint that swallows the
        // next three bytes.
        for (unsigned char flip : {0x01, 0x80, 0xFF}) {
            std::string altered = bytes;
            altered[i] = static_cast<char>(altered[i] ^ flip);
            const std::string why = reason(altered);
            EXPECT_TRUE(why.empty() || why.back() == ')') << i << ": " << why;
        }
    }
}

// The windows a file asks for, in a hidden main frame.
class NativeFileWindows : public NativeFileReading {
protected:
    // The frame is made after the fixture's members and goes in TearDown, which runs before the
    // destructor deletes the document.
    void SetUp() override { main = std::make_unique<desktop_test::HiddenMainFrame>(); }
    void TearDown() override { main.reset(); }
    // Asks the control, because an open Equations window takes the text over and leaves the
    // document's own copy empty.
    std::string EquationsText() const {
        CEquationView* view = doc->EquationsView();
        return view ? view->Control().GetText() : "<no window>";
    }

    std::unique_ptr<desktop_test::HiddenMainFrame> main;
};

TEST_F(NativeFileWindows, TheFileReopensItsWindowsAtTheirRectangles) {
    fixture::ModelFile m;
    m.equations.text = kEquations;
    m.notes.text = "some notes";
    m.equationsOpen = m.notesOpen = m.datasetsOpen = m.parametersOpen = m.slidersOpen = true;
    m.equationsRect = {10, 10, 310, 210};
    m.notesRect = {20, 20, 320, 220};
    m.datasetsRect = {30, 30, 330, 230};
    m.parametersRect = {40, 40, 340, 240};
    m.slidersRect = {50, 50, 350, 250};
    ASSERT_TRUE(Open(m));
    // The Parameters and Sliders windows need the model: compiled, silently.
    ASSERT_NE(doc->model, nullptr);
    EXPECT_NE(doc->FindParam("k"), nullptr);
    EXPECT_TRUE(Contains(services.calls, "CreateParamWindow(40,40,340,240)"));
    // The recorded call shows the slider bar's handle as a decimal number, so the expected text is
    // built from the token's address.
    const auto bar = std::to_string(reinterpret_cast<intptr_t>(&services.sliderBarToken));
    const Calls sliders{"CreateSliderBar", "SetSliderRect(50,50,350,250)", "ShowSliderBar(" + bar + ",1)"};
    // Finds the three calls directly after one another: created, placed, then shown. Other calls
    // may come before or after them.
    EXPECT_TRUE(std::search(services.calls.begin(), services.calls.end(), sliders.begin(), sliders.end()) !=
                services.calls.end());
    ASSERT_NE(doc->equationsWindow, nullptr);
    EXPECT_EQ(GetSavedPlacement(*doc->equationsWindow).rect, (ui::Rect{10, 10, 310, 210}));
    EXPECT_EQ(EquationsText(), kEquations);
    EXPECT_EQ(doc->equations->text, "");  // the window holds the text now
    ASSERT_NE(doc->notesWindow, nullptr);
    EXPECT_EQ(GetSavedPlacement(*doc->notesWindow).rect, (ui::Rect{20, 20, 320, 220}));
    auto* datasets = dynamic_cast<CDatasetsFrame*>(doc->datasetsWindow);
    ASSERT_NE(datasets, nullptr);
    EXPECT_EQ(datasets->GetTitleSuffix(), "Datasets");
    EXPECT_FALSE(datasets->noSavedRect);
    EXPECT_TRUE(datasets->IsVisibleFlag());
    EXPECT_EQ(GetSavedPlacement(*datasets).rect, (ui::Rect{30, 30, 330, 230}));
    EXPECT_EQ(datasets->GetDatasetsView()->GetDocument(), doc);
}

// Equations that do not compile are no reading error: the file opens and the text is kept. The
// Parameters and Sliders windows it asks for are passed over, since there is no model to show, and
// the Equations window opens in their place.
TEST_F(NativeFileWindows, AFailingCompileStillOpensTheFileWithoutTheModelsWindows) {
    fixture::ModelFile m;
    m.equations.text = "x' = = 1\r\n";
    m.parametersOpen = m.slidersOpen = true;
    // No box: compiling while reading shows no errors.
    ASSERT_TRUE(Open(m));
    EXPECT_EQ(doc->model, nullptr);
    for (const std::string& call : services.calls) {
        EXPECT_EQ(call.find("CreateParamWindow"), std::string::npos);
        EXPECT_NE(call, "CreateSliderBar");
    }
    // No window of the file's is open: the Equations window is.
    EXPECT_EQ(EquationsText(), "x' = = 1\r\n");
}

TEST_F(NativeFileWindows, TheEquationsWindowOpensOnlyWhenNoOtherWindowIs) {
    fixture::ModelFile m;
    m.equations.text = kEquations;
    m.datasetsOpen = true;
    ASSERT_TRUE(Open(m));
    ASSERT_NE(doc->datasetsWindow, nullptr);
    EXPECT_EQ(doc->equationsWindow, nullptr);
    // With no Equations window to take it over, the text stays in the document.
    EXPECT_EQ(doc->equations->text, kEquations);
    // An unplaced Datasets window fits its view.
    EXPECT_TRUE(dynamic_cast<CDatasetsFrame*>(doc->datasetsWindow)->noSavedRect);

    delete doc;
    doc = new CQuorvelDoc;
    // The same file with nothing marked open: the Equations window now appears although the file
    // does not ask for it, so the document is not left without a window.
    m.datasetsOpen = false;
    ASSERT_TRUE(Open(m));
    EXPECT_EQ(EquationsText(), kEquations);
    EXPECT_EQ(doc->datasetsWindow, nullptr);
}

}  // namespace

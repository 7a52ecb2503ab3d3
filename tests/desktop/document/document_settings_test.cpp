// Document settings: the text written for a document's state, byte for byte
// against the fixture writer, and that state carried by name across a
// replaced model (write, new model and parameter table, read).
#include "desktop/document/file/document_settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "desktop/document/file/var_ids.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"
#include "engine/plugin_imeth.h"
#include "engine/symbol.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/desktop/settings_text_fixture.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

// Exercises the text form of a document's settings and their survival when the model is replaced.
// State set on the document is written by DocSettings::Write and compared with the text built from
// a fixture description; in the other direction, fixture text goes through DocSettings::Read and
// the document is inspected. The recompile tests follow the same state through a second Compile
// instead. Parameters and symbols are looked up afresh after each recompile, because the earlier
// pointers belong to the model that was replaced.
class Run : public RCObj {};

namespace {

// The tests lean on these values: b at 7.5 counts as changed because the equations give it 3,
// while a at 2 and c at 4 stay at their defaults.
const char* const kEquations = "x' = -a*x\nINIT x = 1\ny = 2 * x\na = 2\nb = 3\nc = 4\n";

class DocSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.equations->text = kEquations;
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // document without a compiled model.
        ASSERT_TRUE(doc.Compile(true));
    }

    ParamRecord* Param(const std::string& name) { return doc.FindParam(name); }
    std::string Method() const { return ::model::iml().get(doc.model->method)->name; }

    // The model replaced by one of the equations, its settings carried over.
    // A compile carries the settings over to the new model by name.
    void Recompile(const std::string& equations) {
        doc.equations->text = equations;
        ASSERT_TRUE(doc.Compile(true));
    }
    // The fixture's text applied to the document's model.
    void ReadFixture(const fixture::Settings& s) { DocSettings::Read(fixture::SettingsText(s), doc); }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    desktop_test::RecordingServices services;
    // Declared last, so the document is built after the profile, message boxes, app and services,
    // and destroyed before them.
    CQuorvelDoc doc;
};

TEST_F(DocSettingsTest, AnAlmostEmptyDocumentWritesItsEmptyRecords) {
    fixture::Settings expected;
    // Even a fresh document has a method, so its name has to be filled in; everything else stays
    // as the fixture's default description has it.
    expected.method = Method();
    EXPECT_EQ(DocSettings::Write(doc, true), fixture::SettingsText(expected));
}

TEST_F(DocSettingsTest, TheMethodResolvesByNameInAnyLetterCase) {
    // Picks an index that is not the current one, 0 becoming 1 and anything else becoming 0, so
    // the check below cannot pass if Read leaves the method alone.
    const int other = doc.model->method == 0 ? 1 : 0;
    const PLUGIN_IMETH* method = ::model::iml().get(other);
    ASSERT_NE(method, nullptr);
    std::string name = method->name;
    // The cast through unsigned char is needed because tolower is undefined for negative char
    // values other than EOF.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    fixture::Settings s;
    s.method = name;
    ReadFixture(s);
    EXPECT_EQ(doc.model->method, other);
    s.method = "no such method";
    ReadFixture(s);
    EXPECT_EQ(doc.model->method, other);  // stays
}

TEST_F(DocSettingsTest, AFullStateIsWrittenAsTheFixtureWriterWritesIt) {
    // Only b leaves its equation value, 3 to 7.5, so the expected parameter list further down
    // holds b alone.
    Param("b")->sym->param() = 7.5;
    doc.sliders.push_back({Param("a"), 0, 10, 1, false, false});
    // The limits and the step of this slider are given as natural logarithms, and the expected
    // text uses the same numbers, so they must be written without conversion.
    doc.sliders.push_back({Param("c"), 0, std::log(100.0), std::log(10.0), true, true});
    doc.batchKind = 2;
    // A null parameter selects the series that belongs to no parameter; the fixture describes it
    // with an empty name.
    doc.SetSeriesSpec(nullptr, {SeriesSpec::kArithmetic, 4, 0, 0}, false);
    doc.SetSeriesSpec(Param("b"), {SeriesSpec::kGeometric, 3, 1, 8}, true);
    const int data = doc.datasets.add("#data");
    const int gone = doc.datasets.add("#gone");
    symbol* x = FindSymbolByName(doc, "x", false);
    symbol* y = FindSymbolByName(doc, "y", false);
    CurveFitInfo fit;
    OptParm range(Param("a")->sym);
    // Limits 1 and 3 come first, then the two starting guesses 1.5 and 2.5.
    range.set(1, 3, 1.5, 2.5);
    fit.params.push_back(range);
    fit.fits.push_back({x, gone, 2.0f});  // its dataset is discarded below
    fit.fits.push_back({y, data, 0.5f});
    fit.multiple = true;
    fit.singleVar = x;
    fit.singleDataset = data;
    fit.tolerance = 0.01;
    doc.SetCurveFitInfo(fit);
    doc.datasets.remove(gone);
    doc.SetOptimizeInfo({{range}, "y*y", 0.02});
    BVPInfo bvp;
    bvp.conds.push_back({x, 0.5, 3});
    OptParm found(Param("c")->sym);
    // Only the limits are set here, and the boundary value record expected below has just those
    // two numbers for c.
    found.setRange(0, 9);
    bvp.params.push_back(found);
    bvp.tolerance = 0.03;
    doc.SetBVPInfo(bvp);
    doc.SetSensitivityInfo({{Param("a")->sym, Param("c")->sym}});

    fixture::Settings s;
    s.method = Method();
    s.parameters = {{"b", 7.5}};
    s.sliders = {{"a", 0, 10, 1, false, false}, {"c", 0, std::log(100.0), std::log(10.0), true, true}};
    s.batchKind = 2;
    s.series = {{"", 0, 4, 0, 0, false}, {"b", 1, 3, 1, 8, true}};
    // The document holds symbol pointers and dataset numbers, the text holds names. Of the two
    // fits pushed above, only the one of y against #data is expected.
    s.curveFit = fixture::CurveFit{{{"a", 1, 3, 1.5, 2.5}}, {{"y", "#data", 0.5f}}, true, "x", "#data", 0.01};
    s.optimisation = fixture::Optimisation{{{"a", 1, 3, 1.5, 2.5}}, "y*y", 0.02};
    s.boundaryValue = fixture::BoundaryValue{{{"x", 0.5, 3}}, {{"c", 0, 9}}, 0.03};
    s.sensitivity = std::vector<std::string>{"a", "c"};
    EXPECT_EQ(DocSettings::Write(doc, false), fixture::SettingsText(s));
}

TEST_F(DocSettingsTest, ChangedParametersKeepTheirValuesUnchangedOnesFollowTheEquations) {
    Param("b")->sym->param() = 7.5;
    // The new text gives a the value 5 and b the value 6. a was untouched and takes 5; b was set
    // to 7.5 against a default of 3 and keeps 7.5.
    Recompile("x' = -a*x\nINIT x = 1\ny = 2 * x\na = 5\nb = 6\nc = 4\n");
    EXPECT_EQ(Param("a")->sym->param(), 5);
    EXPECT_EQ(Param("b")->sym->param(), 7.5);
    EXPECT_EQ(Param("c")->sym->param(), 4);
}

TEST_F(DocSettingsTest, AChangedParameterIsOrderedAndUnequalToTheEquationsValue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The record is a copy but its sym still points at the document's symbol, so the loop changes
    // the live value of a, while the default changes in the copy only.
    ParamRecord rec = *Param("a");  // default 2
    // NaN compares unequal to everything, itself included, so a plain != would report the NaN rows
    // as changed. The expected result needs the two values to be ordered as well: infinity against
    // 2 is a change, infinity against infinity is not.
    struct Case {
        double value;
        double defaultValue;
        bool changed;
    } cases[] = {{2, 2, false}, {3, 2, true}, {nan, 2, false}, {3, nan, false}, {nan, nan, false},
                 {inf, 2, true}, {inf, inf, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " against " + std::to_string(c.defaultValue));
        rec.sym->param() = c.value;
        rec.defaultValue = c.defaultValue;
        EXPECT_EQ(IsChangedParam(rec), c.changed);
    }
}

TEST_F(DocSettingsTest, SlidersOnRemovedParametersAreDroppedTheOthersKeepTheirOrder) {
    // Pushed as c, b, a, the reverse of the equations. After b disappears the list must read c, a,
    // which shows that the slider order is kept and not rebuilt from the parameter order.
    doc.sliders.push_back({Param("c"), 1, 2, 0.5, false, false});
    doc.sliders.push_back({Param("b"), 0, 1, 0.1, false, false});
    doc.sliders.push_back({Param("a"), -1, 2, 0.25, true, true});
    Recompile("x' = -a*x\nINIT x = 1\na = 2\nc = 4\n");
    ASSERT_EQ(doc.sliders.size(), 2u);
    EXPECT_EQ(doc.sliders[0].param, Param("c"));
    EXPECT_EQ(doc.sliders[0].increment, 0.5);
    EXPECT_FALSE(doc.sliders[0].logarithmic);
    EXPECT_EQ(doc.sliders[1].param, Param("a"));
    EXPECT_EQ(doc.sliders[1].min, -1);
    EXPECT_TRUE(doc.sliders[1].logarithmic);
    EXPECT_TRUE(doc.sliders[1].negative);
}

TEST_F(DocSettingsTest, TheOlderSliderLayoutGivesLinearSliders) {
    fixture::Settings s;
    // The entry in the middle names no parameter, so c moves up to index 1 instead of leaving a
    // gap.
    s.oldSliders = {{"a", 1, 5, 0.5}, {"gone", 0, 1, 1}, {"c", 2, 3, 0.1}};
    ReadFixture(s);
    ASSERT_EQ(doc.sliders.size(), 2u);
    EXPECT_EQ(doc.sliders[0].param, Param("a"));
    EXPECT_EQ(doc.sliders[0].max, 5);
    EXPECT_EQ(doc.sliders[1].param, Param("c"));
    for (const SliderDef& slider : doc.sliders) {
        EXPECT_FALSE(slider.logarithmic);
        EXPECT_FALSE(slider.negative);
    }
}

TEST_F(DocSettingsTest, SeriesSurviveByNameTheNoParameterCaseWithItsCountOnly) {
    fixture::Settings s;
    s.batchKind = 1;
    s.series = {{"", 1, 6, 2, 3, false}, {"gone", 0, 2, 1, 2, false}, {"c", 1, 5, 1, 16, true}};
    ReadFixture(s);
    EXPECT_EQ(doc.batchKind, 1);
    SeriesSpec none, c;
    ASSERT_TRUE(doc.GetSeriesSpec(nullptr, none));
    EXPECT_EQ(none.count, 6);
    EXPECT_EQ(none.type, 0);  // the fixture stores the count only
    EXPECT_EQ(none.initial, 0.0);
    EXPECT_EQ(none.final, 0.0);
    ASSERT_TRUE(doc.GetSeriesSpec(Param("c"), c));
    EXPECT_EQ(c.type, SeriesSpec::kGeometric);
    EXPECT_EQ(c.final, 16);
    // The current series was sub-record 2; the skipped one does not move it.
    EXPECT_TRUE(doc.IsSeriesParam(Param("c")));
    EXPECT_EQ(doc.series.size(), 2u);
}

TEST_F(DocSettingsTest, RangesThatNameNoParameterOrHoldBadValuesAreDropped) {
    fixture::Settings s;
    fixture::CurveFit fit;
    // One entry per reason to drop: gone is no parameter, a has its limits reversed (5 to 1), and
    // b has a guess of 2 above its maximum of 1. Only c, with guesses 1 and 2 inside 0 to 8,
    // remains.
    fit.parameters = {{"gone", 0, 1, 0, 1}, {"a", 5, 1, 2, 3}, {"b", 0, 1, 0.5, 2}, {"c", 0, 8, 1, 2}};
    // The first fit names a missing dataset and the second a missing variable, so only x against
    // #data is left, at index 0.
    fit.fits = {{"y", "#gone", 1}, {"k", "#data", 1}, {"x", "#data", 3}};
    fit.variable = "y";
    // The single variable and the single dataset resolve independently: y is found although #none
    // is not, and the dataset number becomes -1.
    fit.dataset = "#none";
    s.curveFit = fit;
    // The same rules hold for this tool: the condition on gone and the reversed range of a (3 to
    // 1) are dropped, while x at time 4 and b from 1 to 3 stay.
    s.boundaryValue = fixture::BoundaryValue{{{"gone", 1, 1}, {"x", 2, 4}}, {{"a", 3, 1}, {"b", 1, 3}}, 0.5};
    // The dataset must exist before the read, since its name is resolved to a number there.
    const int data = doc.datasets.add("#data");
    ReadFixture(s);
    ASSERT_TRUE(doc.curveFitInfo);
    ASSERT_EQ(doc.curveFitInfo->params.size(), 1u);
    EXPECT_EQ(doc.curveFitInfo->params[0].sym, Param("c")->sym);
    EXPECT_EQ(doc.curveFitInfo->params[0].guess2, 2);
    ASSERT_EQ(doc.curveFitInfo->fits.size(), 1u);
    EXPECT_EQ(doc.curveFitInfo->fits[0].var, FindSymbolByName(doc, "x", false));
    EXPECT_EQ(doc.curveFitInfo->fits[0].dataset, data);
    EXPECT_EQ(doc.curveFitInfo->fits[0].weight, 3.0f);
    EXPECT_EQ(doc.curveFitInfo->singleVar, FindSymbolByName(doc, "y", false));
    EXPECT_EQ(doc.curveFitInfo->singleDataset, -1);
    ASSERT_TRUE(doc.bvpInfo);
    ASSERT_EQ(doc.bvpInfo->conds.size(), 1u);
    EXPECT_EQ(doc.bvpInfo->conds[0].time, 4);
    ASSERT_EQ(doc.bvpInfo->params.size(), 1u);
    EXPECT_EQ(doc.bvpInfo->params[0].sym, Param("b")->sym);
    EXPECT_EQ(doc.bvpInfo->params[0].guess2, 3);  // the guesses become the limits
    EXPECT_EQ(doc.bvpInfo->tolerance, 0.5);
}

TEST_F(DocSettingsTest, ToolSettingsAreHandedOverEvenWhenEmpty) {
    ReadFixture({});
    // Asserted first because the checks below dereference these pointers.
    ASSERT_TRUE(doc.curveFitInfo && doc.optimizeInfo && doc.bvpInfo);
    EXPECT_EQ(doc.curveFitInfo->tolerance, 0.001);
    EXPECT_EQ(doc.curveFitInfo->singleDataset, -1);
    EXPECT_EQ(doc.optimizeInfo->tolerance, 0.001);
    EXPECT_EQ(doc.bvpInfo->tolerance, 0.001);
    EXPECT_FALSE(doc.sensitivityInfo);  // only once a symbol is found
}

TEST_F(DocSettingsTest, ARecompileCarriesEveryToolByName) {
    OptParm range(Param("a")->sym);
    range.set(1, 3, 1.5, 2.5);
    doc.SetOptimizeInfo({{range}, "y", 0.2});
    doc.SetSensitivityInfo({{Param("b")->sym, Param("c")->sym}});
    doc.model->method = ::model::iml().find(Method());
    // b now stands before a and c is missing, so matching by position would pick the wrong
    // symbols. The optimisation range must follow a, and the sensitivity list shrinks from b, c to
    // b alone.
    Recompile("x' = -a*x\nINIT x = 1\ny = 2 * x\nb = 1\na = 2\n");
    ASSERT_EQ(doc.optimizeInfo->params.size(), 1u);
    EXPECT_EQ(doc.optimizeInfo->params[0].sym, Param("a")->sym);
    EXPECT_EQ(doc.optimizeInfo->params[0].guess1, 1.5);
    EXPECT_EQ(doc.optimizeInfo->expression, "y");
    ASSERT_TRUE(doc.sensitivityInfo);
    ASSERT_EQ(doc.sensitivityInfo->symbols.size(), 1u);
    EXPECT_EQ(doc.sensitivityInfo->symbols[0], Param("b")->sym);
}

TEST_F(DocSettingsTest, AStreamErrorLeavesReadWithWhatWasAppliedBefore) {
    // Item 16 holds a string where a record belongs.
    fixture::Settings s;
    s.parameters = {{"a", 9}};
    // Adds one item of the wrong type to otherwise valid fixture text, for the second failing read
    // at the end of the test.
    s.extra = [](ItemWriter& w) { w.PutString(22, "not a number"); };
    std::ostringstream out;
    out.put(0x40);
    ItemWriter w(out);
    {
        // The nested writer is closed before the outer one goes on to item 16, so the parameter
        // record is complete and precedes the bad item in the text.
        ItemWriter values(w, 1);
        values.PutString(0, "a");
        values.PutDouble(1, 9);
        values.Close();
    }
    w.PutString(16, "not a record");
    w.Close();
    EXPECT_THROW(DocSettings::Read(out.str(), doc), std::runtime_error);
    // 9 differs from the equations' 2, so the value can only come from the text: a failed read
    // does not roll back what it has already applied.
    EXPECT_EQ(Param("a")->sym->param(), 9);  // applied before the error
    EXPECT_THROW(ReadFixture(s), std::runtime_error);  // tolerance 22 a string
}

TEST_F(DocSettingsTest, VariablesByNameAreDisplayedNonNumericSymbols) {
    // k is listed in DISPLAY but defined by a number, and y is computed but not listed. Each fails
    // one of the two conditions, while x and z meet both.
    doc.equations->text = "x' = -k*x\nINIT x = 1\ny = 2 * x\nz = 3 * x\nk = 5\nDISPLAY x, k, z\n";
    ASSERT_TRUE(doc.Compile(true));
    EXPECT_NE(FindSymbolByName(doc, "x", false), nullptr);
    EXPECT_NE(FindSymbolByName(doc, "z", false), nullptr);
    EXPECT_EQ(FindSymbolByName(doc, "y", false), nullptr);  // hidden by DISPLAY
    EXPECT_EQ(FindSymbolByName(doc, "k", false), nullptr);  // a converter defined by a number
}

}  // namespace

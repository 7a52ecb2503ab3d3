// The script natives of a model document through JNI: the parameter table
// (indexes, names, values, "INIT " names, refusals), a document without a
// compiled model, setting a parameter from a Java thread with the windows
// refreshed at once, the equations, the name and the program folder, the
// active page's table file and the import of a dataset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/datasets/dataset_import.h"
#include "desktop/document/datasets/dataset_manager.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/file/var_ids.h"
#include "desktop/document/param_value.h"
#include "desktop/windows/graph/output_view.h"
#include "desktop/windows/params/param_frame.h"
#include "desktop/windows/params/param_view.h"
#include "desktop/windows/params/slider_bar.h"
#include "engine/matrix.h"
#include "engine/symbol.h"
#include "platform/sys/program_paths.h"
#include "tests/desktop/java/natives_fixture.h"
#include "tests/support/platform/scratch_folder.h"

namespace {

using java_test::Thrown;

// A decay with an initial value set by the equations and two parameters.
constexpr const char kDecay[] = "x' = -k * x\nINIT x = 1\nk = 0.5\nc = 2\n";
// Class name, colon and message, as Thrown reports them. The same text is expected for a bad index
// and for an unknown or null name, in reads and writes alike.
constexpr const char kOutOfRange[] = "java.lang.Exception: parameter index out of range";

class ModelNativesTest : public java_test::NativesFixture {
protected:
    // The position of the display name in the document's parameter table.
    int IndexOf(const std::string& name) {
        // Compares the display name exactly, letter case included, so the initial value of x is
        // found as "INIT x" and not as "x". Without a match the answer is -1, which a test has to
        // rule out before using it as an index.
        for (std::size_t i = 0; i < doc->params.size(); ++i)
            if (SymbolDisplayName(*doc->params[i].sym) == name) return static_cast<int>(i);
        return -1;
    }
    // Drops what the native threw; a test that expects a refusal here calls CallInt itself.
    jint Count(const GlobalRef& model) { return CallInt(model, "countParameters", "()I").value; }
    // A null name becomes an empty GlobalRef, so the native gets a null string and not one without
    // characters. The reference is a local of this method and so lives until the call has
    // returned.
    java_test::Answer<jint> Find(const GlobalRef& model, const char* name) {
        GlobalRef text = name ? java->NewString(name) : GlobalRef();
        return CallInt(model, "findParameter", "(Ljava/lang/String;)I", text.get());
    }
    // A refused index shows as the value "(null)", which CallString gives for a null result.
    java_test::Answer<std::string> Name(const GlobalRef& model, jint index) {
        return CallString(model, "parameterName", "(I)Ljava/lang/String;", index);
    }
    java_test::Answer<jdouble> Get(const GlobalRef& model, jint index) {
        return CallDouble(model, "getParameter", "(I)D", index);
    }
    // Passes a null name on as Find does, but an unknown name comes back as an exception beside
    // the value 0.0, not as -1.
    java_test::Answer<jdouble> GetByName(const GlobalRef& model, const char* name) {
        GlobalRef text = name ? java->NewString(name) : GlobalRef();
        return CallDouble(model, "getParameterByName", "(Ljava/lang/String;)D", text.get());
    }
    // Reads the engine's symbol directly instead of asking through JNI, so the check of a setter
    // does not lean on the getter. The result of FindParam is dereferenced at once: the document
    // must be compiled and the name must be one of its parameters.
    double Value(const std::string& name) { return LoadParam(*doc->FindParam(name)->sym); }
};

TEST_F(ModelNativesTest, TheParameterTableByIndexAndByName) {
    Compile(kDecay);
    GlobalRef model = DocModel();
    // Taken from the table and not written as a number, because the table holds more than the
    // equations define: index 0 is STARTTIME, which kDecay does not mention.
    const int count = static_cast<int>(doc->params.size());
    EXPECT_EQ(Count(model), count);
    const int k = IndexOf("k"), initX = IndexOf("INIT x");
    // Both positions serve as valid indexes in the cases below; a -1 here would turn them into
    // refusals and hide the real failure.
    ASSERT_GE(k, 0);
    ASSERT_GE(initX, 0);

    struct Case {
        jint index;
        std::string name, thrown;
        double value;
    };
    // Covers both ends of the range: count - 1 is the last index accepted and count the first one
    // refused, with -1 and a huge positive index beyond them. A refused index gives a null name
    // and the value 0.0 together with the exception.
    const Case cases[] = {
        {0, "STARTTIME", "none", 0.0},
        {k, "k", "none", 0.5},
        {initX, "INIT x", "none", 1.0},
        {count - 1, SymbolDisplayName(*doc->params.back().sym), "none", LoadParam(*doc->params.back().sym)},
        {count, "(null)", kOutOfRange, 0.0},
        {-1, "(null)", kOutOfRange, 0.0},
        {1 << 30, "(null)", kOutOfRange, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const auto name = Name(model, c.index);
        EXPECT_EQ(name.value, c.name);
        EXPECT_EQ(name.thrown, c.thrown);
        const auto value = Get(model, c.index);
        EXPECT_EQ(value.value, c.value);
        EXPECT_EQ(value.thrown, c.thrown);
    }

    // findParameter answers -1 where getParameterByName fails.
    EXPECT_EQ(Find(model, "k").value, k);
    EXPECT_EQ(Find(model, "K").value, k);  // names in any letter case
    // The plain name of a variable leads to its initial value: x itself is no parameter, but "x"
    // finds the entry displayed as "INIT x".
    EXPECT_EQ(Find(model, "x").value, initX);
    // The cast gives the null pointer the same type as the two literals, without which the braced
    // list would have no single element type.
    for (const char* none : {"nothing", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(none ? none : "null");
        const auto found = Find(model, none);
        EXPECT_EQ(found.value, -1);
        EXPECT_EQ(found.thrown, "none");
        const auto value = GetByName(model, none);
        EXPECT_EQ(value.value, 0.0);
        EXPECT_EQ(value.thrown, kOutOfRange);
    }
    const auto byName = GetByName(model, "c");
    EXPECT_EQ(byName.value, 2.0);
    EXPECT_EQ(byName.thrown, "none");
}

// Each setter is checked through the model's own symbols, first with accepted values and then with
// an index past the end, a negative one and an unknown name, none of which may change a value.
TEST_F(ModelNativesTest, SettingAParameterWritesTheModelAndRefusesWhatIsNoParameter) {
    Compile(kDecay);
    GlobalRef model = DocModel();
    GlobalRef c = java->NewString("c"), none = java->NewString("nothing");
    // The arguments travel through JNI's variadic call, which converts nothing to fit the
    // signature: (ID)V needs an int followed by a double. That is why the refused calls below pass
    // 9.0; a plain 9 would be read as the wrong type.
    EXPECT_EQ(CallVoid(model, "setParameter", "(ID)V", IndexOf("k"), 0.25), "none");
    EXPECT_EQ(Value("k"), 0.25);
    EXPECT_EQ(CallVoid(model, "setParameterByName", "(Ljava/lang/String;D)V", c.get(), -3.5), "none");
    EXPECT_EQ(Value("c"), -3.5);
    // Is 0.25 by now, from the accepted call above, and not the 0.5 of the equations; the refused
    // calls must leave it so.
    const double before = Value("k");
    EXPECT_EQ(CallVoid(model, "setParameter", "(ID)V", Count(model), 9.0), kOutOfRange);
    EXPECT_EQ(CallVoid(model, "setParameter", "(ID)V", -1, 9.0), kOutOfRange);
    EXPECT_EQ(CallVoid(model, "setParameterByName", "(Ljava/lang/String;D)V", none.get(), 9.0), kOutOfRange);
    EXPECT_EQ(Value("k"), before);
    EXPECT_EQ(Value("c"), -3.5);
    EXPECT_TRUE(app.TakePosted().empty());  // nothing queued
}

TEST_F(ModelNativesTest, ADocumentWithoutACompiledModelHasNoParameters) {
    doc->equations->text = kDecay;  // left uncompiled
    GlobalRef model = DocModel();
    GlobalRef k = java->NewString("k");
    EXPECT_EQ(CallInt(model, "countParameters", "()I").value, 0);
    EXPECT_EQ(Find(model, "k").value, -1);
    // With a count of 0 even index 0 lies outside the table, so the missing model shows as the
    // ordinary index error and not as an error of its own.
    EXPECT_EQ(Name(model, 0).thrown, kOutOfRange);
    EXPECT_EQ(Get(model, 0).thrown, kOutOfRange);
    EXPECT_EQ(GetByName(model, "k").thrown, kOutOfRange);
    EXPECT_EQ(CallVoid(model, "setParameterByName", "(Ljava/lang/String;D)V", k.get(), 1.0), kOutOfRange);
    EXPECT_EQ(doc->model, nullptr);  // no native compiles
}

TEST_F(ModelNativesTest, EveryModelNativeRefusesAHandleOfNoDocument) {
    // Handle 0 belongs to no document. The index and the name passed below would suit a compiled
    // kDecay, so the expected message points to the handle and not to the arguments.
    GlobalRef model = Model(0);
    GlobalRef text = java->NewString("k");
    const std::string refused = "java.lang.Exception: docPtr is null";
    EXPECT_EQ(CallInt(model, "countParameters", "()I").thrown, refused);
    EXPECT_EQ(Find(model, "k").thrown, refused);
    EXPECT_EQ(Name(model, 0).thrown, refused);
    EXPECT_EQ(Get(model, 0).thrown, refused);
    EXPECT_EQ(GetByName(model, "k").thrown, refused);
    EXPECT_EQ(CallVoid(model, "setParameter", "(ID)V", 0, 1.0), refused);
    EXPECT_EQ(CallVoid(model, "setParameterByName", "(Ljava/lang/String;D)V", text.get(), 1.0), refused);
    EXPECT_EQ(CallString(model, "getData", "()Ljava/lang/String;").thrown, refused);
    EXPECT_EQ(CallString(model, "getModelName", "()Ljava/lang/String;").thrown, refused);
    EXPECT_EQ(CallVoid(model, "setEquations", "(Ljava/lang/String;)V", text.get()), refused);
    EXPECT_EQ(CallVoid(model, "appendEquations", "(Ljava/lang/String;)V", text.get()), refused);
    EXPECT_EQ(CallVoid(model, "plotVariable", "(Ljava/lang/String;)V", text.get()), refused);
    EXPECT_EQ(CallVoid(model, "importVectorDataset", "(Ljava/lang/String;Ljava/lang/String;)V", text.get(), text.get()),
              refused);
    EXPECT_TRUE(app.TakePosted().empty());
    // The program folder needs no document.
    const auto home = CallString(model, "getQuorvelHomeDir", "()Ljava/lang/String;");
    EXPECT_EQ(home.thrown, "none");
    EXPECT_EQ(home.value, sys::ProgramFolder());
    // Has to stop the test on an empty folder, because back() of an empty string is undefined.
    ASSERT_FALSE(home.value.empty());
    EXPECT_EQ(home.value.back(), '/');
}

// Follows one text through the equation view's control: set, appended to, appended with null and
// set to null. The document is never compiled on the way.
TEST_F(ModelNativesTest, TheEquationsAndTheNameGoThroughTheDocument) {
    GlobalRef model = DocModel();
    EXPECT_EQ(CallString(model, "getModelName", "()Ljava/lang/String;").value, "Model1");
    GlobalRef first = java->NewString("a = 1\n"), more = java->NewString("b = 2\n");
    EXPECT_EQ(CallVoid(model, "setEquations", "(Ljava/lang/String;)V", first.get()), "none");
    // After setEquations the document must have an equation view; the next line dereferences it.
    ASSERT_NE(doc->EquationsView(), nullptr);
    // A reference and not a copy, so each GetText below reads what the control holds at that
    // moment.
    const ui::RichText& text = doc->EquationsView()->Control();
    // The control gives line ends as "\r\n": the six characters passed in come back as seven.
    EXPECT_EQ(text.GetText(), "a = 1\r\n");
    EXPECT_EQ(CallVoid(model, "appendEquations", "(Ljava/lang/String;)V", more.get()), "none");
    EXPECT_EQ(text.GetText(), "a = 1\r\nb = 2\r\n");
    // A null string appends nothing, whereas the same null given to setEquations below empties the
    // text.
    EXPECT_EQ(CallVoid(model, "appendEquations", "(Ljava/lang/String;)V", nullptr), "none");
    EXPECT_EQ(text.GetText(), "a = 1\r\nb = 2\r\n");
    EXPECT_EQ(CallVoid(model, "setEquations", "(Ljava/lang/String;)V", nullptr), "none");
    EXPECT_EQ(text.GetText(), "");
    // Changing the text through the natives does not compile it, so there is still no model.
    EXPECT_EQ(doc->model, nullptr);
}

// Goes through the three answers of getData in turn: an exception without a graph window, an empty
// string for a page without series, and the path of a written file once the page has something to
// show.
TEST_F(ModelNativesTest, GetDataWritesTheActivePagesTableForTheCaller) {
    Compile(kDecay);
    GlobalRef model = DocModel();
    EXPECT_EQ(CallString(model, "getData", "()Ljava/lang/String;").thrown,
              "java.lang.Exception: no graph windows are open");

    COutputFrame* frame = NewGraphWindow();
    ASSERT_NE(frame, nullptr);
    COutputView* page = frame->tab.GetCurrentPage();
    ASSERT_NE(page, nullptr);
    // The value is a real empty string; a null result would read "(null)". A page with nothing to
    // write is therefore no failure for the caller.
    const auto empty = CallString(model, "getData", "()Ljava/lang/String;");
    EXPECT_EQ(empty.value, "");
    EXPECT_EQ(empty.thrown, "none");

    // A dataset on the page is a series with points.
    platform_test::ScratchFolder folder;
    folder.write("d.csv", "0,1\n1,3\n2,5\n");
    // A result below 0 means the import failed. The name "d" is stored with a leading '#', which
    // is why the lookup below asks for "#d".
    ASSERT_GE(ImportDatasetFile(*doc, folder.file("d.csv"), "d"), 0);
    const int id = doc->datasets.find("#d");
    DatID dataset(&doc->datasets, id);
    doc->ShowRunSet({&dataset});
    const auto table = CallString(model, "getData", "()Ljava/lang/String;");
    EXPECT_EQ(table.thrown, "none");
    ASSERT_FALSE(table.value.empty());
    // The native's answer is the path of the table file and not the table's text, so the content
    // is read from disk.
    std::ifstream file(table.value);
    ASSERT_TRUE(file.good()) << table.value;  // left for the caller
    std::stringstream content;
    content << file.rdbuf();
    // Looks just for the series name and a tab, which leaves the format of the numbers and the
    // order of the columns open.
    EXPECT_NE(content.str().find("#d"), std::string::npos) << content.str();
    EXPECT_NE(content.str().find('\t'), std::string::npos);
    // The file is the caller's once the native has returned, so the test deletes it.
    std::remove(table.value.c_str());
}

// --- from a Java thread

class ModelNativesThreads : public ModelNativesTest {};

TEST_F(ModelNativesThreads, SetParameterRefreshesTheParametersWindowAndTheSlidersAtOnce) {
    Compile(kDecay);
    CParamFrame* params = CParamFrame::Create(doc, {});
    ASSERT_NE(params, nullptr);
    doc->paramWindow = params;
    CParamView& view = *params->GetParamView();
    // The value edit shows the selected parameter, so k is selected the way a user would do it;
    // otherwise the edit would have no reason to follow k.
    for (int i = 0; i < view.paramList.GetCount(); ++i)
        if (view.paramList.GetRecord(i)->sym->name == "k") view.paramList.SelectByUser(i);
    // The slider's position counts increments: 2.5 / 0.1 = 25 after the first call and 7 / 0.1 =
    // 70 after the second. The definition is in the document before the bar is created from it.
    SliderDef slider;
    slider.param = doc->FindParam("k");
    slider.max = 10;
    slider.increment = 0.1;
    doc->sliders = {slider};
    doc->CreateSliderBar();
    ASSERT_NE(doc->sliderBar, nullptr);

    GlobalRef model = DocModel();
    // A global reference, because a JNI local reference is valid only on the thread that made it
    // and this one is used on the Java thread.
    GlobalRef k = java->NewString("k");
    const jint index = IndexOf("k");
    std::string thrown;
    std::string editSeen;
    // This -1 and the 1 below differ from the expected 25 and 0, so a body that did not get as far
    // as reading them fails the checks.
    int sliderSeen = -1;
    std::size_t queued = 1;
    // The windows are read inside the body, between the two calls. After OnJavaThread it would be
    // too late: the queue has been run by then, which could hide a delayed refresh, and the second
    // call has replaced 2.5 by 7. OnJavaThread joins the thread before it returns, so the captured
    // locals outlive the body.
    OnJavaThread([&](JNIEnv* threadEnv) {
        thrown = CallVoidOn(threadEnv, model, "setParameter", "(ID)V", index, 2.5);
        // Refreshed before the native returned, without a queued message.
        editSeen = view.valueEdit.GetWindowText();
        sliderSeen = doc->sliderBar->rows[0]->slider.GetPos();
        queued = app.TakePosted().size();
        thrown += " " + CallVoidOn(threadEnv, model, "setParameterByName", "(Ljava/lang/String;D)V", k.get(), 7.0);
    });
    // Holds the answers of both calls, joined by a space.
    EXPECT_EQ(thrown, "none none");
    EXPECT_EQ(editSeen, "2.5");
    EXPECT_EQ(sliderSeen, 25);
    EXPECT_EQ(queued, 0u);
    EXPECT_EQ(view.valueEdit.GetWindowText(), "7");
    EXPECT_EQ(doc->sliderBar->rows[0]->slider.GetPos(), 70);
    EXPECT_EQ(Value("k"), 7.0);
}

TEST_F(ModelNativesThreads, ImportVectorDatasetAsksBeforeReplacingAndNoLeavesTheDataset) {
    Compile(kDecay);
    platform_test::ScratchFolder folder;
    folder.write("first.csv", "0,1\n1,2\n");
    folder.write("second.csv", "0,7\n1,8\n2,9\n");
    folder.write("bad.csv", "1,1\n0,2\n");
    GlobalRef model = DocModel();
    GlobalRef first = java->NewString(folder.file("first.csv")), second = java->NewString(folder.file("second.csv")),
              bad = java->NewString(folder.file("bad.csv")), data = java->NewString("data"),
              other = java->NewString("other");
    // Calls the native on a new Java thread while this thread serves what it sends. OnJavaThread
    // runs the queue once more after joining, so messages posted by the native have been handled
    // when this returns.
    const auto import = [&](const GlobalRef& path, const GlobalRef& name) {
        std::string thrown;
        OnJavaThread([&](JNIEnv* threadEnv) {
            thrown = CallVoidOn(threadEnv, model, "importVectorDataset", "(Ljava/lang/String;Ljava/lang/String;)V",
                                path.get(), name.get());
        });
        return thrown;
    };
    // Gives -1 for a dataset that does not exist, which keeps it apart from one without points.
    // The id has to be tested before get1D is asked for it.
    const auto points = [&](const char* dataset) {
        const int id = doc->datasets.find(dataset);
        return id < 0 ? -1 : doc->datasets.get1D(id)->count();
    };

    EXPECT_EQ(import(first, data), "none");
    EXPECT_EQ(points("#data"), 2);
    // The answer to a box is scripted before the import that raises it. The first import needed
    // none, since "#data" did not exist yet.
    boxes.Expect("Replace existing dataset \"#data\"?", ui::Button::No);
    EXPECT_EQ(import(second, data), "none");  // refused, but no failure for Java
    EXPECT_EQ(points("#data"), 2);
    boxes.Expect("Replace existing dataset \"#data\"?", ui::Button::Yes);
    EXPECT_EQ(import(second, data), "none");
    // Three points mean the old data were replaced; appending would have made 2 + 3 = 5.
    EXPECT_EQ(points("#data"), 3);
    // The name "other" is still free, so no question about replacing comes before this report.
    boxes.Expect("X column data are not monotonically increasing", ui::Button::Ok);
    EXPECT_EQ(import(bad, other), "none");  // reported on the main thread
    EXPECT_EQ(points("#other"), -1);
}

TEST_F(ModelNativesThreads, PlotVariableShowsAVariableOrAVectorAndNamesWhatItCannotPlot) {
    GlobalRef model = DocModel();
    // Gives what the native threw, "none" on success; a null name reaches the native as a null
    // string.
    const auto plot = [&](const char* name) {
        GlobalRef text = name ? java->NewString(name) : GlobalRef();
        std::string thrown;
        OnJavaThread([&](JNIEnv* threadEnv) {
            thrown = CallVoidOn(threadEnv, model, "plotVariable", "(Ljava/lang/String;)V", text.get());
        });
        return thrown;
    };
    // Without a compiled model there are no symbols.
    EXPECT_EQ(plot("x"), "java.lang.Exception: symbol not found");

    Compile(kDecay);
    matrix<float> table(2, 2);
    table(0, 0) = 0, table(0, 1) = 1, table(1, 0) = 1, table(1, 1) = 2;
    // The same table is stored once as a 1D and once as a 2D dataset, so the refusal of "#grid"
    // below is due to its kind and not to its numbers.
    ASSERT_GE(doc->datasets.put1D(-1, "#vector", table, 0, 1), 0);
    ASSERT_GE(doc->datasets.put2D(-1, "#grid", table), 0);
    struct Case {
        const char* name;
        const char* thrown;
    };
    // A leading '#' sends the name to the datasets and any other name to the model's symbols,
    // which decides the "not found" text. Empty and null names count as unknown symbols, while k
    // is a known symbol but a parameter.
    const Case refused[] = {
        {"#none", "dataset not found"},
        {"#grid", "2D dataset cannot be plotted"},
        {"nothing", "symbol not found"},
        {"", "symbol not found"},
        {nullptr, "symbol not found"},
        {"k", "symbol is not a variable"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name ? c.name : "null");
        EXPECT_EQ(plot(c.name), std::string("java.lang.Exception: ") + c.thrown);
    }
    EXPECT_TRUE(doc->graphWindows.empty());  // nothing plotted

    // No graph window is open yet, so the first successful plot has to open one; the later ones
    // add to its page, and the count is still 1 at the end.
    EXPECT_EQ(plot("x"), "none");
    ASSERT_EQ(doc->graphWindows.size(), 1u);
    COutputView* page = doc->graphWindows.front()->tab.GetCurrentPage();
    ASSERT_NE(page, nullptr);
    // Reads the page anew at each call and keeps the order of the series, so the checks also show
    // that a new one goes to the end.
    const auto shown = [&] {
        std::vector<std::string> texts;
        for (const YVarID& y : page->yVars) texts.push_back(y.get()->text());
        return texts;
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"x"}));
    // The series carries the stored spelling "#vector", not the one asked for.
    EXPECT_EQ(plot("#VECTOR"), "none");  // dataset names in any letter case
    EXPECT_EQ(shown(), (std::vector<std::string>{"x", "#vector"}));
    EXPECT_EQ(plot("x"), "none");  // shown already
    EXPECT_EQ(shown(), (std::vector<std::string>{"x", "#vector"}));
    EXPECT_EQ(doc->graphWindows.size(), 1u);
}

}  // namespace

// The dataset manager: names without regard to case, ids that are never
// reused, bodies and their caches, and the datasets record of the model
// file, checked against the fixture writer; the document as the engine's
// dataset client, with a compiled model that reads the datasets as it runs.
#include "desktop/document/datasets/dataset_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "desktop/document/datasets/dataset_import.h"
#include "desktop/document/file/item_stream.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"
#include "tests/support/desktop/model_file_fixture.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

// The document floor knows runs only by reference.
class Run : public RCObj {};

namespace {

using fixture::Dataset;

// The helpers that write the record and the one that loads it share this number; they have to
// agree, or the reader would look for another item.
const int kRecord = 14;  // the datasets record of the model file

// The values are given row by row. The list must have exactly rows * cols numbers, because the
// copy takes its length from the list and not from the matrix.
matrix<float> Table(int rows, int cols, std::vector<float> values) {
    matrix<float> m(rows, cols);
    std::copy(values.begin(), values.end(), m.data);
    return m;
}

// The error text of f, empty when it throws nothing; a DatasetError says so.
template <class F>
std::string ErrorOf(F f) {
    // Handlers are tried in order, so the one that adds the prefix stands ahead of the general
    // one. The prefix lets a test tell the two kinds of error apart by comparing text alone.
    try {
        f();
    } catch (const DatasetError& e) {
        return std::string("DatasetError: ") + e.what();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// A stream holding one top-level record whose item kRecord is written by
// fill.
template <class Fill>
std::string RecordBytes(Fill fill) {
    // The top record is closed before the bytes are taken, so that they hold the finished record.
    // Whatever fill opens it has to close itself.
    std::ostringstream out;
    ItemWriter top(out);
    fill(top);
    top.Close();
    return out.str();
}

void Load(DatasetManager& manager, const std::string& bytes) {
    // The stream and the top reader are locals that live until load returns, as the nested reader
    // draws on them. Errors from a damaged record pass through to the caller.
    std::istringstream in(bytes);
    const ItemReader top(in);
    manager.load(ItemReader(top, kRecord));
}

// Besides feeding Load, the bytes serve as a fingerprint: equal bytes before and after a refused
// call show that names and bodies are unchanged.
std::string StoredBytes(const DatasetManager& manager) {
    return RecordBytes([&](ItemWriter& top) {
        ItemWriter record(top, kRecord);
        manager.store(record);
        record.Close();
    });
}

// The fixture writes the record without the manager's store, so comparing the two checks the
// format itself and not just that store and load agree.
std::string FixtureBytes(const std::vector<Dataset>& datasets) {
    return RecordBytes([&](ItemWriter& top) { fixture::WriteDatasetsRecord(top, kRecord, datasets); });
}

class DatasetManagerTest : public ::testing::Test {
protected:
    // #a a vector of three points, #b a 3 x 3 grid, #c a name only.
    void SetUp() override {
        // The ids are 0, 1 and 2 in this order, and the tests count on it. #a takes columns 0 and
        // 2, giving the points 0,10 and 1,20 and 2,15; the 9s in the unused middle column would
        // show up if the wrong column were read.
        a = datasets.add("#a");
        datasets.set1D(a, Table(3, 3, {0, 9, 10, 1, 9, 20, 2, 9, 15}), 0, 2);
        b = datasets.add("#b");
        datasets.set2D(b, Table(3, 3, {0, 10, 20, 1, 5, 6, 2, 7, 8}));
        c = datasets.add("#c");
    }

    DatasetManager datasets;
    int a = -1, b = -1, c = -1;
};

TEST_F(DatasetManagerTest, NamesAreUniqueWithoutRegardToCase) {
    EXPECT_EQ(datasets.find("#A"), a);
    EXPECT_EQ(datasets.find("#x"), -1);
    EXPECT_EQ(ErrorOf([&] { datasets.add("#B"); }), "dataset name already exists");

    const int d = datasets.add("#data");
    EXPECT_EQ(ErrorOf([&] { datasets.add("#Data"); }), "dataset name already exists");
    // A name that differs only in case is refused for a new dataset, but the dataset that holds
    // the name may be respelt.
    datasets.rename(d, "#DATA");
    EXPECT_EQ(datasets.name(d), "#DATA");
    datasets.remove(d);

    // A case-only rename changes the letters in place.
    datasets.rename(b, "#B");
    EXPECT_EQ(datasets.name(b), "#B");
    EXPECT_EQ(datasets.find("#b"), b);
    // A position is the place in name order and not the id: #a, #B, #c puts #B at 1.
    EXPECT_EQ(datasets.position(b), 1);
    EXPECT_TRUE(datasets.is2D(b));

    // A name another dataset holds changes nothing.
    EXPECT_EQ(ErrorOf([&] { datasets.rename(a, "#c"); }), "dataset name already exists");
    EXPECT_EQ(datasets.name(a), "#a");
    EXPECT_EQ(datasets.find("#C"), c);

    // A new name moves the dataset in the name order.
    datasets.rename(a, "#z");
    EXPECT_EQ(datasets.find("#a"), -1);
    EXPECT_EQ(datasets.find("#Z"), a);
    // The order is now #B, #c, #z, so the dataset with id 0 comes last and #c moves up to 1.
    EXPECT_EQ(datasets.position(a), 2);
    EXPECT_EQ(datasets.position(c), 1);
    DatasetManager::NameIterator names(datasets);
    EXPECT_EQ(names.next(), b);
    EXPECT_EQ(names.next(), c);
    EXPECT_EQ(names.next(), a);
    EXPECT_EQ(names.next(), -1);
}

TEST_F(DatasetManagerTest, RemovedIdsAreNeverReused) {
    datasets.remove(b);
    EXPECT_FALSE(datasets.isValid(b));
    EXPECT_TRUE(datasets.isValid(a));
    EXPECT_TRUE(datasets.isValid(c));
    EXPECT_FALSE(datasets.isValid(-1));
    // Three datasets were added, so 3 is the next id but has not been given out yet.
    EXPECT_FALSE(datasets.isValid(3));
    EXPECT_EQ(datasets.find("#b"), -1);
    // The name is free again, but its former id 1 is not given out a second time.
    EXPECT_EQ(datasets.add("#b"), 3);
    EXPECT_EQ(datasets.position(c), 2);
    // Three kinds of invalid id: negative, removed, and not yet given out. Since 3 has just been
    // used, 4 is the first of the last kind.
    for (int id : {-1, b, 4}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ErrorOf([&] { datasets.name(id); }), "invalid dataset id");
        EXPECT_EQ(ErrorOf([&] { datasets.is2D(id); }), "invalid dataset id");
        EXPECT_EQ(ErrorOf([&] { datasets.get1D(id); }), "invalid dataset id");
        EXPECT_EQ(ErrorOf([&] { datasets.rename(id, "#q"); }), "invalid dataset id");
        EXPECT_EQ(ErrorOf([&] { datasets.remove(id); }), "invalid dataset id");
        EXPECT_EQ(ErrorOf([&] { datasets.position(id); }), "invalid dataset id");
        EXPECT_EQ(ErrorOf([&] { datasets.set2D(id, Table(1, 1, {1})); }), "invalid dataset id");
    }
    // The refused renames must not have left the name behind.
    EXPECT_EQ(datasets.find("#q"), -1);
}

TEST_F(DatasetManagerTest, BodiesHaveTheirKind) {
    RCPtr<DatasetManager::DS1> vector = datasets.get1D(a);
    ASSERT_EQ(vector->count(), 3);
    EXPECT_EQ(vector->x(2), 2);
    EXPECT_EQ(vector->y(2), 15);
    RCPtr<DatasetManager::DS2> grid = datasets.get2D(b);
    EXPECT_EQ(grid->rows(), 3);
    EXPECT_EQ(grid->cols(), 3);
    // Indices count the axis row and column, so row 2 is 2, 7, 8 and its column 1 holds 7.
    EXPECT_EQ(grid->value(2, 1), 7);
    EXPECT_FALSE(datasets.is2D(a));
    // Asking for the shape of a name without a body is allowed and answers false; only fetching
    // the body fails, with either getter.
    EXPECT_FALSE(datasets.is2D(c));

    EXPECT_EQ(ErrorOf([&] { datasets.get2D(a); }), "dataset is not 2D");
    EXPECT_EQ(ErrorOf([&] { datasets.get1D(b); }), "dataset is not 1D");
    EXPECT_EQ(ErrorOf([&] { datasets.getExtent(b); }), "dataset is not 1D");
    EXPECT_EQ(ErrorOf([&] { datasets.getFFT(b); }), "dataset is not 1D");
    EXPECT_EQ(ErrorOf([&] { datasets.get1D(c); }), "dataset is not 1D");
    EXPECT_EQ(ErrorOf([&] { datasets.get2D(c); }), "dataset is not 2D");
    // Columns count from 0, so a table of two columns allows 0 and 1; both 2 and -1 are refused,
    // whether given for X or for Y.
    EXPECT_EQ(ErrorOf([&] { datasets.set1D(c, Table(2, 2, {0, 1, 2, 3}), 0, 2); }), "invalid dataset column");
    EXPECT_EQ(ErrorOf([&] { datasets.set1D(c, Table(2, 2, {0, 1, 2, 3}), -1, 1); }), "invalid dataset column");
    // The refused calls left #c as it was, a name without a body.
    EXPECT_EQ(ErrorOf([&] { datasets.get1D(c); }), "dataset is not 1D");
}

TEST_F(DatasetManagerTest, AReplacedBodyLivesWhileHeld) {
    RCPtr<XYDataset> held = datasets.get1D(a);
    // Replacing swaps in a new body and leaves the old one unwritten, so the holder keeps seeing
    // three points while the manager reports one.
    datasets.set1D(a, Table(1, 2, {5, 6}), 0, 1);
    EXPECT_EQ(held->count(), 3);
    EXPECT_EQ(datasets.get1D(a)->count(), 1);
    datasets.remove(a);
    // The old numbers can still be read after the dataset itself is gone, because the holder
    // shares ownership of the body.
    EXPECT_EQ(held->y(1), 20);
    EXPECT_EQ(held.object->count, 1);  // only this holder is left
}

TEST_F(DatasetManagerTest, ExtentAndSpectrumAreBuiltOnceAndKept) {
    const XYRange& extent = datasets.getExtent(a);
    // Comparing addresses shows that the second call returns the kept extent instead of working it
    // out again.
    EXPECT_EQ(&extent, &datasets.getExtent(a));
    EXPECT_EQ(extent.x.min, 0);
    EXPECT_EQ(extent.x.max, 2);
    // The largest value, 20, belongs to the middle point, so the extent has to look at every point
    // and not just at the ends.
    EXPECT_EQ(extent.y.min, 10);
    EXPECT_EQ(extent.y.max, 20);

    XYRange range;
    // The range is an optional output: the first call fills it with the extent of the spectrum,
    // the second leaves it out, and both return the same object.
    RCPtr<DSFFT> first = datasets.getFFT(a, &range);
    RCPtr<DSFFT> second = datasets.getFFT(a);
    EXPECT_EQ(first.get(), second.get());
    ASSERT_EQ(first->count(), 3);  // 3 points: a grid of 4
    EXPECT_EQ(range.x.min, 0);
    EXPECT_DOUBLE_EQ(range.x.max, first->x(2));
    EXPECT_GT(range.y.max, 0);

    // A body of one point has no spectrum; the error comes every time.
    const int single = datasets.add("#single");
    datasets.set1D(single, Table(1, 2, {1, 1}), 0, 1);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(ErrorOf([&] { datasets.getFFT(single); }), "Fast fourier transform requires two or more data points");
}

TEST_F(DatasetManagerTest, StoringWritesWhatTheFixtureWrites) {
    // The removal leaves the ids 1, 2 and 3. The fixture knows nothing of ids and still writes the
    // same bytes, so the gap does not reach the file.
    datasets.remove(a);
    const int d = datasets.add("#d");
    datasets.set1D(d, Table(2, 2, {1.5f, -2, 3, 4}), 0, 1);
    EXPECT_EQ(StoredBytes(datasets), FixtureBytes({Dataset::Table("#b", 3, 3, {0, 10, 20, 1, 5, 6, 2, 7, 8}),
                                                   Dataset::NameOnly("#c"), Dataset::Vector("#d", {{1.5f, -2}, {3, 4}})}));
}

TEST_F(DatasetManagerTest, LoadingRenumbersTheIdsInFileOrder) {
    // The remaining datasets have the ids 1 and 2 and come back as 0 and 1, so an id must not be
    // kept across a save and a load.
    datasets.remove(a);
    DatasetManager loaded;
    Load(loaded, StoredBytes(datasets));
    EXPECT_EQ(loaded.find("#b"), 0);
    EXPECT_EQ(loaded.find("#c"), 1);
    EXPECT_FALSE(loaded.isValid(2));
    EXPECT_EQ(loaded.get2D(0)->value(1, 2), 6);
    EXPECT_EQ(ErrorOf([&] { loaded.get1D(1); }), "dataset is not 1D");
    EXPECT_FALSE(loaded.is2D(1));
    // Numbering goes on after the loaded datasets: two were read, so the next id is 2.
    EXPECT_EQ(loaded.add("#e"), 2);
}

TEST_F(DatasetManagerTest, PuttingNamesAndStoresTheBodyInOneStep) {
    const matrix<float> table = Table(2, 3, {0, 1, 2, 3, 4, 5});
    // An id of -1 asks for a new dataset. Columns 0 and 2 of the rows 0, 1, 2 and 3, 4, 5 give the
    // points 0,2 and 3,5.
    const int d = datasets.put1D(-1, "#d", table, 0, 2);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(datasets.get1D(d)->y(1), 5);
    // A rename with a new body keeps the id.
    EXPECT_EQ(datasets.put2D(c, "#C2", table), c);
    EXPECT_EQ(datasets.name(c), "#C2");
    EXPECT_TRUE(datasets.is2D(c));

    // Every failure leaves the manager as it was: no name, no id used, the
    // old spelling and body.
    const std::string before = StoredBytes(datasets);
    // The table has the columns 0 to 2, so 3 is refused, here for Y and further down for X. Each
    // call breaks one rule only, which makes the expected message definite.
    EXPECT_EQ(ErrorOf([&] { datasets.put1D(-1, "#new", table, 0, 3); }), "invalid dataset column");
    EXPECT_EQ(ErrorOf([&] { datasets.put1D(-1, "#D", table, 0, 1); }), "dataset name already exists");
    EXPECT_EQ(ErrorOf([&] { datasets.put1D(a, "#a2", table, 3, 1); }), "invalid dataset column");
    EXPECT_EQ(ErrorOf([&] { datasets.put1D(a, "#b", table, 0, 1); }), "dataset name already exists");
    // Ids up to 3 have been given out, and b + 10 is 11, which belongs to no dataset.
    EXPECT_EQ(ErrorOf([&] { datasets.put2D(b + 10, "#x", table); }), "invalid dataset id");
    EXPECT_EQ(StoredBytes(datasets), before);
    EXPECT_EQ(datasets.find("#new"), -1);
    EXPECT_EQ(datasets.name(a), "#a");
    // The refused puts with -1 used up no number; otherwise this id would be higher than 4.
    EXPECT_EQ(datasets.add("#e"), 4);
}

TEST_F(DatasetManagerTest, ASnapshotPutsBackSpellingAndBody) {
    const DatasetManager::Lookup saved = datasets.snapshot(a);
    // The raw pointer stays valid because the snapshot shares ownership of the body after the
    // manager has replaced it. It is compared later to show that the same object comes back and
    // not a copy.
    const RCObj* body = saved.body.get();
    datasets.put2D(a, "#A", Table(2, 2, {1, 2, 3, 4}));
    // The spelling is passed separately from the snapshot, so the caller has to remember the old
    // one.
    datasets.restore(saved, "#a");
    EXPECT_EQ(datasets.name(a), "#a");
    EXPECT_EQ(datasets.get1D(a).get(), body);
    EXPECT_EQ(datasets.lookup("#A").id, a);
    EXPECT_EQ(datasets.lookup("#A").body.get(), body);
    // Unlike the calls that take an id, a lookup by name does not throw: an unknown name gives id
    // -1, and a name without a body gives a null body.
    EXPECT_EQ(datasets.lookup("#none").id, -1);
    EXPECT_EQ(datasets.lookup("#c").body.get(), nullptr);
}

TEST(DatasetManagerRecord, ReadsTheFixturesRecords) {
    DatasetManager loaded;
    // The file order #v, #n, #t differs from the name order #n, #t, #v, so the ids checked below
    // show that loading numbers by place in the file.
    Load(loaded, FixtureBytes({Dataset::Vector("#v", {{0, 1}, {2, 3}, {4, 5}}), Dataset::NameOnly("#n"),
                               Dataset::Table("#t", 2, 3, {0, 1, 2, 3, 4, 5})}));
    RCPtr<XYDataset> v = loaded.get1D(0);
    ASSERT_EQ(v->count(), 3);
    EXPECT_EQ(v->x(1), 2);
    EXPECT_EQ(v->y(2), 5);
    EXPECT_EQ(loaded.name(1), "#n");
    EXPECT_FALSE(loaded.is2D(1));
    EXPECT_TRUE(loaded.is2D(2));
    EXPECT_EQ(loaded.get2D(2)->value(1, 0), 3);
}

TEST(DatasetManagerRecord, DamagedRecordsAreRefused) {
    struct Case {
        const char* what;
        fixture::Items items;  // the items of the datasets record
        const char* error;
    } cases[] = {
        {"two datasets of one name in other case",
         [](ItemWriter& w) {
             // The two entries differ only in the case of their names, so the rule that holds for
             // adding has to hold for loading too.
             for (int k = 0; k < 2; ++k) {
                 ItemWriter sub(w, k);
                 sub.PutString(0, k ? "#DATA" : "#data");
                 sub.Close();
             }
         },
         "dataset name already exists"},
        {"a matrix size larger than the stream",
         [](ItemWriter& w) {
             ItemWriter sub(w, 0);
             sub.PutString(0, "#big");
             // Only the item's header is written: two sizes of 100000000 and no numbers after
             // them. The load has to stop at the sizes, before it tries to make room for 10^16
             // values.
             sub.BeginItem(1, kItemMatrix);
             sub.WriteVarint(100000000);
             sub.WriteVarint(100000000);
             sub.Close();
         },
         "int too large"},
        {"a vector without a y column",
         [](ItemWriter& w) {
             ItemWriter sub(w, 0);
             sub.PutString(0, "#thin");
             const float x[] = {1, 2};
             // Two rows of one column are stored as a well-formed matrix; the refusal comes only
             // when the vector looks for its second column.
             sub.PutMatrix(1, 2, 1, x);
             sub.Close();
         },
         "invalid dataset column"},
        {"a name of the wrong type",
         [](ItemWriter& w) {
             ItemWriter sub(w, 0);
             // Item 0 of a dataset is its name and has to be a string.
             sub.PutInt(0, 7);
             sub.Close();
         },
         "type mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = RecordBytes([&](ItemWriter& top) {
            ItemWriter record(top, kRecord);
            c.items(record);
            record.Close();
        });
        // A fresh manager for each case, so that nothing an earlier damaged record left behind can
        // affect the next.
        DatasetManager loaded;
        EXPECT_EQ(ErrorOf([&] { Load(loaded, bytes); }), c.error);
    }
}

class DocumentDatasetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        vector = doc.datasets.add("#data");
        // The points 0,0 and 4,40 make a line that rises by 10 for each unit of time, which keeps
        // the results of the runs easy to work out.
        doc.datasets.set1D(vector, Table(2, 2, {0, 0, 4, 40}), 0, 1);
        grid = doc.datasets.add("#Grid");
        doc.datasets.set2D(grid, Table(3, 3, {0, 10, 20, 1, 1, 2, 2, 3, 4}));
        bare = doc.datasets.add("#bare");
    }

    // Compiles the equations and runs them, storing y; the values of y row
    // by row.
    std::vector<float> RunY(const std::string& equations) {
        // The flags are set after compiling, because the symbols belong to the model that Compile
        // makes, and before the run, which stores the marked symbols. TIME takes column 0 of the
        // output and y column 1.
        doc.equations->text = equations;
        EXPECT_TRUE(doc.Compile(true));
        ::model& m = *doc.model;
        m.symbols[m.find("y")].flags |= S_STORE;
        m.symbols[m.find("TIME")].flags |= S_STORE;
        matrix<float> out;
        ::model::run_info info;
        EXPECT_TRUE(m.run(out, info, false));
        std::vector<float> y;
        for (int r = 0; r < out.rows; ++r) y.push_back(out(r, 1));
        return y;
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    desktop_test::RecordingServices services;
    CQuorvelDoc doc;
    int vector = -1, grid = -1, bare = -1;
};

TEST_F(DocumentDatasetsTest, TheEngineGetsTheBodyOfTheRightShape) {
    // The name is found without regard to case, and the engine gets the very body the manager
    // holds, not a copy.
    RCPtr<XYDataset> v = doc.get_vector("#DATA");
    EXPECT_EQ(v.get(), doc.datasets.get1D(vector).get());
    RCPtr<XYZDataset> g = doc.get_matrix("#grid");
    EXPECT_EQ(g->value(2, 2), 4);
}

TEST_F(DocumentDatasetsTest, RefusalsNameTheDatasetAsAsked) {
    // The flag picks the getter to call. The message quotes the name as asked, so "#grid" appears
    // although the dataset is stored as #Grid. A name without a body is not 2D, so asking for it
    // as a matrix gives the message about a vector.
    struct Case {
        bool vector;
        const char* name;
        const char* error;
    } cases[] = {
        {true, "#nothing", "DatasetError: Dataset \"#nothing\" not found"},
        {false, "#nothing", "DatasetError: Dataset \"#nothing\" not found"},
        {true, "#grid", "DatasetError: Dataset \"#grid\" is a matrix and requires two arguments"},
        {false, "#Data", "DatasetError: Dataset \"#Data\" is a vector and requires one argument"},
        {false, "#bare", "DatasetError: Dataset \"#bare\" is a vector and requires one argument"},
        // A name without a body is not a DatasetError.
        {true, "#bare", "dataset is not 1D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.vector)
            EXPECT_EQ(ErrorOf([&] { doc.get_vector(c.name); }), c.error);
        else
            EXPECT_EQ(ErrorOf([&] { doc.get_matrix(c.name); }), c.error);
    }
}

TEST_F(DocumentDatasetsTest, AModelReadsTheDatasetsWhileItRuns) {
    // The point 1.5, 15 lies midway between the rows 1 and 2 and the columns 10 and 20, so the
    // grid gives the mean of 1, 2, 3 and 4, which is 2.5. The vector adds 10 * TIME, so y runs
    // from 2.5 at time 0 to 42.5 at time 4.
    const char* const equations = "STARTTIME = 0\nSTOPTIME = 4\nDT = 1\ny = #data(TIME) + #grid(1.5, 15)\n";
    EXPECT_EQ(RunY(equations), (std::vector<float>{2.5f, 12.5f, 22.5f, 32.5f, 42.5f}));

    // The next run sees the body that replaced the old one.
    doc.datasets.set1D(vector, Table(2, 2, {0, 1, 4, 1}), 0, 1);
    EXPECT_EQ(RunY(equations), (std::vector<float>(5, 3.5f)));

    // A dataset removed between runs fails the next run with the document's
    // error.
    doc.datasets.remove(vector);
    matrix<float> out;
    ::model::run_info info;
    EXPECT_EQ(ErrorOf([&] { doc.model->run(out, info, false); }), "DatasetError: Dataset \"#data\" not found");
}

// The engine asks for datasets on the worker thread while the main thread
// imports, renames and discards them.
using DocumentDatasetsThreads = DocumentDatasetsTest;

// The alias gives this test a suite name of its own over the same fixture, so a test filter can
// pick it separately.
TEST_F(DocumentDatasetsThreads, TheEngineReadsWhileTheMainThreadChangesTheDatasets) {
    platform_test::ScratchFolder folder;
    folder.write("new.txt", "0 1\n1 2\n2 3\n");
    // These three are shared between the threads without a lock, so they are atomic. rounds counts
    // finished passes and lets the main thread wait for the worker.
    std::atomic<bool> done{false};
    std::atomic<int> found{0};
    std::atomic<int> rounds{0};
    std::thread worker([&] {
        for (; !done.load(); rounds.fetch_add(1)) {
            // The list mixes both shapes, a second spelling of one name, and a name that exists
            // only after the first import.
            for (const char* name : {"#data", "#grid", "#new0", "#DATA"}) {
                try {
                    // The pointer shares ownership of the body, so its points can still be read if
                    // the main thread replaces or removes the dataset in the meantime. An
                    // exception has to be caught here, since one that left the thread function
                    // would end the program.
                    RCPtr<XYDataset> v = doc.get_vector(name);
                    if (v->count() > 0) found.fetch_add(1);
                } catch (const std::exception&) {
                    // Renamed, removed or of the other shape just now.
                }
                try {
                    RCPtr<XYZDataset> g = doc.get_matrix(name);
                    if (g->rows() > 0) found.fetch_add(1);
                } catch (const std::exception&) {
                }
            }
        }
    });
    // The worker reads before, during and after the changes.
    while (rounds.load() < 1) std::this_thread::yield();
    for (int i = 0; i < 200; ++i) {
        doc.datasets.put1D(vector, i % 2 ? "#DATA" : "#data", Table(2, 2, {0, float(i), 4, 40}), 0, 1);
        // The name #grid is gone after even rounds and back after odd ones, so the worker meets
        // both answers.
        doc.datasets.rename(grid, i % 2 ? "#grid" : "#Grid2");
        const std::string name = "new" + std::to_string(i);
        // Each round uses a new name, so no question about replacing comes up. Datasets of odd
        // rounds are removed again and those of even rounds stay, so #new0 remains to be found.
        const int id = ImportDatasetFile(doc, folder.file("new.txt"), name);
        EXPECT_GE(id, 0);
        if (i % 2) doc.datasets.remove(id);
    }
    // A pass may be under way when the count is read. The first one to finish may have begun
    // before the last change, so waiting for two makes sure that one ran wholly after it.
    for (const int seen = rounds.load(); rounds.load() < seen + 2;) std::this_thread::yield();
    // The flag has to be set before the join, or the worker would go on looping and the join would
    // not return.
    done = true;
    worker.join();
    // How many reads succeed depends on timing, so the test asks only that some did.
    EXPECT_GT(found.load(), 0);
}

}  // namespace

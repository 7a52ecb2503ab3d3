// Variable identifiers: the equality table, the texts, the look-up of
// variables by name, and the identifier, X-variable and Y-entry records.
#include "desktop/document/file/var_ids.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>

#include "desktop/document/datasets/dataset_manager.h"
#include "desktop/document/file/item_stream.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

// Checks how identifiers for symbols, parameters, datasets and the element index compare, what
// text they give, and what is left of them after storage. The fixture compiles one small model and
// adds one dataset, and the tests take their symbols from that model. The storage tests write a
// nested record into a memory stream and read it back by name, so the outcome depends on what the
// document holds at reading time. For that reason some tests recompile or remove the dataset
// between steps, while others write or read the raw items to pin the record layout.
class Run : public RCObj {};

namespace {

const int kRecord = 3;  // where the tests nest their records

class VarIDTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.equations->text =
            "x' = -x\nINIT x = 1\ny = 2 * x\nk = 5\na[1..2] = i * k\nm[1..3, 1..4] = i + j\nh = 1\n";
        ASSERT_TRUE(doc.Compile(true));
        data = doc.datasets.add("#data");
    }

    // The result of find is used as an index without a check, so name must exist in the compiled
    // model. The pointer leads into the symbols of the model the document holds at the time of the
    // call.
    symbol* Sym(const std::string& name) { return &doc.model->symbols[doc.model->find(name)]; }

    // Writes fill into a fresh stream; after between, read reads it back.
    template <class Fill, class Read>
    void RoundTrip(Fill fill, Read read, const std::function<void()>& between = [] {}) {
        // The order is fill, close, between, read. The writer is closed before the text is taken,
        // so the reader sees finished output, and whatever between does to the document affects
        // reading only.
        std::ostringstream out;
        ItemWriter top(out);
        fill(top);
        top.Close();
        between();
        std::istringstream in(out.str());
        const ItemReader reader(in);
        read(reader);
    }

    std::unique_ptr<VarID> ThroughXRecord(const XVarID& var) {
        std::unique_ptr<VarID> back;
        RoundTrip([&](ItemWriter& top) { WriteXVarRecord(top, kRecord, var); },
                  [&](const ItemReader& top) { back = ReadXVarRecord(top, kRecord, doc); });
        return back;
    }

    // Members are destroyed in reverse order, so doc goes first, while the profile, message boxes,
    // application and services it was built under still exist.
    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    desktop_test::RecordingServices services;
    CQuorvelDoc doc;
    int data = -1;
};

TEST_F(VarIDTest, EqualityFollowsKindAndTarget) {
    DatasetManager other;
    other.add("#first");
    other.add("#second");
    // A plain symbol equals the same symbol with an output kind, but two different kinds differ.
    // Equality is therefore not transitive: xPlain equals both x2 and x3, yet x2 does not equal
    // x3.
    const SymID xPlain(Sym("x")), x2(Sym("x"), 2), x3(Sym("x"), 3), y3(Sym("y"), 3);
    const PrmID kParam(Sym("k")), xParam(Sym("x"));
    const IdxID index;
    // Datasets compare by id alone: d0 is #data and other0 is #first in another manager, and they
    // still count as equal.
    const DatID d0(&doc.datasets, 0), other0(&other, 0), other1(&other, 1);
    // The temporaries in the table, such as IdxID(), are bound to reference members by brace
    // initialization, which keeps them alive as long as the array.
    struct Case {
        const VarID& a;
        const VarID& b;
        bool equal;
    } cases[] = {
        {xPlain, x3, true},  {x3, xPlain, true},  {xPlain, x2, true}, {x2, x3, false},
        {x3, y3, false},     {xPlain, xParam, false}, {xParam, PrmID(Sym("x")), true},
        {kParam, xParam, false}, {index, IdxID(), true}, {index, xPlain, false},
        {d0, other0, true},  {d0, other1, false}, {d0, index, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.text() + " against " + c.b.text());
        EXPECT_EQ(c.a.equals(c.b), c.equal);
    }
}

TEST_F(VarIDTest, TextsNameTheQuantity) {
    EXPECT_EQ(SymID(Sym("y"), 7).text(), "y(ampl)");
    EXPECT_EQ(SymID(Sym("y")).text(), "y");
    EXPECT_EQ(SymID(Sym("a")).Text(0), "a[1]");
    // Elements count from 0 with the last index running fastest, while the text counts from 1. In
    // the 3 by 4 array m, element 5 is 1 * 4 + 1, hence row 2, column 2.
    EXPECT_EQ(SymID(Sym("m")).Text(5), "m[2,2]");
    EXPECT_EQ(SymID(Sym("m")).Text(11), "m[3,4]");
    // Without an element the brackets of an array stay empty, and the output kind stands before
    // them.
    EXPECT_EQ(SymID(Sym("a"), 2).text(), "a(min)[]");
    EXPECT_EQ(SymID(Sym("a"), 0).Text(1), "a(init)[2]");
    EXPECT_EQ(IdxID().text(), "[i]");
    EXPECT_EQ(PrmID(Sym("x")).text(), "INIT x");
    EXPECT_EQ(PrmID(Sym("k")).text(), "k");
    EXPECT_EQ(DatID(&doc.datasets, data).text(), "#data");
    doc.datasets.remove(data);
    // The inner handler checks the message and throws again, because EXPECT_THROW checks only the
    // type.
    EXPECT_THROW(
        {
            try {
                DatID(&doc.datasets, data).text();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "invalid dataset id");
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(VarIDTest, HoldersOwnCopies) {
    YVarID entry(std::make_unique<SymID>(Sym("y"), 4), true, true);
    YVarID copy = entry;
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_NE(copy.get(), entry.get());
    EXPECT_TRUE(copy.get()->equals(*entry.get()));
    EXPECT_TRUE(copy.shown);
    EXPECT_TRUE(copy.rightAxis);
    EXPECT_EQ(copy.text(), "y(mean)");
    XVarID none;
    // Assigning an empty entry drops the identifier the copy held; a holder without one gives an
    // empty text instead of failing.
    copy = YVarID();
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(none.text(), "");
}

TEST_F(VarIDTest, OnlyDisplayedVariablesAreFoundByName) {
    // The name is matched without regard to case. The last argument decides whether arrays may be
    // found, as the two look-ups of a show.
    EXPECT_EQ(FindSymbolByName(doc, "Y", false), Sym("y"));
    EXPECT_EQ(FindSymbolByName(doc, "x", false), Sym("x"));
    EXPECT_EQ(FindSymbolByName(doc, "a", true), Sym("a"));
    EXPECT_EQ(FindSymbolByName(doc, "a", false), nullptr);
    EXPECT_EQ(FindSymbolByName(doc, "k", true), nullptr);  // a parameter, not a variable
    EXPECT_EQ(FindSymbolByName(doc, "nothing", true), nullptr);

    // A DISPLAY statement narrows the choice: x is still a variable of the model but is no longer
    // found.
    doc.equations->text = "DISPLAY y\nx' = -x\nINIT x = 1\ny = 2 * x\n";
    ASSERT_TRUE(doc.Compile(true));
    EXPECT_NE(FindSymbolByName(doc, "y", false), nullptr);
    EXPECT_EQ(FindSymbolByName(doc, "x", false), nullptr);

    CQuorvelDoc uncompiled;
    EXPECT_EQ(FindSymbolByName(uncompiled, "y", false), nullptr);
}

TEST_F(VarIDTest, RecordsBringBackWhatStillResolves) {
    struct Case {
        const char* what;
        VarID* var;  // owned by the holder below
        bool comesBack;
    } cases[] = {
        {"a plain variable", new SymID(Sym("y")), true},
        {"an output kind", new SymID(Sym("y"), 5), true},
        {"an array variable", new SymID(Sym("m"), 1), true},
        {"a dataset", new DatID(&doc.datasets, data), true},
        {"the element index", new IdxID, true},
        {"a parameter", new PrmID(Sym("k")), false},
        {"no identifier", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const XVarID var{std::unique_ptr<VarID>(c.var)};
        std::unique_ptr<VarID> back = ThroughXRecord(var);
        ASSERT_EQ(back != nullptr, c.comesBack);
        if (back) {
            // equals alone would not notice a lost output kind, since plain y equals y with kind
            // 5. Comparing the texts as well catches that.
            EXPECT_TRUE(back->equals(*var.get()));
            EXPECT_EQ(back->text(), var.text());
        }
    }
    // Symbols and datasets that are gone read as nothing; a dataset that was
    // removed before writing is written as nothing.
    const XVarID dataset{std::make_unique<DatID>(&doc.datasets, data)};
    doc.datasets.remove(data);
    EXPECT_EQ(ThroughXRecord(dataset), nullptr);
    // A variable stored before a recompile that drops it.
    RoundTrip([&](ItemWriter& top) { WriteXVarRecord(top, kRecord, XVarID(std::make_unique<SymID>(Sym("h")))); },
              [&](const ItemReader& top) { EXPECT_EQ(ReadXVarRecord(top, kRecord, doc), nullptr); },
              [&] {
                  // Runs after the record is written and before it is read. The new model has no
                  // h, so the stored name finds nothing.
                  doc.equations->text = "x' = -x\nINIT x = 1\n";
                  ASSERT_TRUE(doc.Compile(true));
              });
    // An absent record is no identifier either.
    RoundTrip([](ItemWriter&) {}, [&](const ItemReader& top) { EXPECT_EQ(ReadXVarRecord(top, kRecord, doc), nullptr); });
}

TEST_F(VarIDTest, DamagedIdentifierRecordsReadAsNothing) {
    // Item 0 holds the name and item 1 the output kind. Kind 7 is still valid, so 8 is the first
    // one past the end; plain is -1, so -2 lies just below it.
    struct Case {
        const char* what;
        std::function<void(ItemWriter&)> items;
    } cases[] = {
        {"an output kind past the last", [](ItemWriter& w) { w.PutString(0, "y"), w.PutInt(1, 8); }},
        {"a kind below plain", [](ItemWriter& w) { w.PutString(0, "y"), w.PutInt(1, -2); }},
        {"no name and a positive index", [](ItemWriter& w) { w.PutInt(1, 3); }},
        {"an unknown dataset", [](ItemWriter& w) { w.PutString(0, "#none"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoundTrip(
            [&](ItemWriter& top) {
                // The nested record has to be closed before RoundTrip closes the stream around it.
                ItemWriter record(top, kRecord);
                c.items(record);
                record.Close();
            },
            [&](const ItemReader& top) { EXPECT_EQ(ReadXVarRecord(top, kRecord, doc), nullptr); });
    }
}

TEST_F(VarIDTest, YEntriesKeepTheirFlags) {
    const YVarID shownRight(std::make_unique<SymID>(Sym("x")), true, true);
    const YVarID hidden(std::make_unique<DatID>(&doc.datasets, data), false, false);
    RoundTrip(
        [&](ItemWriter& top) {
            ItemWriter list(top, kRecord);
            WriteYVarRecord(list, 0, shownRight);
            WriteYVarRecord(list, 1, hidden);
            ItemWriter bare(list, 2);  // an entry with a name and no flags
            bare.PutString(0, "y");
            bare.Close();
            list.Close();
        },
        [&](const ItemReader& top) {
            const ItemReader list(top, kRecord);
            YVarID entries[3];
            // Both flags start out true, so the checks below prove that reading clears them when
            // the record has none, rather than leaving them alone.
            entries[2].shown = entries[2].rightAxis = true;
            for (int i = 0; i < 3; ++i) ReadYVarRecord(entries[i], list, i, doc);
            EXPECT_EQ(entries[0].text(), "x");
            EXPECT_TRUE(entries[0].shown);
            EXPECT_TRUE(entries[0].rightAxis);
            EXPECT_EQ(entries[1].text(), "#data");
            EXPECT_FALSE(entries[1].shown);
            EXPECT_FALSE(entries[1].rightAxis);
            EXPECT_EQ(entries[2].text(), "y");
            EXPECT_FALSE(entries[2].shown);
            EXPECT_FALSE(entries[2].rightAxis);
        });
}

TEST_F(VarIDTest, RecordItemsAreTheIdentifiersOwn) {
    RoundTrip(
        [&](ItemWriter& top) {
            WriteXVarRecord(top, 0, XVarID(std::make_unique<SymID>(Sym("y"), 3)));
            WriteXVarRecord(top, 1, XVarID(std::make_unique<SymID>(Sym("y"))));
            WriteXVarRecord(top, 2, XVarID(std::make_unique<IdxID>()));
            WriteXVarRecord(top, 3, XVarID(std::make_unique<PrmID>(Sym("k"))));
            WriteXVarRecord(top, 4, XVarID(std::make_unique<DatID>(&doc.datasets, data)));
        },
        [&](const ItemReader& top) {
            const ItemReader kind(top, 0), plain(top, 1), index(top, 2), param(top, 3), dataset(top, 4);
            EXPECT_EQ(kind.GetString(0), "y");
            // The default of 99 differs from the expected 3, so a missing item cannot pass for a
            // stored one.
            EXPECT_EQ(kind.GetInt(1, 99), 3);
            // A plain symbol stores its name only; the kind item is left out.
            EXPECT_EQ(plain.Count(), 1);
            EXPECT_EQ(index.Count(), 1);
            // The element index stores no name, only -1 in item 1. The default is 0, so the -1
            // must come from the record.
            EXPECT_EQ(index.GetInt(1, 0), -1);
            // A parameter writes an empty record, which is why it does not come back in the round
            // trip above.
            EXPECT_EQ(param.Count(), 0);
            EXPECT_EQ(dataset.Count(), 1);
            EXPECT_EQ(dataset.GetString(0), "#data");
        });
}

}  // namespace

// Dataset import: the table reader on text and CSV files, the names files
// propose, the Import Dataset dialog's checks and answers, the import under
// a given name, and File > Import Dataset showing a vector in a graph.
#include "desktop/document/datasets/dataset_import.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "desktop/document/quorvel_doc.h"
#include "platform/ui/message_box.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/scripted_dialogs.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

// The document floor knows runs only by reference.
class Run : public RCObj {};

namespace {

using Calls = std::vector<std::string>;

// The numbers come out in storage order, which the cases list row by row: a 2 x 2 table of 1,2
// over 3,4 gives {1, 2, 3, 4}.
std::vector<float> Values(const matrix<float>& table) {
    return std::vector<float>(table.data, table.data + table.rows * table.cols);
}

// The names of the manager in name order, each with its point count (or
// its rows and columns).
std::string Contents(const DatasetManager& datasets) {
    // One dataset reads as name=id:size, so "#a=1:2 #other=0:3" says that #a has id 1 and two
    // points. An empty manager gives "". Having the id in the text lets a single comparison notice
    // a changed id, spelling, size or order. Each dataset listed needs a body, because get1D
    // throws on a name without one.
    std::string text;
    DatasetManager::NameIterator names(datasets);
    // The iterator gives ids, not positions, and ends with -1; 0 is a valid id, so the test has to
    // be >= 0.
    for (int id = names.next(); id >= 0; id = names.next()) {
        text += (text.empty() ? "" : " ") + datasets.name(id) + "=" + std::to_string(id) + ":";
        if (datasets.is2D(id))
            text += std::to_string(datasets.get2D(id)->rows()) + "x" + std::to_string(datasets.get2D(id)->cols());
        else
            text += std::to_string(datasets.get1D(id)->count());
    }
    return text;
}

// Each test scripts the answers first and then calls the import, since the boxes and dialogs run
// inside that call. Members are destroyed in reverse order, so doc goes first, while the services,
// scripts and profile declared before it still exist.
class DatasetImport : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        folder.write(name, text);
        return folder.file(name);
    }
    // The error box of the reader for the file.
    void ExpectReadError(const std::string& path, const std::string& reason) {
        // Call this before the read. The path has to be spelt exactly as it is handed to the
        // reader, because it is quoted in the message.
        boxes.Expect("Error importing \"" + path + "\": " + reason, ui::Button::Ok);
    }
    // Imports the file through the dialog, whose script runs on it.
    int ImportThroughDialog(const std::string& path, std::function<void(ImportDataset&)> script,
                            bool allowMatrix = true) {
        // Both answers are queued before the call: the file dialog is asked first, and the import
        // dialog opens only once the chosen file has been read. The result is the id of the stored
        // dataset, or -1 when nothing was imported.
        dialogs.ExpectFile(false, path);
        // The cast relies on the dialog with this resource id being an ImportDataset. The script
        // is copied into the handler, so the handler holds no reference to the parameter.
        dialogs.Expect(IDD_IMPORT_DATASET, [script](ui::Dialog& d) { script(static_cast<ImportDataset&>(d)); });
        return ImportDatasetDialog(doc, allowMatrix);
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    test_support::ScriptedDialogs dialogs;
    desktop_test::TestApp app;
    desktop_test::RecordingServices services;
    platform_test::ScratchFolder folder;
    CQuorvelDoc doc;
};

// --- the reader

TEST_F(DatasetImport, TheReaderTakesTheNumbersThatStartEachLine) {
    // Infinity compares equal to itself, so the overflow case can use the same exact comparison as
    // the others.
    const float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* text;
        char decimalPoint, separator;
        int rows, cols;
        std::vector<float> values;
    };
    // A row is the run of numbers at the start of a line, and a line that starts with none is
    // dropped. "1 2 x 3" therefore gives 1 and 2, while a heading, a blank line or "{ not a
    // comment } 9" gives no row. Blanks and tabs separate numbers as well as the regional
    // separator does, and a sign may stand apart from its digits.
    const Case cases[] = {
        {"1,2\n3,4\n", '.', ',', 2, 2, {1, 2, 3, 4}},
        {"1;2\r\n3;4", ',', ';', 2, 2, {1, 2, 3, 4}},
        {"1,5;2\n3;4,25\n", ',', ';', 2, 2, {1.5f, 2, 3, 4.25f}},
        {"-1 +2\n3 4\n", '.', ',', 2, 2, {-1, 2, 3, 4}},
        {"- 1 2\n3 -  4\n", '.', ',', 2, 2, {-1, 2, 3, -4}},
        {"time,value\n0,1\n1,2\n", '.', ',', 2, 2, {0, 1, 1, 2}},
        {"1 2 x 3\n4 5 and more\n", '.', ',', 2, 2, {1, 2, 4, 5}},
        {"1\t2\n\n\n3\t4\n", '.', ',', 2, 2, {1, 2, 3, 4}},
        {"{ not a comment } 9\n1 2e1\n3 4\n", '.', ',', 2, 2, {1, 20, 3, 4}},
        {"0 1 2\n1 3 4\n2 5 6\n", '.', ',', 3, 3, {0, 1, 2, 1, 3, 4, 2, 5, 6}},
        // A spreadsheet's UTF-8 byte-order mark is no part of the first row.
        {"\xEF\xBB\xBF" "0,10\n1,11\n2,12\n", '.', ',', 3, 2, {0, 10, 1, 11, 2, 12}},
        {"\xEF\xBB\xBF" "0,10\n1,11\n", '.', ',', 2, 2, {0, 10, 1, 11}},
        {"\xEF\xBB\xBF" "t,v\n0,10\n1,11\n", '.', ',', 2, 2, {0, 10, 1, 11}},
        // Numbers are kept in single precision as read: beyond it they are infinite.
        {"0 1e39\n1 -1e39\n", '.', ',', 2, 2, {0, kInf, 1, -kInf}},
        // Only a mark at the very start is one.
        {"0,10\n\xEF\xBB\xBF" "1,11\n2,12\n", '.', ',', 2, 2, {0, 10, 2, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The locale has to be set before the read, because it decides what a comma means: "1,5;2"
        // is 1.5 and 2 with a decimal comma and the separator ";".
        app.locale = {c.decimalPoint, c.separator};
        matrix<float> table;
        // An ASSERT, because the sizes and values checked next mean nothing after a refused read.
        ASSERT_TRUE(ReadMatrixFile(Write("t.csv", c.text), table));
        EXPECT_EQ(table.rows, c.rows);
        EXPECT_EQ(table.cols, c.cols);
        EXPECT_EQ(Values(table), c.values);
    }
}

TEST_F(DatasetImport, TheReaderRefusesTablesItCannotUseWithTheReason) {
    // One message covers too few rows, too few columns and no numbers whatever, so an empty file
    // is refused with the same words as a single row.
    const char kSmall[] = "file must contain at least two rows and two columns of data";
    struct Case {
        const char* text;
        char decimalPoint, separator;
        const char* reason;
    };
    // Despite its wording, "array is not square" is about rows of unequal length, such as three
    // numbers and then two; a table of 3 rows and 2 columns is accepted. "1;2" under the separator
    // "," stops at the semicolon, which leaves one column and so the size message.
    const Case cases[] = {
        {"1 2\n", '.', ',', kSmall},
        {"1\n2\n3\n", '.', ',', kSmall},
        {"", '.', ',', kSmall},
        {"no numbers\nat all\n", '.', ',', kSmall},
        // With the regional separator ";" the decimal point is ",": 1,2 is one number.
        {"1,2\n3,4\n", ',', ';', kSmall},
        {"1;2\n3;4\n", '.', ',', kSmall},
        {"1 2 3\n4 5\n", '.', ',', "array is not square"},
        {"1 2\n3 4 5\n", '.', ',', "array is not square"},
        {"\x01\xff\x80 1\n\x00\x02 2 3\n", '.', ',', kSmall},
        {"\xEF\xBB\xBF", '.', ',', kSmall},
        {"\xEF\xBB", '.', ',', kSmall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        app.locale = {c.decimalPoint, c.separator};
        const std::string path = Write("bad.txt", c.text);
        ExpectReadError(path, c.reason);
        matrix<float> table;
        EXPECT_FALSE(ReadMatrixFile(path, table));
    }
    // This name is not written to the folder, so opening it fails before any parsing.
    const std::string missing = folder.file("missing.txt");
    ExpectReadError(missing, "can't open file");
    matrix<float> table;
    EXPECT_FALSE(ReadMatrixFile(missing, table));
}

TEST_F(DatasetImport, AReadErrorIsReportedWithTheStreamsReason) {
    // A folder opens but cannot be read.
    std::vector<std::string> shown;
    // The reason after the prefix comes from the stream and is not fixed here, so this handler
    // collects the texts instead of expecting a whole one. The call returns the handler it
    // replaces, which is kept to be put back.
    const ui::MessageBoxHandler scripted = ui::SetMessageBoxHandler([&](const ui::MessageBoxRequest& box) {
        shown.push_back(box.text);
        return ui::Button::Ok;
    });
    matrix<float> table;
    EXPECT_FALSE(ReadMatrixFile(folder.path(), table));
    // Put back before the first ASSERT: a failing ASSERT leaves the function at once, and the
    // lambda would stay installed with a reference to the dead local vector.
    ui::SetMessageBoxHandler(scripted);
    ASSERT_EQ(shown.size(), 1u);
    const std::string prefix = "Error importing \"" + folder.path() + "\": ";
    // Only the fixed start is compared; the size check after it makes sure that some reason
    // follows.
    EXPECT_EQ(shown[0].compare(0, prefix.size(), prefix), 0) << shown[0];
    EXPECT_GT(shown[0].size(), prefix.size());
}

TEST_F(DatasetImport, AFileProposesItsTitleWithOnlyLettersDigitsAndUnderscores) {
    // The folder and the last extension go first, then every other character that is not allowed.
    // "run_2.data.txt" becomes "run_2.data" and then "run_2data", and the dot in the folder "/a.b"
    // plays no part. A title made only of such characters gives an empty name, which the caller
    // has to cope with.
    EXPECT_EQ(ProposedDatasetName("/tmp/x/my data-1.csv"), "mydata1");
    EXPECT_EQ(ProposedDatasetName("/a.b/run_2.data.txt"), "run_2data");
    EXPECT_EQ(ProposedDatasetName("plain"), "plain");
    EXPECT_EQ(ProposedDatasetName("/tmp/--.txt"), "");
}

// --- the dialog

TEST_F(DatasetImport, TheDialogShowsTheTableAndStoresAVectorOfTheChosenColumns) {
    const std::string path = Write("my data-1.csv", "0,10,100\n1,11,101\n2,12,102\n");
    // Before any input the dialog offers a vector of columns 1 and 2, named after the file without
    // the "#" that the stored name gets.
    const int id = ImportThroughDialog(path, [](ImportDataset& d) {
        EXPECT_EQ(d.GetDlgItem(IDC_IMPORT_SIZE)->GetWindowText(), "3 rows, 3 columns");
        EXPECT_EQ(d.nameEdit.GetWindowText(), "mydata1");
        EXPECT_EQ(d.vectorButton.GetCheck(), ui::kBstChecked);
        EXPECT_TRUE(d.matrixButton.IsWindowEnabled());
        EXPECT_EQ(d.xColumn.GetWindowText(), "1");
        EXPECT_EQ(d.yColumn.GetWindowText(), "2");
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        // The boxes count columns from 1, so 3 picks the values 100, 101 and 102, and the last
        // point checked later is 2 with 102.
        d.yColumn.SetWindowText("3");
        d.PressButton(IDOK);
    });
    // The first id of an empty manager is 0. The ASSERT stops the test before an id of -1 could
    // reach get1D.
    ASSERT_EQ(id, 0);
    EXPECT_EQ(Contents(doc.datasets), "#mydata1=0:3");
    const RCPtr<DatasetManager::DS1> v = doc.datasets.get1D(id);
    EXPECT_EQ(v->x(2), 2);
    EXPECT_EQ(v->y(2), 102);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DatasetImport, TheDialogRefusesBadColumnsOnTheirBoxAndLeavesTheDatasetsAlone) {
    struct Case {
        const char* text;
        const char* x;
        const char* y;
        const char* message;
        uint32_t box;  // 0: accepted
    };
    // The order check follows the chosen X column: in "5 0, 5 2, 5 1" with X column 2 it sees 0,
    // 2, 1 and refuses, although column 1 would pass. Equal neighbours are accepted, as 0, 1, 1, 2
    // in the last case shows. 4294967297 is 2^32 + 1, which would become column 1 if cut to 32
    // bits. When both columns are the same, the Y box is the one blamed.
    const Case cases[] = {
        {"0 1 2\n1 1 2\n", "0", "2", "X column must be between 1 and 3", IDC_X_COLUMN},
        {"0 1 2\n1 1 2\n", "4", "2", "X column must be between 1 and 3", IDC_X_COLUMN},
        {"0 1 2\n1 1 2\n", "", "2", "X column must be between 1 and 3", IDC_X_COLUMN},
        {"0 1 2\n1 1 2\n", "1", "0", "Y column must be between 1 and 3", IDC_Y_COLUMN},
        {"0 1 2\n1 1 2\n", "1", "9", "Y column must be between 1 and 3", IDC_Y_COLUMN},
        // Beyond the range of an int: out of range, not wrapped round to a column.
        {"0 1 2\n1 1 2\n", "4294967297", "2", "X column must be between 1 and 3", IDC_X_COLUMN},
        {"0 1 2\n1 1 2\n", "1", "4294967298", "Y column must be between 1 and 3", IDC_Y_COLUMN},
        {"0 1 2\n1 1 2\n", "99999999999999999999999", "2", "X column must be between 1 and 3", IDC_X_COLUMN},
        {"0 1 2\n1 1 2\n", "2", "2", "X and Y columns must be different", IDC_Y_COLUMN},
        {"0 5\n2 5\n1 5\n", "1", "2", "X column data are not monotonically increasing", IDC_X_COLUMN},
        {"5 0\n5 2\n5 1\n", "2", "1", "X column data are not monotonically increasing", IDC_X_COLUMN},
        {"0 5\n1 5\n1 6\n2 7\n", "1", "2", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " x " + c.x + " y " + c.y);
        // The message appears while the script presses OK, so it has to be expected before the
        // dialog is run.
        if (c.message) boxes.Expect(c.message, ui::Button::Ok);
        const int id = ImportThroughDialog(Write("t.txt", c.text), [&](ImportDataset& d) {
            d.xColumn.SetWindowText(c.x);
            d.yColumn.SetWindowText(c.y);
            d.PressButton(IDOK);
            if (!c.message) return;
            // Refused: the box has the focus and its whole text selected.
            EXPECT_FALSE(d.HasEnded());
            // The box to correct depends on the case, so it is looked up by the id that the case
            // gives.
            ui::Window* box = d.GetDlgItem(c.box);
            EXPECT_EQ(ui::Window::GetFocus(), box);
            int start = -1, end = -1;
            static_cast<ui::EditCtrl*>(box)->GetSel(start, end);
            EXPECT_EQ(start, 0);
            EXPECT_EQ(end, int(box->GetWindowText().size()));
            // A refusal leaves the dialog open; cancelling ends it, and that is where the -1
            // checked below comes from.
            d.PressButton(IDCANCEL);
        });
        // Only the last case is accepted and the refusals before it use up no id, so the stored
        // dataset gets id 0.
        EXPECT_EQ(id, c.message ? -1 : 0);
        EXPECT_EQ(Contents(doc.datasets), c.message ? "" : "#t=0:4");
        if (!c.message) doc.datasets.remove(0);
    }
}

TEST_F(DatasetImport, AMatrixNeedsIncreasingAxesInItsFirstColumnAndRow) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The first column holds the X axis and the first row the Y axis. In the first case the 99 in
    // the corner is ignored and the axes are 0, 1 and 1, 2, 3. Repeated values pass on both axes,
    // as the second case shows; only a fall, such as 1 then 0 or 3 then 2, is refused.
    const Case cases[] = {
        // The corner is not part of either axis.
        {"99 1 2 3\n0 5 6 7\n1 8 9 10\n", nullptr},
        {"0 1 1 3\n0 5 6 7\n0 8 9 10\n", nullptr},
        {"0 1 2 3\n1 5 6 7\n0 8 9 10\n", "X data in first column are not monotonically increasing"},
        {"0 1 3 2\n0 5 6 7\n1 8 9 10\n", "Y data in first row are not monotonically increasing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.message) boxes.Expect(c.message, ui::Button::Ok);
        const int id = ImportThroughDialog(Write("grid.txt", c.text), [&](ImportDataset& d) {
            d.matrixButton.Click();
            // A matrix takes the whole table, so there are no columns to choose and the boxes and
            // their labels are greyed.
            EXPECT_FALSE(d.xColumn.IsWindowEnabled());
            EXPECT_FALSE(d.GetDlgItem(IDC_Y_COLUMN_LABEL)->IsWindowEnabled());
            d.PressButton(IDOK);
            // An accepted dialog has already ended, so only a refused one is cancelled.
            if (!d.HasEnded()) d.PressButton(IDCANCEL);
        });
        if (c.message) {
            EXPECT_EQ(id, -1);
            EXPECT_EQ(Contents(doc.datasets), "");
        } else {
            // Ids are never reused.
            ASSERT_GE(id, 0);
            // The size counts the axes too: three lines of four numbers are reported as 3x4.
            EXPECT_EQ(Contents(doc.datasets), "#grid=" + std::to_string(id) + ":3x4");
            // Removing it frees the name #grid, so the next case is not asked about replacing it.
            doc.datasets.remove(id);
        }
    }
}

TEST_F(DatasetImport, TheBoxesTakeOnlyTheirCharactersAndOkNeedsAName) {
    // The beep counter runs on across tests, so only the difference from this starting value is
    // compared.
    const int beeps = ui::BeepCount();
    ImportThroughDialog(Write("t.txt", "1 2\n3 4\n"), [](ImportDataset& d) {
        d.nameEdit.SetWindowText("");
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        // Refused characters are skipped and typing goes on after them. Even "#" is refused, since
        // the mark is added when the dataset is stored.
        d.nameEdit.TypeText("a-b_1 #C");
        EXPECT_EQ(d.nameEdit.GetWindowText(), "ab_1C");
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        d.xColumn.SetWindowText("");
        // The minus sign is refused as well, so what remains of "1x-2" is 12 and a negative column
        // cannot be typed.
        d.xColumn.TypeText("1x-2");
        EXPECT_EQ(d.xColumn.GetWindowText(), "12");
        d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(ui::BeepCount() - beeps, 5);  // '-', ' ', '#', 'x', '-'
    EXPECT_EQ(Contents(doc.datasets), "");
}

TEST_F(DatasetImport, ReplacingADatasetAsksAndKeepsItsIdWithTheNewSpelling) {
    // Three rows of two, holding 0 to 5, make three points, which tells the old bodies apart from
    // the new one of two points. #other gets id 0 and #A id 1.
    matrix<float> old(3, 2);
    for (int i = 0; i < 6; ++i) old.data[i] = float(i);
    doc.datasets.put1D(-1, "#other", old, 0, 1);
    doc.datasets.put1D(-1, "#A", old, 0, 1);
    const std::string path = Write("a.txt", "0 1\n1 2\n");
    // No keeps the dialog open with nothing changed.
    boxes.Expect("Replace existing dataset \"#A\"?", ui::Button::No);
    // The name proposed for a.txt is "a", which matches #A without regard to case, and the
    // question quotes the existing spelling. It is asked once for each press of OK, hence the two
    // answers.
    boxes.Expect("Replace existing dataset \"#A\"?", ui::Button::Yes);
    const int id = ImportThroughDialog(path, [&](ImportDataset& d) {
        d.PressButton(IDOK);
        EXPECT_FALSE(d.HasEnded());
        EXPECT_EQ(Contents(doc.datasets), "#A=1:3 #other=0:3");
        d.PressButton(IDOK);
    });
    // The replacement keeps id 1 but takes the new spelling and the two points of the file.
    EXPECT_EQ(id, 1);
    EXPECT_EQ(Contents(doc.datasets), "#a=1:2 #other=0:3");
}

TEST_F(DatasetImport, TheCurveFitImportOffersOnlyAVector) {
    const int id = ImportThroughDialog(
        Write("fit.txt", "0 1\n1 2\n"),
        [](ImportDataset& d) {
            // With allowMatrix false the matrix choice is greyed and the vector stays checked, so
            // OK can only store a vector.
            EXPECT_FALSE(d.matrixButton.IsWindowEnabled());
            EXPECT_EQ(d.vectorButton.GetCheck(), ui::kBstChecked);
            d.PressButton(IDOK);
        },
        false);
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(doc.datasets.is2D(id));
}

TEST_F(DatasetImport, CancellingTheFileOrTheDialogOrARefusedFileImportsNothing) {
    // No import dialog is scripted here, because cancelling the file dialog ends the import before
    // one is opened.
    dialogs.ExpectFileCancel(false);
    EXPECT_EQ(ImportDatasetDialog(doc, true), -1);
    const ui::FileDialog& asked = dialogs.FileDialogs().back();
    EXPECT_EQ(asked.GetTitle(), "Import Dataset");
    ASSERT_EQ(asked.GetFilters().size(), 2u);
    EXPECT_EQ(asked.GetFilters()[0].name, "Text Files (*.txt; *.csv)");
    EXPECT_EQ(asked.GetFilters()[0].pattern, "*.txt;*.csv");
    EXPECT_EQ(asked.GetFilters()[1].pattern, "*.*");
    // The flags are tested bit by bit, so further flags may be set without failing the test.
    EXPECT_TRUE(asked.GetFlags() & ui::kOfnFileMustExist);
    EXPECT_TRUE(asked.GetFlags() & ui::kOfnHideReadOnly);

    EXPECT_EQ(ImportThroughDialog(Write("t.txt", "1 2\n3 4\n"), [](ImportDataset& d) { d.PressButton(IDCANCEL); }),
              -1);

    // The reader refuses the single row with its box, so again only the file dialog is scripted.
    const std::string bad = Write("bad.txt", "1 2\n");
    ExpectReadError(bad, "file must contain at least two rows and two columns of data");
    dialogs.ExpectFile(false, bad);
    EXPECT_EQ(ImportDatasetDialog(doc, true), -1);
    EXPECT_EQ(Contents(doc.datasets), "");
    EXPECT_FALSE(doc.IsModified());
}

// --- the import under a given name

TEST_F(DatasetImport, AFileImportsItsFirstTwoColumnsUnderTheName) {
    // The name is given without "#" and stored as #speed. Columns 1 and 2 are taken without a
    // dialog, so the last point has 7 and the third column's 9 is left out.
    const int id = ImportDatasetFile(doc, Write("d.csv", "0,5,7\n1,6,8\n1,7,9\n"), "speed");
    ASSERT_EQ(id, 0);
    EXPECT_EQ(Contents(doc.datasets), "#speed=0:3");
    EXPECT_EQ(doc.datasets.get1D(id)->y(2), 7);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DatasetImport, AFileImportRefusesWithAMessageAndChangesNothing) {
    // The existing dataset has the points 0,1 and 2,3, so a replacement by a file of three points
    // shows in the size.
    matrix<float> old(2, 2);
    for (int i = 0; i < 4; ++i) old.data[i] = float(i);
    doc.datasets.put1D(-1, "#Speed", old, 0, 1);
    // The X values 0, 2, 1 fall at the end. This is checked without a dialog, but with the same
    // message as the dialog gives.
    boxes.Expect("X column data are not monotonically increasing", ui::Button::Ok);
    EXPECT_EQ(ImportDatasetFile(doc, Write("d.txt", "0 1\n2 2\n1 3\n"), "new"), -1);
    boxes.Expect("Replace existing dataset \"#Speed\"?", ui::Button::No);
    EXPECT_EQ(ImportDatasetFile(doc, Write("e.txt", "0 1\n1 2\n2 3\n"), "speed"), -1);
    ExpectReadError(folder.file("none.txt"), "can't open file");
    EXPECT_EQ(ImportDatasetFile(doc, folder.file("none.txt"), "x"), -1);
    EXPECT_EQ(Contents(doc.datasets), "#Speed=0:2");
    // Storing directly in the manager does not mark the document as modified, so this proves that
    // none of the three refusals did either.
    EXPECT_FALSE(doc.IsModified());
    boxes.Expect("Replace existing dataset \"#Speed\"?", ui::Button::Yes);
    // The file written for the refused attempt is imported again; with Yes the dataset keeps id 0
    // and takes the new spelling.
    EXPECT_EQ(ImportDatasetFile(doc, folder.file("e.txt"), "speed"), 0);
    EXPECT_EQ(Contents(doc.datasets), "#speed=0:3");
}

TEST_F(DatasetImport, AFailureAfterStoringTakesTheImportBack) {
    // A graph window that cannot take the change.
    int window = 0;
    doc.graphWindows.push_back(reinterpret_cast<COutputFrame*>(&window));
    matrix<float> old(2, 2);
    for (int i = 0; i < 4; ++i) old.data[i] = float(i);
    doc.datasets.put1D(-1, "#Old", old, 0, 1);
    // The named service call fails with this text from here on, so both imports below meet it once
    // their body has been stored.
    services.failures["DatasetRemoved"] = "no room for the curve";
    boxes.Expect("no room for the curve", ui::Button::Ok);
    EXPECT_EQ(ImportDatasetFile(doc, Write("n.txt", "0 1\n1 2\n2 3\n"), "new"), -1);
    // The new dataset has been taken out again, and #Old was not touched.
    EXPECT_EQ(Contents(doc.datasets), "#Old=0:2");
    boxes.Expect("Replace existing dataset \"#Old\"?", ui::Button::Yes);
    boxes.Expect("no room for the curve", ui::Button::Ok);
    EXPECT_EQ(ImportDatasetFile(doc, folder.file("n.txt"), "old"), -1);
    EXPECT_EQ(Contents(doc.datasets), "#Old=0:2");
    // The size alone would not show which numbers came back: the second point of the old body has
    // 3, that of the refused file 2.
    EXPECT_EQ(doc.datasets.get1D(0)->y(1), 3);
    // The list points at a local variable that ends with this function, while the document is
    // destroyed later with the fixture, so the entry must be gone by then.
    doc.graphWindows.clear();
}

// --- File > Import Dataset

TEST_F(DatasetImport, TheFileCommandShowsAnImportedVectorButNotAMatrix) {
    // Showing a dataset needs a model. Only the equations are set here, and the command itself has
    // to compile them, as the check on doc.model confirms.
    doc.equations->text = "x' = -x\r\nINIT x = 1\r\n";
    dialogs.ExpectFile(false, Write("v.txt", "0 1\n1 2\n"));
    dialogs.Expect(IDD_IMPORT_DATASET, [](ui::Dialog& d) { d.PressButton(IDOK); });
    doc.ExecuteCommand(ID_FILE_IMPORT_DATASET);
    ASSERT_NE(doc.model, nullptr);
    EXPECT_EQ(services.calls, (Calls{"ShowRunSet(#v)"}));

    // Cleared so that the last check speaks only of the matrix import.
    services.calls.clear();
    dialogs.ExpectFile(false, Write("m.txt", "0 1 2\n1 2 3\n"));
    dialogs.Expect(IDD_IMPORT_DATASET, [](ui::Dialog& d) {
        static_cast<ImportDataset&>(d).matrixButton.Click();
        d.PressButton(IDOK);
    });
    // The handler is called directly this time, not through the command id.
    doc.OnImportDataset();
    EXPECT_TRUE(doc.datasets.is2D(doc.datasets.find("#m")));
    EXPECT_EQ(services.calls, Calls{});
}

}  // namespace

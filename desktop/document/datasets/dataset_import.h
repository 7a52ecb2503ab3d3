// Datasets from text and CSV files: the reader that turns a file of numbers
// into a table, the Import Dataset dialog that makes a vector or a matrix
// of it under a name the user gives, and the import under a given name that
// the Java front end asks for.
#pragma once

#include <string>

#include "desktop/document/datasets/dataset_manager.h"
#include "desktop/document/common/dialog_controls.h"
#include "engine/matrix.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/controls/edit_ctrl.h"
#include "platform/ui/dialog.h"

class CQuorvelDoc;

// Reads the file at path into table, which must be empty: one row per line
// that starts with numbers (in the application's number locale, each number
// optionally signed and followed by the list separator), as many columns as
// the first such line; a line ends its row at its first word. False, after
// the message box "Error importing "PATH": REASON", when the file cannot be
// opened or read, its rows differ in length or it holds less than two rows
// or two columns.
bool ReadMatrixFile(const std::string& path, matrix<float>& table);

// Whether the table's column never decreases from one row to the next, and
// the refusal when the x column does.
bool ColumnNeverDecreases(const matrix<float>& table, int column);
extern const char kXColumnNotIncreasing[];

// The name a file proposes: its name without folder and extension, keeping
// only letters, digits and '_' ("my data-1.csv" gives "mydata1").
std::string ProposedDatasetName(const std::string& path);

// Asks for a text or CSV file, reads it and runs the Import Dataset dialog
// on it (with the Matrix choice only when allowMatrix is set); the id of the
// stored dataset, after the document's views were told, or -1 when the user
// cancelled or the file was refused (which was reported).
int ImportDatasetDialog(CQuorvelDoc& doc, bool allowMatrix);

// Imports the file's first two columns as the vector "#" + name (the user
// is asked before an existing dataset of that name is replaced) and tells
// the document's views. The id, or -1 after a message box on any failure or
// refusal; a failure leaves the document's datasets as they were.
int ImportDatasetFile(CQuorvelDoc& doc, const std::string& path, const std::string& name);

// An edit control that refuses, with a beep, every printable character its
// filter does not allow; control keys pass.
class FilteredEdit : public ui::EditCtrl {
public:
    explicit FilteredEdit(bool (*allowed_)(unsigned char)) : allowed(allowed_) {}

    bool (*allowed)(unsigned char);

protected:
    void OnChar(uint32_t ch, uint32_t flags) override;
};

// The characters of a dataset name as the user types it (without '#').
bool IsDatasetNameChar(unsigned char c);
bool IsDigitChar(unsigned char c);

// What storing an imported dataset changed, so that it can be taken back.
struct StoredImport {
    int id = -1;
    bool added = false;              // a new name, else a replaced dataset
    DatasetManager::Lookup replaced;  // the replaced dataset's body
    std::string replacedName;         // and its spelling
};

// Stores the table as the vector of columns x and y, or as a matrix, under
// name; an existing dataset of that name (in any letter case) is replaced,
// keeping its id and taking the new spelling, only when the user agrees.
// False when the user declined; manager errors pass, changing nothing.
bool StoreImport(DatasetManager& datasets, const std::string& name, const matrix<float>& table, bool vector, int x,
                 int y, StoredImport& stored);
// Tells the document's views of the stored dataset and returns its id; when
// that fails, the change is taken back, the views are told again and the
// failure is shown: -1.
int AnnounceImport(CQuorvelDoc& doc, const StoredImport& stored);

// The Import Dataset dialog: the table's size, the name to store it under,
// and whether it becomes a vector of two chosen columns or a matrix. On OK
// the dataset is stored and `id` holds its id.
class ImportDataset : public ui::Dialog {
public:
    // The name box proposes the name the file's path gives.
    ImportDataset(DatasetManager& datasets, const matrix<float>& table, const std::string& path, bool allowMatrix);

    bool OnInitDialog() override;
    // Checks the columns (or, for a matrix, its axes), asks before an
    // existing dataset is replaced and stores the dataset; the dialog stays
    // open after a refusal or failure.
    void OnOK() override;

    DatasetManager& datasets;
    const matrix<float>& table;
    std::string proposedName;
    bool allowMatrix;
    int id = -1;
    StoredImport stored;

    FilteredEdit nameEdit{IsDatasetNameChar};
    FilteredEdit xColumn{IsDigitChar};
    FilteredEdit yColumn{IsDigitChar};
    ui::ButtonCtrl vectorButton;
    ui::ButtonCtrl matrixButton;

private:
    void ShowVectorControls(bool show);
    // The vector's columns, 0-based, checked against the table.
    void CheckVector(int& x, int& y);
    void CheckMatrix();
};

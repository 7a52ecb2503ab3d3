// ImportDataset: the dialog in which an imported table gets its name and
// becomes a vector of two of its columns or a matrix.
#include <cstdlib>
#include <exception>

#include "desktop/document/common/input_error.h"
#include "desktop/document/datasets/dataset_import.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_format.h"
#include "resources/resource_ids.h"

namespace {

const char kTableSize[] = "%d rows, %d columns";
const char kXRange[] = "X column must be between 1 and %d";
const char kYRange[] = "Y column must be between 1 and %d";
const char kSameColumns[] = "X and Y columns must be different";
const char kMatrixXNotIncreasing[] = "X data in first column are not monotonically increasing";
const char kMatrixYNotIncreasing[] = "Y data in first row are not monotonically increasing";

// The columns the boxes start with, 1-based.
constexpr int kFirstXColumn = 1;
constexpr int kFirstYColumn = 2;

// A box's text as a signed integer; 0 when it is none. A value beyond the
// range saturates instead of wrapping, so it is out of range as typed.
long BoxValue(const ui::Window& box) { return std::strtol(box.GetWindowText().c_str(), nullptr, 10); }

// The 0-based column a box names, or -1 when it names none of the table's.
int BoxColumn(const ui::Window& box, int columns) {
    const long column = BoxValue(box);
    return column >= 1 && column <= columns ? int(column - 1) : -1;
}

// Whether the values at(first) .. at(n-1) never decrease.
template <class At>
bool NeverDecreases(int first, int n, At at) {
    for (int i = first + 1; i < n; ++i)
        if (at(i) < at(i - 1)) return false;
    return true;
}

}  // namespace

ImportDataset::ImportDataset(DatasetManager& datasets_, const matrix<float>& table_, const std::string& path,
                             bool allowMatrix_)
    : ui::Dialog(IDD_IMPORT_DATASET),
      datasets(datasets_),
      table(table_),
      proposedName(ProposedDatasetName(path)),
      allowMatrix(allowMatrix_) {
    BindControl(IDC_DATASET_NAME, nameEdit);
    BindControl(IDC_X_COLUMN, xColumn);
    BindControl(IDC_Y_COLUMN, yColumn);
    BindControl(IDC_IMPORT_VECTOR, vectorButton);
    BindControl(IDC_IMPORT_MATRIX, matrixButton);
    MapCommand(IDC_IMPORT_VECTOR, [this] { ShowVectorControls(true); });
    MapCommand(IDC_IMPORT_MATRIX, [this] { ShowVectorControls(false); });
    MapNotification(IDC_DATASET_NAME, ui::kEnChange, [this] {
        if (ui::Window* ok = GetDlgItem(IDOK)) ok->EnableWindow(!nameEdit.GetWindowText().empty());
    });
}

bool ImportDataset::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    GetDlgItem(IDC_IMPORT_SIZE)->SetWindowText(ui::FormatPrintf(kTableSize, table.rows, table.cols));
    nameEdit.SetWindowText(proposedName);
    vectorButton.SetCheck(ui::kBstChecked);
    matrixButton.EnableWindow(allowMatrix);
    xColumn.SetWindowText(ui::FormatPrintf("%d", kFirstXColumn));
    yColumn.SetWindowText(ui::FormatPrintf("%d", kFirstYColumn));
    ShowVectorControls(true);
    return true;
}

void ImportDataset::ShowVectorControls(bool show) {
    for (uint32_t control : {IDC_X_COLUMN_LABEL, IDC_X_COLUMN, IDC_Y_COLUMN_LABEL, IDC_Y_COLUMN})
        if (ui::Window* window = GetDlgItem(control)) window->EnableWindow(show);
}

void ImportDataset::CheckVector(int& x, int& y) {
    x = BoxColumn(xColumn, table.cols);
    y = BoxColumn(yColumn, table.cols);
    if (x < 0) throw InputError(ui::FormatPrintf(kXRange, table.cols), &xColumn);
    if (y < 0) throw InputError(ui::FormatPrintf(kYRange, table.cols), &yColumn);
    if (x == y) throw InputError(kSameColumns, &yColumn);
    if (!ColumnNeverDecreases(table, x)) throw InputError(kXColumnNotIncreasing, &xColumn);
}

void ImportDataset::CheckMatrix() {
    // Column 0 holds the x values and row 0 the y values; the corner is not
    // used.
    if (!NeverDecreases(1, table.rows, [&](int r) { return table(r, 0); }))
        throw std::runtime_error(kMatrixXNotIncreasing);
    if (!NeverDecreases(1, table.cols, [&](int c) { return table(0, c); }))
        throw std::runtime_error(kMatrixYNotIncreasing);
}

void ImportDataset::OnOK() {
    const bool vector = vectorButton.GetCheck() == ui::kBstChecked;
    try {
        int x = 0;
        int y = 0;
        if (vector)
            CheckVector(x, y);
        else
            CheckMatrix();
        if (!StoreImport(datasets, "#" + nameEdit.GetWindowText(), table, vector, x, y, stored)) return;
    } catch (const InputError& e) {
        e.report();
        return;
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what(), ui::MbOk | ui::MbIconError);
        return;
    }
    id = stored.id;
    ui::Dialog::OnOK();
}

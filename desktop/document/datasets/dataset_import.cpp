// Dataset import: reading a table of numbers from a text or CSV file,
// storing it as a dataset (asking before one is replaced) and telling the
// document, from the Import Dataset dialog or under a given name.
#include "desktop/document/datasets/dataset_import.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "desktop/document/common/app_services.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/tokenizer.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_format.h"
#include "platform/ui/wait_cursor.h"

namespace {

const char kImportError[] = "Error importing \"%s\": %s";
const char kCannotOpen[] = "can't open file";
const char kNotSquare[] = "array is not square";
const char kTooSmall[] = "file must contain at least two rows and two columns of data";
const char kReplace[] = "Replace existing dataset \"%s\"?";

const char kDialogTitle[] = "Import Dataset";
const char kTextFilter[] = "Text Files (*.txt; *.csv)";
const char kTextPattern[] = "*.txt;*.csv";
const char kAllFilter[] = "All Files (*.*)";
const char kAllPattern[] = "*.*";

// Line ends are tokens, bad characters give tokens, no comments.
constexpr int kTokenizerFlags = tokenizer::LINE_ENDS | tokenizer::NO_ERRORS | tokenizer::NO_COMMENTS;

// Spreadsheets often save CSV with a UTF-8 byte-order mark; it belongs to
// no line, so it is passed over instead of making the first line a header.
void SkipByteOrderMark(std::istream& in) {
    static const char kMark[] = "\xEF\xBB\xBF";
    char start[3] = {};
    in.read(start, 3);
    // Exactly three matching bytes leave the stream just behind the mark.
    if (in.gcount() == 3 && std::equal(start, start + 3, kMark)) return;
    // A file shorter than three bytes has set the end and fail bits, and seekg does nothing while
    // the fail bit is set, so they are cleared before going back to the start.
    in.clear();
    in.seekg(0);
}

// Appends one row; the first row sets the table's columns.
void AppendRow(matrix<float>& table, const std::vector<float>& row, bool& first) {
    const int n = int(row.size());
    if (first) {
        table.resize(0, n);
        first = false;
    } else if (n != table.cols) {
        throw std::runtime_error(kNotSquare);
    }
    if (table.rows == table.capacity) table.expand();
    // The row pointer is taken only after the table has grown, and the row is counted only once
    // its cells are filled.
    float* out = table.row(table.rows);
    for (int c = 0; c < n; ++c) out[c] = row[c];
    ++table.rows;
}

// The number the tokens start with, a sign included; how many tokens it
// takes (0: no number).
int NumberAhead(tokenizer& tokens, float& value) {
    // A sign counts only when a number follows it directly: "-" and 3.5 give the value -3.5 and
    // return 2, a bare 3.5 returns 1, and "-" before a word or a second sign returns 0, leaving
    // the tokens where they are.
    int n = 0;
    double sign = 1;
    const int kind = tokens[0].kind;
    if ((kind == T_PLUS || kind == T_MINUS) && tokens[1].kind == T_NUMBER) {
        sign = kind == T_MINUS ? -1 : 1;
        n = 1;
    }
    if (tokens[n].kind != T_NUMBER) return 0;
    value = float(sign * tokens[n].value);
    return n + 1;
}

// Each pass of the outer loop handles one line. "1,2,abc,3" gives the row 1, 2, because the word
// stops the inner loop; "1,,3" gives only 1, since one separator is passed over after a number and
// the second is no number. A line that starts with a word, such as a header, or an empty line
// gives no row at all.
void ReadTable(std::istream& in, matrix<float>& table) {
    tokenizer tokens(in, kTokenizerFlags, &CurrentNumberLocale());
    std::vector<float> row;
    bool first = true;
    for (;;) {
        float value = 0;
        while (const int n = NumberAhead(tokens, value)) {
            row.push_back(value);
            tokens.advance(n);
            if (tokens[0].kind == T_SEPARATOR) tokens.advance(1);
        }
        // This runs before the end-of-file test below, so a last line without a line end still
        // gives its row.
        if (!row.empty()) AppendRow(table, row, first);
        row.clear();
        // The rest of the line does not count.
        while (tokens[0].kind != T_EOL && tokens[0].kind != T_EOF) tokens.advance(1);
        if (tokens[0].kind == T_EOF) break;
        tokens.advance(1);
    }
    // Checked once the whole input is read, which also refuses a file where no line starts with a
    // number.
    if (table.rows < 2 || table.cols < 2) throw std::runtime_error(kTooSmall);
}

}  // namespace

const char kXColumnNotIncreasing[] = "X column data are not monotonically increasing";

// Equal neighbours pass: 1, 1, 2 is accepted, while 1, 3, 2 fails at its third row. A table of
// fewer than two rows passes too.
bool ColumnNeverDecreases(const matrix<float>& table, int column) {
    for (int r = 1; r < table.rows; ++r)
        if (table(r, column) < table(r - 1, column)) return false;
    return true;
}

bool ReadMatrixFile(const std::string& path, matrix<float>& table) {
    try {
        std::ifstream in(path, std::ios::in | std::ios::binary);
        if (!in.is_open()) throw std::runtime_error(kCannotOpen);
        // Only a real read error throws. Reaching the end sets the end and fail bits, which is
        // normal here, for instance when SkipByteOrderMark meets a very short file.
        in.exceptions(std::ios::badbit);
        SkipByteOrderMark(in);
        ReadTable(in, table);
        return true;
    } catch (const std::exception& e) {
        ui::AfxMessageBox(ui::FormatPrintf(kImportError, path.c_str(), e.what()), ui::MbOk | ui::MbIconError);
        // Rows are appended directly to the caller's table, so after a failure it may hold the
        // rows read so far and must not be used.
        return false;
    }
}

std::string ProposedDatasetName(const std::string& path) {
    // Without a '/' find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // title.
    std::string title = path.substr(path.find_last_of('/') + 1);
    const size_t dot = title.find_last_of('.');
    // Only the last dot cuts: "a.b.csv" becomes "a.b" and then the name "ab". A title such as
    // ".csv" leaves an empty name.
    if (dot != std::string::npos) title.erase(dot);
    std::string name;
    for (unsigned char c : title)
        if (IsDatasetNameChar(c)) name += char(c);
    return name;
}

bool StoreImport(DatasetManager& datasets, const std::string& name, const matrix<float>& table, bool vector, int x,
                 int y, StoredImport& stored) {
    const int existing = datasets.find(name);
    stored = StoredImport();
    if (existing >= 0) {
        const std::string question = ui::FormatPrintf(kReplace, datasets.name(existing).c_str());
        if (ui::AfxMessageBox(question, ui::MbYesNo | ui::MbIconQuestion) != ui::Button::Yes) return false;
        // The old body and spelling must be saved before the put below overwrites both. The
        // snapshot holds a counted reference, so the old body outlives its replacement and
        // AnnounceImport can put it back.
        stored.replaced = datasets.snapshot(existing);
        stored.replacedName = datasets.name(existing);
    }
    // For a new name existing is -1, which makes the put register it; otherwise the put keeps the
    // id. A matrix ignores x and y.
    stored.id = vector ? datasets.put1D(existing, name, table, x, y) : datasets.put2D(existing, name, table);
    stored.added = existing < 0;
    return true;
}

int AnnounceImport(CQuorvelDoc& doc, const StoredImport& stored) {
    try {
        // By now the dataset is already stored, so an exception from the views has to be answered
        // by undoing the store and not just by a message.
        doc.DatasetChanged(stored.id);
        return stored.id;
    } catch (const std::exception& e) {
        try {
            if (stored.added)
                doc.datasets.remove(stored.id);
            else
                doc.datasets.restore(stored.replaced, stored.replacedName);
            // The first call may have reached some views before it failed, so they are told again.
            // An exception from the undo or from this call ends in the inner catch, and the
            // message below still shows the first one.
            doc.DatasetChanged(stored.id);
        } catch (const std::exception&) {
            // The first failure is the one the user hears of.
        }
        ui::AfxMessageBox(e.what(), ui::MbOk | ui::MbIconError);
        return -1;
    }
}

int ImportDatasetDialog(CQuorvelDoc& doc, bool allowMatrix) {
    ui::FileDialog files(true);
    files.SetTitle(kDialogTitle);
    files.AddFilter(kTextFilter, kTextPattern);
    files.AddFilter(kAllFilter, kAllPattern);
    files.SetFlags(ui::kOfnHideReadOnly | ui::kOfnFileMustExist);
    if (files.DoModal() != ui::kIdOk) return -1;
    ui::WaitCursor wait;
    const std::string path = files.GetPathName();
    // The dialog keeps a reference to this table, so the table is declared first and outlives it.
    matrix<float> table;
    if (!ReadMatrixFile(path, table)) return -1;
    ImportDataset dialog(doc.datasets, table, path, allowMatrix);
    if (dialog.DoModal() != ui::kIdOk) return -1;
    return AnnounceImport(doc, dialog.stored);
}

int ImportDatasetFile(CQuorvelDoc& doc, const std::string& path, const std::string& name) {
    matrix<float> table;
    if (!ReadMatrixFile(path, table)) return -1;
    StoredImport stored;
    try {
        // Tested before StoreImport, so the user is not asked to replace a dataset for a file that
        // is then refused. Columns 0 and 1 exist because ReadMatrixFile accepts no narrower table;
        // further columns are ignored.
        if (!ColumnNeverDecreases(table, 0)) throw std::runtime_error(kXColumnNotIncreasing);
        if (!StoreImport(doc.datasets, "#" + name, table, true, 0, 1, stored)) return -1;
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what(), ui::MbOk | ui::MbIconError);
        return -1;
    }
    // Stays outside the try block because AnnounceImport reports its own failure; inside
    // StoreImport a declined question returns false without a message.
    return AnnounceImport(doc, stored);
}

// --- the name and column boxes

bool IsDatasetNameChar(unsigned char c) { return std::isalnum(c) || c == '_'; }

bool IsDigitChar(unsigned char c) { return std::isdigit(c); }

void FilteredEdit::OnChar(uint32_t ch, uint32_t flags) {
    // Codes below 0x20, such as backspace (0x08), and 0x7F skip the filter. The upper bound keeps
    // the cast to unsigned char from changing the value.
    const bool printable = ch >= 0x20 && ch != 0x7F && ch <= 0xFF;
    if (printable && !allowed(static_cast<unsigned char>(ch))) {
        ui::MessageBeep();
        return;
    }
    ui::EditCtrl::OnChar(ch, flags);
}

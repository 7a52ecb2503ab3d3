// Fuzz target: arbitrary bytes as a text or CSV file to import, read in each
// number locale the program may have (decimal point and list separator).
// Reading ends in a table of at least two rows and two columns or in a
// refusal with a message, never a crash or an escaping exception. A table of
// finite numbers, written back as text in the same locale, reads to the
// same table; it stores as a matrix dataset, and as a vector of its first
// two columns when the first never decreases (as the dialog requires).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "desktop/document/common/app_services.h"
#include "desktop/document/datasets/dataset_import.h"
#include "desktop/document/datasets/dataset_manager.h"
#include "tests/desktop/fuzz/fuzz_setting.h"

namespace {

const tokenizer::locale kLocales[] = {{'.', ','}, {',', ';'}, {'.', ';'}};

// The table as a file of the locale: each value to the digits a float needs,
// values parted by the list separator, a row per line.
std::string TableText(const matrix<float>& table, const tokenizer::locale& numbers) {
    std::string text;
    for (int r = 0; r < table.rows; ++r) {
        for (int c = 0; c < table.cols; ++c) {
            char number[32];
            std::snprintf(number, sizeof number, "%.9g", double(table(r, c)));
            for (char* p = number; *p; ++p)
                if (*p == '.') *p = numbers.decimal_point;
            text += number;
            if (c + 1 < table.cols) text += std::string(1, numbers.list_separator) + " ";
        }
        text += "\n";
    }
    return text;
}

bool AllFinite(const matrix<float>& table) {
    for (int k = 0; k < table.rows * table.cols; ++k)
        if (!std::isfinite(table.data[k])) return false;
    return true;
}

bool SameTable(const matrix<float>& a, const matrix<float>& b) {
    return a.rows == b.rows && a.cols == b.cols &&
           std::memcmp(a.data, b.data, sizeof(float) * size_t(a.rows) * size_t(a.cols)) == 0;
}

void Import(const std::string& path) {
    matrix<float> table;
    if (!ReadMatrixFile(path, table)) return;
    if (table.rows < 2 || table.cols < 2) std::abort();
    if (AllFinite(table)) {
        const std::string again = path + ".again";
        if (!fuzz_support::WriteFile(again, TableText(table, CurrentNumberLocale()))) std::abort();
        matrix<float> reread;
        if (!ReadMatrixFile(again, reread) || !SameTable(table, reread)) std::abort();
    }
    DatasetManager datasets;
    StoredImport stored;
    if (!StoreImport(datasets, "#table", table, false, 0, 0, stored) || !datasets.is2D(stored.id)) std::abort();
    if (ColumnNeverDecreases(table, 0)) {
        if (!StoreImport(datasets, "#curve", table, true, 0, 1, stored) || datasets.is2D(stored.id)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz_support::Setting setting("dataset-import-fuzz");
    const std::string path = setting.folder + "/input.txt";
    if (!fuzz_support::WriteFile(path, fuzz_support::Bytes(data, size))) std::abort();
    try {
        for (const tokenizer::locale& numbers : kLocales) {
            setting.app->locale = numbers;
            Import(path);
        }
    } catch (...) {
        std::abort();
    }
    return 0;
}

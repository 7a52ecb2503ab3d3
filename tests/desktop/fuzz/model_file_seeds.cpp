// Writes the seeds of the model file fuzz target into the folder named on
// the command line: native model files made by the fixture writer, with
// every kind of item, object, dataset and settings record, and a plain text.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/desktop/model_file_fixture.h"

namespace {

using fixture::ModelFile;

// Each pair is a file name without its extension and the model to write under it. Later seeds
// start as copies of earlier ones: rich, windows and mac copy plain, and sparse copies rich. A
// change to plain therefore reaches four other files.
std::vector<std::pair<std::string, ModelFile>> Seeds() {
    std::vector<std::pair<std::string, ModelFile>> seeds;
    ModelFile empty;
    empty.omit = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23};
    seeds.emplace_back("empty", empty);

    ModelFile plain;
    plain.equations.text = "k = 2\r\nx' = -k*x\r\nINIT x = 1\r\n";
    plain.equationFont = {"Courier New", 200, true, false, false, 0x112233, 49, 0};
    seeds.emplace_back("plain", plain);

    ModelFile rich = plain;
    rich.equations.text = "A\r\n \r\nk = 1\r\n";
    // The run lengths add up to the text: 3 for "A" and its line end, 1 for the lone space, 9 for
    // the rest, 13 characters in all. The space at offset 3 is where the reaction object sits, so
    // editing the text means recounting both.
    rich.equations.runs = {{3, 0}, {1, 1}, {9, 0}};
    rich.equations.styles = {{"Courier New", 200}, {"Courier New", 200, true}};
    rich.equations.objects = {fixture::Object::Rxn(3, {1, "2 A + B", "C", 0.5f, 0.25f})};
    rich.equations.inits = {{"A", 3}, {"B", 1}};
    rich.notes.text = "notes\r\n \r\n";
    rich.notes.runs = {{9, 0}};
    rich.notes.styles = {{"Arial", 240, false, true}};
    // Offset 7 is the space after "notes" and its line end. The explicit length 12 keeps the zero
    // byte, where a plain literal would stop after "opaque".
    rich.notes.objects = {fixture::Object::Ole(7, std::string("opaque\0bytes", 12))};
    rich.datasets = {fixture::Dataset::Vector("#data", {{0, 1}, {1, 3}}),
                     fixture::Dataset::Table("#grid", 2, 2, {0, 1, 2, 3}), fixture::Dataset::NameOnly("#later")};
    rich.stopOnException = false;
    rich.reactionDisplay[1] = false;
    rich.equationsRect = {1, 2, 300, 200};
    seeds.emplace_back("rich", rich);

    // Styles that loading keeps sparse: one that no run names, and two equal
    // ones with a run naming the higher index first.
    ModelFile sparse = rich;
    // The lengths still have to fit the text taken over from rich; only the style indexes differ.
    // Index 0 goes unused, and styles 1 and 2 differ only in the case of the font name.
    sparse.equations.runs = {{3, 2}, {1, 1}, {9, 2}};
    sparse.equations.styles = {{"Arial", 240}, {"Courier New", 200}, {"COURIER NEW", 200}};
    seeds.emplace_back("sparse-styles", sparse);

    ModelFile windows = plain;
    fixture::Settings settings;
    settings.method = "rk2";
    // Parameter, slider, series and graph window all name k, which the equations copied from plain
    // define.
    settings.parameters = {{"k", 3}};
    settings.sliders = {{"k", 0, 5, 0.5, false, false}};
    settings.series = {{"k", 0, 3, 1, 2, true}};
    settings.graphWindows = {{fixture::Rect{10, 20, 410, 320}, "k", true, false, {}, 0}};
    windows.settings = fixture::SettingsText(settings);
    windows.parametersOpen = windows.slidersOpen = windows.equationsOpen = windows.datasetsOpen = true;
    seeds.emplace_back("windows", windows);

    ModelFile flowchart;
    flowchart.flowchart = true;
    // Nine letters, a zero byte and four letters make the 14.
    flowchart.equations.text = std::string("flowchart\0data", 14);
    seeds.emplace_back("flowchart", flowchart);

    ModelFile mac = plain;
    mac.equationFont.charset = 77;
    // The space after \xAD also ends the hex escape; a letter b directly behind it would be read
    // as another digit.
    mac.equations.text = "a \xAD b\rc";
    seeds.emplace_back("mac", mac);
    return seeds;
}

// The file is closed even after a short write, and a failing close counts as a failure because
// buffered bytes may reach the disk only then.
bool Write(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code err;
    std::filesystem::create_directories(folder, err);
    bool ok = !err;
    // Once one write fails, the && skips the remaining seeds, so a failed run can leave the folder
    // partly filled.
    for (const auto& [name, file] : Seeds()) ok = ok && Write(folder + "/" + name + ".qvl", fixture::ModelFileBytes(file));
    ok = ok && Write(folder + "/text.qvl", "STOPTIME = 5\nx' = -x\nINIT x = 1\n");
    if (!ok) std::fprintf(stderr, "cannot write the seeds into %s\n", folder.c_str());
    return ok ? 0 : 1;
}

// Reading an example's recipe and applying it to a real document.
#include "tools/example-writer/example_recipe.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "desktop/document/datasets/dataset_import.h"
#include "desktop/document/file/document_settings.h"
#include "desktop/document/file/text_storage.h"
#include "desktop/document/file/var_ids.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/output_view.h"
#include "engine/symbol.h"

namespace {

// Quotes count only at the start of a word: notes "my text.txt" gives two words, while a"b c"
// gives a"b and c". A pair of quotes with nothing between gives an empty word, which callers must
// cope with. \r is a blank, so lines ending in CR LF leave nothing behind.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string::npos) return words;
        if (line[at] == '"') {
            const size_t end = line.find('"', at + 1);
            // Without a closing quote the word runs to the end of the line, which also ends the
            // loop.
            words.push_back(line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
            at = end == std::string::npos ? line.size() : end + 1;
        } else {
            const size_t end = line.find_first_of(" \t\r", at);
            words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? line.size() : end;
        }
    }
}

[[noreturn]] void Fail(const RecipeLine& line, const std::string& why) {
    throw RecipeError("line " + std::to_string(line.number) + " (" + line.keyword + "): " + why);
}

// Called first in each step, since the steps index line.words without a test of their own.
void NeedWords(const RecipeLine& line, size_t least, size_t most) {
    if (line.words.size() < least || line.words.size() > most) Fail(line, "wrong number of words");
}

// The whole word must be a number, so "10px" fails; the empty word is tested apart because strtod
// would leave end at its terminator.
double Number(const RecipeLine& line, const std::string& word) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0') Fail(line, "\"" + word + "\" is not a number");
    return value;
}

std::string ReadFile(const RecipeLine& line, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(line, "cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Applies the lines after the first to the document the first one opened.
class Builder {
public:
    Builder(CQuorvelDoc& doc, const std::string& folder) : doc_(doc), folder_(folder) {}

    void Apply(const RecipeLine& line) {
        using Step = void (Builder::*)(const RecipeLine&);
        // A new keyword needs an entry here and a method of the same signature. "equations" is
        // absent, so a second such line fails as unknown.
        static const std::map<std::string, Step> steps = {
            {"notes", &Builder::Notes},   {"param", &Builder::Param},   {"dataset", &Builder::Dataset},
            {"slider", &Builder::Slider}, {"window", &Builder::Window}, {"graph", &Builder::Graph},
            {"page", &Builder::Page}};
        auto step = steps.find(line.keyword);
        if (step == steps.end()) Fail(line, "unknown instruction");
        (this->*step->second)(line);
    }

private:
    void Notes(const RecipeLine& line) {
        NeedWords(line, 1, 1);
        doc_.notes->text = ReadFile(line, folder_ + line.words[0]);
    }
    void Param(const RecipeLine& line) {
        NeedWords(line, 2, 2);
        ParamOf(line, line.words[0]).sym->param() = Number(line, line.words[1]);
    }
    void Dataset(const RecipeLine& line) {
        NeedWords(line, 2, 2);
        if (ImportDatasetFile(doc_, folder_ + line.words[1], line.words[0]) < 0) Fail(line, "the import failed");
    }
    void Slider(const RecipeLine& line) {
        NeedWords(line, 4, 4);
        SliderDef slider;
        // The slider gets a pointer to the document's own parameter record, not a copy, so the
        // record has to stay where it is as long as the slider uses it.
        slider.param = &ParamOf(line, line.words[0]);
        slider.min = Number(line, line.words[1]);
        slider.max = Number(line, line.words[2]);
        slider.increment = Number(line, line.words[3]);
        doc_.sliders.push_back(slider);
    }
    void Window(const RecipeLine& line) {
        NeedWords(line, 1, 1);
        const std::string& which = line.words[0];
        if (which == "notes") {
            doc_.OnNotes();
        } else if (which == "parameters") {
            doc_.OnParameterWindow();
        } else if (which == "sliders") {
            doc_.CreateSliderBar();
        } else {
            Fail(line, "no window \"" + which + "\"");
        }
    }
    void Graph(const RecipeLine& line) {
        NeedWords(line, 4, 4);
        const ui::Rect rect{int(Number(line, line.words[0])), int(Number(line, line.words[1])),
                            int(Number(line, line.words[2])), int(Number(line, line.words[3]))};
        // Becomes the window that following page lines fill, until the next graph line replaces
        // it.
        graph_ = COutputFrame::Create(&doc_, rect, true);
        if (!graph_) Fail(line, "the graph window cannot be made");
        pages_ = 0;
    }
    void Page(const RecipeLine& line) {
        NeedWords(line, 2, 64);
        if (!graph_) Fail(line, "no graph window before it");
        // pages_ numbers the pages of the current window from 0, and Graph sets it back for each
        // new window.
        COutputView* page = graph_->tab.GetOrAddPage(pages_++);
        if (!page) Fail(line, "the page cannot be added");
        page->xVar.reset(Variable(line, line.words[0]));
        std::vector<YVarID> vars;
        for (size_t k = 1; k < line.words.size(); ++k) vars.emplace_back(Variable(line, line.words[k]), true, false);
        page->SetYVars(std::move(vars));
    }

    ParamRecord& ParamOf(const RecipeLine& line, const std::string& name) {
        ParamRecord* param = doc_.FindParam(name);
        if (!param) Fail(line, "no parameter \"" + name + "\"");
        return *param;
    }
    // A name with '#' is looked up among the datasets, '#' included, so the dataset line must come
    // before the page that uses it. Any other name must be a symbol. The caller owns the VarID
    // returned; Page hands it on to the page.
    std::unique_ptr<VarID> Variable(const RecipeLine& line, const std::string& name) {
        if (!name.empty() && name[0] == '#') {
            const int id = doc_.datasets.find(name);
            if (id < 0) Fail(line, "no dataset \"" + name + "\"");
            return std::make_unique<DatID>(&doc_.datasets, id);
        }
        symbol* sym = FindSymbolByName(doc_, name, false);
        if (!sym) Fail(line, "no displayed variable \"" + name + "\"");
        return std::make_unique<SymID>(sym);
    }

    CQuorvelDoc& doc_;
    const std::string folder_;
    // Null until the first graph line, which is how Page notices a missing window. Builder does
    // not delete it.
    COutputFrame* graph_ = nullptr;
    int pages_ = 0;
};

}  // namespace

std::vector<RecipeLine> ParseRecipe(const std::string& text) {
    std::vector<RecipeLine> lines;
    std::istringstream in(text);
    std::string line;
    // Counts skipped lines too, so that error messages give the line number an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        std::vector<std::string> words = SplitWords(line);
        // The '#' test looks at the first word, so an indented comment is skipped as well; a
        // dataset name such as #data later in the line is not affected.
        if (words.empty() || words[0][0] == '#') continue;
        RecipeLine parsed;
        parsed.number = number;
        parsed.keyword = words[0];
        parsed.words.assign(words.begin() + 1, words.end());
        lines.push_back(std::move(parsed));
    }
    return lines;
}

// Order matters: open, compile, apply the other lines, save. Those lines look up parameters and
// symbols in the compiled document, and saving comes last, so a line that fails ends the work
// before outPath is saved. folder is put directly before each file name, so it must end with a
// separator unless it is empty.
void WriteExample(const std::vector<RecipeLine>& recipe, const std::string& folder, const std::string& outPath) {
    if (recipe.empty() || recipe[0].keyword != "equations") throw RecipeError("the first line must name the equations");
    NeedWords(recipe[0], 1, 1);
    // Made with new, since a document that deletes itself cannot live on the stack; nothing that
    // may throw belongs between here and closer.
    auto* doc = new CQuorvelDoc;
    // The document deletes itself when it closes, also on a failure below.
    struct Closer {
        CQuorvelDoc* doc;
        ~Closer() { doc->OnCloseDocument(); }
    } closer{doc};
    if (!doc->OnOpenDocument(folder + recipe[0].words[0])) Fail(recipe[0], "the equations cannot be opened");
    if (!doc->Compile(true)) Fail(recipe[0], "the equations do not compile");
    Builder builder(*doc, folder);
    for (size_t k = 1; k < recipe.size(); ++k) builder.Apply(recipe[k]);
    if (!doc->OnSaveDocument(outPath)) throw RecipeError("cannot save " + outPath);
}

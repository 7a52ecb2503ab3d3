// example-writer RECIPE OUTPUT: builds a shipped example's native model file
// from its recipe (see example_recipe.h), with the program's own document,
// windows and model-file writer on a hidden workbench. Exits with 1 and a
// line on standard error when the recipe cannot be applied.
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "desktop/app/main_frame.h"
#include "desktop/app/quorvel_app.h"
#include "desktop/windows/document_windows.h"
#include "platform/sys/program_paths.h"
#include "tools/example-writer/example_recipe.h"

namespace {

std::string ReadRecipe(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RecipeError("cannot read the recipe");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: example-writer RECIPE OUTPUT\n");
        return 2;
    }
    const std::string recipe = argv[1];
    CQuorvelApp app;
    if (!app.CreateMainFrame()) {
        std::fprintf(stderr, "example-writer: the main frame cannot be loaded\n");
        return 1;
    }
    int status = 0;
    {
        DocumentWindows windows;
        try {
            WriteExample(ParseRecipe(ReadRecipe(recipe)), sys::FolderOf(recipe), argv[2]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "example-writer: %s: %s\n", recipe.c_str(), e.what());
            std::remove(argv[2]);
            status = 1;
        }
    }
    app.mainFrame->DestroyWindow();
    return status;
}

// The recipe of a shipped example model: a text, one instruction a line,
// that says what the native model file holds beyond its equations (notes,
// changed parameters, datasets, sliders, graph windows and their pages).
// The example writer applies it to a real document and saves that with the
// program's own model-file writer, so the shipped files are built from text
// kept in the tree rather than committed as opaque bytes.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

class CQuorvelDoc;

// A recipe line that cannot be applied; the text names the line.
class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One instruction: its keyword and the words after it.
struct RecipeLine {
    int number = 0;
    std::string keyword;
    std::vector<std::string> words;
};

// The instructions of a recipe text: blank lines and lines starting with
// '#' are skipped; words are separated by blanks, and a word in double
// quotes may hold blanks.
std::vector<RecipeLine> ParseRecipe(const std::string& text);

// Builds the example's document from the recipe and saves it as a native
// model file at `outPath`. Files the recipe names are read from `folder`.
//   equations FILE              the plain equation text (first line)
//   notes FILE                  the Notes window's text
//   param NAME VALUE            a parameter's value, changed from its equation
//   dataset NAME FILE           the first two columns of a text or CSV file
//   slider NAME MIN MAX STEP    a linear slider on a parameter
//   window notes|parameters|sliders   opens that window with the file
//   graph LEFT TOP RIGHT BOTTOM a new graph window at that place
//   page X Y...                 a page of the last graph window: X against
//                               the Y variables (symbols or #datasets)
// Throws RecipeError on a line that cannot be applied.
void WriteExample(const std::vector<RecipeLine>& recipe, const std::string& folder, const std::string& outPath);

// The help document of the Equation Help window: it is rich text the buffer
// reads, and it names every keyword, system symbol and builtin of the
// equation language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "desktop/document/common/window_helpers.h"
#include "engine/builtin.h"
#include "engine/model.h"
#include "engine/tokenizer.h"
#include "platform/ui/rich_text/rich_text.h"
#include "resources/resource_ids.h"

namespace {

// The words of the text, upper case; a word is letters, digits and '_'.
std::set<std::string> Words(const std::string& text) {
    std::set<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            words.insert(word);
            word.clear();
        }
    }
    return words;
}

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

class EquationHelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string rtf = LoadRichTextResource(IDR_EQUATION_HELP_TEXT);
        ASSERT_FALSE(rtf.empty());
        ASSERT_TRUE(buffer.StreamIn(rtf, ui::StreamFormat::kRtf));
        words = Words(buffer.GetText());
    }
    ui::RichText buffer;
    std::set<std::string> words;
};

TEST_F(EquationHelpTest, NamesEveryKeyword) {
    // The language's keywords; each must be one the tokenizer knows.
    for (const char* keyword : {"and", "display", "else", "flow", "graph", "guess", "if", "inf", "init",
                                "limit", "method", "next", "not", "or", "rename", "rooti", "roots", "then"}) {
        ASSERT_TRUE(tokenizer::iskeyword(keyword)) << keyword;
        EXPECT_TRUE(words.count(Upper(keyword))) << keyword;
    }
}

TEST_F(EquationHelpTest, NamesEverySystemSymbol) {
    for (const char* name : model::ss_name) EXPECT_TRUE(words.count(Upper(name))) << name;
}

TEST_F(EquationHelpTest, NamesEveryBuiltin) {
    BFTable& table = bftable();
    ASSERT_FALSE(table.entries.empty());
    for (const builtin* b : table.entries) EXPECT_TRUE(words.count(Upper(b->name))) << b->name;
}

}  // namespace

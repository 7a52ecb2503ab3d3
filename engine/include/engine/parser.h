#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/enode.h"
#include "engine/equation.h"
#include "engine/export.h"
#include "engine/lhs.h"
#include "engine/tokenizer.h"


class builtin;
class inode;
class name_guesses;

// Recursive-descent parser of the equation language: expressions over ten
// precedence levels and the statements of a model text. It reads from a
// tokenizer it does not own and owns nothing itself; every parse operation
// hands the tree it built to the caller, and on an error nothing built so
// far survives. Errors are xerr_parse at the offending text.
class parser {
public:
    explicit parser(tokenizer& t) : tk(&t), display_open(0), dims(0), nesting(0), height(0) {}

    // Bounds that keep the recursion of parsing, and of evaluating and
    // destroying the trees built, well within a thread's stack: full
    // expressions (and powers) nested in one another, and the height of a
    // tree. Beyond either the parse fails with "expression too deeply nested".
    // The height bounds the walks that come after the parse, on whatever
    // thread compiles or runs the model, down to the 256 KB stacks of Java
    // threads and of programs run under a small stack limit, so it is
    // measured per build of the engine (the engine's own flags decide it, not
    // those of a program that includes this header): a tree of the greatest
    // height is compiled, run both ways and destroyed within about half of
    // 256 KB.
    static constexpr int max_nesting = 500;
    ENGINE_API static const int max_height;
    // The bytes of the calling thread's stack that a descent into a nested
    // expression leaves free at least; less, and the parse fails the same way.
    static constexpr size_t stack_reserve = 64 * 1024;

    // One expression at the top level. The end of the text is not required
    // after it: single-expression clients check for T_EOF themselves.
    ENGINE_API std::unique_ptr<enode> parse_expr();

    // The whole text as exactly one expression, with the number format given
    // (the engine's default for none); the caller owns the tree. Throws
    // xerr_parse for a syntax error and "extra token at end of expression"
    // at whatever follows a complete expression.
    ENGINE_API static std::unique_ptr<enode> parse_one_expression(const std::string& text,
                                                                  const tokenizer::locale* numbers = nullptr);
    // Whether word is taken by the equation language: a keyword, the name of
    // a builtin function or of a system symbol, in any letter case.
    ENGINE_API static bool is_reserved_word(const std::string& word);

    // The levels, loosest first.
    std::unique_ptr<enode> parse_graph();
    std::unique_ptr<enode> parse_cond();
    std::unique_ptr<enode> parse_or();
    std::unique_ptr<enode> parse_and();
    std::unique_ptr<enode> parse_relation();
    std::unique_ptr<enode> parse_sum();
    std::unique_ptr<enode> parse_product();
    std::unique_ptr<enode> parse_power();
    std::unique_ptr<enode> parse_unary();
    std::unique_ptr<enode> parse_primary();
    // A number with an optional sign (GRAPH coordinates).
    double parse_constant();

    // Reads exactly one statement into a fresh record. The caller stops when
    // the next token is T_EOF and must not call it then.
    void parse_statement(equation& eq);
    // A name with an optional index list.
    void parse_lhs(lhs& l);
    // The right side of l: an optional "=", then one expression in which i,
    // j and k are loop indexes up to l's number of index ranges.
    std::unique_ptr<enode> parse_rhs(const lhs& l, bool need_equals);

    tokenizer* tk;
    int display_open;  // nonzero while a DISPLAY list goes on into the next call
    int dims;          // index ranges of the left side whose right side is read
    // While a model reads its text: guesses of the symbol every reference
    // built names, which binding checks before it looks the name up.
    name_guesses* guesses = nullptr;

private:
    int nesting;  // full expressions being read, one inside the other
    int height;   // height of the subtree the last level built

    const token& look(int i) { return (*tk)[i]; }
    bool at(int i, int kind) { return look(i).kind == kind; }
    bool at_name(int i, const char* word);
    // Raises expect_error(what) at token i unless it has the kind.
    void expect(int i, int kind, const char* what);
    // The separator's character as an expect_error what-text.
    void expect_separator(int i);
    // Records h as the height of n, the subtree just built; refuses a tree
    // taller than max_height.
    void note_height(const enode& n, int h);
    // The name of a reference about to be built, with the guess of its
    // symbol's index.
    inode::written_name guess_symbol(const std::string& name);

    // The binary operators' levels from `lowest` (1, or) to the tightest
    // (5, products).
    std::unique_ptr<enode> parse_binary(int lowest);
    std::unique_ptr<enode> parse_graph_table();
    std::unique_ptr<enode> parse_name();
    std::unique_ptr<enode> parse_call(builtin& b);
    std::unique_ptr<enode> parse_element_ref(const std::string& name);
    std::unique_ptr<enode> parse_plain_name(const std::string& name);
    std::unique_ptr<enode> parse_dataset();
    enode_list parse_list(int close_kind, const char* close_text);

    void parse_display_item(equation& eq);
    void parse_limit(equation& eq);
    void parse_method(equation& eq);
    void parse_rename(equation& eq);
    void parse_keyword_statement(equation& eq, int kind);
    void parse_name_statement(equation& eq);
    void parse_derivative(equation& eq);
    void parse_time_form(equation& eq);
    void parse_integrator(equation& eq);
    bool at_euler_flow(const lhs& l);
    void parse_euler_flow(equation& eq);
};

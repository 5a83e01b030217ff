// How the PL/pgSQL engine writes the expressions and conditions of a body.
//
// The engine keeps no tree of PL/pgSQL: it works on the body's tokens
// (Whitespace included, comments already taken out) and turns a token range
// back into SQL text with every identifier in double quotes, then lays that
// text out with the expression layout at a depth of TABs. The token tests
// here are the ones the statement dispatcher needs to tell an assignment, a
// loop and a bracketed query apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ir/token_tree.hpp"
#include "text/token.hpp"

namespace braxwell::plpgsql {

// --- Token writing ------------------------------------------------------------

// token_text of every token appended to out, without separators: keywords
// as stored, identifiers and every part of a qualified name in double
// quotes, literals and white space as written.
void append_token_texts(std::span<const Token> tokens, std::string& out);
// The same into a new text.
std::string join_token_texts(std::span<const Token> tokens);
// join_token_texts, trimmed, with the names that the formatters would take
// for keywords put in double quotes (the variable found stays a keyword).
std::string plpgsql_token_text(std::span<const Token> tokens);

// The index of the first Keyword token spelling the word (ASCII case
// ignored) at bracket depth 0, "(" and "[" counted against ")" and "]".
std::optional<std::size_t> find_top_level_keyword_token(std::span<const Token> tokens, std::string_view word);

// --- Layout -------------------------------------------------------------------

// The tokens as one expression on one line; nothing when the layout
// declines or spreads it over lines.
std::optional<std::string> format_single_line_expression(std::span<const Token> tokens);
// A condition text, trimmed, laid out at depth 0; when the layout declines,
// the trimmed text as written and one Condition warning.
std::string format_condition_or_warn(std::string_view text);
// format_condition_or_warn of the tokens' text; nothing when the result
// spans lines (a warning recorded on the way stays recorded).
std::optional<std::string> format_single_line_condition(std::span<const Token> tokens);
// depth TABs, the prefix and the expression's first line; its further lines
// as the layout wrote them at the depth. Nothing when the layout declines.
std::optional<std::string> format_prefixed_expression(std::span<const Token> tokens, std::uint32_t depth,
                                                      std::string_view prefix);
// depth TABs, the keyword, a blank, the condition and the suffix ("if" ...
// " then", "while" ... ""). An AND/OR condition puts each further term on a
// line of its own one TAB deeper, the connective first. A condition the
// layout declines stays as written, with a Condition warning.
std::string format_keyword_condition_line(std::string_view keyword, std::span<const Token> tokens, std::uint32_t depth,
                                          std::string_view suffix);
// A condition's items at the depth, without the depth's TABs before the
// first line: brackets around the whole condition that add nothing are
// dropped (not around a query or a list), and an AND/OR chain writes its
// further operands on lines of depth + 1 TABs, the connective first.
std::string render_condition_items(std::span<const ir::TreeItem> items, std::uint32_t depth);

// --- Token tests of the statement dispatcher ----------------------------------

// A token that can be assigned to: a name (quoted or not), a qualified name,
// a positional parameter ($1), or the trigger records old and new.
bool is_assignment_target_token(const Token& token);
// The first significant token is a keyword that PostgreSQL lets stand as a
// name (not TypeFuncName or Reserved) and the next one is "=" or ":=".
bool is_keyword_assignment(std::span<const Token> tokens);

struct AssignmentOperator {
    std::size_t position = 0;  // index into the tokens
    std::string_view text;     // "=" or ":="
};
// The first "=" or ":=" operator at bracket depth 0.
std::optional<AssignmentOperator> find_assignment_operator(std::span<const Token> tokens);

// With check set, whether the token at the position is the keyword loop.
bool is_loop_keyword_at(bool check, std::size_t position, std::span<const Token> tokens);

// The tokens between a "(" that begins the range (after white space) and
// its closing bracket, when only white space follows that bracket.
std::optional<std::span<const Token>> parenthesized_group_contents(std::span<const Token> tokens);

// --- Declarations ---------------------------------------------------------------

// What follows a declared type: the words before a top-level "=", ":=" or
// DEFAULT with their white space collapsed, the operator (DEFAULT written
// default) and the value laid out at depth 1. Without any of them, the text
// with its white space collapsed.
std::string format_declaration_default(std::string_view text);

}  // namespace braxwell::plpgsql

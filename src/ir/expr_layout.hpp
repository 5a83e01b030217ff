// Writing expressions: flat on one line or over TAB-indented lines.
//
// There is no line-width limit: whether an expression stays on one line is
// decided by its structure alone (is_simple_expression). The flat form is
// the canonical one-line spelling: keywords and built-in words in lower
// case, names double-quoted, one blank between words and around binary
// operators (none around "::" and "."), a blank between a call's name and
// its "(", no blank inside brackets, ", " between list elements.
//
// Everything here walks an Expr by recursion, which the parser's depth limit
// (MAX_EXPRESSION_DEPTH) bounds. Item lists kept unparsed (a subquery, a
// window definition) may nest deeper and are walked with explicit stacks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ir/expr.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {

// The function and keyword names that stay bare when they name a call,
// compared byte for byte. Every other call name is written double-quoted.
// "collation for" is one entry: the parser names a COLLATION FOR call by
// that one Word. Also read by the clause-fragment renderer of the
// definition formatters.
// clang-format off
inline constexpr std::array<std::string_view, 113> UNQUOTED_FUNCTION_NAMES = {
    "json",          "json_scalar",   "json_serialize", "json_object",  "json_objectagg", "json_array",
    "json_arrayagg", "json_exists",   "json_value",     "json_query",   "json_table",     "substring",
    "overlay",       "position",      "collation for",  "xmlelement",   "xmlexists",      "xmlforest",
    "xmlparse",      "xmlpi",         "xmlroot",        "xmlserialize", "xmltable",       "xmlconcat",
    "xmlattributes", "xmlnamespaces", "current_time",   "current_timestamp", "localtime",  "localtimestamp",
    "merge_action",  "normalize",     "treat",          "coalesce",     "nullif",         "greatest",
    "least",         "cast",          "trim",           "row",          "array",          "exists",
    "any",           "all",           "some",           "and",          "or",             "not",
    "in",            "between",       "like",           "ilike",        "similar",        "overlaps",
    "values",        "over",          "filter",         "within",       "group",          "rollup",
    "cube",          "grouping",      "sets",           "using",        "with",           "as",
    "by",            "from",          "where",          "union",        "intersect",      "except",
    "returning",     "into",          "lateral",        "on",           "do",             "conflict",
    "set",           "limit",         "offset",         "having",       "materialized",   "recursive",
    "insert",        "update",        "delete",         "merge",        "select",         "distinct",
    "join",          "call",          "refresh",        "case",         "when",           "then",
    "else",          "if",            "elsif",          "while",        "return",         "perform",
    "char",          "varchar",       "numeric",        "decimal",      "bit",            "varbit",
    "interval",      "time",          "timetz",         "timestamp",    "timestamptz",
};
// clang-format on
bool is_unquoted_function_name(std::string_view name);

// --- Layout decision --------------------------------------------------------

// True when the expression is written flat (on one line).
bool is_simple_expression(const Expr& expr);

// True when the expression holds a part that its flat form writes inside
// round brackets of its own: a call, a subquery, a bracketed list, a
// parenthesised group, a window, a special call.
bool has_parenthesized_part(const Expr& expr);

// The flatness test of arithmetic and "||" expressions: one class of
// arithmetic operators over atomic operands, or a "||" chain of at most
// three operands.
bool is_simple_arithmetic(const Expr& expr);

// An operand that an arithmetic chain may hold while staying flat.
bool is_atomic_operand(const Expr& expr);

// An atomic operand, or a chain of one-character arithmetic operators of the
// class over atomic operands.
bool is_class_operand(const Expr& expr, std::uint8_t operator_class);

// The number of operands of a "||" chain; 1 for anything else.
std::size_t operand_count_of_concat(const Expr& expr);

// True at the first expression whose flat text holds a line feed.
bool any_flat_text_has_newline(std::span<const Expr> exprs);

// A Binary whose operator is "and" or "or".
bool is_boolean_chain(const Expr& expr);

// True when the items begin with the Word where and the condition after it
// has two or more AND/OR terms at its top level.
bool where_has_several_terms(std::span<const TreeItem> items);

// The special calls whose arguments may be spread one per line.
bool has_expression_list_arguments(std::string_view name);

// The class of the one-character arithmetic operators, indexed by the
// character's code minus that of "%": 1 (additive) for "+" and "-", 2
// (multiplicative) for "*", "/" and "%". The entries between them ("&",
// "'", "(", ")", ",", ".") hold 0 and are never looked up.
inline constexpr std::array<std::uint8_t, 11> ARITHMETIC_CLASSES = {2, 0, 0, 0, 0, 2, 1, 0, 1, 0, 2};

// The ARITHMETIC_CLASSES entry of a one-character "%", "*", "+", "-" or "/";
// nothing for every other text.
std::optional<std::uint8_t> arithmetic_class(std::string_view op);

// The chain class of "||".
inline constexpr std::uint8_t CONCAT_CLASS = 10;

// The operands point into the flattened expression, which must outlive the
// chain (copies would make deep chains quadratic).
struct OperatorChain {
    std::vector<const Expr*> operands;
    std::vector<TreeItem> operators;  // operators[i] stands between operands[i] and operands[i + 1]
};

// The operands and operator items of the chain of the given class at the top
// of the expression. A chain inside a right operand stays one operand.
OperatorChain flatten_operator_chain(const Expr& expr, std::uint8_t operator_class);

// --- Flat rendering ---------------------------------------------------------

// The expression on one line. Never fails. A line feed in the result comes
// only from an item that holds one (a literal spanning lines, adjacent
// literals, a comment).
std::string render_expression_flat(const Expr& expr);

// One SQL expression given as text, written flat; nothing when the text is
// not exactly one expression or holds a stray DEFAULT VALUES (callers keep
// their text then). Also nothing where the one-line form could not be
// trusted to mean what the input meant (see the definition).
std::optional<std::string> format_expression_text(std::string_view text);
// The text of the EXTRACT(field FROM source) token (is_extract_construct)
// as the expression layout writes it: its source laid out on one line, its
// CASTs rewritten; its white space collapsed when the layout declines it.
std::string format_extract_construct(const Token& token);

// The name of a call: a Word in UNQUOTED_FUNCTION_NAMES bare, any other Word
// double-quoted, any other name written flat (so quoted too).
std::string render_function_name(const Expr& name);

// The text of a prefix operator: a word operator gets a trailing blank
// ("not "), a symbol operator stands as it is.
std::string render_operator_prefix_text(const TreeItem& op);

// A prefix operator before its operand's text. A symbol operator is kept
// apart from an operand that begins with an operator character, so that two
// minus signs never open a comment.
std::string render_prefix(const TreeItem& op, std::string_view operand_text);

// The type side of a "::" cast in its canonical short form (int4, float8,
// numeric(10,2), int4[]).
std::string render_type_expression(const Expr& type);

std::vector<std::string> render_flat_texts(std::span<const Expr> exprs);

// The clause inside the brackets of FILTER (...) or WITHIN GROUP (...):
// a WHERE condition or ORDER BY list written flat where it reads as
// expressions, as item text otherwise.
std::string render_suffix_clause_flat(std::span<const TreeItem> items);

// "{call} {keyword} ({clause})" with the clause on one line.
std::string render_call_suffix_flat(std::span<const TreeItem> items, std::string_view call_text,
                                    std::string_view keyword);

// One text per part between the "," items of this level (n commas give n + 1
// parts, empty ones included): a part that reads as exactly one expression
// flat, any other part as item text.
std::vector<std::string> render_comma_parts(std::span<const TreeItem> items);

// --- Multi-line rendering ---------------------------------------------------

// The expression over TAB-indented lines at the given depth: the depth is
// the number of TABs before the lines of the expression's own level. The
// first line carries no indentation (the caller writes it where it stands);
// every later line carries its full indentation. A part that
// is_simple_expression accepts is written exactly as the flat form writes
// it, at any depth. Never fails.
std::string render_expression_multiline(const Expr& expr, std::uint32_t depth);

// The text shifted right by count TABs as a block: every line that is not
// empty and does not begin inside a multi-line literal gets the TABs, and
// one trailing line feed is dropped. With 0 the text comes back unchanged.
std::string indent_with_tabs(std::string_view text, std::uint32_t count);

// The operands and connectives of an AND/OR chain, left to right. AND and OR
// mixed flatten into one list (the token order, and with it the meaning,
// stays that of the input); a bracketed chain is a List and stays one
// operand. Anything else is one operand and no connective.
struct BooleanChain {
    std::vector<const Expr*> operands;     // into the flattened expression
    std::vector<std::string> connectives;  // connectives[i] stands before operands[i + 1]
};
BooleanChain flatten_boolean_chain(const Expr& expr);

// The first operand's text and each further operand's text with the
// connective before it ("and" or "or"), every operand laid out at depth.
struct BooleanTerms {
    std::string first;
    std::vector<std::pair<std::string, std::string>> rest;  // (connective, operand text)
};
BooleanTerms render_boolean_terms(const Expr& expr, std::uint32_t depth);

// The leading-connective layout of an AND/OR chain: the operands laid out
// at operand_depth + 1; every operand after the first on a line of its own
// after line_depth TABs, its connective and a TAB. The first line carries
// no indentation.
std::string render_boolean_chain(const Expr& expr, std::uint32_t operand_depth, std::uint32_t line_depth);

// --- Window definitions -----------------------------------------------------

// Whether a frame clause (ROWS, RANGE or GROUPS) begins at the item: its
// keyword in lower case. GROUPS is no keyword of the keyword set and
// arrives as a name, so it counts only before what can follow it in a
// frame (a number, unbounded, between, current).
std::optional<std::string_view> frame_keyword_at(std::span<const TreeItem> items, std::size_t index);

// The frame clause after its keyword on one line: the frame words bare and
// in lower case, every run of other items (an offset, an interval literal,
// a parameter) written as one expression between them.
std::string format_window_frame(std::span<const TreeItem> items);

// The items inside the brackets of OVER (...) or of a WINDOW entry, one
// clause per line (an existing window name first), each clause keyword in a
// keyword cell at one TAB and its values at column 24, the whole shifted by
// depth TABs. Nothing when the items do not begin with a window name or a
// clause keyword, or name a window only; callers then write the items on
// one line.
std::optional<std::string> format_window_definition(std::span<const TreeItem> items, std::uint32_t depth);

// --- Item lists ---------------------------------------------------------------

// True when the items are a plain comma-separated name list: an odd number
// of items, Word or Name atoms at the even positions and "," at the odd
// ones. False for no items.
bool is_plain_name_list(std::span<const TreeItem> items);

// A run of items written as expressions at the depth; never fails. An AS
// before a plain alias (a name, or a word with a bracketed name list) is
// left out. One expression is laid out over lines at the depth (first line
// without indent); a comma list stays on one line, ", " between its
// elements; any other run writes its first expression at the depth and the
// rest after one blank as item text. No items give "".
std::string format_item_list(std::span<const TreeItem> items, std::uint32_t depth);

// The text of an expression that is one constant: a number, a string on one
// line, or a keyword that names a value. The engine writes such a text as it
// stands (the keyword in lower case), so it needs no tree; nothing for any
// other text.
std::optional<std::string> lone_constant(std::string_view text);

// An expression text laid out at `depth` TABs, for a caller that has already
// written the start of the line: brackets around the whole expression that
// add nothing are removed (a bracketed comma list keeps them), and the
// first line carries no indentation. Never fails.
std::string format_expression_at_depth(std::string_view text, std::uint32_t depth);

// The items of an expression text laid out by format_item_list at depth
// (the first line may begin with the depth's TABs). Nothing when the text
// holds DEFAULT VALUES outside an INSERT, which no expression may.
std::optional<std::string> format_expression_items(std::string_view text, std::uint32_t depth);

}  // namespace braxwell::ir

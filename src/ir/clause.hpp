// The clause layout that the expression layout shares with the query
// formatter: comma-list clauses, the clauses of a window definition, the
// brackets a list item loses or gains, and conditions cut into AND/OR terms
// over lines. The keyword cells come from layout/layout.hpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ir/token_tree.hpp"

namespace braxwell::ir {

// --- Clauses ----------------------------------------------------------------

// One clause of a statement as the query formatter holds it.
struct Clause {
    // One to four lower-case words ("select", "order by", "for no key update").
    std::string keyword;
    // A run of the statement's items; whoever makes the clause keeps them alive.
    std::span<const TreeItem> items;
    // The TABs before the keyword.
    std::uint8_t indent = 0;
};

// A comma-list clause: the keyword cell and each comma-separated part laid
// out at depth 3, the parts joined by ",\n" and three TABs. A clause without
// items is its indent's TABs and the keyword alone. With `select_list` set
// each part first loses redundant brackets and an AND/OR part is bracketed
// (strip_redundant_item_parens, parenthesize_boolean_item).
std::string format_clause(const Clause& clause, bool select_list);

// One clause of a window definition. ROWS, RANGE and GROUPS frames follow
// their keyword cell directly; every other clause (PARTITION BY, ORDER BY)
// is a plain comma-list clause.
std::string render_window_clause(const Clause& clause);

// An item list with its own brackets removed while they add nothing: "((a +
// b)) as c" becomes "a + b as c". Brackets stay around nothing, a query, a
// set operation, a row ("(1, 2)") and an AND/OR chain.
std::vector<TreeItem> strip_redundant_item_parens(std::span<const TreeItem> items);

// A list item (with an optional alias, "as name" or a bare name) whose
// expression is a top-level AND/OR chain gets the expression wrapped in a
// "(" group; any other item list comes back unchanged.
std::vector<TreeItem> parenthesize_boolean_item(std::span<const TreeItem> items);

// The items laid out at the depth after both of the above: a select list's
// part or an assignment's value.
std::string format_list_item(std::span<const TreeItem> items, std::uint32_t depth);

// --- Conditions ---------------------------------------------------------------

// One AND/OR term of a condition. The first term has an empty connective;
// every further one holds the Word that cut it off ("and" or "or"). The
// items point into the list that was split.
struct AndOrTerm {
    std::string_view connective;
    std::span<const TreeItem> items;
};

// A condition that is one bracket group stands for what the group holds,
// unless the group is a row or a query: the items inside every such pair.
std::span<const TreeItem> unwrap_condition_brackets(std::span<const TreeItem> items);

// The items cut before every top-level Word and or or that stands outside
// CASE ... END and is not the and of a BETWEEN at the same CASE level; the
// connective words themselves are not part of any term. Always at least one
// term (no items give one empty term). Never fails.
std::vector<AndOrTerm> split_and_or_terms(std::span<const TreeItem> items);

// The first term's text and every further term's text with the connective
// before it ("and" or "or").
struct ConditionTerms {
    std::string first;
    std::vector<std::pair<std::string, std::string>> rest;  // (connective, term text)
};

// The terms of a condition that parses as one AND/OR expression (after
// dropping the brackets of a lone bracketed condition), the chain flattened
// and every operand laid out over lines at depth. Nothing for any other
// condition, including one that does not parse.
std::optional<ConditionTerms> boolean_condition_terms(std::span<const TreeItem> items, std::uint32_t depth);

// A condition over lines: the keyword cell at keyword_depth followed by the
// first AND/OR term, then every further term on a line of its own after a
// cell holding its connective at connective_depth. Terms always start at
// column 24 or at the first TAB stop after a keyword that passes it. A lone
// bracketed condition loses its brackets unless it is a row or a query; no
// items give the keyword cell alone. Never fails.
std::string format_condition(std::string_view keyword, std::size_t keyword_depth, std::size_t connective_depth,
                             std::span<const TreeItem> items);

// A call with a FILTER or WITHIN GROUP clause whose WHERE condition has two
// or more terms, laid out with the condition over lines: "{call} {keyword}
// (", the condition, and depth TABs before ")". Nothing otherwise, and the
// caller keeps the call flat. The condition's first term follows a
// "where" cell at depth + 1, each further term a cell with its connective at
// depth + 2; term values stand at column 24.
std::optional<std::string> render_call_suffix_clause(std::string_view call_text, std::string_view keyword,
                                                     std::span<const TreeItem> items, std::uint32_t depth);

}  // namespace braxwell::ir

// The entry of the query formatter for a whole query statement, and the
// layout helpers of the query formatter that the expression layout and the
// other formatters share: one-line item text, the keyword column of the
// clause layout, comma-list clauses, and the term and refusal tests over
// token-tree items.
//
// Token trees nest as deeply as the input's brackets (100,000 levels and
// more), so every walk here over nested groups uses an explicit stack.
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

#include "braxwell/braxwell.hpp"
#include "ir/expr.hpp"
#include "ir/mod.hpp"
#include "base/limits.hpp"
#include "layout/layout.hpp"

namespace braxwell::ir {

// --- Query entry ---------------------------------------------------------------

// A SELECT, WITH, INSERT, UPDATE, DELETE, VALUES or MERGE statement in the
// query layout, with one ";" when the input had any. What the query
// formatter does not model comes back trimmed, with a Statement warning.
// A query (or any statement the token tree can express) in the query
// layout; never declines: what the query formatter does not model comes
// back unchanged with a Statement warning.
std::string format_query_statement(std::string_view text);

std::optional<std::string> query_statement_entry(std::string_view text, const FormatOptions& options);

// A query (or MERGE, CREATE INDEX) laid out at the left margin, without a
// trailing line feed or ";". Nothing when it holds a construct that is not
// modelled, or nests queries deeper than MAX_QUERY_DEPTH.
std::optional<std::string> format_query(std::span<const TreeItem> items);
// The same as format_query; the entry of the PL/pgSQL formatter.
std::optional<std::string> format_query_owned(std::span<const TreeItem> items);
// format_query shifted right by `tabs` TABs as a block.
std::optional<std::string> format_query_indented(std::span<const TreeItem> items, std::uint32_t tabs);


// is_query_start after descending through leading "(" groups.
bool starts_with_query(std::span<const TreeItem> items);
// A Word or Name atom whose text equals `word` under ASCII case folding.
bool item_is_word(const TreeItem* item, std::string_view word);

// --- One-line item text -----------------------------------------------------

// True when some item, at any bracket depth, is a Word or Name atom spelling
// (ASCII case ignored) one of the special-syntax function names and is
// directly followed by a "(" group in its list.
bool has_special_syntax_call(std::span<const TreeItem> items);

// A copy of the items in which every special-syntax call name that may stand
// bare becomes a Word, and the items inside its brackets get their clause
// words as Words (XML family: mark_xml_clause_words, JSON family and TREAT:
// mark_json_clause_words), at every depth. A quoted name that PostgreSQL
// would not read as the function (upper case, or a keyword) is left alone.
std::vector<TreeItem> rewrite_special_syntax_calls(std::span<const TreeItem> items);

// The items on one line: one blank between neighbours, none before "," or
// ";" and none around "::"; a group in its brackets; names quoted. Special
// calls among the items first get their bare function names and clause
// words. Empty for no items; never fails.
std::string render_items(std::span<const TreeItem> items);

// --- Clauses ----------------------------------------------------------------

// One clause of a statement as the query formatter holds it.
struct Clause {
    // One to four lower-case words ("select", "order by", "for no key update").
    std::string keyword;
    std::vector<TreeItem> items;
    // The TABs before the keyword.
    std::uint8_t indent = 0;
};

// The items cut at their top-level "," Punct atoms; always at least one
// part (no items give one empty part). The parts point into `items`.
std::vector<std::span<const TreeItem>> split_items_at_commas(std::span<const TreeItem> items);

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

// --- Statement clauses --------------------------------------------------------

// The four words of the OVERRIDING clause of INSERT, in order.
inline constexpr std::array<std::string_view, 4> OVERRIDING_WORDS = {"overriding", "user", "system", "value"};

// The statement's top-level items cut into clauses in the order written
// (only the INTO of SELECT ... INTO moves up behind the select list).
// Nothing when the statement does not begin with a clause keyword, or its
// first clause is no lead clause and no VALUES.
std::optional<std::vector<Clause>> split_statement_clauses(std::span<const TreeItem> items);
// The clause keyword that begins at `index` and the number of items it
// spans; nothing when none begins there. `index` lies inside the list.
std::optional<std::pair<std::string, std::size_t>> clause_keyword_at(std::span<const TreeItem> items,
                                                                     std::size_t index);
// SELECT (all forms), TABLE, UPDATE, DELETE FROM and INSERT INTO.
bool is_lead_clause_keyword(std::string_view keyword);
// Where the source of INSERT INTO target [AS alias] [(columns)] [OVERRIDING
// ... VALUE] begins (the list's size when nothing follows); nothing when
// the statement does not begin INSERT INTO followed by a name.
std::optional<std::size_t> insert_source_start(std::span<const TreeItem> items);
// The item at `index` is a Word or Name atom spelling one of the words.
bool word_in_table_at(std::span<const TreeItem> items, std::size_t index, std::span<const std::string_view> words);
// The items before the first top-level RETURNING or ON CONFLICT, and the
// items from there on (empty when there is neither).
std::pair<std::span<const TreeItem>, std::span<const TreeItem>> split_at_returning_or_conflict(
    std::span<const TreeItem> items);

// --- Clause rendering ----------------------------------------------------------

// The clauses one after the other, joined by line feeds; with
// insert_query_form, the query of INSERT ... SELECT in brackets under the
// INSERT INTO line. Nothing when a clause declines.
std::optional<std::string> render_statement_clauses(std::span<const Clause> clauses, bool insert_query_form);
// One clause by its keyword; only ON CONFLICT can decline.
std::optional<std::string> render_clause(const Clause& clause);
std::string format_values_clause(const Clause& clause);
std::string format_update_set_clause(const Clause& clause);
std::string format_window_clause(const Clause& clause);
// One WINDOW entry: name as (definition).
std::string format_window_item(std::span<const TreeItem> items);
std::string format_insert_into_clause(const Clause& clause);
// "grouping sets " and the sets in brackets.
std::string format_grouping_sets(std::span<const TreeItem> items);
// The items cut at top-level commas, each part laid out at depth.
std::vector<std::string> format_comma_items(std::span<const TreeItem> items, std::uint32_t depth);
// A column alias or column definition list in brackets (types canonical).
std::string format_column_list(std::span<const TreeItem> items);
// WHERE and HAVING: the condition layout at the clause's indent.
std::string format_condition_clause(const Clause& clause);

// --- Set operations -------------------------------------------------------------

// One operand of UNION, INTERSECT or EXCEPT: the operator joining it to the
// previous operand ("union all", ...; empty for the first) and its items.
struct SetOperand {
    std::string op;
    std::vector<TreeItem> items;
};
// The operands of the top-level set operators in order; nothing when the
// items hold none.
std::optional<std::vector<SetOperand>> split_set_operations(std::span<const TreeItem> items);
// One operand, or a query that begins with a bracketed query followed by
// trailing clauses (ORDER BY, LIMIT, ...).
std::optional<std::string> format_set_operand(std::span<const TreeItem> items);

// --- FROM clause and joins -------------------------------------------------------

// A FROM or USING clause: its items in the keyword's value column, each
// join on a line of its own with ON or USING below it. Never fails.
std::string format_from_clause(const Clause& clause);
// One FROM item (a table, call, subquery, bracketed join, ROWS FROM, ...).
std::string format_from_item(std::span<const TreeItem> items);
// A bracketed query in FROM with its alias; nothing when the query is not
// modelled.
std::optional<std::string> format_subquery_item(std::string_view prefix, std::span<const TreeItem> query,
                                                std::span<const TreeItem> after);
std::string format_parenthesized_join_item(std::span<const TreeItem> join, std::span<const TreeItem> after);
std::string format_rows_from(std::span<const TreeItem> functions, std::span<const TreeItem> after);
// An ON condition with each equality turned so that the joined table's
// column stands first.
std::vector<TreeItem> normalize_join_condition(std::span<const TreeItem> items,
                                               std::span<const std::string> table_parts);
bool is_join_word(const TreeItem& item);
// The words of a join phrase without inner and outer.
std::vector<std::string> join_phrase_words(std::span<const TreeItem> items);
std::vector<std::string> format_from_items(std::span<const std::span<const TreeItem>> runs);
std::vector<std::string> render_using_columns(std::span<const std::span<const TreeItem>> runs);
// The items without each Word as that stands before a Word or Name atom.
std::vector<TreeItem> drop_alias_as(std::span<const TreeItem> items);

// --- FETCH --------------------------------------------------------------------------

// FETCH FIRST ... ROWS ONLY / WITH TIES as plain words after the keyword cell.
std::string format_fetch_clause(const Clause& clause);
std::vector<std::string> fetch_item_texts(std::span<const TreeItem> items);

// --- INSERT, UPDATE and DELETE ----------------------------------------------------

// The ON CONFLICT clause over lines (first line after one TAB); nothing for
// a shape that is not modelled.
std::optional<std::string> format_on_conflict(std::span<const TreeItem> items);
// INSERT whose source is a WITH query, a set operation or begins with a
// bracketed query: the query in brackets under the INSERT INTO line.
std::optional<std::string> format_insert_with_query(std::span<const TreeItem> query,
                                                    std::span<const TreeItem> statement, std::size_t source_start,
                                                    std::span<const TreeItem> tail);

// --- MERGE ------------------------------------------------------------------------------

std::optional<std::string> format_merge(std::span<const TreeItem> items);
// The first Word `word` at or after start outside CASE ... END.
std::optional<std::size_t> find_word_outside_case(std::span<const TreeItem> items, std::size_t start,
                                                  std::string_view word);
// The last Word on in [from, to).
std::optional<std::size_t> find_last_on_word(std::span<const TreeItem> items, std::size_t from, std::size_t to);
// A Word or Name atom's text in ASCII lower case.
std::optional<std::string> lowercase_word_text(const TreeItem& item);

// --- CREATE INDEX ---------------------------------------------------------------------

// CREATE [UNIQUE] INDEX over its items (a trailing ";" item kept at the end).
std::optional<std::string> format_create_index(std::span<const TreeItem> items);
std::string format_index_parameters(std::span<const TreeItem> items);
std::optional<std::string> format_parenthesized_list_text(std::string_view text, bool bare_names);
std::optional<std::string> quote_access_method(std::span<const TreeItem> items);
std::optional<std::size_t> find_using_word(std::span<const TreeItem> items, std::size_t start);
std::optional<std::size_t> find_open_group(std::span<const TreeItem> items, std::size_t start);

// --- SEARCH and CYCLE ---------------------------------------------------------------

// The SEARCH and/or CYCLE clause at the start of the items: its text and the
// number of items it used; nothing for a shape that is not modelled.
std::optional<std::pair<std::string, std::size_t>> format_search_cycle(std::span<const TreeItem> items);
std::optional<std::string> quote_name_atom(const TreeItem* item);
// The quoted names of a comma-separated name list from start, and the index
// after the last name.
std::pair<std::vector<std::string>, std::size_t> collect_quoted_names(std::span<const TreeItem> items,
                                                                      std::size_t start);
std::string keyword_name_list(std::string_view keyword, std::span<const std::string> names);
std::optional<std::size_t> find_using_word_any_case(std::span<const TreeItem> items, std::size_t start);

// --- Expressions over lines -------------------------------------------------

// One text per expression, in order: depth + 1 TABs, then the expression
// laid out over lines at depth + 1.
std::vector<std::string> render_expression_lines(std::span<const Expr> exprs, std::uint32_t depth);

// --- Conditions ---------------------------------------------------------------

// One AND/OR term of a condition. The first term has an empty connective;
// every further one holds the Word that cut it off ("and" or "or"). The
// items point into the list that was split.
struct AndOrTerm {
    std::string_view connective;
    std::span<const TreeItem> items;
};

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

// Each term's items laid out at depth 3 (the value column) with its
// connective; the first term keeps its empty connective.
std::vector<std::pair<std::string, std::string>> format_condition_terms(std::span<const AndOrTerm> terms);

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

// An item list with its own brackets removed while they add nothing: "((a +
// b)) as c" becomes "a + b as c". Brackets stay around nothing, a query, a
// set operation, a row ("(1, 2)") and an AND/OR chain.
std::vector<TreeItem> strip_redundant_item_parens(std::span<const TreeItem> items);

// A list item (with an optional alias, "as name" or a bare name) whose
// expression is a top-level AND/OR chain gets the expression wrapped in a
// "(" group; any other item list comes back unchanged.
std::vector<TreeItem> parenthesize_boolean_item(std::span<const TreeItem> items);

// --- Expression lists and assignments ---------------------------------------

// The items inside a parenthesised expression list (a VALUES row, DISTINCT
// ON, an INSERT column list) with their brackets: one expression without a
// bracketed part of its own that fits on one line stays "(x)"; anything else
// is a bracket block with one item per line after four TABs and ")" after
// three. No items give "()". Never fails.
std::string format_parenthesized_expression_list(std::span<const TreeItem> items);

// The columns of a multi-column assignment target, each laid out at
// depth + 1 with the TABs at its start removed.
std::vector<std::string> format_assignment_targets(std::span<const std::span<const TreeItem>> columns,
                                                   std::uint32_t depth);

// One assignment of a SET list, "target = value", laid out at depth. A "("
// group before the "=" is a multi-column target, one column per line when
// there are several. A single target's value loses redundant brackets, and
// an AND/OR value is bracketed. Nothing when the items hold no top-level
// Operator "=".
std::optional<std::string> format_assignment(std::span<const TreeItem> items, std::uint32_t depth);

// Each comma-separated assignment after five TABs; nothing as soon as one of
// them is no assignment.
std::optional<std::vector<std::string>> collect_assignment_lines(std::span<const std::span<const TreeItem>> groups);

// The SET list of MERGE's UPDATE action and of ON CONFLICT DO UPDATE: "set"
// after four TABs, the first assignment at column 40 and every further one
// on a line of its own at column 40. Nothing when some comma-separated part
// is no assignment.
std::optional<std::string> format_set_assignments(std::span<const TreeItem> items);

// --- Refusal tests ------------------------------------------------------------

// The test for a DEFAULT VALUES that is not part of an INSERT, made for one
// item of a list. `position` is the item's index in `items`; the caller keeps
// it across calls over the list, and each call advances it by one. True when
// the item is the Word default, the next item is the Word values, and no
// Word insert stands before it in the list; for a group, when that holds
// for any item of the group at any depth (each group's items tested against
// their own list). A Text item, or any other atom, gives false.
bool is_stray_default_values(std::span<const TreeItem> items, std::size_t& position, const TreeItem& item);

// True when is_stray_default_values holds for some item of the list.
bool holds_stray_default_values(std::span<const TreeItem> items);

}  // namespace braxwell::ir

// The query formatter: the entry for a whole query statement and its
// clause families. The helpers it shares with the expression layout live
// below it in ir/ (items.hpp, clause.hpp); the expression layout reaches it
// through ir/query_entry.hpp.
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
#include "ir/clause.hpp"
#include "ir/expr.hpp"
#include "ir/items.hpp"
#include "ir/mod.hpp"
#include "ir/query_entry.hpp"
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

// The layout of a whole statement over its items; nothing when it declines.
using StatementLayout = std::optional<std::string> (*)(std::span<const TreeItem> items);

// format_query_statement with the statement laid out by `layout` instead of
// the query layout. The layout runs under the guards of format_query, as a
// query at the outermost level: a statement that holds a DEFAULT VALUES
// outside an INSERT declines, and so does one whose expressions nest
// queries past MAX_QUERY_DEPTH.
std::string format_statement_with(std::string_view text, StatementLayout layout);

// The same as format_query; the entry of the PL/pgSQL formatter.
std::optional<std::string> format_query_owned(std::span<const TreeItem> items);
// format_query shifted right by `tabs` TABs as a block.
std::optional<std::string> format_query_indented(std::span<const TreeItem> items, std::uint32_t tabs);


// is_query_start after descending through leading "(" groups.
bool starts_with_query(std::span<const TreeItem> items);
// A Word or Name atom whose text equals `word` under ASCII case folding.
bool item_is_word(const TreeItem* item, std::string_view word);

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

}  // namespace braxwell::ir

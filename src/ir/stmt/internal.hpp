// What the files of the query formatter share among themselves and nobody
// else uses: the clause rendering, the set operations, and the INSERT
// routing. Only files of ir/stmt/ include this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ir/clause.hpp"
#include "ir/query_entry.hpp"
#include "ir/stmt/assignments.hpp"
#include "ir/stmt/clauses.hpp"
#include "ir/stmt/dml.hpp"
#include "ir/stmt/from.hpp"
#include "ir/stmt/search_cycle.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {

// --- Clauses (clauses.cpp) ---------------------------------------------------------

// The clause keyword that begins at `index` and the number of items it
// spans; nothing when none begins there. `index` lies inside the list.
std::optional<std::pair<std::string, std::size_t>> clause_keyword_at(std::span<const TreeItem> items,
                                                                     std::size_t index);
// One clause by its keyword; only ON CONFLICT can decline.
std::optional<std::string> render_clause(const Clause& clause);
// The clauses one after the other, joined by line feeds; with
// insert_query_form, the query of INSERT ... SELECT in brackets under the
// INSERT INTO line. Nothing when a clause declines.
std::optional<std::string> render_statement_clauses(std::span<const Clause> clauses, bool insert_query_form);
// The items cut at top-level commas, each part laid out at depth.
std::vector<std::string> format_comma_items(std::span<const TreeItem> items, std::uint32_t depth);
// A column alias or column definition list in brackets (types canonical).
std::string format_column_list(std::span<const TreeItem> items);

// --- Set operations (set_operations.cpp) --------------------------------------------

// One operand of UNION, INTERSECT or EXCEPT: the operator joining it to the
// previous operand ("union all", ...; empty for the first) and its items.
struct SetOperand {
    std::string op;
    // A run of the items the operands were cut from.
    std::span<const TreeItem> items;
};
// The operands of the top-level set operators in order; nothing when the
// items hold none.
std::optional<std::vector<SetOperand>> split_set_operations(std::span<const TreeItem> items);
// The operands one after the other with each operator on a line of its own
// between them; the operands of an INSERT's set operation are cut into
// clauses without the INSERT ... SELECT form. Nothing when an operand
// declines.
std::optional<std::string> format_set_operation_layout(std::span<const TreeItem> items,
                                                       std::span<const SetOperand> operands);
// One operand, or a query that begins with a bracketed query followed by
// trailing clauses (ORDER BY, LIMIT, ...).
std::optional<std::string> format_set_operand(std::span<const TreeItem> items);

// --- INSERT (dml.cpp) --------------------------------------------------------------

// Where the INSERT routing sends a statement: to the INSERT-with-query
// layout (its result, which may be nothing), or on to the general route.
std::optional<std::optional<std::string>> route_insert(std::span<const TreeItem> items);
// The items before the first top-level RETURNING or ON CONFLICT, and the
// items from there on (empty when there is neither).
std::pair<std::span<const TreeItem>, std::span<const TreeItem>> split_at_returning_or_conflict(
    std::span<const TreeItem> items);

}  // namespace braxwell::ir

// The FROM clause (also the USING of DELETE and MERGE) with its joins, the
// items it names (tables, calls, subqueries, bracketed joins, ROWS FROM,
// TABLESAMPLE), and FETCH.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ir/clause.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {

// A FROM or USING clause: its items in the keyword's value column, each
// join on a line of its own with ON or USING below it. Never fails.
std::string format_from_clause(const Clause& clause);

// One FROM item (a table, call, subquery, bracketed join, ROWS FROM, ...).
std::string format_from_item(std::span<const TreeItem> items);

// A bracketed query in FROM with its alias; nothing when the query is not
// modelled.
std::optional<std::string> format_subquery_item(std::string_view prefix, std::span<const TreeItem> query,
                                                std::span<const TreeItem> after);

// An ON condition with each equality turned so that the joined table's
// column stands first, in every AND and OR term at every bracket depth.
std::vector<TreeItem> normalize_join_condition(std::span<const TreeItem> items,
                                               std::span<const std::string> table_parts);

// FETCH FIRST ... ROWS ONLY / WITH TIES as plain words after the keyword cell.
std::string format_fetch_clause(const Clause& clause);

}  // namespace braxwell::ir

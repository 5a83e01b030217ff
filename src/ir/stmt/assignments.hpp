// Parenthesised expression lists (VALUES rows, DISTINCT ON, column lists)
// and the assignments of SET lists.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ir/token_tree.hpp"

namespace braxwell::ir {

// The items inside a parenthesised expression list (a VALUES row, DISTINCT
// ON, an INSERT column list) with their brackets: one expression without a
// bracketed part of its own that fits on one line stays "(x)"; anything else
// is a bracket block with one item per line after four TABs and ")" after
// three. No items give "()". Never fails.
std::string format_parenthesized_expression_list(std::span<const TreeItem> items);

// One assignment of a SET list, "target = value", laid out at depth. A "("
// group before the "=" is a multi-column target, one column per line when
// there are several. A single target's value loses redundant brackets, and
// an AND/OR value is bracketed. Nothing when the items hold no top-level
// Operator "=".
std::optional<std::string> format_assignment(std::span<const TreeItem> items, std::uint32_t depth);

// The SET list of MERGE's UPDATE action and of ON CONFLICT DO UPDATE: "set"
// after four TABs, the first assignment at column 40 and every further one
// on a line of its own at column 40. Nothing when some comma-separated part
// is no assignment.
std::optional<std::string> format_set_assignments(std::span<const TreeItem> items);

}  // namespace braxwell::ir

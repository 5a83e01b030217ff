// Item lists of the token tree as the expression layout and the query
// formatter both use them: the one-line text of items (special calls
// rewritten first), cutting at top-level commas, tests over the top level
// of a list, expressions over lines, and the refusal test for a DEFAULT
// VALUES that belongs to no INSERT.
//
// Token trees nest as deeply as the input's brackets (100,000 levels and
// more), so every walk here over nested groups uses an explicit stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ir/expr.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {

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

// --- The top level of a list ----------------------------------------------------

// The items cut at their top-level "," Punct atoms; always at least one
// part (no items give one empty part). The parts point into `items`.
std::vector<std::span<const TreeItem>> split_items_at_commas(std::span<const TreeItem> items);

// A Word union, intersect or except at the top level.
bool holds_top_level_set_operator(std::span<const TreeItem> items);

// The index of the first Word `word` at or after `start` at the top level;
// nothing when there is none.
std::optional<std::size_t> find_word(std::span<const TreeItem> items, std::size_t start, std::string_view word);

// --- Expressions over lines -------------------------------------------------

// One text per expression, in order: depth + 1 TABs, then the expression
// laid out over lines at depth + 1.
std::vector<std::string> render_expression_lines(std::span<const Expr> exprs, std::uint32_t depth);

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

// CREATE [UNIQUE] INDEX: the statement entry and the layout over the
// statement's token-tree items.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/written_text.hpp"
#include "braxwell/braxwell.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::sql_ddl {

// The WHERE condition of a partial index loses one pair of brackets around
// it whole, then format_create_index_items lays the statement out, under
// the guards the query formatter keeps for a whole statement (its WHERE
// condition may hold subqueries). Never declines: a statement the layout
// does not model comes back unchanged with a Statement warning.
std::optional<std::string> format_create_index(std::string_view text, const FormatOptions& options);
// The statement as format_create_index hands it to the layout; runs, when
// given, receives the runs of text copied.
std::string unwrap_index_where(std::string_view text, CopiedRuns* runs = nullptr);

// CREATE [UNIQUE] INDEX over its items (a trailing ";" item kept at the
// end): the head with the index name, ON and the table, USING and the
// column list, INCLUDE, NULLS, WITH, TABLESPACE and WHERE, each on a line
// of its own. Nothing for a statement whose clauses stand out of the
// grammar's order or that holds anything else.
std::optional<std::string> format_create_index_items(std::span<const ir::TreeItem> items);

// The storage parameters of WITH (...) in brackets: names quoted, values
// canonical, one per line when there are several; the items on one line in
// brackets when the option layout does not take them.
std::string format_index_parameters(std::span<const ir::TreeItem> items);
// format_parenthesized_list over the tokens of a bracketed text.
std::optional<std::string> format_parenthesized_list_text(std::string_view text, bool bare_names);
// The access method after USING, quoted; nothing unless the items are one
// Word or Name.
std::optional<std::string> quote_access_method(std::span<const ir::TreeItem> items);
// The index of the first "(" group at or after start; nothing when none.
std::optional<std::size_t> find_open_group(std::span<const ir::TreeItem> items, std::size_t start);

}  // namespace braxwell::sql_ddl

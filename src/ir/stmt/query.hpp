// The entry of the query formatter for a whole statement. A query is laid
// out by its first words: MERGE, WITH and its common table expressions,
// INSERT with a query source, set operations, and otherwise the statement
// cut into clauses (ir/stmt/clauses.hpp).
//
// Token trees nest as deeply as the input's brackets (100,000 levels and
// more), so every walk here over nested groups uses an explicit stack.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"
#include "ir/query_entry.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {

// A SELECT, WITH, INSERT, UPDATE, DELETE, VALUES or MERGE statement in the
// query layout, with one ";" when the input had any. What the query
// formatter does not model comes back trimmed, with a Statement warning.
std::optional<std::string> query_statement_entry(std::string_view text, const FormatOptions& options);

// A query (or any statement the token tree can express) in the query
// layout; never declines: what the query formatter does not model comes
// back unchanged with a Statement warning.
std::string format_query_statement(std::string_view text);

// The layout of a whole statement over its items; nothing when it declines.
using StatementLayout = std::optional<std::string> (*)(std::span<const TreeItem> items);

// format_query_statement with the statement laid out by `layout` instead of
// the query layout. The layout runs under the guards of format_query, as a
// query at the outermost level: a statement that holds a DEFAULT VALUES
// outside an INSERT declines, and so does one whose expressions nest
// queries past MAX_QUERY_DEPTH.
std::string format_statement_with(std::string_view text, StatementLayout layout);

}  // namespace braxwell::ir

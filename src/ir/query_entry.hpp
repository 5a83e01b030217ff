// The one way from the expression layer up to the query layer. A subquery
// inside an expression is a whole query again, so the expression layout
// hands its items to the query formatter, which the layer above defines
// (ir/stmt/query.cpp). Every file of the ir layer that lays out a subquery
// includes this header and nothing of ir/stmt/.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "ir/token_tree.hpp"

namespace braxwell::ir {

// A query (SELECT, WITH, VALUES, TABLE, INSERT, UPDATE, DELETE or MERGE)
// laid out at the left margin, without a trailing line feed or ";".
// Nothing when it holds a construct that is not modelled, or nests queries
// deeper than MAX_QUERY_DEPTH.
std::optional<std::string> format_query(std::span<const TreeItem> items);

}  // namespace braxwell::ir

// The entry of the query formatter for a whole query statement.
#pragma once

#include <string>
#include <string_view>

namespace braxwell::ir {

// A SELECT, WITH, INSERT, UPDATE, DELETE, VALUES or MERGE statement in the
// query layout, with one ";" when the input had any. What the query
// formatter does not model comes back trimmed, with a Statement warning.
std::string query_statement_entry(std::string_view text);

}  // namespace braxwell::ir

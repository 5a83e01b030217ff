// The expression of a DEFAULT or a generated column, and a routine
// parameter's default.
#pragma once

#include <string>
#include <string_view>

namespace braxwell::sql_ddl {

// A DEFAULT or generation expression laid out at depth 5, doubled
// parentheses around it reduced to one pair.
std::string format_default_expression(std::string_view text);

}  // namespace braxwell::sql_ddl

// CREATE POLICY and ALTER POLICY: the clauses in the grammar's order, one per
// line, the USING and WITH CHECK expressions laid out as expressions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

// Never declines: a statement of a shape it does not read is kept as
// written with a Statement warning.
std::optional<std::string> format_policy_statement(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl

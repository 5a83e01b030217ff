// Roles and row-level security policies.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

// Entry points for role and policy statements, each taking a statement's text with the format
// options and returning optional text.
std::optional<std::string> format_role_statement(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_policy_statement(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl

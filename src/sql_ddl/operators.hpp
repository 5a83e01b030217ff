// Operators, operator classes and families, and aggregates.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_operator_class(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_create_operator(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_create_aggregate(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl

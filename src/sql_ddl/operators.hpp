// Operators, operator classes and families, and aggregates.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "braxwell/braxwell.hpp"
#include "text/token.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_operator_class(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_create_operator(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_create_aggregate(std::string_view text, const FormatOptions& options);

// One item of an operator class or family (tokens without white space,
// pointing into text): STORAGE type, OPERATOR n symbol [(types)] [FOR
// SEARCH | FOR ORDER BY family], or FUNCTION n [(types)] name [(arguments)].
// Nothing for any other shape.
std::optional<std::string> format_operator_class_item(std::span<const Token* const> item, std::string_view text);
// The items of a comma list (the list after AS, ADD or DROP), each by
// format_operator_class_item; nothing when any item gives nothing, an
// empty one included.
std::optional<std::vector<std::string>> format_operator_class_items(std::span<const Token* const> list,
                                                                    std::string_view text);

}  // namespace braxwell::sql_ddl

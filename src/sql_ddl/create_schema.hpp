// CREATE SCHEMA with its header and the statements it creates the schema
// with (its elements).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

// The header (name, IF NOT EXISTS, AUTHORIZATION) in the keyword-cell
// layout, then each element as the dispatcher formats it, indented to the
// value column; one ";" ends the whole. A statement of any other shape is
// kept as written with a warning.
std::optional<std::string> format_create_schema(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl

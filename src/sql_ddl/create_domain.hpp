// CREATE DOMAIN: the type on its own line after AS, then the collation, the
// default and the constraints (NOT NULL, NULL, CHECK, each optionally
// named), one clause per line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

// Never declines: a statement of a shape not modelled is kept as written
// with a Statement warning.
std::optional<std::string> format_create_domain(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl

// CREATE TYPE in its five forms: a shell type (the name alone), a base type
// (name = value options), a composite type (AS and attributes), an
// enumerated type (AS ENUM and labels) and a range type (AS RANGE and
// options).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

// Never declines: a statement of a shape not modelled is kept as written
// with a Statement warning.
std::optional<std::string> format_create_type(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl

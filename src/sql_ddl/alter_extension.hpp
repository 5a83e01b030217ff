// ALTER EXTENSION: UPDATE [TO version], SET SCHEMA, and ADD or DROP of a
// member object.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

// The statement laid out, ending with ";"; nothing for any other shape, so
// that the dispatcher's later routes take it.
std::optional<std::string> format_alter_extension(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl

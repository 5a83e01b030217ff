// CREATE [OR REPLACE] TRANSFORM.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_transform(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl

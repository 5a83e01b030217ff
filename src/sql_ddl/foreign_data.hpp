// Foreign data wrappers, servers and user mappings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_foreign_server_statement(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl

// Views, materialized views and REFRESH MATERIALIZED VIEW.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_view_statement(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_refresh_materialized_view(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl

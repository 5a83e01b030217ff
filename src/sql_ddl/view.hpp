// Views, materialized views and REFRESH MATERIALIZED VIEW.
#pragma once

#include <string>
#include <string_view>

namespace braxwell::sql_ddl {

std::string format_view_statement(std::string_view text, bool strip_or_replace);
// Gives the statement without a final ";"; the caller appends it.
std::string format_refresh_materialized_view(std::string_view text);

}  // namespace braxwell::sql_ddl

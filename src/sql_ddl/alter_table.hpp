// ALTER TABLE, ALTER FOREIGN TABLE, ALTER MATERIALIZED VIEW, ALTER INDEX and ALTER VIEW.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_alter_table(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl

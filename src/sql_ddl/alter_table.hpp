// ALTER TABLE, ALTER FOREIGN TABLE, ALTER MATERIALIZED VIEW, ALTER INDEX and ALTER VIEW.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"
#include "text/token.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_alter_table(std::string_view text, const FormatOptions& options);

// One action of an ALTER TABLE (the tokens between two top-level commas), as its own
// text; nothing when the action is not one this formatter writes.
std::optional<std::string> format_alter_table_action(std::span<const Token* const> group, std::string_view text);

}  // namespace braxwell::sql_ddl

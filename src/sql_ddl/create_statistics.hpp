// CREATE STATISTICS [IF NOT EXISTS] [name] [(kinds)] ON columns or
// expressions FROM table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "braxwell/braxwell.hpp"
#include "text/token.hpp"

namespace braxwell::sql_ddl {

// The head with the name and the kinds, the ON list one item per line and
// the FROM clause as a query writes it, ending with ";". A statement of any
// other shape is kept as written, with a warning.
std::optional<std::string> format_create_statistics(std::string_view text, const FormatOptions& options);

// The statistics kinds between their brackets, comma-separated: keywords in
// lower case, names quoted only where they must be. Nothing when the list is
// empty, a comma is missing or doubled, or an item is no single word.
std::optional<std::vector<std::string>> format_statistics_kinds(std::span<const Token* const> tokens);

// The FROM clause of the text after FROM, at one TAB; nothing for an empty
// text or one that holds DEFAULT VALUES outside an INSERT.
std::optional<std::string> format_statistics_from_clause(std::string_view text);

}  // namespace braxwell::sql_ddl

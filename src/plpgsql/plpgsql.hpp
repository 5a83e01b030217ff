// The SQL cursor statements and the cursor helpers of PL/pgSQL.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell {

// DECLARE ... CURSOR, FETCH, MOVE and CLOSE; nothing when not handled.
std::optional<std::string> format_cursor_statement(std::string_view text, const FormatOptions& options);

// The text of a PL/pgSQL block, formatted, with its comments in place. A
// block it cannot format is given back unchanged with a RoutineBody warning.
std::string format_plpgsql_body(std::string_view body);

}  // namespace braxwell

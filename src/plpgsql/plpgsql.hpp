// The entry of PL/pgSQL bodies and the SQL cursor statements.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell {

// DECLARE ... CURSOR, FETCH, MOVE and CLOSE; nothing when not handled.
std::optional<std::string> format_cursor_statement(std::string_view text, const FormatOptions& options);

// The text of a PL/pgSQL block, formatted, with its comments in place. A
// block it cannot format, or whose formatted text PL/pgSQL would no longer
// accept, is given back as written (trailing white space removed) with a
// RoutineBody warning.
std::string format_plpgsql_body(std::string_view body);

// The engine's output tidied: the shared final passes, then every line
// trimmed at its end (except where it ends inside a literal or quoted name
// that goes on) and label lines written <<name>>. No final line feed.
std::string finish_plpgsql_text(std::string_view text);
// A line that is only a label with blanks inside its angle brackets
// (<< outer >>) written without them; any other line unchanged.
std::string normalize_block_label_line(std::string_view line);

}  // namespace braxwell

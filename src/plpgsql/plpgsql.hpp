// The entry of PL/pgSQL bodies and the SQL cursor statements.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::plpgsql {

// DECLARE ... CURSOR, FETCH, MOVE and CLOSE; nothing when not handled.
std::optional<std::string> format_cursor_statement(std::string_view text, const FormatOptions& options);

// The text of a PL/pgSQL block, formatted, with its comments in place. A
// block it cannot format, or whose formatted text does not compile, is given
// back as written (trailing white space removed) with a RoutineBody warning:
// a body that does not compile as written (a statement PostgreSQL's parser
// rejects, such as one holding a template's placeholders) therefore stays
// byte for byte. The host is the statement text before the body (a
// routine's header and AS, or DO), in which the body is compiled. Without
// one the body is compiled as a trigger function's, where the names a
// header declares are unknown: a formatted body that fails there as the
// written one fails is taken too.
std::string format_plpgsql_body(std::string_view body, std::string_view host = {});
// format_plpgsql_body, but nothing where it keeps the body as written (its
// RoutineBody warning recorded), so that the caller can write the body's
// whole text as it stands.
std::optional<std::string> laid_out_plpgsql_body(std::string_view body, std::string_view host = {});

// The engine's output tidied: the shared final passes, then every line
// trimmed at its end (except where it ends inside a literal or quoted name
// that goes on) and label lines written <<name>>. No final line feed.
std::string finish_plpgsql_text(std::string_view text);
// A line that is only a label with blanks inside its angle brackets
// (<< outer >>) written without them; any other line unchanged.
std::string normalize_block_label_line(std::string_view line);

}  // namespace braxwell::plpgsql

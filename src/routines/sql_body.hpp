// Statements that carry other statements as text: the bodies of SQL-language
// routines and DO blocks, formatted as small scripts of their own, and the
// DO statement that frames a block with its language and a dollar quote.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::routines {

// A SQL body laid out statement by statement: each statement goes through
// the dispatcher as an inner statement, and the results are joined by ";"
// and a line feed. A final ";" is kept when the body had one; lines end
// without trailing white space unless it belongs to an open literal; no
// final line feed. Never fails: a body whose comments cannot be placed
// again, or one nested too deeply in other bodies, comes back as written
// (trimmed at its end) with a RoutineBody warning.
std::string normalize_sql_body(std::string_view body, const FormatOptions& options);
// normalize_sql_body, but nothing (and no warning) where it would keep the
// body as written.
std::optional<std::string> laid_out_sql_body(std::string_view body, const FormatOptions& options);

// A routine or DO body trimmed of SQL white space at both ends (other
// Unicode spaces are word characters to PostgreSQL and stay).
std::string_view trim_routine_body(std::string_view body);

// A SQL-language body of a routine or DO block: trimmed, laid out by
// normalize_sql_body, without its final ";". A body the parser rejects is
// kept as written, trimmed, with a RoutineBody warning.
std::string format_sql_language_body(std::string_view body, const FormatOptions& options);

// A PL/pgSQL body: trimmed, formatted by the PL/pgSQL formatter, without
// the one ";" that may follow its END (a body that ends in two keeps them,
// since dropping both would make a block that does not compile run). The
// host is the statement text before the body, in which it is compiled (see
// format_plpgsql_body).
std::string format_plpgsql_language_body(std::string_view body, std::string_view host);

// DO [LANGUAGE name] body, in either order: "do", the language, the body
// between dollar tags on lines of its own, and ";". A PL/pgSQL body (the
// default) goes to the PL/pgSQL formatter, a SQL body to normalize_sql_body,
// and the body of any other language is kept as written, quotes included.
// Nothing for a statement of another shape (no body, two bodies, a token
// that belongs to no clause).
std::optional<std::string> format_do(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::routines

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

// A SQL-language body of a routine or DO block: trimmed, laid out by
// normalize_sql_body, without its final ";". Nothing, with a RoutineBody
// warning, for a body kept as written: one the parser rejects, or one that
// cannot be laid out.
std::optional<std::string> format_sql_language_body(std::string_view body, const FormatOptions& options);

// A PL/pgSQL body: trimmed, formatted by the PL/pgSQL formatter, without
// the one ";" that may follow its END. The host is the statement text
// before the body, in which it is compiled (see format_plpgsql_body).
// Nothing, with a RoutineBody warning, for a body the PL/pgSQL formatter
// keeps as written.
std::optional<std::string> format_plpgsql_language_body(std::string_view body, std::string_view host);

// A body's text between its dollar tags: a laid-out body on lines of its
// own; a body kept as written (none laid out) its whole text as it stands
// there, not a byte changed, white space around it and a final ";"
// included.
std::string body_between_tags(const std::optional<std::string>& laid_out, std::string_view written);

// DO [LANGUAGE name] body, in either order: "do", the language, the body
// between dollar tags (body_between_tags), and ";". A PL/pgSQL body (the
// default) goes to the PL/pgSQL formatter, a SQL body to normalize_sql_body,
// and the body of any other language is kept as written, quotes included.
// Nothing for a statement of another shape (no body, two bodies, a token
// that belongs to no clause).
std::optional<std::string> format_do(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::routines

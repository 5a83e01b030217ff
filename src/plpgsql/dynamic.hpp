// Dynamic SQL and the INTO clause of PL/pgSQL: what follows EXECUTE (the
// query string, INTO [STRICT] targets, USING arguments), a SELECT whose INTO
// stands right after SELECT, and the headers of FOR, FOREACH and WHILE loops.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "text/token.hpp"

namespace braxwell::plpgsql {

// What follows EXECUTE, laid out. With `aligned` the caller puts its leading
// words before the text with prefix_with_gap's TABs to the value column (the
// clauses then stand on lines of their own); without, one blank.
struct DynamicClauses {
    std::string text;
    bool aligned = false;
};

// The tokens after EXECUTE at depth TABs; nothing when they are not modelled.
std::optional<DynamicClauses> format_dynamic_clauses(std::span<const Token> tokens, std::uint32_t depth);

// EXECUTE ... of a body (the tokens without the closing ";") at depth TABs,
// ending with ";"; nothing when it is not modelled.
std::optional<std::string> format_execute_statement(std::span<const Token> tokens, std::uint32_t depth);

// SELECT INTO [STRICT] targets select-list rest, rewritten as SELECT
// select-list INTO [STRICT] targets rest (not yet laid out); nothing when
// the INTO does not follow SELECT directly or the targets cannot be read.
std::optional<std::string> reorder_select_into(std::span<const Token> tokens);

// The text of a query statement of a body (names in double quotes already)
// with the names that the formatters would take for keywords quoted as
// PostgreSQL reads the statement: PL/pgSQL takes the statement's INTO clause
// out, wherever it stands, before the query is parsed, so the names are
// looked for in the query without it, and the clause is put back where it
// stood. Read with its INTO, a SELECT ... INTO at its end would not parse,
// and its names would be quoted only once the layout had moved the INTO.
std::string quote_keyword_names_of_query(std::string_view text);
// Whether INSERT or MERGE as an item of a select list stands right before
// INTO (select a, insert into x): a column's name there, which keeps
// PL/pgSQL from taking that INTO for its own, so that the statement is a
// SELECT INTO of a new table. Quoted, the name would give PL/pgSQL the INTO.
bool holds_name_before_verb_into(std::span<const Token> tokens);

// The header of a FOR, FOREACH or WHILE loop (the tokens before its LOOP)
// at depth TABs, starting with the depth's TABs; nothing when not modelled.
std::optional<std::string> format_loop_header(std::span<const Token> tokens, std::uint32_t depth);

}  // namespace braxwell::plpgsql

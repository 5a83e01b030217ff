// Cursors: the SQL statements DECLARE ... CURSOR, FETCH, MOVE and CLOSE, the
// cursor declarations of a DECLARE section, and OPEN, FETCH, MOVE and CLOSE
// inside PL/pgSQL bodies. They share one token writer, which puts a cursor
// statement's words on one line, and one order of the cursor options.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "text/token.hpp"

namespace braxwell {

// The tokens on one line: keywords in lower case (type keywords in their
// canonical names), names quoted, single blanks, a sign glued to its number.
std::string format_cursor_tokens(std::span<const Token> tokens);

// The head of a cursor declaration, from its first token through the FOR at
// for_position, on one line, then its query laid out on the lines below one
// TAB deeper than the column. With a column above 0 the first blank of the
// head becomes the TABs that bring the rest to that column. Nothing when the
// declaration cannot be written.
std::optional<std::string> cursor_declaration_text(std::span<const Token> tokens, std::size_t for_position,
                                                   std::size_t column);

// OPEN, FETCH, MOVE or CLOSE of a body (the tokens without the closing ";")
// at depth TABs, ending with ";"; nothing when its shape is not modelled.
std::optional<std::string> format_cursor_statement_in_body(std::span<const Token> tokens, std::uint32_t depth);

}  // namespace braxwell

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
#include <string_view>
#include <vector>

#include "text/token.hpp"

namespace braxwell::plpgsql {

// The tokens on one line: keywords in lower case (type keywords in their
// canonical names), names quoted, single blanks, a sign glued to its number.
// The bracket after CURSOR is the argument list of a cursor declaration:
// each argument is its name and its type, the type written whole in its
// canonical name (float(24) is float4, double precision float8).
std::string format_cursor_tokens(std::span<const Token> tokens);

// The rank of a cursor option (its lower-case words; NO SCROLL is one
// option) in the order the options are written: BINARY, then INSENSITIVE
// and ASENSITIVE, then [NO] SCROLL, then anything else.
int cursor_option_rank(std::span<const std::string> option);

// The words of tokens[from, to) rewritten in place as lower-case keywords
// between single blanks, the options sorted stably by cursor_option_rank.
// False, with nothing changed, when the range holds anything but words.
bool order_cursor_options(std::vector<Token>& tokens, std::size_t from, std::size_t to);

// The head of a cursor declaration, from its first token through the FOR at
// for_position, on one line, then its query laid out on the lines below one
// TAB deeper than the column. With a column above 0 the first blank of the
// head becomes the TABs that bring the rest to that column. Nothing when the
// declaration cannot be written (its query is none the query layout reads,
// or the type of an argument none PL/pgSQL reads as a type).
std::optional<std::string> cursor_declaration_text(std::span<const Token> tokens, std::size_t for_position,
                                                   std::size_t column);

// OPEN, FETCH, MOVE or CLOSE of a body (the tokens without the closing ";")
// at depth TABs, ending with ";"; nothing when its shape is not modelled.
std::optional<std::string> format_cursor_statement_in_body(std::span<const Token> tokens, std::uint32_t depth);

// A bound cursor with its arguments, as a FOR loop over it names it (the
// tokens after IN): the cursor and the arguments as OPEN writes them,
// without indentation; nothing for any other shape.
std::optional<std::string> format_cursor_call(std::span<const Token> tokens, std::uint32_t depth);

// A Keyword that may stand as a name, at the position, made an Identifier
// in lower case, so that it is written quoted; any other token unchanged.
void demote_keyword_to_identifier(std::vector<Token>& tokens, std::size_t position);

}  // namespace braxwell::plpgsql

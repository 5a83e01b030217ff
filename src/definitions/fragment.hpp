// A run of tokens written back as one line of canonical SQL: the pieces of
// definition and ALTER statements that no formatter models in detail (the
// arguments of an action, the tail of a constraint, an operator name, the
// option words of a sequence).
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/token.hpp"

namespace braxwell::sql_ddl {

// Keywords that may stand right before "(" without being read as the name
// of a called function.
inline constexpr std::array<std::string_view, 32> PARENTHESIS_KEYWORDS = {
    "in",      "on",      "as",      "to",       "key",      "set",       "bit",       "with",
    "from",    "skip",    "null",    "char",     "time",     "reset",     "where",     "unique",
    "values",  "primary", "foreign", "exclude",  "without",  "default",   "include",   "varchar",
    "varying", "numeric", "decimal", "identity", "interval", "character", "timestamp", "timestamptz",
};

// Type words after which "(" follows without a blank: varchar(20).
inline constexpr std::array<std::string_view, 12> SIZED_TYPE_WORDS = {
    "bit",     "char",    "time",     "bpchar",    "varchar",   "varying",
    "numeric", "decimal", "interval", "character", "timestamp", "timestamptz",
};

// The tokens (the significant ones of one tokenized text; white space,
// comments and ";" produce nothing) as one line of canonical SQL, never
// reordered, dropped or broken. Keywords are written in lower case, or in
// double quotes where the words before them show they name something
// (OWNER TO value, DROP COLUMN IF EXISTS value, a keyword called like a
// function). Identifiers are written in double quotes, or bare and in
// lower case where they are option words of a clause (SET STORAGE
// EXTERNAL, NO CYCLE, the names of an OPTIONS list). Literals, numbers and
// operators are written as they stand; one blank separates tokens except
// after "(", before ")", ",", "[" and "]", around "::", between a sized
// type word and its "(" (varchar(20)) and between a sign and its number.
// `source` is the text the tokens point into: a name whose first byte
// there is a double quote was written quoted and is never made bare.
// `phrase` holds the lower-case words that stand before the run in the
// statement ("owner to", "set"); they count as if they stood right before
// the first token. An unquoted identifier whose lower-cased text is one of
// `bare_words` is written bare. Always a text, trimmed; no tokens give "".
std::string format_sql_fragment(std::span<const Token* const> tokens, std::string_view source,
                                std::optional<std::string_view> phrase, std::span<const std::string_view> bare_words);

// The source text from the start of tokens[first] to the end of
// tokens[end - 1], white space collapsed; "" when end is not after first.
std::string token_range_text(std::span<const Token* const> tokens, std::size_t first, std::size_t end,
                             std::string_view source);

}  // namespace braxwell::sql_ddl

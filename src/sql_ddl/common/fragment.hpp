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

// The tokens (significant ones of one tokenized text; white space and
// comments produce nothing) as one line: keywords in lower case, names in
// double quotes, literals and operators as written, single blanks between
// tokens except after "(" and before ")", "," and "]". `source` is the text
// the tokens point into (read to see whether a name was written quoted).
// `phrase` holds the lower-case words that stand before the run in the
// statement ("owner to", "set"); they count as if they stood right before
// the first token. An unquoted identifier whose lower-cased text is one of
// `bare_words` is written bare. Always a text; no tokens give "".
std::string format_sql_fragment(std::span<const Token* const> tokens, std::string_view source,
                                std::optional<std::string_view> phrase, std::span<const std::string_view> bare_words);

}  // namespace braxwell::sql_ddl

// The generic formatter, which takes every statement that no formatter
// handles, and the CREATE INDEX entry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell {

// Whitespace collapsed outside literals and comments, then the utility
// formatter and the query formatter tried in turn; one final ";" is taken
// off first and put back after. Blank text or a lone ";" gives "".
std::optional<std::string> format_generic_statement(std::string_view text, const FormatOptions& options);

// CREATE [UNIQUE] INDEX: the WHERE condition of a partial index loses one
// pair of parentheses around it whole, then the query formatter lays it out.
std::optional<std::string> format_create_index(std::string_view text, const FormatOptions& options);
// The statement as format_create_index hands it to the query formatter.
std::string unwrap_index_where(std::string_view text);

}  // namespace braxwell

// The generic formatter, which takes every statement that no formatter
// handles.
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

}  // namespace braxwell

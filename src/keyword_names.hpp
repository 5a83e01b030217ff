// The formatter's own keyword vocabulary.
#pragma once

#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell {

// True when the word, with ASCII letters folded to lower case, is one of the
// formatter's keywords.
bool is_keyword(std::string_view word);
// The same test for a word that is already in lower case.
bool is_lower_keyword(std::string_view lower_word);

// The statement prepared for formatting: names that collide with keywords
// quoted and CAST types written in their canonical names. Until those
// rewrites exist the statement passes unchanged.
std::string prenormalize_statement(std::string_view statement, const FormatOptions& options);

}  // namespace braxwell

// What the lexical passes need to know of CREATE FUNCTION and PROCEDURE
// statements before any formatter reads them: how many bodies a routine
// has, and where its BEGIN ATOMIC bodies lie.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/scan.hpp"

namespace braxwell {

// True when a CREATE [OR REPLACE] FUNCTION or PROCEDURE statement holds
// more than one body clause (AS with a string or dollar-quoted constant,
// BEGIN ATOMIC ... END, RETURN) outside parentheses and before its first
// ";". False for every other statement.
bool has_duplicate_body(std::string_view text);

// The byte ranges of the BEGIN ATOMIC bodies at bracket depth 0: from the
// end of ATOMIC to the start of the END that closes the body (CASE ... END
// pairs inside it stepped over), or to the end of the text when none does.
std::vector<Range> begin_atomic_spans(std::string_view text);

}  // namespace braxwell

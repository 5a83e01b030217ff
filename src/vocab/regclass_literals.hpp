// The regclass pass: the final text pass over every formatted statement.
#pragma once

#include <string>
#include <string_view>

namespace braxwell {

// Every string literal cast to regclass written in one canonical form:
// a dotted name has its plain parts lower-cased and quoted, and the cast
// is written "'...'::regclass".
std::string canonicalize_regclass_literals(std::string_view text);

}  // namespace braxwell

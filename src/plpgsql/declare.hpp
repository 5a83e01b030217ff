// The DECLARE section of a PL/pgSQL block: one declaration per line, the
// names in one column and their types (and defaults) lined up in a second.
#pragma once

#include <string>
#include <string_view>

namespace braxwell::plpgsql {

// The section's text between DECLARE and BEGIN, rebuilt from its tokens
// (names in double quotes, keywords in lower case, white space as written),
// formatted: each declaration on a line of its own after one TAB and ending
// in ";" and a line feed. A declaration of a form not modelled is written as
// it stands. Never fails; an empty section gives "".
std::string format_declare_section(std::string_view text);

// A declared type (without white space around it): a "%type" or "%rowtype"
// reference as written with that word in lower case; any other type in its
// canonical name, taken whole (float(24) is float4).
std::string canonical_declared_type(std::string_view type);

}  // namespace braxwell::plpgsql

// ALTER DOMAIN, and the domain placeholder VALUE shared with CREATE DOMAIN.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_alter_domain(std::string_view text, const FormatOptions& options);

// The text with every name written "value" in double quotes written as the
// bare word value: the expression layout quotes the domain placeholder
// VALUE like any other name. Only the lower-case spelling is the
// placeholder; "VALUE" names a column the server looks for and must stay. Literals, dollar quotes and
// comments are copied unchanged, and so is a quoted name glued to a word or
// a U& prefix, which the bare word would run into.
std::string unquote_domain_value(std::string_view text);

// An expression laid out at the value column with the placeholder bare. It
// is read bare as well, so that "value" and value, which the server reads
// alike, give one layout: the quoted name is longer and parses as a name
// where the bare word is a keyword, and either could otherwise lay the
// expression out otherwise than its own output does.
std::string format_domain_expression(std::string_view text);

}  // namespace braxwell::sql_ddl

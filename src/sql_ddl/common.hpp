// Names and tokens written back as canonical SQL text by the definition
// formatters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "token.hpp"

namespace braxwell::sql_ddl {

// The text in double quotes, embedded double quotes doubled; case kept.
std::string quote_identifier(std::string_view text);
// The text bare when it is a plain lower-case ASCII name that PostgreSQL
// accepts unquoted (not a ColName, TypeFuncName or Reserved keyword);
// otherwise quote_identifier of it.
std::string quote_identifier_if_needed(std::string_view text);
// One part of a qualified name: "*" stays bare, any other part is quoted.
std::string quote_name_parts(std::string_view part);
// Every part of a qualified name written as above, in order.
std::vector<std::string> quote_name_parts(const std::vector<std::string>& parts);
// The parts quoted (a "*" part bare) and joined with ".".
std::string join_quoted_name_parts(const std::vector<std::string>& parts);
// A dotted name as written in source: split at top-level ".", each part
// unquoted or folded to lower case, then written by join_quoted_name_parts.
std::string quote_qualified_name_text(std::string_view text);

// A token as SQL text: keywords bare, identifiers and qualified names quoted,
// literals as written.
std::string token_text(const Token& token);
// A token that can be a name, fully quoted; nothing for literals, numbers,
// operators, punctuation, white space and comments.
std::optional<std::string> quote_name_token(const Token& token);

}  // namespace braxwell::sql_ddl

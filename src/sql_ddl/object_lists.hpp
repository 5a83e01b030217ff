// The object lists of DROP and TRUNCATE: the head (DROP or TRUNCATE, the
// kind and its modifiers) in a keyword cell, one object per line at the
// value column, and the trailing option words (CASCADE, RESTRICT, RESTART
// IDENTITY, CONTINUE IDENTITY) each on a line of its own.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/token.hpp"

namespace braxwell::sql_ddl {

// The statement from its tokens without white space (DROP or TRUNCATE
// first; a final ";" is left out) laid out as above. Only Keyword tokens
// spelling one of trailing_words count as trailing words; the objects are
// written by format_object_designator where the kind has one, otherwise as
// fragments, bare_words (and the words of the object kinds) written bare.
// Always a text; no tokens give "".
std::string format_object_list_statement(std::span<const Token* const> tokens, std::string_view text,
                                         std::span<const std::string_view> trailing_words,
                                         std::span<const std::string_view> bare_words);

// DROP OPERATOR [IF EXISTS] name (left, right) [, ...] [CASCADE | RESTRICT]
// (tokens without white space, DROP and OPERATOR first), each operator with
// its argument types in canonical form. Nothing when an operator has no
// bracketed argument list that can be read, or when anything but CASCADE,
// RESTRICT and ";" follows the list.
std::optional<std::string> format_drop_operator(std::span<const Token* const> tokens, std::string_view text);

}  // namespace braxwell::sql_ddl

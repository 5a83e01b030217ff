// The actions of the ALTER statements of object kinds without a formatter
// of their own (ALTER FUNCTION, COLLATION, SUBSCRIPTION, TEXT SEARCH
// CONFIGURATION, TYPE, ...): the object's name after the head, then each
// action on a line of its own, recognised by its leading phrase.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "text/token.hpp"

namespace braxwell::sql_ddl {

// head: "alter {kind}" with any IF EXISTS, already written; tokens: the
// statement's tokens without white space from the object's name to the end,
// pointing into text; kind: the object kind's name ("function", "text
// search configuration"); bare_words: the identifiers written bare. Always
// a text, without a final ";".
std::string format_alter_object_actions(std::string_view head, std::span<const Token* const> tokens,
                                        std::string_view text, std::string_view kind,
                                        std::span<const std::string_view> bare_words);

}  // namespace braxwell::sql_ddl

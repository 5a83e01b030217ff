// The actions of ALTER FUNCTION, PROCEDURE and ROUTINE after the signature
// (IMMUTABLE, STRICT, SECURITY DEFINER, COST 10, SET search_path ...).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/token.hpp"

namespace braxwell {

// One line per action, in the order in which CREATE FUNCTION writes a
// routine's attributes, then the SET and RESET lines in input order. tokens
// are the action tokens without white space, pointing into text. Nothing
// for no action, an unknown word, an incomplete action or a SET or RESET
// that cannot be written.
std::optional<std::string> format_alter_routine_actions(std::span<const Token* const> tokens, std::string_view text);

}  // namespace braxwell

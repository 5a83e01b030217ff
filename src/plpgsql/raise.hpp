// The PL/pgSQL statements that report and inspect: RAISE, ASSERT and GET
// DIAGNOSTICS. Each takes the statement's tokens (without the closing ";")
// and its depth and gives the statement with its TABs and ";", or nothing
// when its shape is not modelled.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "text/token.hpp"

namespace braxwell::plpgsql {

std::optional<std::string> format_raise_statement(std::span<const Token> tokens, std::uint32_t depth);
std::optional<std::string> format_assert_statement(std::span<const Token> tokens, std::uint32_t depth);
std::optional<std::string> format_get_diagnostics(std::span<const Token> tokens, std::uint32_t depth);

// The options after RAISE's USING (the tokens after that word), each
// "name = value". On one line: a blank, "using", a blank and the options
// joined with ", "; nothing when a value needs several lines. As a block:
// a line feed, USING one TAB deeper than the statement, the first option at
// the value column and each further one on a line of its own below it.
// Both give nothing for an empty option, one without "=" or one whose name
// is not a word.
std::optional<std::string> format_using_options_inline(std::span<const Token> tokens);
std::optional<std::string> format_using_options_block(std::span<const Token> tokens, std::uint32_t depth);

}  // namespace braxwell::plpgsql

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

namespace braxwell {

std::optional<std::string> format_raise_statement(std::span<const Token> tokens, std::uint32_t depth);
std::optional<std::string> format_assert_statement(std::span<const Token> tokens, std::uint32_t depth);
std::optional<std::string> format_get_diagnostics(std::span<const Token> tokens, std::uint32_t depth);

}  // namespace braxwell

#include "plpgsql/raise.hpp"

namespace braxwell {

std::optional<std::string> format_raise_statement(std::span<const Token> /*tokens*/, std::uint32_t /*depth*/) {
    return std::nullopt;
}

std::optional<std::string> format_assert_statement(std::span<const Token> /*tokens*/, std::uint32_t /*depth*/) {
    return std::nullopt;
}

std::optional<std::string> format_get_diagnostics(std::span<const Token> /*tokens*/, std::uint32_t /*depth*/) {
    return std::nullopt;
}

}  // namespace braxwell

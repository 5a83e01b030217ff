#include "plpgsql/embedded.hpp"

namespace braxwell {

std::optional<std::string> format_embedded_statement(std::span<const Token> /*tokens*/) { return std::nullopt; }

std::optional<std::string> format_perform_statement(std::span<const Token> /*tokens*/, std::uint32_t /*depth*/) {
    return std::nullopt;
}

bool is_embedded_utility_statement(const PlpgsqlBody& /*body*/, std::span<const Token> /*tokens*/) { return false; }

std::string embedded_statement_text(const PlpgsqlBody& /*body*/, std::span<const Token> /*tokens*/) { return {}; }

}  // namespace braxwell

#include "plpgsql/dynamic.hpp"

namespace braxwell {

std::optional<DynamicClauses> format_dynamic_clauses(std::span<const Token> /*tokens*/, std::uint32_t /*depth*/) {
    return std::nullopt;
}

std::optional<std::string> format_execute_statement(std::span<const Token> /*tokens*/, std::uint32_t /*depth*/) {
    return std::nullopt;
}

std::optional<std::string> reorder_select_into(std::span<const Token> /*tokens*/) { return std::nullopt; }

}  // namespace braxwell

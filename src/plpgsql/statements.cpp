#include "plpgsql/statements.hpp"

namespace braxwell {

std::optional<std::string> format_plpgsql_statement(const PlpgsqlBody& /*body*/, std::span<const Token> /*tokens*/,
                                                    std::uint32_t /*depth*/) {
    return std::nullopt;
}

std::optional<std::string> format_case_branch(const PlpgsqlBody& /*body*/, std::string_view /*keyword*/,
                                              std::span<const Token> /*tokens*/, std::uint32_t /*depth*/) {
    return std::nullopt;
}

std::optional<std::string> format_condition_at_depth(std::string_view /*text*/, std::uint32_t /*depth*/) {
    return std::nullopt;
}

std::string prefix_with_gap(std::string_view prefix, std::string_view clause, bool /*aligned*/) {
    std::string out(prefix);
    out += ' ';
    out += clause;
    return out;
}

std::optional<std::string> format_expression_unindented(std::span<const Token> /*tokens*/, std::uint32_t /*depth*/) {
    return std::nullopt;
}

bool is_query_keyword(const Token& /*token*/) { return false; }

std::string joined_statement_text(std::span<const Token> /*tokens*/) { return {}; }

std::optional<std::vector<std::string>> transaction_words(std::span<const Token> /*tokens*/) { return std::nullopt; }

}  // namespace braxwell

#include "plpgsql/expressions.hpp"

namespace braxwell {

// Placeholders until the writers land: every layout declines.

void append_token_texts(std::span<const Token> /*tokens*/, std::string& /*out*/) {}

std::string join_token_texts(std::span<const Token> /*tokens*/) { return {}; }

std::string plpgsql_token_text(std::span<const Token> /*tokens*/) { return {}; }

std::optional<std::size_t> find_top_level_keyword_token(std::span<const Token> /*tokens*/, std::string_view /*word*/) {
    return std::nullopt;
}

std::optional<std::string> format_single_line_expression(std::span<const Token> /*tokens*/) { return std::nullopt; }

std::string format_condition_or_warn(std::string_view text) { return std::string(text); }

std::optional<std::string> format_single_line_condition(std::span<const Token> /*tokens*/) { return std::nullopt; }

std::optional<std::string> format_prefixed_expression(std::span<const Token> /*tokens*/, std::uint32_t /*depth*/,
                                                      std::string_view /*prefix*/) {
    return std::nullopt;
}

std::string format_keyword_condition_line(std::string_view /*keyword*/, std::span<const Token> /*tokens*/,
                                          std::uint32_t /*depth*/, std::string_view /*suffix*/) {
    return {};
}

std::string render_condition_items(std::span<const ir::TreeItem> /*items*/, std::uint32_t /*depth*/) { return {}; }

bool is_assignment_target_token(const Token& /*token*/) { return false; }

bool is_keyword_assignment(std::span<const Token> /*tokens*/) { return false; }

std::optional<AssignmentOperator> find_assignment_operator(std::span<const Token> /*tokens*/) { return std::nullopt; }

bool is_loop_keyword_at(bool /*check*/, std::size_t /*position*/, std::span<const Token> /*tokens*/) { return false; }

std::optional<std::span<const Token>> parenthesized_group_contents(std::span<const Token> /*tokens*/) {
    return std::nullopt;
}

std::string format_declaration_default(std::string_view text) { return std::string(text); }

}  // namespace braxwell

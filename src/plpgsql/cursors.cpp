#include "plpgsql/cursors.hpp"

#include "plpgsql/plpgsql.hpp"

namespace braxwell {

std::string format_cursor_tokens(std::span<const Token> /*tokens*/) { return {}; }

std::optional<std::string> cursor_declaration_text(std::span<const Token> /*tokens*/, std::size_t /*for_position*/,
                                                   std::size_t /*column*/) {
    return std::nullopt;
}

std::optional<std::string> format_cursor_statement_in_body(std::span<const Token> /*tokens*/,
                                                           std::uint32_t /*depth*/) {
    return std::nullopt;
}

std::optional<std::string> format_cursor_statement(std::string_view /*text*/, const FormatOptions& /*options*/) {
    return std::nullopt;
}

}  // namespace braxwell

#include "plpgsql/engine.hpp"

#include <functional>

#include "vocab/names.hpp"

namespace braxwell {

std::optional<std::string> format_plpgsql(std::string_view /*body*/) { return std::nullopt; }

std::optional<BlockLabel> read_block_label(std::span<const Token> tokens) {
    const std::vector<std::size_t> significant = significant_token_indices(tokens, 0, tokens.size());
    if (significant.size() <= 2) return std::nullopt;
    if (!tokens[significant[0]].is(TokenKind::Operator, "<<")) return std::nullopt;
    if (!tokens[significant[2]].is(TokenKind::Operator, ">>")) return std::nullopt;
    return BlockLabel{"<<" + sql_ddl::token_text(tokens[significant[1]]) + ">>", significant[2] + 1};
}

std::optional<std::string_view> context_source_text(const PlpgsqlBody& body, std::span<const Token> range) {
    if (range.empty() || body.tokens.empty()) return std::nullopt;
    // Only a run of the body's own list maps back to its text; std::less
    // orders pointers into unrelated lists too.
    const Token* first = body.tokens.data();
    const Token* last = first + body.tokens.size();
    const std::less<const Token*> before;
    if (before(range.data(), first) || !before(range.data(), last)) return std::nullopt;
    const auto offset = static_cast<std::size_t>(range.data() - first);
    if (range.size() > body.tokens.size() - offset) return std::nullopt;
    const std::size_t start = range.front().start;
    const std::size_t stop = range.back().end;
    if (start > stop || stop > body.text.size()) return std::nullopt;
    return body.text.substr(start, stop - start);
}

std::vector<std::size_t> significant_token_indices(std::span<const Token> tokens, std::size_t from, std::size_t to) {
    std::vector<std::size_t> indices;
    for (std::size_t i = from; i < to && i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Whitespace) indices.push_back(i);
    }
    return indices;
}

std::vector<Token> tokens_at(std::span<const Token> tokens, std::span<const std::size_t> indices) {
    std::vector<Token> picked;
    picked.reserve(indices.size());
    for (const std::size_t i : indices) picked.push_back(tokens[i]);
    return picked;
}

std::optional<std::string> format_plpgsql_block(const PlpgsqlBody& /*body*/, std::span<const Token> /*tokens*/,
                                                std::size_t /*depth*/) {
    return std::nullopt;
}

std::optional<std::string> format_plpgsql_statements(const PlpgsqlBody& /*body*/, std::span<const Token> /*tokens*/,
                                                     std::size_t /*depth*/) {
    return std::nullopt;
}

}  // namespace braxwell

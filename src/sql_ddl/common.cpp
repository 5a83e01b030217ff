/*
 * Writes names and tokens back as canonical SQL text. Quoting a single string is the base step;
 * the functions for lists of parts and for dotted source text build on it, and the two token
 * functions choose among the same helpers by token kind. Nothing here keeps state. Apart from the
 * dotted-text function, input names are expected without their outer quotes, since a quote found
 * inside is doubled, not read as a delimiter.
 */
#include "sql_ddl/common.hpp"

#include "scan.hpp"
#include "unicode.hpp"

namespace braxwell::sql_ddl {

std::string quote_identifier(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (char c : text) {
        // The name a"b comes out as "a""b".
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string quote_identifier_if_needed(std::string_view text) {
    auto is_lower = [](char c) { return c >= 'a' && c <= 'z'; };
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    // The empty test comes first so that text[0] is not read on an empty name, which ends up as a
    // quoted empty string.
    bool plain = !text.empty() && (is_lower(text[0]) || text[0] == '_');
    for (std::size_t i = 1; plain && i < text.size(); ++i) {
        const char c = text[i];
        plain = is_lower(c) || is_digit(c) || c == '_' || c == '$';
    }
    // Spelling alone is not enough: a word in one of these three categories would be read as a
    // keyword if left bare.
    if (plain) {
        const KeywordCategory category = keyword_category(text);
        plain = category != KeywordCategory::ColName && category != KeywordCategory::TypeFuncName &&
                category != KeywordCategory::Reserved;
    }
    return plain ? std::string(text) : quote_identifier(text);
}

std::string quote_name_parts(std::string_view part) {
    // A quoted star would name a column called *, not stand for all columns.
    return part == "*" ? std::string(part) : quote_identifier(part);
}

std::vector<std::string> quote_name_parts(const std::vector<std::string>& parts) {
    std::vector<std::string> out;
    out.reserve(parts.size());
    for (const auto& part : parts) out.push_back(quote_name_parts(std::string_view(part)));
    return out;
}

std::string join_quoted_name_parts(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.push_back('.');
        out += quote_name_parts(std::string_view(parts[i]));
    }
    return out;
}

std::string quote_qualified_name_text(std::string_view text) {
    const std::string_view trimmed = trim_unicode(text);
    std::vector<std::string> parts;
    // Each range is trimmed before folding, so blanks around a dot do not become part of a name:
    // Sales . Items gives "sales"."items".
    for (const Range& range : split_at_top_level(trimmed, '.')) {
        parts.push_back(fold_identifier(trim_unicode(trimmed.substr(range.start, range.end - range.start))));
    }
    return join_quoted_name_parts(parts);
}

std::string token_text(const Token& token) {
    switch (token.kind) {
        case TokenKind::Identifier:
            return quote_identifier(token.text);
        case TokenKind::QualifiedName:
            return join_quoted_name_parts(token.parts);
        // The token's text is the delimiter and its first part the body, so $f$ with body x is
        // written $f$x$f$.
        case TokenKind::DollarQuoted: {
            const std::string_view body = token.parts.empty() ? std::string_view() : token.parts.front();
            std::string out = token.text;
            out += body;
            out += token.text;
            return out;
        }
        default:
            return token.text;
    }
}

std::optional<std::string> quote_name_token(const Token& token) {
    switch (token.kind) {
        case TokenKind::Keyword:
            // Quoting freezes the case, so a keyword used as a name is lowered first, as the
            // server does with unquoted names.
            return quote_identifier(to_lower_unicode(token.text));
        case TokenKind::Identifier:
            return quote_identifier(token.text);
        case TokenKind::QualifiedName:
            return join_quoted_name_parts(token.parts);
        default:
            return std::nullopt;
    }
}

}  // namespace braxwell::sql_ddl

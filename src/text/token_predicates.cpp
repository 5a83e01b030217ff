/*
 * Classifies single tokens by kind, spelling and quoting, and walks token lists to find brackets,
 * words and commas. The word tests build on is_word_token, written_quoted and keyword_category.
 * The two placeholder tests go from cheap to costly: they look at characters first, tokenize when
 * those leave a doubt, and call themselves on the code that held_code finds inside composite
 * tokens. The list searches keep a running bracket depth and answer with indexes, or with spans
 * and views that must not outlive the caller's tokens and source.
 */
#include "text/token_predicates.hpp"

#include <algorithm>
#include <array>

#include "base/ascii.hpp"
#include "text/keywords.hpp"
#include "text/scan.hpp"

namespace braxwell {

bool is_word_token(const Token& token) {
    return token.kind == TokenKind::Keyword || token.kind == TokenKind::Identifier;
}

bool written_quoted(const Token& token) {
    // "ab" in quotes spans 4 bytes and holds 2 bytes of text, so 4 >= 2 + 2 makes it quoted; a
    // bare ab spans 2. The order of end and start is checked first because an unsigned difference
    // would wrap to a huge length.
    return token.kind == TokenKind::Identifier && token.end >= token.start &&
           token.end - token.start >= token.text.size() + 2;
}

bool quoted_in_source(std::string_view source, const Token& token) {
    return token.start < source.size() && source[token.start] == '"';
}

namespace {

// The code that a token of one of the composite constructs holds as text:
// EXTRACT(field FROM source) keeps its field and source in its parts, and
// OPERATOR(schema.op) its operator between the brackets of its text.
std::vector<std::string_view> held_code(const Token& token) {
    // The views point into the token's own strings, so they last no longer than the token does.
    if (is_extract_construct(token)) return {token.parts.begin(), token.parts.end()};
    if (token.kind != TokenKind::Operator) return {};
    constexpr std::string_view OPERATOR = "operator(";
    if (token.text.size() > OPERATOR.size() && token.text.starts_with(OPERATOR)) {
        // For "operator(pg_catalog.+)" of 22 bytes the length is 22 - 9 - 1 = 12, which leaves
        // "pg_catalog.+". The size test above keeps that subtraction from wrapping.
        return {std::string_view(token.text).substr(OPERATOR.size(), token.text.size() - OPERATOR.size() - 1)};
    }
    return {};
}

}  // namespace

bool holds_template_text(std::span<const Token> tokens) {
    return std::ranges::any_of(tokens, [](const Token& token) {
        if (token.is(TokenKind::Punct, "{") || token.is(TokenKind::Punct, "}") || token.is(TokenKind::Operator, "$")) {
            return true;
        }
        // Text within a composite token is read as code again, as deep as
        // the constructs nest; only text that holds one of the characters
        // is tokenized.
        return std::ranges::any_of(held_code(token), [](std::string_view code) {
            // A brace or dollar inside a string of the held code passes the character test as
            // well, so the recursive call on its tokens gives the verdict.
            return code.find_first_of("{}$") != std::string_view::npos && holds_template_text(tokenize(code));
        });
    });
}

bool holds_parameter_junk(std::string_view text) {
    // Only "$", digits and a name-start byte in a row may be one; text
    // without them is not tokenized.
    bool candidate = false;
    for (std::size_t pos = text.find('$'); pos != std::string_view::npos && !candidate; pos = text.find('$', pos + 1)) {
        std::size_t end = pos + 1;
        while (end < text.size() && has_byte_class(text[end], BYTE_DIGIT)) ++end;
        // In "$1a" the digits end at 2 and a follows, a candidate. "$$" has no digit and "$12 " no
        // name byte after its digits, so neither is one.
        candidate = end > pos + 1 && end < text.size() && is_name_start_byte(text[end]);
    }
    if (!candidate) return false;
    // A candidate may stand inside a string or a comment, so the tokens decide. token.end is an
    // offset into this text; held code has offsets of its own and therefore goes through a
    // separate call.
    return std::ranges::any_of(tokenize_without_whitespace(text), [&](const Token& token) {
        if (token.kind == TokenKind::Number && token.text.starts_with('$')) {
            return token.end < text.size() && is_name_start_byte(text[token.end]);
        }
        return std::ranges::any_of(held_code(token), holds_parameter_junk);
    });
}

bool token_is_word(const Token& token, std::string_view word) {
    return is_word_token(token) && !written_quoted(token) && ascii_iequals(token.text, word);
}

bool token_spells(const Token& token, std::string_view word) {
    return is_word_token(token) && ascii_iequals(token.text, word);
}

bool is_literal_token(const Token& token) {
    return token.kind == TokenKind::StringLiteral || token.kind == TokenKind::DollarQuoted;
}

bool keyword_may_stand_as_name(const Token& token) {
    if (token.kind != TokenKind::Keyword) return false;
    const KeywordCategory category = keyword_category(token.text);
    return category == KeywordCategory::Unreserved || category == KeywordCategory::ColName ||
           category == KeywordCategory::NotKeyword;
}

bool is_bare_reserved_word(const Token& token) {
    return is_word_token(token) && !written_quoted(token) && keyword_category(token.text) == KeywordCategory::Reserved;
}

bool is_bare_reserved_identifier(const Token& token) {
    // The two lookups have to disagree: keyword_category places the word among the reserved ones
    // while is_keyword denies it.
    return token.kind == TokenKind::Identifier && is_bare_reserved_word(token) && !is_keyword(token.text);
}

bool begins_keyword_type(std::span<const Token> tokens) {
    // The keywords that begin a type in the grammar's SimpleTypename; DOUBLE
    // alone is a name, and only DOUBLE PRECISION a type.
    static constexpr std::array<std::string_view, 20> TYPE_KEYWORDS = {
        "bigint",   "bit",  "boolean",  "char",  "character", "dec",  "decimal",  "float", "int",       "integer",
        "interval", "json", "national", "nchar", "numeric",   "real", "smallint", "time",  "timestamp", "varchar",
    };
    if (tokens.empty() || tokens[0].kind != TokenKind::Keyword) return false;
    // DOUBLE is settled here because the table does not list it.
    if (token_is_keyword(tokens[0], "double")) return tokens.size() > 1 && token_is_keyword(tokens[1], "precision");
    return std::ranges::any_of(TYPE_KEYWORDS, [&](std::string_view word) { return token_is_keyword(tokens[0], word); });
}

std::string source_of(std::string_view source, const Token& token) {
    // Both tests must come before substr: a start past end would wrap the length, and an end past
    // source does not belong to this text.
    if (token.start > token.end || token.end > source.size()) return token.text;
    return std::string(source.substr(token.start, token.end - token.start));
}

namespace {

// The closing-paren search over any list whose elements lead to a Token.
template <typename At>
std::optional<std::size_t> closing_paren_search(std::size_t size, std::size_t start, At at) {
    long depth = 0;
    for (std::size_t i = start; i < size; ++i) {
        const Token& token = at(i);
        if (token.kind != TokenKind::Punct) continue;
        if (token.text == "(") {
            ++depth;
        } else if (token.text == ")") {
            // In "( a ( b ) )" the ")" at index 4 meets depth 2 and lowers it to 1, and the one at
            // index 5 meets depth 1 and is the answer. The depth is signed because a stray closer
            // takes it below 0.
            if (depth == 1 && i != start) return i;
            --depth;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string_view source_from(std::span<const Token* const> tokens, std::size_t first, std::string_view source) {
    if (first >= tokens.size()) return {};
    const std::size_t start = tokens[first]->start;
    // The end comes from the last token of the list, so a closing ";" among the tokens is part of
    // the result.
    const std::size_t end = tokens.back()->end;
    if (start > end || end > source.size()) return {};
    return source.substr(start, end - start);
}

std::optional<std::size_t> find_top_level_word(std::span<const Token* const> tokens, std::string_view word) {
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (depth == 0 && token_is_word(*tokens[i], word)) return i;
        depth += bracket_step(*tokens[i]);
    }
    return std::nullopt;
}

std::optional<std::size_t> find_closing_paren(std::span<const Token> tokens, std::size_t start) {
    return closing_paren_search(tokens.size(), start, [&](std::size_t i) -> const Token& { return tokens[i]; });
}

std::optional<std::size_t> find_closing_paren(std::span<const Token* const> refs, std::size_t start) {
    return closing_paren_search(refs.size(), start, [&](std::size_t i) -> const Token& { return *refs[i]; });
}

std::vector<std::span<const Token>> split_token_run_at_commas(std::span<const Token> tokens) {
    std::vector<std::span<const Token>> runs;
    long depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        depth += bracket_step(tokens[i]);
        // "a, f(b, c)" gives the runs "a" and "f(b, c)", as the second comma stands at depth 1. An
        // empty list gives one empty run, and so does the place after a trailing comma.
        if (depth == 0 && tokens[i].is(TokenKind::Punct, ",")) {
            runs.push_back(tokens.subspan(start, i - start));
            start = i + 1;
        }
    }
    runs.push_back(tokens.subspan(start));
    return runs;
}

std::vector<Token> copy_tokens(std::span<const Token* const> refs) {
    std::vector<Token> out;
    out.reserve(refs.size());
    for (const Token* ref : refs) out.push_back(*ref);
    return out;
}

}  // namespace braxwell

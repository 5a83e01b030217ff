// What callers ask of a token list once the lexer has made it: names
// folded as the server folds them, comments found, white space and
// comments left out, pieces between commas, a word's keyword category.
#include <algorithm>
#include <cstdint>

#include "base/ascii.hpp"
#include "pg/pg_parser.hpp"
#include "text/token.hpp"

namespace braxwell {

// An outer pair of double quotes is removed and the case inside is kept, so "My""Col" becomes
// My"Col; any other text is lowered in ASCII only, so MyCol becomes mycol. The size test keeps a
// lone quote from counting as both ends, where size() - 2 would wrap around.
std::string fold_identifier(std::string_view text) {
    if (text.size() > 1 && text.front() == '"' && text.back() == '"') {
        const std::string_view inner = text.substr(1, text.size() - 2);
        std::string out;
        out.reserve(inner.size());
        for (std::size_t i = 0; i < inner.size(); ++i) {
            out += inner[i];
            // The first quote of a doubled pair is already in out, so the second is stepped over.
            if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
        }
        return out;
    }
    return ascii_lowered(text);
}

bool may_hold_comment(std::string_view text) {
    return text.find("--") != std::string_view::npos || text.find("/*") != std::string_view::npos;
}

bool has_comment_token(std::span<const Token> tokens) {
    return std::any_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind == TokenKind::Comment; });
}

// The text search comes first because it spares the tokenizing when it finds nothing. A hit proves
// nothing yet: the "--" in '--' lies in a string literal, so the tokens decide.
bool has_comment(std::string_view text) {
    return may_hold_comment(text) && has_comment_token(tokenize_without_whitespace(text));
}

// Walks back from the token before position to the nearest bracket still open there, then looks at
// the word before it. Only that innermost bracket counts: in TREAT(f(x) AS t) the answer at x
// comes from f and is false, while at t the closed pair of f is skipped and TREAT is reached. A
// position past the end is taken as the end.
bool inside_treat_or_xmlserialize(const std::vector<Token>& tokens, std::size_t position) {
    std::size_t i = std::min(position, tokens.size());
    int depth = 0;
    bool found = false;
    while (i > 0) {
        --i;
        const Token& t = tokens[i];
        if (t.kind != TokenKind::Punct) continue;
        if (t.text == ")") {
            // Going backwards, a closer opens a nested pair, which its "(" further left ends
            // again.
            ++depth;
        } else if (t.text == "(") {
            if (depth == 0) {
                found = true;
                break;
            }
            --depth;
        }
    }
    if (!found) return false;
    // i still indexes the bracket found, so the search goes on with the token before it.
    while (i > 0) {
        --i;
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Whitespace) continue;
        return t.kind == TokenKind::Keyword &&
               (ascii_iequals(t.text, "xmlserialize") || ascii_iequals(t.text, "treat"));
    }
    return false;
}

void strip_whitespace_tokens(std::vector<Token>& tokens) {
    std::erase_if(tokens, [](const Token& t) { return t.kind == TokenKind::Whitespace; });
}

void strip_whitespace_and_comment_tokens(std::vector<Token>& tokens) {
    std::erase_if(tokens, [](const Token& t) { return !t.is_code(); });
}

std::vector<Token> tokenize_code(std::string_view text) {
    std::vector<Token> tokens = tokenize_without_whitespace(text);
    strip_whitespace_and_comment_tokens(tokens);
    return tokens;
}

// The pointers lead into tokens, so they hold only while that vector lives and is neither resized
// nor reordered.
std::vector<const Token*> code_token_refs(const std::vector<Token>& tokens) {
    std::vector<const Token*> out;
    out.reserve(tokens.size());
    for (const Token& t : tokens) {
        if (t.is_code()) out.push_back(&t);
    }
    return out;
}

std::vector<const Token*> non_whitespace_token_refs(const std::vector<Token>& tokens) {
    std::vector<const Token*> out;
    out.reserve(tokens.size());
    for (const Token& t : tokens) {
        if (t.kind != TokenKind::Whitespace) out.push_back(&t);
    }
    return out;
}

// The pieces view the caller's array of pointers, which must outlive them. For a, f(b, c), d the
// comma inside f is met at depth 1, which leaves three pieces.
std::vector<std::span<const Token* const>> split_token_spans_at_commas(std::span<const Token* const> tokens,
                                                                       CommaDepth brackets) {
    // With RoundOnly, square brackets leave the depth alone, so [1, 2] splits into "[1" and "2]".
    const bool square = brackets == CommaDepth::RoundAndSquare;
    std::vector<std::span<const Token* const>> pieces;
    std::size_t start = 0;
    long depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token* t = tokens[i];
        if (t->kind != TokenKind::Punct) continue;
        if (t->text == "(" || (square && t->text == "[")) {
            ++depth;
        } else if (t->text == ")" || (square && t->text == "]")) {
            --depth;
        } else if (t->text == "," && depth == 0) {
            pieces.push_back(tokens.subspan(start, i - start));
            start = i + 1;
        }
    }
    // After a trailing comma start equals the size, which still gives a valid, empty piece; an
    // empty list likewise gives one empty piece.
    pieces.push_back(tokens.subspan(start));
    return pieces;
}

// Copies the pointers, so the pieces outlive the array passed in, though not the tokens
// themselves.
std::vector<std::vector<const Token*>> split_tokens_at_commas(std::span<const Token* const> tokens,
                                                              CommaDepth brackets) {
    const std::vector<std::span<const Token* const>> spans = split_token_spans_at_commas(tokens, brackets);
    std::vector<std::vector<const Token*>> pieces;
    pieces.reserve(spans.size());
    // Each piece is made whole at once, in one allocation.
    for (const std::span<const Token* const> piece : spans) pieces.emplace_back(piece.begin(), piece.end());
    return pieces;
}

KeywordCategory keyword_category(std::string_view word) {
    const std::int32_t kind = pg::keyword_kind(word);
    // The range test makes the cast sound: 1 to 4 match the enumerators by value, and any other
    // result becomes NotKeyword.
    if (kind < 1 || kind > 4) return KeywordCategory::NotKeyword;
    return static_cast<KeywordCategory>(kind);
}

}  // namespace braxwell

/*
 * Replaces the literals that directly follow certain words in SQL text. A substring test first
 * turns away text without those words; the rest is tokenized from a stack of pieces, and a
 * dollar-quoted body that holds one of the words joins the stack as a further piece. The ranges
 * found are offsets into the whole text, so one final pass can cut them out whatever piece they
 * came from.
 */
#include "text/secrets.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "base/limits.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

namespace braxwell {

namespace {

constexpr std::array<std::string_view, 2> SECRET_WORDS = {"password", "connection"};

// Only the text side is folded, so lower_word must already be in lower case.
bool contains_ascii_folded(std::string_view text, std::string_view lower_word) {
    const auto folded_equal = [](char a, char b) { return ascii_lower(a) == b; };
    return std::search(text.begin(), text.end(), lower_word.begin(), lower_word.end(), folded_equal) != text.end();
}

// Matches inside longer words too: "passwords" passes here and costs a tokenizing, while
// is_secret_word decides on whole tokens.
bool may_hold_secret(std::string_view text) {
    return std::ranges::any_of(SECRET_WORDS, [&](std::string_view word) { return contains_ascii_folded(text, word); });
}

bool is_secret_word(const Token& token) {
    return std::ranges::any_of(SECRET_WORDS, [&](std::string_view word) { return token_spells(token, word); });
}

// A piece of the text still to search: where it starts in the whole text,
// and how many dollar-quoted bodies hold it.
struct Piece {
    std::size_t offset = 0;
    std::string_view text;
    std::uint32_t depth = 0;
};

}  // namespace

std::string mask_secrets(std::string_view text) {
    if (!may_hold_secret(text)) return std::string(text);
    // The byte ranges to hide, disjoint: a body is searched only inside a
    // dollar-quoted string that is not hidden itself.
    std::vector<std::pair<std::size_t, std::size_t>> hidden;
    std::vector<Piece> pending{{0, text, 0}};
    while (!pending.empty()) {
        const Piece piece = pending.back();
        pending.pop_back();
        const std::vector<Token> tokens = tokenize(piece.text);
        const Token* previous = nullptr;  // the code token before, while it may lead to a secret
        bool after_secret = false;
        for (const Token& token : tokens) {
            if (!token.is_code()) continue;
            const bool literal = is_literal_token(token);
            if (literal && (after_secret || (previous != nullptr && is_secret_word(*previous)))) {
                hidden.emplace_back(piece.offset + token.start, piece.offset + token.end);
                // Only string constants continue one another.
                after_secret = token.kind == TokenKind::StringLiteral;
                previous = nullptr;
                continue;
            }
            // A token in between ends the link: in PASSWORD = 'x' the literal follows "=" and
            // stays.
            after_secret = false;
            previous = &token;
            if (token.kind != TokenKind::DollarQuoted || token.parts.empty()) continue;
            const std::string& body = token.parts.front();
            if (!may_hold_secret(body)) continue;
            const std::size_t body_start = token.start + token.text.size();
            const bool fits = body_start <= piece.text.size() && piece.text.substr(body_start).starts_with(body);
            // A body that can't be located verbatim or lies too deep is hidden whole, since it
            // holds one of the words.
            if (!fits || piece.depth >= NESTING_LIMITS[nesting_index(Nesting::Body)]) {
                hidden.emplace_back(piece.offset + token.start, piece.offset + token.end);
            } else {
                // The view is cut from piece.text, not from body, which dies with tokens at the
                // end of this round.
                pending.push_back(
                    {piece.offset + body_start, piece.text.substr(body_start, body.size()), piece.depth + 1});
            }
        }
    }
    if (hidden.empty()) return std::string(text);
    // Bodies are searched after the rest of their piece, so a range at 10 may be found after one
    // at 50; unsorted, start - copied would wrap around.
    std::ranges::sort(hidden);
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (const auto& [start, end] : hidden) {
        out.append(text.substr(copied, start - copied));
        out.append(SECRET_PLACEHOLDER);
        copied = end;
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace braxwell

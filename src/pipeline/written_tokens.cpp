// The tokens of a statement as written against those of its layout: which
// a layout may not change. A psql variable is text that psql joins to what
// touches it, a bare keyword may stand as a name or as the keyword, and a
// type after "::" may be spelled as format_type_name gives it.
#include "pipeline/lib.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/type_names.hpp"

namespace braxwell {

namespace {

// A name token whose first part is written bare and is a keyword of the
// parser, of any category. Without a parse tree nothing tells whether such
// a word stands as a name or as the keyword (an interval field, BEFORE,
// TO), so it may neither gain quotes nor, quoted, lose them.
bool bare_keyword(std::string_view text, const KeyedToken& token) {
    if (token.kind != TokenKind::Identifier && token.kind != TokenKind::QualifiedName) return false;
    if (token.start >= text.size() || token.start >= token.end) return false;
    const char first = text[token.start];
    if (first == '"') return false;
    if ((first == 'u' || first == 'U') && token.start + 2 < token.end && text[token.start + 1] == '&' &&
        text[token.start + 2] == '"') {
        return false;
    }
    const std::string_view key = token.key;
    const std::string_view word = token.kind == TokenKind::QualifiedName ? key.substr(0, key.find('.')) : key;
    return keyword_category(word) != KeywordCategory::NotKeyword;
}

// A psql variable (:name, :'name', :"name"), with what touches it: psql
// replaces it by its value before the server reads the text, so it is kept
// to the byte.
bool psql_variable(const KeyedToken& token) { return holds_psql_variable(token.kind, token.key); }

// A token that no text beside it can lengthen or join.
bool joins_nothing(const KeyedToken& token) {
    return token.kind == TokenKind::Punct && token.key.size() == 1 &&
           std::string_view("()[],;").find(token.key[0]) != std::string_view::npos;
}

std::string_view keyed_source(std::string_view text, const KeyedToken& token) {
    return text.substr(token.start, token.end - token.start);
}

}  // namespace

// psql joins a variable's value to the tokens that touch it, so a layout
// that parses as the text does still reads otherwise to psql unless each
// variable keeps its neighbours. A bracket, comma or ";" joins nothing.
std::vector<std::string> variable_neighbours(std::string_view text) {
    const std::vector<KeyedToken> tokens = keyed_code_tokens(text, 0, nullptr);
    std::vector<std::string> found;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!psql_variable(tokens[i])) continue;
        std::string entry;
        if (i > 0 && tokens[i - 1].end == tokens[i].start && !joins_nothing(tokens[i - 1])) {
            entry += keyed_source(text, tokens[i - 1]);
        }
        entry += '\n';
        entry += keyed_source(text, tokens[i]);
        entry += '\n';
        if (i + 1 < tokens.size() && tokens[i].end == tokens[i + 1].start && !joins_nothing(tokens[i + 1])) {
            entry += keyed_source(text, tokens[i + 1]);
        }
        found.push_back(std::move(entry));
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Whether the text may hold a psql variable: a ":" that the tokenizer
// reads alone (the last of a run of odd length, as it reads "::" as one
// token) before a byte that can begin one. Most texts with a ":" hold only
// casts, which need no tokens to tell.
bool may_hold_psql_variable(std::string_view text) {
    for (std::size_t i = text.find(':'); i != std::string_view::npos; i = text.find(':', i)) {
        std::size_t end = i;
        while (end < text.size() && text[end] == ':') ++end;
        if ((end - i) % 2 == 1 && end < text.size()) {
            const auto c = static_cast<unsigned char>(text[end]);
            if (is_variable_char(c) || c == '\'' || c == '"' || c == '{') return true;
        }
        i = end;
    }
    return false;
}

std::optional<std::size_t> match_written_tokens(std::string_view written, const std::vector<KeyedToken>& w,
                                                std::string_view formatted, const std::vector<KeyedToken>& f,
                                                std::size_t from) {
    // The longest type spelling: timestamp ( 3 ) without time zone.
    constexpr std::size_t MAX_TYPE_TOKENS = 8;
    constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    std::size_t j = from;
    std::size_t i = 0;
    std::size_t previous_match = NONE;  // where w[i - 1] stands in f when it stands alone there
    while (i < w.size()) {
        if (j < f.size() && same_keyed_token(w[i], f[j]) &&
            bare_keyword(written, w[i]) == bare_keyword(formatted, f[j])) {
            // A psql variable is substituted as text: what it touches joins
            // its value, so the formatted text touches the same tokens,
            // written alike, and nothing it did not touch. A bracket, comma
            // or ";" joins nothing.
            if (i > 0 && (psql_variable(w[i]) || psql_variable(w[i - 1])) && !joins_nothing(w[i - 1]) &&
                !joins_nothing(w[i])) {
                const bool touched = w[i - 1].end == w[i].start;
                const bool touches = j > from && f[j - 1].end == f[j].start;
                if (touched != touches) return std::nullopt;
                if (touched && (previous_match == NONE || previous_match + 1 != j ||
                                keyed_source(written, w[i - 1]) != keyed_source(formatted, f[j - 1]) ||
                                keyed_source(written, w[i]) != keyed_source(formatted, f[j]))) {
                    return std::nullopt;
                }
            }
            previous_match = j;
            ++i;
            ++j;
            continue;
        }
        const bool after_cast = i > 0 && w[i - 1].key == "::" && j > from && f[j - 1].key == "::";
        if (!after_cast || j >= f.size() || psql_variable(w[i])) return std::nullopt;
        // The fewest written tokens whose type name formatted begins with,
        // ending where a formatted token ends.
        bool matched = false;
        for (std::size_t a = 1; a <= MAX_TYPE_TOKENS && i + a <= w.size() && !matched; ++a) {
            const std::string canonical = format_type_name(written.substr(w[i].start, w[i + a - 1].end - w[i].start));
            const std::size_t start = f[j].start;
            const std::size_t end = start + canonical.size();
            if (formatted.substr(start, canonical.size()) != canonical) continue;
            std::size_t b = j;
            while (b < f.size() && f[b].end < end) ++b;
            if (b == f.size() || f[b].end != end) continue;
            // A type name that takes in a psql variable would change what
            // psql reads.
            if (std::any_of(w.begin() + static_cast<std::ptrdiff_t>(i), w.begin() + static_cast<std::ptrdiff_t>(i + a),
                            psql_variable)) {
                continue;
            }
            i += a;
            j = b + 1;
            matched = true;
        }
        if (!matched) return std::nullopt;
        previous_match = NONE;
    }
    return j;
}

}  // namespace braxwell

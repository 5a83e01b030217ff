/*
 * Turns names and tokens back into SQL text, and strips or checks leading words in text not yet
 * tokenized. Quoted names end in quote_identifier, either directly, part by part through
 * join_name_parts_with, or through quote_identifier_if_needed when a bare spelling is possible.
 * The functions keep no state between calls. Those that return an optional give nothing for input
 * they can't write, so a caller has to handle that case.
 */
#include "vocab/names.hpp"

#include <utility>

#include "base/ascii.hpp"
#include "base/sql_space.hpp"
#include "base/unicode.hpp"
#include "text/scan.hpp"
#include "text/token_predicates.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::sql_ddl {

std::string quote_identifier(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    // The runs between quotes are copied whole; each quote is doubled.
    std::size_t from = 0;
    // Each run is copied up to and including its quote, then one more quote follows. For a"b the
    // quote is at 1, so a" is copied, a second quote added and from set to 2. The result is
    // "a""b".
    for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"', quote + 1)) {
        out.append(text.substr(from, quote + 1 - from));
        out.push_back('"');
        from = quote + 1;
    }
    out.append(text.substr(from));
    out.push_back('"');
    return out;
}

std::string quote_identifier_if_needed(std::string_view text) {
    auto is_lower = [](char c) { return c >= 'a' && c <= 'z'; };
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    // An empty text isn't plain and comes out as "". A digit or "$" may continue a bare name but
    // not begin it, and an upper-case letter or a non-ASCII byte forces quotes.
    bool plain = !text.empty() && (is_lower(text[0]) || text[0] == '_');
    for (std::size_t i = 1; plain && i < text.size(); ++i) {
        const char c = text[i];
        plain = is_lower(c) || is_digit(c) || c == '_' || c == '$';
    }
    if (plain) {
        // The lookup runs only on text already known to be lower-case ASCII. Keywords of the
        // remaining categories stay bare.
        const KeywordCategory category = keyword_category(text);
        plain = category != KeywordCategory::ColName && category != KeywordCategory::TypeFuncName &&
                category != KeywordCategory::Reserved;
    }
    return plain ? std::string(text) : quote_identifier(text);
}

std::string quote_name_parts(std::string_view part) { return part == "*" ? std::string(part) : quote_identifier(part); }

std::vector<std::string> quote_name_parts(const std::vector<std::string>& parts) {
    std::vector<std::string> out;
    out.reserve(parts.size());
    for (const auto& part : parts) out.push_back(quote_name_parts(std::string_view(part)));
    return out;
}

std::string join_quoted_name_parts(const std::vector<std::string>& parts) {
    // The function pointer parameter selects the string_view overload of quote_name_parts, the one
    // that leaves "*" bare. The parts s and * give "s".*.
    return join_name_parts_with(parts, quote_name_parts);
}

// The dot goes before each part except the first, so one part gets no dot and an empty list gives
// an empty string.
std::string join_name_parts_with(const std::vector<std::string>& parts, std::string (*quote)(std::string_view part)) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.push_back('.');
        out += quote(parts[i]);
    }
    return out;
}

namespace {

// A piece of a dotted name that is a name: a word, a name in double quotes
// that closes where the piece ends, or "*".
bool is_name_piece(std::string_view piece) {
    if (piece == "*") return true;
    if (piece.starts_with('"')) {
        const auto quoted = scan_segment(piece, 0);
        return quoted && quoted->kind == SegmentKind::QuotedIdentifier && quoted->terminated &&
               quoted->end == piece.size();
    }
    return is_bare_name(piece);
}

}  // namespace

std::string quote_qualified_name_text(std::string_view text) {
    const std::string_view trimmed = trim_sql_space(text);
    std::vector<std::string> parts;
    // The ranges index into trimmed, not text. Each piece is trimmed again, so blanks around a dot
    // vanish: Foo . "Bar" becomes "foo"."Bar". One piece that is no name drops the parts gathered
    // so far and gives back the whole text.
    for (const Range& range : split_at_top_level(trimmed, '.')) {
        const std::string_view piece = trim_sql_space(trimmed.substr(range.start, range.end - range.start));
        // Punctuation, a constant, an empty part: quoting it would make a
        // name of what is none.
        if (!is_name_piece(piece)) return std::string(trimmed);
        parts.push_back(fold_identifier(piece));
    }
    return join_quoted_name_parts(parts);
}

std::string token_text(const Token& token) {
    switch (token.kind) {
        case TokenKind::Identifier:
            // Tested before quoting, since quotes would turn the reserved word into an ordinary
            // name. CHECK comes out as check.
            if (is_bare_reserved_identifier(token)) return ascii_lowered(token.text);
            return quote_identifier(token.text);
        case TokenKind::QualifiedName:
            return join_quoted_name_parts(token.parts);
        case TokenKind::DollarQuoted: {
            // The token's text holds only the delimiter and the body is its first part, so the
            // delimiter is written on both sides: $x$ with body hello gives $x$hello$x$. No parts
            // means an empty body.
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
            // Quotes fix the case of a name, so a keyword used as one is folded before it is
            // quoted. An identifier's text is taken as it stands.
            return quote_identifier(to_lower_unicode(token.text));
        case TokenKind::Identifier:
            return quote_identifier(token.text);
        case TokenKind::QualifiedName:
            return join_quoted_name_parts(token.parts);
        default:
            return std::nullopt;
    }
}

std::optional<std::string> quote_single_name_token(const Token* token) {
    // Dotted names are refused here because quote_name_token would accept and join them.
    if (token == nullptr || token->kind == TokenKind::QualifiedName) return std::nullopt;
    return quote_name_token(*token);
}

std::optional<std::string> format_bare_name(const Token& token) {
    if (token.kind == TokenKind::Keyword) return ascii_lowered(token.text);
    if (token.kind == TokenKind::Identifier) return quote_identifier_if_needed(token.text);
    return std::nullopt;
}

std::vector<std::string> token_texts(std::span<const Token> tokens) {
    std::vector<std::string> out;
    out.reserve(tokens.size());
    for (const Token& token : tokens) out.push_back(token_text(token));
    return out;
}

std::string format_word_as_written(const Token& token) {
    return written_quoted(token) ? quote_identifier(token.text) : ascii_lowered(token.text);
}

std::optional<std::string> format_role_name(const Token& token) {
    if (token.kind == TokenKind::Keyword) {
        // Only the keyword form counts. An identifier token spelled current_user passes on to
        // quote_name_token and is quoted, which makes it an ordinary role name.
        for (std::string_view role : {"current_user", "current_role", "session_user"}) {
            if (ascii_iequals(token.text, role)) return std::string(role);
        }
    }
    // PostgreSQL reads the name public, quoted or not, as the PUBLIC pseudo-role.
    if (token.kind == TokenKind::Identifier && token.text == "public") return std::string("public");
    if (token.kind == TokenKind::QualifiedName) return std::nullopt;
    return quote_name_token(token);
}

bool starts_with_word(std::string_view text, std::string_view word) {
    // The length test comes first, so neither the comparison nor the look at the next character
    // below reads past the text.
    if (text.size() < word.size() || !ascii_iequals(text.substr(0, word.size()), word)) return false;
    if (text.size() == word.size()) return true;
    const char next = text[word.size()];
    const bool word_char =
        next == '_' || (next >= '0' && next <= '9') || (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
    return !word_char;
}

std::optional<std::string_view> strip_leading_word(std::string_view text, std::string_view word) {
    // Shared by the bare and the quoted form; length covers the quotes where there are any. The
    // result is a view into text and is usable only as long as the text lives.
    auto rest_after = [&](std::size_t length) -> std::optional<std::string_view> {
        if (length == text.size()) return text.substr(length);
        const char next = text[length];
        const bool boundary =
            next == '\t' || next == '\n' || next == '\v' || next == '\f' || next == '\r' || next == ' ' || next == '(';
        if (!boundary) return std::nullopt;
        return text.substr(length);
    };
    if (text.size() >= word.size() && ascii_iequals(text.substr(0, word.size()), word)) {
        return rest_after(word.size());
    }
    // The two extra characters are the quotes. For "check" (x) and a word of 5 letters, the
    // closing quote is at 6 and the rest starts at 7, with the blank before the bracket.
    if (text.size() >= word.size() + 2 && text.front() == '"' && text[word.size() + 1] == '"' &&
        ascii_iequals(text.substr(1, word.size()), word)) {
        return rest_after(word.size() + 2);
    }
    return std::nullopt;
}

// Walks the tokens between the brackets once, gathering pieces in item and moving it to items at
// each comma. With bare_names false, (fillfactor = 70, scale = -1) gives "fillfactor" = 70 and
// "scale" = -1 when both names are identifiers. Any token it can't write fails the whole list, so
// no partial list is returned.
std::optional<std::vector<std::string>> format_parenthesized_items(std::span<const Token> tokens, std::size_t open,
                                                                   bool bare_names) {
    if (open >= tokens.size() || !tokens[open].is(TokenKind::Punct, "(")) return std::nullopt;
    const std::optional<std::size_t> closing = find_closing_paren(tokens, open);
    if (!closing) return std::nullopt;
    const std::size_t close = *closing;

    std::vector<std::string> items;
    std::string item;
    // Stays set until the next comma and relaxes how names are quoted, while value_start holds for
    // one token only.
    bool after_equals = false;
    bool value_start = false;  // the last piece is the "=" before a value
    char pending_sign = 0;     // "+" or "-" waiting for its number; 0 when none
    auto add_piece = [&](std::string_view piece) {
        if (!item.empty()) item.push_back(' ');
        item += piece;
    };
    for (std::size_t i = open + 1; i < close; ++i) {
        const Token& token = tokens[i];
        // Read and cleared in one step, so only the token right after "=" can open a type. A type
        // keyword further on in the value is handled as an ordinary token.
        const bool starts_value = std::exchange(value_start, false);
        if (starts_value && begins_keyword_type(tokens.subspan(i, close - i))) {
            // A type keyword is pg_catalog's type of that name, which the
            // server reads from the value as it stands, modifiers and all
            // (numeric(10, 2)): written so.
            std::size_t end = i;
            // Finds the end of the value, which is a comma outside inner brackets or the end of
            // the list. In numeric(10, 2) the comma is at depth 1 and doesn't stop the scan.
            for (int depth = 0; end < close && (depth > 0 || !tokens[end].is(TokenKind::Punct, ",")); ++end) {
                depth += bracket_step(tokens[end]);
            }
            const std::optional<std::string> type = format_type_as_written(tokens.subspan(i, end - i));
            if (!type) return std::nullopt;
            add_piece(*type);
            // The loop's own increment then lands on the comma, which must still be seen to close
            // the item, or on the closing bracket.
            i = end - 1;
            continue;
        }
        if (pending_sign != 0) {
            // Only a number may follow a sign, so a sign before a comma or a name fails the list.
            // Sign and number go in as one piece, giving -5 and not - 5.
            if (token.kind != TokenKind::Number) return std::nullopt;
            std::string piece(1, pending_sign);
            piece += token.text;
            add_piece(piece);
            pending_sign = 0;
            continue;
        }
        switch (token.kind) {
            case TokenKind::Keyword:
                add_piece(ascii_lowered(token.text));
                break;
            case TokenKind::Identifier:
                // Quoting such a word would change a value that the server reads as a plain
                // string, so its text is added unchanged.
                if (after_equals && is_bare_reserved_word(token)) {
                    add_piece(token.text);
                } else {
                    add_piece(after_equals || bare_names ? quote_identifier_if_needed(token.text)
                                                         : quote_identifier(token.text));
                }
                break;
            case TokenKind::QualifiedName:
                add_piece(
                    join_name_parts_with(token.parts, bare_names ? quote_identifier_if_needed : quote_identifier));
                break;
            case TokenKind::StringLiteral:
            case TokenKind::DollarQuoted:
            case TokenKind::Number:
                add_piece(token_text(token));
                break;
            case TokenKind::Operator:
                // Longer operators such as <= are refused here, so the tests below can look at a
                // single character. A sign before any "=" is refused too.
                if (token.text.size() != 1) return std::nullopt;
                if (after_equals && (token.text == "+" || token.text == "-")) {
                    pending_sign = token.text[0];
                } else if (token.text == "=") {
                    add_piece("=");
                    after_equals = true;
                    value_start = true;
                } else {
                    return std::nullopt;
                }
                break;
            case TokenKind::Punct:
                if (token.text != ",") return std::nullopt;
                items.push_back(std::move(item));
                // A moved-from string has an unspecified value, so it is cleared before the next
                // item is built in it.
                item.clear();
                after_equals = false;
                break;
            case TokenKind::Whitespace:
            case TokenKind::Comment:
                return std::nullopt;
        }
    }
    // A sign with no number after it would be lost from the text.
    if (pending_sign != 0) return std::nullopt;
    // No comma follows the last item, so it is added here. An empty pair of brackets leaves items
    // empty and gives nothing.
    if (!item.empty()) items.push_back(std::move(item));
    if (items.empty()) return std::nullopt;
    return items;
}

}  // namespace braxwell::sql_ddl

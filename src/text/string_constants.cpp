#include "text/string_constants.hpp"

#include <cstddef>
#include <utility>

#include "base/ascii.hpp"
#include "base/unicode.hpp"
#include "text/scan.hpp"

namespace braxwell {

namespace {

// The value of the count hexadecimal digits at pos, or nothing when fewer
// stand there.
std::optional<char32_t> escape_hex_digits(std::string_view text, std::size_t pos, std::size_t count) {
    if (pos + count > text.size()) return std::nullopt;
    char32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int digit = ascii_hex_value(text[pos + i]);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<char32_t>(digit);
    }
    return value;
}

// A \u or \U escape at pos (the backslash): its code point and the position
// after it.
std::optional<std::pair<char32_t, std::size_t>> unicode_escape_at(std::string_view text, std::size_t pos) {
    if (pos + 1 >= text.size() || text[pos] != '\\') return std::nullopt;
    const std::size_t digits = text[pos + 1] == 'u' ? 4 : text[pos + 1] == 'U' ? 8 : 0;
    if (digits == 0) return std::nullopt;
    const auto value = escape_hex_digits(text, pos + 2, digits);
    if (!value) return std::nullopt;
    return std::pair{*value, pos + 2 + digits};
}

// The inside of one escape string constant appended to out, PostgreSQL's
// rules for E'...' constants; false on an escape the server rejects.
bool decode_escape_string(std::string_view inside, std::string& out) {
    std::size_t pos = 0;
    while (pos < inside.size()) {
        const char c = inside[pos];
        if (c == '\'') {
            if (pos + 1 >= inside.size() || inside[pos + 1] != '\'') return false;
            out.push_back('\'');
            pos += 2;
            continue;
        }
        if (c != '\\') {
            out.push_back(c);
            ++pos;
            continue;
        }
        if (pos + 1 >= inside.size()) return false;
        const char next = inside[pos + 1];
        switch (next) {
            case 'b':
                out.push_back('\b');
                pos += 2;
                continue;
            case 'f':
                out.push_back('\f');
                pos += 2;
                continue;
            case 'n':
                out.push_back('\n');
                pos += 2;
                continue;
            case 'r':
                out.push_back('\r');
                pos += 2;
                continue;
            case 't':
                out.push_back('\t');
                pos += 2;
                continue;
            default:
                break;
        }
        if (next >= '0' && next <= '7') {
            unsigned value = 0;
            std::size_t end = pos + 1;
            while (end < inside.size() && end < pos + 4 && inside[end] >= '0' && inside[end] <= '7') {
                value = value * 8 + static_cast<unsigned>(inside[end] - '0');
                ++end;
            }
            // The server keeps the low byte of \400 to \777.
            out.push_back(static_cast<char>(value & 0xFF));
            pos = end;
            continue;
        }
        if (next == 'x' && pos + 2 < inside.size() && ascii_hex_value(inside[pos + 2]) >= 0) {
            const bool two = pos + 3 < inside.size() && ascii_hex_value(inside[pos + 3]) >= 0;
            out.push_back(static_cast<char>(*escape_hex_digits(inside, pos + 2, two ? 2 : 1)));
            pos += two ? 4 : 3;
            continue;
        }
        if (next == 'u' || next == 'U') {
            const auto escape = unicode_escape_at(inside, pos);
            if (!escape) return false;
            char32_t code = escape->first;
            pos = escape->second;
            if (code >= 0xD800 && code <= 0xDBFF) {
                const auto low = unicode_escape_at(inside, pos);
                if (!low || low->first < 0xDC00 || low->first > 0xDFFF) return false;
                code = 0x10000 + ((code - 0xD800) << 10) + (low->first - 0xDC00);
                pos = low->second;
            } else if (code >= 0xDC00 && code <= 0xDFFF) {
                return false;
            }
            if (code == 0 || code > 0x10FFFF) return false;
            append_utf8(out, code);
            continue;
        }
        // Any other escaped character stands for itself (\\, \' among them).
        out.push_back(next);
        pos += 2;
    }
    return true;
}

}  // namespace

std::optional<std::string> unquote_routine_body(std::span<const std::string_view> literals) {
    if (literals.empty() || literals.front().empty()) return std::nullopt;
    const bool escapes = literals.front().front() == 'E' || literals.front().front() == 'e';
    // A constant that the tokenizer took whole over the pieces continuing
    // it reads piece by piece, as the server reads it.
    std::vector<std::string_view> pieces;
    for (std::size_t i = 0; i < literals.size(); ++i) {
        const std::string_view literal = literals[i];
        const std::size_t quote = escapes && i == 0 ? 1 : 0;
        if (quote >= literal.size() || literal[quote] != '\'') return std::nullopt;
        const std::vector<Range> ranges = string_pieces(literal, quote, escapes);
        for (std::size_t k = 0; k < ranges.size(); ++k) {
            // The last piece runs to the literal's end.
            const std::size_t end = k + 1 == ranges.size() ? literal.size() : ranges[k].end;
            pieces.push_back(literal.substr(ranges[k].start, end - ranges[k].start));
        }
    }
    std::string out;
    for (const std::string_view literal : pieces) {
        if (literal.size() < 2 || literal.front() != '\'' || literal.back() != '\'') return std::nullopt;
        const std::string_view inside = literal.substr(1, literal.size() - 2);
        if (escapes) {
            if (!decode_escape_string(inside, out)) return std::nullopt;
            continue;
        }
        for (std::size_t pos = 0; pos < inside.size(); ++pos) {
            if (inside[pos] == '\'') {
                // A lone quote would have closed the constant: not one literal.
                if (pos + 1 >= inside.size() || inside[pos + 1] != '\'') return std::nullopt;
                ++pos;
            }
            out.push_back(inside[pos]);
        }
    }
    if (out.find('\0') != std::string::npos || !is_valid_utf8(out)) return std::nullopt;
    return out;
}

}  // namespace braxwell

// ASCII case folding: SQL folds unquoted names and keywords in ASCII only.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace braxwell {

// Blank, TAB, line feed, carriage return, vertical tab or form feed: the
// white space of PostgreSQL's scanner.
inline bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The value of a hexadecimal digit, in either letter case; -1 for any
// other byte.
inline int ascii_hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Every byte ASCII and no letter in upper case: text that lowering, by
// ASCII or Unicode rules, leaves as it is.
inline bool is_lower_ascii(std::string_view text) {
    for (const char c : text) {
        if ((c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

inline std::string ascii_lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

// Equal when ASCII letters are folded on both sides.
inline bool ascii_iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

// Whether needle stands anywhere in text, ASCII letters folded on both sides.
// Used as a cheap pre-check before walks: the first byte of the needle is
// looked for in each of its cases with memchr, and only where one stands is
// the rest compared.
inline bool ascii_icontains(std::string_view text, std::string_view needle) {
    if (needle.empty()) return true;
    if (text.size() < needle.size()) return false;
    const char lower = ascii_lower(needle[0]);
    const char upper = (lower >= 'a' && lower <= 'z') ? static_cast<char>(lower - 'a' + 'A') : lower;
    const std::size_t last = text.size() - needle.size();
    std::size_t next_lower = text.find(lower);
    std::size_t next_upper = upper == lower ? std::string_view::npos : text.find(upper);
    while (true) {
        const std::size_t i = std::min(next_lower, next_upper);
        if (i == std::string_view::npos || i > last) return false;
        std::size_t k = 1;
        while (k < needle.size() && ascii_lower(text[i + k]) == ascii_lower(needle[k])) ++k;
        if (k == needle.size()) return true;
        if (i == next_lower) {
            next_lower = text.find(lower, i + 1);
        } else {
            next_upper = text.find(upper, i + 1);
        }
    }
}

}  // namespace braxwell

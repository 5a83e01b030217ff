// ASCII case folding: SQL folds unquoted names and keywords in ASCII only.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace braxwell {

// Blank, TAB, line feed, carriage return, vertical tab or form feed: the
// white space of PostgreSQL's scanner.
inline bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

inline char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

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
inline bool ascii_icontains(std::string_view text, std::string_view needle) {
    return std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                       [](char a, char b) { return ascii_lower(a) == ascii_lower(b); }) != text.end() ||
           needle.empty();
}

}  // namespace braxwell

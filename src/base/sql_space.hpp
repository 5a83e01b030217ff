// White space in SQL text: what PostgreSQL's scanner skips between tokens,
// the six bytes of is_ascii_space and nothing else. Every other character,
// a no-break space or an ideographic space among them, is a byte of a word
// there (of a name, say), so trimming or splitting SQL text at one would
// change what the text says. Unicode White_Space (base/unicode.hpp) is only
// for text shown to a person.
#pragma once

#include "base/ascii.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace braxwell {

// The end of the run of SQL white space from pos on (pos itself when none
// stands there).
inline std::size_t sql_space_end(std::string_view text, std::size_t pos) {
    while (pos < text.size() && is_ascii_space(text[pos])) ++pos;
    return pos;
}

inline std::string_view trim_sql_space_start(std::string_view text) { return text.substr(sql_space_end(text, 0)); }

inline std::string_view trim_sql_space_end(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && is_ascii_space(text[end - 1])) --end;
    return text.substr(0, end);
}

inline std::string_view trim_sql_space(std::string_view text) { return trim_sql_space_end(trim_sql_space_start(text)); }

// Nothing but SQL white space (or nothing at all).
inline bool is_sql_blank(std::string_view text) { return trim_sql_space_start(text).empty(); }

// The end of the run of bytes that are no SQL white space from pos on (pos
// itself when white space stands there).
inline std::size_t sql_word_end(std::string_view text, std::size_t pos) {
    while (pos < text.size() && !is_ascii_space(text[pos])) ++pos;
    return pos;
}

// The non-empty pieces between runs of SQL white space, one at a time: the
// next one from pos on (empty when none is left), pos moved past it.
inline std::string_view next_sql_word(std::string_view text, std::size_t& pos) {
    const std::size_t start = sql_space_end(text, pos);
    pos = sql_word_end(text, start);
    return text.substr(start, pos - start);
}

// Those pieces as a list.
std::vector<std::string_view> split_sql_words(std::string_view text);
// Those pieces joined with single blanks.
std::string collapse_sql_space(std::string_view text);

}  // namespace braxwell

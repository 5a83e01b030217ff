// The formatter's own keyword vocabulary: the words it writes in lower case
// as keywords wherever they do not stand as names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace braxwell {

// The length of the longest keyword (jsonb_array_elements).
inline constexpr std::size_t LONGEST_KEYWORD = 20;

// A bit per first letter of a lower-case word (a to z, then one for every
// other byte), for sets that keep, per word length, the first letters of
// their words: most words are told apart by that, before any comparison.
constexpr std::uint32_t first_letter_bit(char c) {
    return c >= 'a' && c <= 'z' ? std::uint32_t{1} << (c - 'a') : std::uint32_t{1} << 26;
}

// True when the word, with ASCII letters folded to lower case, is one of the
// formatter's keywords.
bool is_keyword(std::string_view word);
// The same test for a word that is already in lower case.
bool is_lower_keyword(std::string_view lower_word);

}  // namespace braxwell

// Looking a word up in a fixed table of words.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace braxwell {

// Whether the word is one of the table's, compared byte for byte.
inline bool is_one_of(std::string_view word, std::span<const std::string_view> table) {
    return std::find(table.begin(), table.end(), word) != table.end();
}
inline bool is_one_of(std::string_view word, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The word without the double quotes at its start and at its end (every
// one of them, not one pair).
std::string_view strip_surrounding_quotes(std::string_view word);
// The words of the text between runs of SQL white space, each without
// its surrounding double quotes and in lower case (full Unicode mapping).
std::vector<std::string> lowercase_unquoted_words(std::string_view text);

}  // namespace braxwell

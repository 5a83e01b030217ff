// Looking a word up in a fixed table of words.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string_view>

namespace braxwell {

// Whether the word is one of the table's, compared byte for byte.
inline bool is_one_of(std::string_view word, std::span<const std::string_view> table) {
    return std::find(table.begin(), table.end(), word) != table.end();
}
inline bool is_one_of(std::string_view word, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace braxwell

// The formatter's own keyword vocabulary: the words it writes in lower case
// as keywords wherever they do not stand as names.
#pragma once

#include <cstddef>
#include <string_view>

namespace braxwell {

// The length of the longest keyword (jsonb_array_elements).
inline constexpr std::size_t LONGEST_KEYWORD = 20;

// True when the word, with ASCII letters folded to lower case, is one of the
// formatter's keywords.
bool is_keyword(std::string_view word);
// The same test for a word that is already in lower case.
bool is_lower_keyword(std::string_view lower_word);

}  // namespace braxwell

/*
 * Both functions walk the text with next_sql_word from offset 0 until it returns an empty piece,
 * which happens only at the end of the text.
 */
#include "base/sql_space.hpp"

namespace braxwell {

std::vector<std::string_view> split_sql_words(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t pos = 0;
    for (std::string_view word = next_sql_word(text, pos); !word.empty(); word = next_sql_word(text, pos)) {
        // Each piece is a view into text's bytes, so those must outlive the list.
        pieces.push_back(word);
    }
    return pieces;
}

std::string collapse_sql_space(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (std::string_view word = next_sql_word(text, pos); !word.empty(); word = next_sql_word(text, pos)) {
        if (!out.empty()) out += ' ';
        out.append(word);
    }
    return out;
}

}  // namespace braxwell

/*
 * Splits at SQL white space before stripping quotes, so a quoted name with a blank in it gives two
 * words, and a word of quotes alone stays as an empty string.
 */
#include "base/words.hpp"

#include "base/sql_space.hpp"
#include "base/unicode.hpp"

namespace braxwell {

std::string_view strip_surrounding_quotes(std::string_view word) {
    while (!word.empty() && word.front() == '"') word.remove_prefix(1);
    while (!word.empty() && word.back() == '"') word.remove_suffix(1);
    return word;
}

std::vector<std::string> lowercase_unquoted_words(std::string_view text) {
    std::vector<std::string> words;
    for (const std::string_view word : split_sql_words(text))
        words.push_back(to_lower_unicode(strip_surrounding_quotes(word)));
    return words;
}

}  // namespace braxwell

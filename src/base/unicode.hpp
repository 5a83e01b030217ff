// Unicode facilities of the formatter: UTF-8 decoding, White_Space, and full
// lower-case mapping. Invalid UTF-8 never fails: a byte that does not start a
// valid sequence decodes as U+FFFD and consumes one byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace braxwell {

// Decodes the character at pos and advances pos past it.
char32_t decode_utf8(std::string_view text, std::size_t& pos);
void append_utf8(std::string& out, char32_t cp);

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF):
// the length of the sequence that starts at text[pos], or 0 when none does;
// then *bad (when given) receives the length of the longest prefix of a
// sequence there, at least 1.
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos, std::size_t* bad = nullptr);
// The whole text is strict UTF-8.
bool is_valid_utf8(std::string_view text);

// The pieces between runs of Unicode White_Space joined with single blanks:
// text put on one line for a person to read. SQL text is trimmed and split
// at the scanner's white space only (base/sql_space.hpp).
std::string collapse_unicode_whitespace(std::string_view text);

// Full Unicode lower-case mapping, final sigma included.
std::string to_lower_unicode(std::string_view text);

bool is_cased(char32_t cp);
// Unicode's Uppercase property.
bool is_uppercase(char32_t cp);
bool is_case_ignorable(char32_t cp);

namespace unicode_data {
struct LowerMapping {
    char32_t code;
    const char* lower;  // UTF-8
};
struct CodeRange {
    char32_t first;
    char32_t last;
};
extern const LowerMapping LOWER_MAPPINGS[];
extern const std::size_t LOWER_MAPPINGS_SIZE;
extern const CodeRange CASED_RANGES[];
extern const std::size_t CASED_RANGES_SIZE;
extern const CodeRange CASE_IGNORABLE_RANGES[];
extern const std::size_t CASE_IGNORABLE_RANGES_SIZE;
extern const CodeRange UPPERCASE_RANGES[];
extern const std::size_t UPPERCASE_RANGES_SIZE;
}  // namespace unicode_data

}  // namespace braxwell

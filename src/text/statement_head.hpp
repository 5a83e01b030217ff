// A statement's head: its leading words, and the normalised head the
// dispatcher routes by.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.hpp"
#include "text/scan.hpp"

namespace braxwell {

// What a definition formatter reads of one statement: the text without
// surrounding white space and without its final run of ";" (white space
// between them included).
std::string_view statement_body(std::string_view text);

// Where the first code token begins: past white space and comments, read as
// the tokenizer reads them (a comment that nothing closes ends the text).
// This and the next are asked of every statement, several times: inline.
inline std::size_t first_code_position(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (is_ascii_space(c)) {
            ++pos;
            continue;
        }
        const char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
        if (!((c == '-' && next == '-') || (c == '/' && next == '*'))) break;
        const auto segment = scan_segment(text, pos);
        pos = segment ? std::max(segment->end, pos + 2) : text.size();
    }
    return pos;
}

// Whether the first code token may be the word given (in lower case): only
// a word that begins with it, or a quoted name, can spell it. Most
// statements are told apart by their first bytes, without reading tokens.
inline bool may_begin_with_word(std::string_view text, std::string_view word) {
    const std::size_t code = first_code_position(text);
    return code < text.size() && (text[code] == '"' || ascii_iequals(text.substr(code, word.size()), word));
}

bool is_routine_definition(std::string_view text);

struct LeadingWord {
    std::string word;  // lower-cased keyword or identifier text; empty for other tokens
    std::size_t end = 0;
};
std::vector<LeadingWord> leading_words(std::string_view text, std::size_t n);

// ---- Statement heads: what the dispatcher routes by ----

// The whole statement in lower case, every literal, quoted name, dollar
// quote and comment replaced by " _ ", white space collapsed to single
// blanks and trimmed.
std::string normalized_head(std::string_view head);
// The start of normalized_head(text): all of it (complete), or a prefix of
// at least limit bytes, ending in a character that is no blank.
struct HeadPrefix {
    std::string head;
    bool complete = true;
};
HeadPrefix normalized_head_prefix(std::string_view text, std::size_t limit);

// Leading-keyword tests on a head: the word found, or nothing. The word must
// be the whole head or be followed by a blank, TAB, line feed or ";".
std::optional<std::string_view> statement_keyword(std::string_view head);
// "analyse" is reported as "analyze".
std::optional<std::string_view> maintenance_keyword(std::string_view head);
std::optional<std::string_view> listen_keyword(std::string_view head);
std::optional<std::string_view> cursor_keyword(std::string_view head);
// CREATE [OR REPLACE] [TEMP | TEMPORARY] [RECURSIVE] VIEW, or CREATE
// MATERIALIZED VIEW.
bool is_view_head(std::string_view head);

}  // namespace braxwell

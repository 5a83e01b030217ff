// psql's count of the blocks of a routine definition, and the first words
// of a statement that psql notes to tell a routine's head and a COPY ...
// FROM STDIN.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "base/ascii.hpp"

namespace braxwell {

// What psql's lexer notes of the first words of the last statement that had
// a word outside brackets: it keeps the note over statements without one
// (an empty one, one in brackets), and counts each statement it sends at a
// ";" whose note says COPY ... FROM STDIN as one that reads data. Whether
// the note says so, or may (a psql variable among its words may hold any).
struct PsqlCopyNote {
    bool copy = false;
    bool maybe = false;
    bool operator==(const PsqlCopyNote&) const = default;
};

// psql's count of the blocks open in a statement, which decides whether a
// ";" ends it. In a statement whose first words are CREATE [OR REPLACE]
// FUNCTION or PROCEDURE, every word (psql's lexer knows no keywords: a
// name, a field after ".", a column label too) spelled BEGIN at bracket
// depth 0 opens a block, CASE opens one inside a block, and END closes one;
// a quoted name, a string or a psql variable is no word. So BEGIN ATOMIC
// holds the ";" of its statements until its END, and so does a function
// named begin until an END closes it, or the script ends.
struct PsqlBlocks {
    using Head = std::array<char, 8>;
    Head head{};
    std::size_t words = 0;
    std::size_t depth = 0;

    // A psql variable among the first words, where the words of its value
    // (which psql reads as words) may make the head a routine's: its blocks
    // are counted, as psql may count them.
    bool maybe_routine = false;
    // A psql variable at the head of the statement or among a COPY's first
    // words: its value may make it a COPY ... FROM STDIN.
    bool maybe_copy = false;

    // The next word of the statement, read at the bracket depth given (psql
    // reads no word in brackets).
    void word(std::string_view text, std::size_t parens);
    // A psql variable (:name) in the statement, at the bracket depth given.
    void variable(std::size_t parens);
    // Whether psql reads the statement as COPY ... FROM STDIN (or FROM
    // STDOUT, the same to the server): psql 17.11 and later then read its
    // data off the script whether the server runs it or not.
    bool copies_from_stdin() const {
        // COPY, then up to four words (BINARY schema.table) before FROM STDIN.
        if (head[0] != 'C') return false;
        for (std::size_t i = 1; i + 1 < head.size(); ++i) {
            if (head[i] == 'F') return head[i + 1] == 'S';
        }
        return false;
    }
    // The note psql keeps after the statement, the one before given: its
    // own where it has a word outside brackets, or a variable there.
    PsqlCopyNote note_after(PsqlCopyNote before) const {
        if (words == 0 && !maybe_copy) return before;
        const bool copy = copies_from_stdin();
        return PsqlCopyNote{copy, maybe_copy && !copy};
    }
};
// Whether psql may count the blocks of the statement: a routine definition,
// or one whose first words hold a psql variable that may stand for its head
// (:c function ..., create :f ...).
bool psql_may_count_blocks(std::string_view text);
// The depth after a word read in a block of a routine definition.
inline std::size_t psql_block_depth(std::size_t depth, std::string_view word) {
    // The three differ in length: most words are none of them by that alone.
    switch (word.size()) {
        case 5:
            return ascii_iequals(word, "begin") ? depth + 1 : depth;
        case 4:
            return depth > 0 && ascii_iequals(word, "case") ? depth + 1 : depth;
        case 3:
            return depth > 0 && ascii_iequals(word, "end") ? depth - 1 : depth;
        default:
            return depth;
    }
}
// Whether the text spells BEGIN, CASE or END anywhere (in any case): only
// then can psql count a block in it. A routine definition without one is
// cut by psql where its ";" stand, as any other statement is.
bool may_count_psql_block(std::string_view text);
// Whether the noted first words are CREATE [OR REPLACE] FUNCTION or
// PROCEDURE. Asked for every word of a statement that begins with CREATE,
// and so kept inlined.
[[gnu::always_inline]] inline bool psql_routine_head(const PsqlBlocks::Head& head) {
    const auto kind = [](char c) { return c == 'f' || c == 'p'; };
    return head[0] == 'c' && (kind(head[1]) || (head[1] == 'o' && head[2] == 'r' && kind(head[3])));
}

// Whether the word, of the listed one's length, is it in any letter case
// (listed in lower case). Most words differ in their first letter.
[[gnu::always_inline]] inline bool psql_head_word_is(std::string_view word, std::string_view listed) {
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (ascii_lower(word[i]) != listed[i]) return false;
    }
    return true;
}

// The letter psql notes for the word at word_count among the first ones.
inline PsqlBlocks::Head psql_block_head(PsqlBlocks::Head head, std::size_t word_count, std::string_view word) {
    // psql notes a letter for each of the first eight words that is one of
    // CREATE, OR, REPLACE, FUNCTION and PROCEDURE (in lower case), or of
    // COPY, FROM, STDIN and STDOUT (in upper case), and nothing for any other
    // word. Their lengths pick the one or two to compare.
    if (word_count >= head.size()) return head;
    char letter = 0;
    switch (word.size()) {
        case 2:
            if (psql_head_word_is(word, "or")) letter = 'o';
            break;
        case 4:
            if (psql_head_word_is(word, "copy")) letter = 'C';
            if (psql_head_word_is(word, "from")) letter = 'F';
            break;
        case 5:
            if (psql_head_word_is(word, "stdin")) letter = 'S';
            break;
        case 6:
            if (psql_head_word_is(word, "create")) letter = 'c';
            if (psql_head_word_is(word, "stdout")) letter = 'S';
            break;
        case 7:
            if (psql_head_word_is(word, "replace")) letter = 'r';
            break;
        case 8:
            if (psql_head_word_is(word, "function")) letter = 'f';
            break;
        case 9:
            if (psql_head_word_is(word, "procedure")) letter = 'p';
            break;
        default:
            break;
    }
    if (letter != 0) head[word_count] = letter;
    return head;
}

[[gnu::always_inline]] inline void PsqlBlocks::word(std::string_view text, std::size_t parens) {
    // psql reads no word in brackets.
    if (parens != 0) return;
    if (words < head.size()) head = psql_block_head(head, words, text);
    ++words;
    if (!(maybe_routine || psql_routine_head(head))) return;
    depth = psql_block_depth(depth, text);
}

}  // namespace braxwell

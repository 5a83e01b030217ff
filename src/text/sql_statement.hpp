// Cutting a script into statements by the program's own lexical rules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/string_setting.hpp"

namespace braxwell {

// Each statement is the exact slice from the previous statement's end to its
// own end (its ";" included); blank slices are dropped. Strings are read as
// psql reads them, with the setting at the start of their line after the
// statements before (StringSetting): where that reading is unknown and a
// statement reads otherwise under the two settings, the rest of the script
// is one slice. A statement that psql reads under another setting than the
// server (a SET before it on its line) and that reads otherwise under the
// two is one slice with the statements before it on its line, its reading
// unknown. readings, when given,
// receives the reading in force at each statement. A routine's body, which
// the server parses whole before a statement of it runs, is split without
// following the setting (follow_setting false).
// psql cuts them as its own lexer does: a ";" outside parentheses ends a
// statement, unless a block of a routine definition is open (PsqlBlocks),
// and a psql command ends one at the end of its line.
std::vector<std::string_view> split_statements(std::string_view script, std::vector<StringReading>* readings = nullptr,
                                               bool follow_setting = true);
// How psql cuts a text: into how many statements (comments after a ";"
// make none), and whether a block of a routine definition stays open after
// the last, which would take in the statements that follow.
struct PsqlCut {
    std::size_t statements = 0;
    bool open = false;
    bool operator==(const PsqlCut&) const = default;
};
PsqlCut psql_cut(std::string_view text);
// Where the statement begins that psql, at the end of the text, is inside
// of: code after the last ";", a block of a routine definition still open,
// or a string, quoted name, dollar quote or comment that nothing closes.
std::optional<std::size_t> psql_open_statement(std::string_view text);
// The statement that a COPY ... FROM STDIN statement's line leaves open
// after the COPY's ";" (psql_open_statement), up to that line's end: psql
// reads the data first and then that statement on, from the line after
// the data, which split_statements gives as the next statement.
std::optional<std::string_view> copy_line_left_open(std::string_view statement);

// psql's count of the blocks open in a statement, which decides whether a
// ";" ends it. In a statement whose first words are CREATE [OR REPLACE]
// FUNCTION or PROCEDURE, every word (psql's lexer knows no keywords: a
// name, a field after ".", a column label too) spelled BEGIN at bracket
// depth 0 opens a block, CASE opens one inside a block, and END closes one;
// a quoted name, a string or a psql variable is no word. So BEGIN ATOMIC
// holds the ";" of its statements until its END, and so does a function
// named begin until an END closes it, or the script ends.
struct PsqlBlocks {
    using Head = std::array<char, 4>;
    Head head{};
    std::size_t words = 0;
    std::size_t depth = 0;

    // A psql variable among the first words, where the words of its value
    // (which psql reads as words) may make the head a routine's: its blocks
    // are counted, as psql may count them.
    bool maybe_routine = false;

    // The next word of the statement, read at the bracket depth given.
    void word(std::string_view text, std::size_t parens);
    // A psql variable (:name) in the statement, outside brackets or not.
    void variable();
};
// Whether psql may count the blocks of the statement: a routine definition,
// or one whose first words hold a psql variable that may stand for its head
// (:c function ..., create :f ...).
bool psql_may_count_blocks(std::string_view text);
// The depth after a word read in a block of a routine definition.
std::size_t psql_block_depth(std::size_t depth, std::string_view word);
// Whether the text spells BEGIN, CASE or END anywhere (in any case): only
// then can psql count a block in it. A routine definition without one is
// cut by psql where its ";" stand, as any other statement is.
bool may_count_psql_block(std::string_view text);
// Whether psql cuts a routine definition's other layout (formatted) apart
// from the one written, or runs it into what follows, by its count of
// blocks: a word that opens or closes one quoted, or written bare.
bool psql_cuts_apart(std::string_view written, std::string_view formatted);

}  // namespace braxwell

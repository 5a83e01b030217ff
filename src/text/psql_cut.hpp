// What is asked of psql's cut of a text (sql_statement.hpp reads it): how
// many statements psql sends of it, where the one it is inside of at the
// end begins, what a COPY's line leaves open, whether a layout is cut apart
// from the one written; and where two readings of a script that part meet
// again.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace braxwell {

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

// Whether psql cuts a routine definition's other layout (formatted) apart
// from the one written, or runs it into what follows, by its count of
// blocks: a word that opens or closes one quoted, or written bare.
bool psql_cuts_apart(std::string_view written, std::string_view formatted);

// Where the statement that a COPY's line leaves open ends: psql reads it
// (from line_rest to the line feed at line_feed), the line feed, and then
// the text after the data (from resume) as one text.
std::size_t continued_statement_end(std::string_view script, std::size_t line_rest, std::size_t line_feed,
                                    std::size_t resume);
// Where two readings of the script that part at the same place meet again:
// the first place at or after `from` where psql ends a statement in both (at
// bracket depth 0), reading on from first_a and first_b (places where each
// has just ended one).
std::size_t readings_meet(std::string_view script, std::size_t from, std::size_t first_a, std::size_t first_b,
                          bool escape_strings);

}  // namespace braxwell

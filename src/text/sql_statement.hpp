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

#include "text/psql_blocks.hpp"
#include "text/string_setting.hpp"

namespace braxwell {

// How psql reads a statement of the script: it sends it as brax reads it
// (Sent); it reads it and sends nothing of it, in a branch of \if that does
// not run or after \q (Unsent); maybe not, in a branch whose condition a
// psql variable gives (MaybeSent); or it reads it otherwise than brax can
// follow, or in one of two ways that brax cannot tell apart (NotFollowed:
// SQL after a psql command on its line, a psql command it does not know,
// text that is COPY data or SQL depending on psql's version or on how it
// runs, a statement sent at the end of each line of single-line mode, ...),
// and brax keeps it as written. A statement that psql sends as brax reads
// it, but that is kept as written all the same (KeptSent), holds a psql
// command that psql does not know (psql refuses it and drops the rest of
// its line), or is a COPY whose data psql reads or not depending on its
// version (the text after it is NotFollowed).
enum class PsqlPlace : std::uint8_t { Sent, Unsent, MaybeSent, NotFollowed, KeptSent };

// Text that psql does not send as the script holds it: a psql command (its
// name and arguments), which sends the query (";") or nothing, "\;" and
// "\:", which put ";" and ":" into the query, COPY data, and text that a
// branch of \if that does not run held in a statement begun before it.
struct SentEdit {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string_view replacement;
    // COPY data, from the line feed that ends its command's line.
    bool data = false;
};

// Whether the parser takes a query that holds a COPY ... FROM STDIN (with
// plain strings read with backslash escapes, or not): psql before 17.11
// reads the data of one only where the server runs it. The statement
// splitting reads text and knows no parser: the caller that has one hands
// it over.
using CopyParses = bool (*)(std::string_view query, bool escape_strings);

struct ReadOptions {
    // Follow standard_conforming_strings through the script (a routine's
    // body, which the server parses whole before a statement of it runs,
    // is read without following it).
    bool follow_setting = true;
    // Plain strings take backslash escapes from the start.
    bool escape_strings = false;
    CopyParses copy_parses = nullptr;
    // Gather the edits that give the text psql sends.
    bool sent_text = false;
};

// The script cut into statements as psql reads it. Each statement is the
// exact slice from the previous statement's end to its own end (its ";"
// included); blank slices are dropped. Strings are read as psql reads them,
// with the setting at the start of their line after the statements before
// (StringSetting): where that reading is unknown and a statement reads
// otherwise under the two settings, the rest of the script is one slice. A
// statement that psql reads under another setting than the server (a SET
// before it on its line) and that reads otherwise under the two is one
// slice with the statements before it on its line, its reading unknown.
// psql cuts them as its own lexer does: a ";" outside parentheses ends a
// statement, unless a block of a routine definition is open (PsqlBlocks);
// its commands are read as psql reads them (psql_commands.hpp): a command
// that sends the query ends the statement, a line of commands is a
// statement of its own, and any other command inside a statement stands in
// it. Where psql may read the text in two ways (a COPY's data or SQL, a
// branch of \if that may or may not run), the text from where the two part
// to where they end a statement at the same place again is one slice,
// NotFollowed.
struct ScriptReading {
    std::vector<std::string_view> statements;
    // For each statement: the reading of plain strings in force, and how
    // psql reads it.
    std::vector<StringReading> strings;
    std::vector<PsqlPlace> places;
    // With sent_text: in the order of the script, edits that may overlap (one
    // that covers others comes before them and takes their place).
    std::vector<SentEdit> edits;
};
ScriptReading read_script(std::string_view script, const ReadOptions& options = {});
// The statements of read_script, and their readings of plain strings.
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

// Whether psql cuts a routine definition's other layout (formatted) apart
// from the one written, or runs it into what follows, by its count of
// blocks: a word that opens or closes one quoted, or written bare.
bool psql_cuts_apart(std::string_view written, std::string_view formatted);

}  // namespace braxwell

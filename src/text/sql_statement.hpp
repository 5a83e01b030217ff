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
    // Read text that psql may read as COPY data or as SQL one way only, as
    // data (a second reading of a part of the script, which reads no
    // further one).
    bool one_reading = false;
};

// Of a statement whose plain strings may take escapes: where the script
// last changed the setting (an offset into the script; npos where it does
// not tell), and whether the statement reads alike either way
// (reads_alike_either_way).
struct EscapedReading {
    std::size_t changed_at = std::string_view::npos;
    bool alike = true;
};

// The script cut into statements as psql reads it. Each statement is the
// exact slice from the previous statement's end to its own end (its ";"
// included); blank slices are dropped. Strings are read as psql reads them,
// with the setting at the start of their line after the statements before
// (StringSetting): where that reading is unknown and psql cuts a statement
// otherwise under the two settings, the text from it to where both end a
// statement at the same place, with psql in the same state, is one slice
// (the rest of the script, where they do not meet). A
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
    // For each statement, where its reading of plain strings is not
    // Standard: where the script last changed it, and whether its strings
    // read alike either way.
    std::vector<EscapedReading> escaped;
    // With sent_text: in the order of the script, edits that may overlap (one
    // that covers others comes before them and takes their place).
    std::vector<SentEdit> edits;
    // Whether the last statement ends inside a block of a routine
    // definition, which would take in the statements that follow.
    bool ends_in_block = false;
    // Where a statement ends at a ";" inside brackets, in the order of the
    // script: psql reads on there, so no two readings meet there.
    std::vector<std::size_t> open_ends;
    // The statements (KeptSent) after which psql reads COPY data by its
    // lexer's note of the first words of a statement before them (one
    // without a word outside brackets, or an empty one, after a COPY ...
    // FROM STDIN), which a layout of them could change: the index of each,
    // and where in it the data begins (the line feed that ends its line).
    std::vector<std::pair<std::size_t, std::size_t>> noted_data;
};
ScriptReading read_script(std::string_view script, const ReadOptions& options = {});
// The statements of read_script, and their readings of plain strings.
std::vector<std::string_view> split_statements(std::string_view script, std::vector<StringReading>* readings = nullptr,
                                               bool follow_setting = true);

}  // namespace braxwell

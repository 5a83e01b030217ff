// Where the inline data of COPY ... FROM STDIN (and of psql's \copy ... from
// stdin) begins and ends, as psql reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "text/psql_blocks.hpp"
#include "text/psql_commands.hpp"

namespace braxwell {

// End of the inline data read by `blocks` COPY ... FROM STDIN commands (or
// psql's \copy ... from stdin) that psql runs on the line where the command
// text ends (command_end is at or past the last of them on that line).
// Each reads its data from the lines after that line, one after the other,
// up to a line that is exactly "\." (a carriage return before its line feed
// aside) or the end of the text: "\. " with a blank after it is a line of
// data, and so is a "\." that no line feed follows, which psql sends as it
// stands. The data is every byte after the line feed that ends the
// command's line: a blank line is a row.
std::size_t copy_data_end(std::string_view script, std::size_t command_end, std::size_t blocks);
// Where psql's \copy ... from reads its data: the lines of the script after
// it (stdin or stdout), psql's own standard input (pstdin or pstdout: the
// script too where psql reads the script from there), or elsewhere (a
// file, a program, or a copy to somewhere).
enum class PsqlCopySource : std::uint8_t { Elsewhere, Script, PsqlStdin };
// The source of the \copy command that begins the text (a backslash, up to
// the end of its line), read as psql reads its arguments.
PsqlCopySource psql_copy_source(std::string_view command);
// Whether that command is \copy ... from stdin (or from stdout), which reads
// the lines after it as data.
bool is_psql_copy_from_stdin(std::string_view command);
// The blocks of data that a command reads that sends a query which runs
// `copies` COPY ... FROM STDIN commands: as many, but \watch runs the query
// as often as its count says (psql_watch), and without a count on to
// the end of the script (`all`, more blocks than it holds); nothing where
// the script does not tell the count. values: those of the variables the
// script set.
std::optional<std::size_t> blocks_read(const PsqlCommandRead& command, std::size_t copies, std::size_t all,
                                       const PsqlVariableValue& values = {});
// Whether the line at pos is psql's end-of-data marker "\.".
bool is_end_of_data_line(std::string_view script, std::size_t pos);
// How many COPY ... FROM STDIN commands psql runs from the text between
// `from` and line_end (the end of a line), each reading its data from the
// lines after that line in turn. The text from `from` is psql's query
// buffer: psql sends it at a ";" outside brackets and at \g, \gx, \gset or
// \crosstabview; \; joins queries into one buffer that is sent whole, and
// the server runs each of them; \copy ... from stdin takes the rest of the
// line and reads data too. Any other psql command ends what is read here,
// and so does a literal, quoted name or comment that goes on past the
// line: psql reads the data first and the rest of it after.
// previous: the COPY commands of the query psql sent before `from`, which
// \g sends once more when nothing is in the buffer; note: psql's note of the
// first words of the last statement before `from` that had a word outside
// brackets, which a ";" counts a statement without one by (PsqlCopyNote).
// by_note, where given, is set where it counts one so.
std::size_t copy_readers_on_line(std::string_view script, std::size_t from, std::size_t line_end,
                                 std::size_t previous = 0, PsqlCopyNote note = {}, bool* by_note = nullptr);

// A COPY ... FROM STDIN statement's command and its inline data, or those
// of a statement whose psql command reads data (\copy ... from stdin, or one
// that sends a COPY ... FROM STDIN): the data begins with the line feed
// after the command's line, and is every byte after it, up to the end of
// the data of each command on that line that reads some. Nothing when
// nothing follows that line feed.
std::optional<std::pair<std::string_view, std::string_view>> split_copy_data(std::string_view statement);
// Where the line of the statement's first psql command ends, when that
// command ends the statement's command and data begins there: a command on
// that line reads data (\copy ... from stdin, or a COPY ... FROM STDIN that
// it sends), or the command is \gexec and data follows its line.
std::optional<std::size_t> psql_copy_line_end(std::string_view statement);
// Whether a COPY command written before its data ends on the line of its
// first ";": the data begins on the line after that one, so a line more
// would be read as data.
bool ends_on_first_semicolon_line(std::string_view command);
bool is_copy_from_stdin(std::string_view text);
// Where the text's first ";" ends, read without tokenizing what follows it
// (the data after a COPY command can be megabytes long).
std::optional<std::size_t> first_semicolon_end(std::string_view text);

}  // namespace braxwell

// psql's commands (a backslash and a name, with arguments): the ones psql
// runs, each with what it does to psql's reading of the script, and how
// psql reads a command off its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace braxwell {

// Whether psql runs a piece of the script: surely, not (a branch of \if
// that does not run), or maybe (a branch whose condition the script does
// not tell).
enum class Runs : std::uint8_t { Yes, No, Maybe };

// How a command reads its arguments: up to the next backslash outside
// quotes or the end of the line (Normal), the rest of the line (WholeLine),
// the rest of the line when the first argument begins with "|", and
// otherwise as Normal (FilePipe), or as FilePipe after a first argument
// that begins with "(" and the arguments up to one that ends with ")"
// (OptionsFilePipe: \g and \gx, whose options come first). psql reads them
// so in a branch that runs and in one that does not.
enum class PsqlArguments : std::uint8_t { Normal, WholeLine, FilePipe, OptionsFilePipe };

// What a command does to psql's reading of the script and to the session.
enum class PsqlEffect : std::uint8_t {
    // Prints, describes the catalog, sets an option of psql's output, or
    // works on large objects: the query buffer, the lexer and the session's
    // settings stay as they were.
    None,
    // \g, \gx, \gset, \crosstabview, \watch: sends the query buffer, or,
    // when nothing is in it, the query psql sent last, once more.
    Sends,
    // \gdesc: sends the buffer (or the last query) to be described; none of
    // it runs.
    Describes,
    // \gexec: sends the buffer (or the last query) and runs each value of
    // its result as a query of its own, which the script does not hold.
    SendsAndRunsResults,
    // \r, \reset: empties the query buffer and resets the lexer.
    Clears,
    If,
    Elif,
    Else,
    Endif,
    // \c, \connect: a new session (if psql can open it), with the query
    // buffer as it was.
    Connects,
    // \i, \ir, \include, \include_relative: runs the queries and commands of
    // a file that brax does not read, in the same session.
    Includes,
    // \set NAME VALUE (AUTOCOMMIT and SINGLELINE change how psql sends).
    SetsVariable,
    // \unset NAME: a boolean of psql's own (AUTOCOMMIT, SINGLELINE, ...)
    // becomes off.
    UnsetsVariable,
    // \getenv, \prompt: sets a variable to a value the script does not hold.
    ReadsVariable,
    // \setenv: sets an environment variable for the sessions \c opens.
    SetsEnvironment,
    // \copy: psql's own COPY, which reads its data from the lines after it
    // when its source is stdin.
    Copies,
    // \e, \edit, \ef, \ev: the query buffer becomes what an editor gives
    // back.
    Edits,
    // \q, \quit: psql reads nothing more of the script.
    Quits,
    // \restrict KEY: psql refuses every command after it but \unrestrict
    // KEY.
    Restricts,
    Unrestricts,
};

struct PsqlCommandKind {
    std::string_view name;
    PsqlArguments arguments = PsqlArguments::Normal;
    PsqlEffect effect = PsqlEffect::None;
};

// The command psql runs by that name, or nothing for a name psql refuses
// ("invalid command", in any branch; it throws the rest of the line away).
// Every name that begins with "d" is one of the catalog's descriptions and
// every one that begins with "lo_" a large object's command: psql refuses
// the ones it does not know only in a branch that runs
// (psql_command_succeeds tells).
const PsqlCommandKind* psql_command_kind(std::string_view name);

// The name of the psql command whose backslash is at pos: up to white space
// or the next backslash.
std::string_view psql_command_name(std::string_view text, std::size_t pos);

// One command as psql reads it off its line: its backslash, its name, its
// arguments as its kind reads them (a command that psql refuses, unknown
// or while \restrict holds, takes the rest of the line), and where psql
// goes on reading the line after it: at the next command's backslash,
// after a "\\" that it swallows (SQL follows), or at the line's end. psql
// reads a command's arguments alike in a branch that runs and in one that
// does not; where a command fails (psql_command_succeeds), psql throws away
// the rest of its line, whatever end says.
struct PsqlCommandRead {
    std::size_t start = 0;
    std::string_view name;
    const PsqlCommandKind* kind = nullptr;
    std::string_view arguments;
    std::size_t end = 0;
    // A "\\" ended the command: psql reads the rest of the line as SQL.
    bool swallowed_separator = false;
    // In a branch that runs, a variable's value or a shell command's output
    // may make psql end the command elsewhere: they may tell whether \g's
    // options end before an argument that begins with "|", a pipe that
    // takes the rest of the line. end is where psql ends it in a branch
    // that does not run, where it takes them as written.
    bool end_unsure = false;
};
// line_end is where the command's line ends (its line feed, or the end of
// the text); refused: psql refuses every command but \unrestrict.
PsqlCommandRead read_psql_command(std::string_view text, std::size_t start, std::size_t line_end, bool refused = false);

// Whether a command that psql reads (in a branch that runs) succeeds: Yes where nothing that the script
// does not hold can make it fail, No where psql surely refuses it, Maybe where it depends on what the
// script does not hold (a file, the server, the terminal, the environment, a variable's value, a shell
// command). psql throws away the rest of the line after a command that fails: the SQL after a `\\` and
// any command after it.
//
// Found with psql 17.12. A command psql does not know fails, and so does
// every command but \unrestrict while \restrict holds (read_psql_command
// gives them no kind; an \if so refused opens no branch), in a branch that
// runs or not. In a branch that does not run psql runs no command, so no
// other fails there, an unknown \d or \lo_ name included, but \elif or
// \else after \else. The branch commands are Yes: an \if or \elif whose
// condition is no boolean is false, with a warning, and psql reads the rest
// of its line; whether \elif, \else or \endif has an \if to go with is the
// reader's to tell. \unrestrict is Maybe: it succeeds only while \restrict
// holds, with its key, which the reader knows and the command does not (its
// key is the rest of its line: nothing of the line is left to throw away).
// A query that \g and its kin send may fail: that is no failure of the
// command, and psql reads on. \s fails in a script run with -f, but not in
// one that an interactive session includes (\i), where psql keeps a
// history: Maybe. A \c that fails ends a script that psql runs with -f.
Runs psql_command_succeeds(const PsqlCommandRead& command);

// Whether psql sends queries of its own to the server where it runs the
// command (the query buffer that \g and its kin send aside): the catalog's
// descriptions, \l, \sf, \sv, \z, the large objects' commands, \copy,
// \password, \encoding with a name (which the server refuses where it does
// not know it). Any of them may fail there, and one that fails aborts the
// transaction block it runs in, psql's ON_ERROR_ROLLBACK notwithstanding
// (psql sets its savepoint around the queries of the buffer alone). Found
// with psql 17.12: each of them, run in a block that had failed, had its
// query refused; every other command sent nothing (an editor's, \e, \ef
// and \ev, ends what brax follows).
bool psql_command_queries(const PsqlCommandKind& kind, std::string_view arguments);

// One argument of a command as psql reads it: quotes taken off and escapes
// read, and whether a psql variable or a backquoted shell command stands
// in it, whose value the script does not hold (value then holds what psql
// reads in a branch that does not run: a variable as written, :{?name} as
// FALSE, a shell command without its backquotes).
struct PsqlArgument {
    std::string value;
    bool from_outside = false;
    // Where the value begins or ends with a variable or a shell command.
    bool begins_outside = false;
    bool ends_outside = false;
    // A quote, a backquote or a variable (but :{?name}) stands in it: "-n"
    // or "-" so written is no option of \echo or \c.
    bool quoted = false;
    // The bytes at its end that no quote held: psql takes the semicolons
    // among them off the arguments of some commands.
    std::size_t unquoted_tail = 0;
};
// The value of a psql variable as the script set it (a pointer to nothing
// where the script unset it), or a null pointer where the script does not
// tell what the variable holds.
using PsqlVariableValue = std::function<const std::optional<std::string>*(std::string_view name)>;
// The arguments of a command read in Normal mode. A quote that the line
// does not close ends them: psql takes no argument there (nor any after).
// Where values are given, psql puts a plain variable (:name) that they
// tell into its argument as text, and :'name' or :"name" quoted as a
// literal or a name (an unset one stays as written); any other, and a
// quoted one whose value holds a byte beyond ASCII, stands for what the
// script does not hold.
std::vector<PsqlArgument> psql_arguments(std::string_view arguments, const PsqlVariableValue& values = {});
// The arguments of a command as a kind that reads them so takes them.
std::vector<PsqlArgument> psql_command_arguments(std::string_view arguments, PsqlArguments mode);
// A \c argument (the one at index) as psql reads it: the semicolons off
// its end, then the double quotes taken out as from a name (a doubled one
// inside them stands for one), those a variable's value put there too;
// nothing where it is empty or "-" and no quote, backquote or variable
// stands in it, whatever the value they give.
std::optional<std::string> psql_connect_argument(const std::vector<PsqlArgument>& arguments, std::size_t index);

// The key that \restrict KEY is given: its first argument with the
// semicolons off its end, the values of the psql variables the script set
// put in; nothing where the script does not tell it (a variable it does not
// set, a shell command) or gives none.
std::optional<std::string> psql_restrict_key(std::string_view arguments, const PsqlVariableValue& values);
// Whether \unrestrict lifts \restrict with that key: psql reads its whole
// line as the key, as written, but for the white space before it and the
// white space and semicolons after it.
bool psql_unrestrict_matches(std::string_view arguments, std::string_view key);

// The value psql gives a boolean written so (true, false, yes, no, on, off
// and their unique prefixes, 1, 0, in any case), or nothing where psql
// refuses it. The server reads a boolean setting's value the same way.
std::optional<bool> psql_boolean(std::string_view value);

// The value an \if or \elif expression has (its arguments), as psql reads
// it: true, false (a value psql cannot read as a boolean too), or nothing
// where a variable or a shell command gives it.
std::optional<bool> psql_condition(std::string_view arguments);
// The value \set NAME VALUE... gives a boolean variable of psql's own
// (AUTOCOMMIT, SINGLELINE, ...): the arguments after the name joined, no
// value being on; nothing where a variable or a shell command gives it. A
// value psql refuses leaves it as it was.
std::optional<Runs> psql_boolean_variable(const std::vector<PsqlArgument>& arguments, Runs was);

// \watch's arguments as psql 17 reads them: [[i=|interval=]SECONDS]
// [c=|count=TIMES] [m=|min_rows=ROWS], each label as written, each at most
// once, a bare value being the interval, up to one that nothing is left of
// once the semicolons are off its end. values: those of the variables the
// script set, which psql puts in.
struct PsqlWatch {
    // Whether psql takes them and sends the query: it refuses an argument
    // that is none of those, one given twice, seconds that C's strtod does
    // not read whole or reads below 0 or out of range, a count or a least
    // number of rows below 1 or beyond an int as strtol reads it; it then
    // sends nothing, and empties the query buffer all the same, as \r does.
    // Maybe where a variable or a shell command gives an argument, where the
    // seconds hold a point or a comma (the locale's decimal point tells
    // whether psql reads them), or are too many for psql's timer, which then
    // sends nothing (infinity, not a number, beyond a C long's
    // milliseconds). Found with psql 17.12, in the C locale and in
    // de_DE.UTF-8.
    Runs sends = Runs::Yes;
    // How many times it runs a query that returns no rows (a COPY) where it
    // sends it: as often as its count says, once where it asks for a least
    // number of rows, which such a query never returns, and otherwise until
    // the query fails (times is nothing); runs_known is false where a
    // variable or a shell command gives an argument, or where the locale
    // tells whether psql takes the count.
    bool runs_known = true;
    std::optional<std::size_t> times;
};
PsqlWatch psql_watch(std::string_view arguments, const PsqlVariableValue& values = {});
// Whether the command is \watch, which runs its query over and over: it
// sends it whether a run fails or not, and does not make it the query psql
// sent last.
inline bool psql_watches(const PsqlCommandRead& command) {
    return command.kind != nullptr && command.kind->name == "watch";
}

}  // namespace braxwell

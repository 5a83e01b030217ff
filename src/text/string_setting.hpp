// How the server reads a plain string constant where a statement stands,
// followed through a script: standard_conforming_strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/psql_commands.hpp"

namespace braxwell {

struct Token;

// How the server reads a plain string constant ('...') where a statement
// stands: as written (standard_conforming_strings on, the default), with
// backslash escapes as in E'...' (off), or either, as far as the script
// tells.
enum class StringReading : std::uint8_t { Standard, Escape, Unknown };

// A psql command that psql read in a piece of the script, as the statement
// splitting read it: its text (a view into the piece, its backslash to
// where psql goes on reading), its kind (nothing for one psql refuses), its
// arguments, whether psql runs it, and whether psql runs the text after it
// (a branch of \if that it opens or ends).
struct PieceCommand {
    std::string_view text;
    const PsqlCommandKind* kind = nullptr;
    std::string_view arguments;
    Runs runs = Runs::Yes;
    Runs then = Runs::Yes;
    // Of a \c: its arguments as psql reads them, with the values of the
    // psql variables the script set put in.
    std::vector<PsqlArgument> given{};
};

// The session that runs a script, as far as the script tells what the
// setting is in it; the one place that reads the statements and psql
// commands that change it. See string_setting.cpp for what is assumed.
struct StringSetting {
    // Whether a transaction block is open: surely not, surely, or maybe.
    enum class Block : std::uint8_t { None, Open, Unknown };

    StringReading reading = StringReading::Standard;
    // Where the reading last became what it is (a view into the piece or
    // the psql command's text it was handed: the statement, the \c, the
    // \i, ...); empty while nothing changed it.
    std::string_view changed_by;
    Block block = Block::None;
    // The reading when the open block began: a ROLLBACK returns to it.
    StringReading at_block_start = StringReading::Standard;
    // The reading a COMMIT of the open block gives where its transaction
    // did not fail: what a session SET in it set (what SET LOCAL set ends
    // there). One that failed gives the reading at its BEGIN.
    StringReading after_commit = StringReading::Standard;
    // A statement of the open block may have failed: from then on the
    // transaction may be aborted, and a SET in it fail with it.
    bool block_may_have_failed = false;
    // The savepoints of the open block that surely stand, each with the
    // readings it gives back (a ROLLBACK TO it returns to a transaction
    // that has not failed); savepoints_known is false where one may stand
    // that the list does not hold, or one it holds may be gone.
    struct Savepoint {
        std::string name;
        StringReading reading = StringReading::Standard;
        StringReading after_commit = StringReading::Standard;
    };
    std::vector<Savepoint> savepoints;
    bool savepoints_known = true;
    // The readings every savepoint of the open block may have been made
    // with, joined (its name left empty; nothing where no SAVEPOINT ran in
    // the block), whether the list holds it or not: a ROLLBACK TO one the
    // list does not surely hold returns to them, or fails and leaves the
    // reading as it was.
    std::optional<Savepoint> savepoints_made;
    // The script may have changed the default a new session starts with
    // (ALTER DATABASE, ROLE or SYSTEM, or a statement not followed).
    bool defaults_changed = false;
    // psql's AUTOCOMMIT may be off: psql opens transactions itself, which a
    // ROLLBACK or an error undoes.
    bool autocommit_may_be_off = false;
    // The script defined something whose text may change the setting
    // wherever it runs (a routine, a view, a prepared statement, a psql
    // variable, ...), or ran a file that brax does not read: from then on
    // no reading is sure.
    bool changes_unseen = false;
    std::string_view unseen_by;
    // The psql variables whose values brax cannot read (\getenv, \prompt;
    // after a \gset, or a \set of a name a variable gives, any): SQL that
    // interpolates one may do anything. A \set to text that may change the
    // setting makes changes_unseen.
    std::vector<std::string> unsafe_variables;
    bool any_variable_unsafe = false;
    // The psql variables set to text that may begin or end a transaction
    // (a word that heads a transaction statement, a ";").
    std::vector<std::string> block_variables;
    // The query psql sent last, which \g and its kin send once more when
    // psql's buffer is empty, and whether the script tells which it is.
    std::string last_query;
    bool last_query_known = true;
    // \bind may have given parameters that psql sends the next query with
    // (\watch's too, which keeps them; \gdesc forgets them): a query that
    // takes none fails, and so does one of statements joined by \;.
    bool bound = false;

    // The reading after a piece of the script (a statement, with the psql
    // commands that stand in it and end its line) has run: its SQL where
    // psql runs it as runs says, its commands (in the order of the piece)
    // each where psql runs it as the command says.
    void after(std::string_view piece, Runs runs = Runs::Yes, std::span<const PieceCommand> commands = {});
    // psql ran text of the script that brax does not follow: what it sent
    // may have changed the setting or ended a transaction.
    void not_followed(std::string_view piece);
    // Either this session or the one given, as psql may run what made it.
    void merge(const StringSetting& ran);

private:
    // psql sends a query: its statements joined by \; run as one. by is the
    // text of the script that sent it (the query itself where it stands in
    // the piece).
    void send(std::string_view query, Runs runs, std::string_view by);
    // Its statements joined by \;, each in its turn.
    void send_joined(std::string_view query, std::string_view by);
    void statement(std::string_view sql, bool joined, std::string_view by);
    struct StatementRun;
    // A change the statement makes of the session's reading, or (SET
    // LOCAL) of its transaction's; unknown from there on; unknown wherever
    // the script goes on (what the statement keeps may run later).
    void change(const StatementRun& s, StringReading value);
    void change_local(const StatementRun& s, StringReading value);
    void unknown(std::string_view at);
    void changes_later(std::string_view at);
    // What the statement does to the setting is not read: it may change it
    // now, in the sessions after, and (later) wherever the script goes on.
    void may_change(std::string_view at, bool later);
    // The steps of a statement: a transaction's statement, RESET ALL or
    // DISCARD ALL; SHOW, SET or RESET of the setting (each true where it is
    // one, and read); any other that holds a route, read where its strings
    // read as written: false where what it does is settled there, true where
    // it may change the setting now or later.
    // A transaction block begins (or AND CHAIN begins the next): healthy,
    // with no savepoint, from the reading it has here.
    void block_begins();
    bool transaction_statement(StatementRun& s);
    void savepoint_statement(StatementRun& s, std::string_view first);
    // A savepoint may have been made with those readings (savepoints_made).
    void savepoint_made(const Savepoint& made);
    // The steps, after which a statement that may fail leaves the open
    // block's transaction maybe failed.
    void statement_steps(StatementRun& s);
    bool set_statement(StatementRun& s, const std::vector<Token>& tokens);
    bool changes_by_route(StatementRun& s, const std::vector<Token>& tokens);
    void command(const PieceCommand& command);
    void set_reading(StringReading value, std::string_view by);
    // Text that psql runs and brax does not see (a file, the values a
    // query gives \gexec): defines says whether it may define something
    // that changes the setting later.
    void runs_unseen(bool defines, std::string_view by);
    bool variable_unsafe(std::string_view name) const;
    void set_variable(std::string_view name, bool unsafe);
};

// Either of two readings: the one, where both are the same.
StringReading either_reading(StringReading a, StringReading b);

// Whether anything in a script may change the setting, by any route the
// session model follows (string_setting.cpp): false only where the script
// keeps the reading it starts with throughout. One pass over its bytes,
// looking for rare bytes first.
bool may_change_string_setting(std::string_view script);

// Whether a text may name standard_conforming_strings or set_config: it
// names either, in any case, or a name that brax cannot read (a U&""
// name, or a psql variable after SET or RESET) may be either. Only a
// script that may name the setting can change how its strings read.
bool mentions_string_setting(std::string_view script);

// The body of a routine runs wherever the routine is called, read each
// time with the setting it runs under: its own SET clause of the setting,
// or else the session's, which may be any reading that the script has from
// the definition on. Each routine definition with a body written as a
// string takes that reading (either of them and its own, in which its
// header's strings read); at_end is the session after the script.
void read_routine_bodies_as_run(std::span<const std::string_view> statements, std::span<StringReading> strings,
                                const StringSetting& at_end);

// Whether the statement reads the same under either setting: nothing in it
// that the server would read otherwise (scan.hpp's reads_alike_with_escapes,
// every string counted in a routine definition or DO, whose body is read
// again when it runs).
bool reads_alike_either_way(std::string_view statement);

// Whether the statement is a routine definition or a DO, whose body is read
// again when it runs.
bool runs_body_later(std::string_view statement);

// Whether psql cuts the text alike either way: each string constant, quoted
// name, dollar quote and comment in it begins and ends at the same place
// whether a plain string takes backslash escapes or not.
bool cuts_alike_either_way(std::string_view text);

}  // namespace braxwell

// standard_conforming_strings through a script: how the server reads a
// plain string constant '...' where each statement runs, and how psql reads
// it where it cuts the script.
//
// The session model. brax assumes a reading only while nothing but what it
// follows can have changed it. What is outside the script is assumed not to
// change the setting: the database's existing objects (its routines,
// triggers, views, rules, its defaults), its extensions and their scripts,
// C and internal functions, the programs a shell command runs, the
// environment and psql variables the script starts with.
// - The first check: a script in which nothing may change the setting by
//   any route below (may_change_string_setting: no name of it, no
//   set_config but with a constant naming another setting, no pg_settings,
//   no function that runs a query text, U&"" or U&'', EXECUTE but a
//   trigger's, LANGUAGE but sql, plpgsql, c or internal, no escape that may
//   spell a name, no psql command that connects with options, sets the
//   environment, runs a file or what a query gives, no psql variable both
//   set and interpolated) keeps the reading it starts with throughout, and
//   is not followed. A RESET ALL needs no route of its own: where none
//   stands, the session's default is the reading.
// - At the start of a script, and of each session psql opens (\c or
//   \connect), the setting is on: the server's default, unless the script may
//   have changed a default (ALTER DATABASE, ROLE or SYSTEM ... SET or RESET
//   of it; a \c whose connection options may set it, which a bare \c keeps:
//   the server reads an option's name with "-" for "_" in any case, in the
//   values psql puts in for the variables the script set too (:'name' as a
//   literal, :"name" as a quoted name), psql takes out the double quotes of
//   each argument, those of a value too, and options brax cannot decode,
//   psql's escapes in a quoted argument, a URI's % escapes, a service=, a
//   variable whose value the script does not hold (one a query, the input or
//   the environment gave), may; PGOPTIONS set with \setenv to such options,
//   or PGSERVICE, PGSERVICEFILE or PGSYSCONFDIR, whose service file may; a
//   shell command that names it; any statement that may change it and is not
//   followed here); from then on a new session's reading is unknown. A \c
//   that psql may refuse and go on with the session it has (an argument that
//   a psql variable gives) leaves either reading; one it surely refuses (a
//   -reuse-previous that is no boolean, a connection string with more
//   arguments) changes nothing.
// - A SET (SESSION) of the setting to a value read here (or TO DEFAULT,
//   RESET, RESET ALL, DISCARD ALL: the session's default, as above) sets the
//   reading only where it surely runs: where psql surely runs it (no branch
//   of \if that may not run), outside any transaction block or in a block
//   that a plain BEGIN surely opened where nothing since may have failed
//   (a failed transaction runs nothing, the SET neither, until its block
//   ends), while psql's AUTOCOMMIT is on (off, psql opens transactions
//   itself; \unset makes it off, \set with no value on, \getenv and
//   \prompt whatever the environment or the input holds), and sent alone
//   (statements joined by \; run as one transaction, which any of them may
//   fail) and with no parameter from \bind (psql sends the next query with
//   them, and a statement that takes none fails; \bind with none clears
//   them, \gdesc forgets them, \watch keeps them). Anywhere else the
//   reading after it is either one: the same where both agree, else
//   unknown, until a SET that surely runs.
// - What surely succeeds in a block is a short list of exact forms, each
//   sent alone: a SET, SET LOCAL, RESET or SHOW of the setting, RESET ALL,
//   a plain BEGIN, a SAVEPOINT, a RELEASE or a ROLLBACK TO of one that
//   surely stands, COMMIT or ROLLBACK AND CHAIN. Every other statement may
//   fail, and so may every psql command that sends queries of its own
//   (psql_command_queries: the catalog's descriptions, \l, \sf, \sv, \z,
//   the large objects', \copy, \password, \encoding NAME) and \gdesc,
//   which has the server describe the buffer; psql's ON_ERROR_ROLLBACK
//   guards the buffer's queries alone. A command that sends nothing, or
//   that psql refuses, leaves the block as it was.
// - psql runs its commands as it reads them, and sends its buffer at a ";" or
//   a command that sends it: SQL held across a \c runs in the new session. \g
//   and its kin send the last query once more where the buffer is empty;
//   \gdesc runs nothing; \watch sends it only where psql takes its arguments
//   (psql_watch), and empties it either way. Text in a branch of \if
//   that does not run is not sent, whatever it holds (the statement splitting
//   tells which command and which text runs).
// - RESET ALL, a RESET of the setting or a SET of it TO DEFAULT as a
//   statement of a DO's body, or of SQL that EXECUTE runs there, gives the
//   session's default (as above) where the DO runs to its end: the reading
//   after it is that or the one before. So it does in a routine's body, in
//   one with its own SET clause of the setting too (a plain SET outlasts
//   the call, as the server shows), wherever the routine runs: from its
//   definition on, as below. DISCARD ALL cannot run in a body; in an ALTER,
//   RESET ALL drops the defaults of a database, role or routine, which
//   gives no default but the server's.
// - A full ROLLBACK of a block that a plain BEGIN sent alone surely opened
//   returns to the reading at its BEGIN (a BEGIN with options may fail, one
//   joined by \; may not run: the block is unknown); its COMMIT or END ends
//   what SET LOCAL set in it, and keeps a session SET in it only if the
//   transaction did not fail: that reading where nothing in the block may
//   have failed, else either that or the one at its BEGIN. A ROLLBACK TO a
//   savepoint that surely stands (made where nothing may have failed, and
//   neither released nor rolled past since) returns to the reading the
//   savepoint was made with, in a transaction that has not failed; one to a
//   savepoint that surely does not stand fails, the reading as it was; one
//   to any other returns to a reading some SAVEPOINT of the block was made
//   with, or fails: the reading is one of those or the one it had (where
//   every route leads to on, it is on). DISCARD ALL fails in a block. SET
//   LOCAL outside a block changes nothing, in a DO body too. A
//   transaction statement brax does not see (in text it does not follow, in
//   the values a query gives \gexec, in a file \i runs, a statement whose
//   head is a psql variable) leaves the block unknown.
// - A routine's own SET clause of the setting (in CREATE, or ALTER
//   FUNCTION, PROCEDURE or ROUTINE ... SET) changes nothing in the caller's
//   session, but holds for all the routine calls, at any depth, as a SET
//   LOCAL in a DO body or a routine holds for what runs after it there: a
//   body written as a string is read whenever the routine runs, under any
//   reading the session has from its definition on and any such clause or
//   local setting gives (read_routine_bodies_as_run).
// - What only reads the setting changes nothing: SHOW, SET ... FROM
//   CURRENT, current_setting(), the name as a string constant in a COMMENT
//   or in a query that calls no function but current_setting (and
//   set_config naming another setting), a column named set_config, a query
//   that reads pg_settings, a psql command that prints it.
// - The routes: anything else that names the setting, a name that brax
//   cannot read (U&"", a psql variable where SET or RESET names one), a
//   set_config reached otherwise than with a string constant naming
//   another setting as its first argument (the name may reach it as data:
//   a parameter, a domain's VALUE, a column, an expression, through a call,
//   a cast, an operator, an aggregate's state function, a view, a rule, a
//   table's CHECK or DEFAULT), a write to pg_settings (whose update rule
//   calls set_config: an UPDATE of it, or a view or rule over it), SQL
//   built as it runs (EXECUTE in a DO body or a routine's, but of string
//   constants alone, which are read here as a body, each constant
//   continued over line breaks as one), a built-in function that runs a
//   query given as text (query_to_xml, query_to_xml_and_xmlschema, ts_stat,
//   ts_rewrite with a query: a SELECT, which may call set_config) given
//   anything but string constants, which are read here, or named where a
//   query may reach it as data (an operator's or aggregate's function;
//   query_to_xmlschema only plans its query, and the functions of a table,
//   schema, database or cursor are given no text), a DO or routine in a
//   language whose code may run SQL brax does not read (any but sql,
//   plpgsql, c and internal), a body whose escapes or U&'' string may spell
//   any of these, what \gexec runs (whatever its query spells), a psql
//   variable the script set to text brax cannot read or that holds a route
//   (it runs wherever SQL interpolates it), a file that \i runs: each
//   makes the reading unknown where it runs. A DO runs at once: the reading
//   after it is unknown (and, where it may define something, as its EXECUTE
//   or another language may, stays so). What keeps such text to run later (a
//   routine, trigger or event trigger function, view, rule, domain,
//   aggregate, prepared statement, table, a psql variable set to it, what
//   \gexec runs or a file that \i runs may define) may change it wherever
//   the script goes on: from then on the reading is unknown
//   (changes_unseen), whatever SET follows.
// - changed_by tells where the reading last became what it is: the
//   statement or psql command after which it did (the later one where psql
//   may run either).
// psql reads a whole input line with the setting it had when the line
// began: a SET changes how psql cuts the script from the next line on, how
// the server reads strings from the next statement on (sql_statement.cpp's
// split follows both).
//
// The ways a script changes, undoes, skips and resets the setting, each
// checked against psql 17 on a server, are the rows of
// tests/string_setting_test.cpp.
#include "text/string_setting.hpp"
#include "base/ascii.hpp"
#include "base/sql_space.hpp"
#include "text/string_setting_run.hpp"

#include "text/scan.hpp"
#include "text/setting_text.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace braxwell {

using namespace setting_text;

StringReading either_reading(StringReading a, StringReading b) { return a == b ? a : StringReading::Unknown; }

namespace {

// Whether the statement, whose code begins at code, is a DO: told from its
// bytes, cheaper than its leading words.
bool is_do_at(std::string_view statement, std::size_t code) {
    return statement.size() - code >= 2 && ascii_iequals(statement.substr(code, 2), "do") &&
           (statement.size() - code == 2 || !is_name_byte(statement[code + 2]));
}

// Whether the statement is a DO or a routine definition whose body may
// hold a RESET ALL.
bool body_may_reset(std::string_view sql) {
    const std::size_t code = first_code_position(sql);
    const char lead = code < sql.size() ? ascii_lower(sql[code]) : '\0';
    if (lead == 'd') return is_do_at(sql, code) && resets_all_at_bytes(sql);
    if (lead != 'c') return false;
    // CREATE [OR REPLACE] FUNCTION or PROCEDURE, told from the bytes where
    // no comment stands between the words (most CREATE statements are no
    // routine's), else from the leading words.
    std::size_t at = code;
    const auto word = [&](std::string_view w) {
        if (sql.size() - at < w.size() || !ascii_iequals(sql.substr(at, w.size()), w) ||
            (sql.size() - at > w.size() && is_name_byte(sql[at + w.size()]))) {
            return false;
        }
        at += w.size();
        while (at < sql.size() && is_ascii_space(sql[at])) ++at;
        return true;
    };
    bool routine = word("create") && (!word("or") || word("replace")) && (word("function") || word("procedure"));
    if (!routine && at < sql.size() && (sql[at] == '/' || sql[at] == '-')) routine = is_routine_definition(sql);
    return routine && resets_all_at_bytes(sql);
}

bool do_may_set(std::string_view statement) {
    const TextRoutes routes = text_routes(statement);
    return routes.changes || (routes.escapes && holds_escaped_string(statement));
}

}  // namespace

void read_routine_bodies_as_run(std::span<const std::string_view> statements, std::span<StringReading> strings,
                                const StringSetting& at_end) {
    // A routine's own SET clause of the setting (CREATE, or ALTER after)
    // holds for all it calls, at any depth: every body written as a string
    // may run under it.
    std::optional<StringReading> called_under;
    // Every reading the session has after each statement, and in the
    // sessions after the script.
    StringReading later =
        either_reading(at_end.reading, at_end.defaults_changed ? StringReading::Unknown : StringReading::Standard);
    // Where that is unknown at the end, it is unknown after every statement
    // (a reading only grows less sure going back): what a clause gives what
    // it calls can make no body's reading less sure.
    for (std::size_t i = 0; later != StringReading::Unknown && i < statements.size(); ++i) {
        const std::string_view statement = statements[i];
        // A CREATE or an ALTER, told by its first byte first.
        const std::size_t code = first_code_position(statement);
        const char lead = code < statement.size() ? ascii_lower(statement[code]) : '\0';
        if ((lead != 'c' && lead != 'a') || !mentions_string_setting(statement)) continue;
        const auto words = leading_words(statement, 2);
        const bool alter = words.size() == 2 && is_routine_alter(words[0].word, words[1].word);
        if (!alter && !is_routine_definition(statement)) continue;
        const std::vector<Token> tokens = tokenize_code(statement);
        if (const auto clause = routine_clause_reading(statement, tokens, strings[i])) {
            called_under = called_under ? either_reading(*called_under, *clause) : *clause;
        }
    }
    // An ALTER of a routine after it may give it a clause, or take it away.
    bool altered_later = false;
    for (std::size_t i = statements.size(); i-- > 0;) {
        const std::string_view statement = statements[i];
        const StringReading defined_under = strings[i];
        // Only a routine definition (CREATE), an ALTER of one and a DO
        // matter here: most statements begin otherwise, which is cheaper to
        // tell than their leading words; and only a definition with a
        // backslash or a "&" may read otherwise.
        const std::size_t code = first_code_position(statement);
        const char first = code < statement.size() ? ascii_lower(statement[code]) : '\0';
        const bool may_read_otherwise =
            first == 'c' && defined_under == StringReading::Standard &&
            (statement.find('\\') != std::string_view::npos || statement.find("&'") != std::string_view::npos);
        if (may_read_otherwise && is_routine_definition(statement)) {
            // Where the definition reads with escapes (or either way), every
            // string of it that reads otherwise is kept already, and the
            // definition is read (and refused) as the server reads it now;
            // one whose strings read alike reads alike wherever it runs.
            const bool may_run_otherwise =
                later != StringReading::Standard || called_under || mentions_string_setting(statement);
            if (may_run_otherwise && !reads_alike_either_way(statement)) {
                // A body written in SQL is read with the definition; one
                // written as a string each time the routine runs.
                const std::vector<Token> tokens = tokenize_code(statement);
                if (routine_options_end(tokens) == tokens.size()) {
                    const auto clause = routine_clause_reading(statement, tokens, defined_under);
                    StringReading body = clause ? *clause : later;
                    if (!clause && called_under) body = either_reading(body, *called_under);
                    if (clause && altered_later) body = StringReading::Unknown;
                    strings[i] = either_reading(defined_under, body);
                }
            }
        } else if (first == 'a') {
            // An ALTER of a routine may give it a clause, or take it away.
            if (mentions_string_setting(statement) || ascii_icontains(statement, "reset")) {
                const auto words = leading_words(statement, 2);
                if (words.size() == 2 && is_routine_alter(words[0].word, words[1].word)) altered_later = true;
            }
        } else if (first == 'd') {
            // A RESET ALL there gives the session's default, which is the
            // reading it began with unless the script may have changed it.
            if (is_do_at(statement, code) &&
                (do_may_set(statement) || (at_end.defaults_changed && resets_all_at_bytes(statement)))) {
                // A DO that sets the setting runs the rest of its body, and
                // what it calls, under it: what SET LOCAL sets there lasts to
                // the end of the transaction, whatever the session shows.
                const std::vector<Token> tokens = tokenize_code(statement);
                const Touch touch = touches(statement, tokens, true, STRING_DEPTH);
                // Its body is SQL where its language is plpgsql.
                bool plpgsql = true;
                for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
                    if (word_is(tokens, k, "language") && runs_unread_sql(tokens[k + 1].text)) plpgsql = false;
                }
                const bool sets = touch != Touch::None && (touch != Touch::Resets || at_end.defaults_changed);
                if (sets && plpgsql && defined_under == StringReading::Standard && !reads_alike_either_way(statement)) {
                    strings[i] = StringReading::Unknown;
                }
                if (touch == Touch::Local) later = StringReading::Unknown;
            }
        }
        later = either_reading(later, defined_under);
        if (altered_later) later = StringReading::Unknown;
    }
}

void StringSetting::set_reading(StringReading value, std::string_view by) {
    if (value == reading) return;
    reading = value;
    changed_by = by;
}

void StringSetting::merge(const StringSetting& ran) {
    // What ran changed last is the later change.
    const bool ran_changed = ran.changed_by.data() != changed_by.data() || ran.changed_by.size() != changed_by.size();
    reading = either_reading(reading, ran.reading);
    if (ran_changed && !ran.changed_by.empty()) changed_by = ran.changed_by;
    if (block != ran.block) {
        block = Block::Unknown;
    } else if (block == Block::Open) {
        at_block_start = either_reading(at_block_start, ran.at_block_start);
        after_commit = either_reading(after_commit, ran.after_commit);
        block_may_have_failed = block_may_have_failed || ran.block_may_have_failed;
        const auto same = [](const Savepoint& a, const Savepoint& b) {
            return a.name == b.name && a.reading == b.reading && a.after_commit == b.after_commit;
        };
        if (!ran.savepoints_known ||
            !std::equal(savepoints.begin(), savepoints.end(), ran.savepoints.begin(), ran.savepoints.end(), same)) {
            savepoints_known = false;
        }
        if (ran.savepoints_made) savepoint_made(*ran.savepoints_made);
    }
    defaults_changed = defaults_changed || ran.defaults_changed;
    autocommit_may_be_off = autocommit_may_be_off || ran.autocommit_may_be_off;
    if (ran.changes_unseen && !changes_unseen) unseen_by = ran.unseen_by;
    changes_unseen = changes_unseen || ran.changes_unseen;
    any_variable_unsafe = any_variable_unsafe || ran.any_variable_unsafe;
    for (const std::string& name : ran.unsafe_variables) {
        if (!variable_unsafe(name)) unsafe_variables.push_back(name);
    }
    for (const std::string& name : ran.block_variables) {
        if (std::find(block_variables.begin(), block_variables.end(), name) == block_variables.end()) {
            block_variables.push_back(name);
        }
    }
    if (!ran.last_query_known || last_query != ran.last_query) last_query_known = false;
    bound = bound || ran.bound;
}

void StringSetting::runs_unseen(bool defines, std::string_view by) {
    set_reading(StringReading::Unknown, by);
    after_commit = StringReading::Unknown;
    block = Block::Unknown;
    defaults_changed = true;
    if (defines && !changes_unseen) {
        changes_unseen = true;
        unseen_by = by;
    }
}

bool StringSetting::variable_unsafe(std::string_view name) const {
    return any_variable_unsafe ||
           std::find(unsafe_variables.begin(), unsafe_variables.end(), name) != unsafe_variables.end();
}

void StringSetting::set_variable(std::string_view name, bool unsafe) {
    std::erase(unsafe_variables, name);
    if (unsafe) unsafe_variables.emplace_back(name);
}

void StringSetting::not_followed(std::string_view piece) {
    set_reading(StringReading::Unknown, piece);
    block = Block::Unknown;
    last_query_known = false;
    if (text_routes(piece).changes) defaults_changed = true;
}

void StringSetting::after(std::string_view piece, Runs piece_runs, std::span<const PieceCommand> commands) {
    // Once something the script defined may change the setting wherever it
    // runs, nothing after makes the reading sure.
    if (changes_unseen) {
        set_reading(StringReading::Unknown, unseen_by);
        return;
    }
    // psql's query buffer: the text of the piece that psql reads into it
    // where it runs, one run of the piece or several joined.
    std::string_view single;
    std::string joined;
    bool several = false;
    Runs buffer_runs = Runs::Yes;
    const auto buffer = [&] { return several ? std::string_view(joined) : single; };
    // The text of the piece that put the buffer there.
    const auto buffer_by = [&] { return several ? piece : single; };
    const auto clear = [&] {
        single = {};
        joined.clear();
        several = false;
        buffer_runs = Runs::Yes;
    };
    std::size_t pos = 0;
    Runs text_runs = piece_runs;
    const auto take_text = [&](std::size_t to) {
        if (text_runs == Runs::No || to <= pos) return;
        const std::string_view text = piece.substr(pos, to - pos);
        if (text_runs == Runs::Maybe) buffer_runs = Runs::Maybe;
        if (!several && single.empty()) {
            single = text;
            return;
        }
        if (!several) joined.assign(single);
        several = true;
        joined.append(text);
    };
    bool quit = false;
    for (const PieceCommand& command : commands) {
        // The commands of the piece, in its order.
        if (command.text.data() < piece.data() + pos ||
            command.text.data() + command.text.size() > piece.data() + piece.size()) {
            continue;
        }
        take_text(static_cast<std::size_t>(command.text.data() - piece.data()));
        pos = static_cast<std::size_t>(command.text.data() - piece.data()) + command.text.size();
        text_runs = command.then;
        if (command.runs == Runs::No) continue;
        const PsqlEffect effect = command.kind != nullptr ? command.kind->effect : PsqlEffect::None;
        if (effect == PsqlEffect::Quits) {
            if (command.runs == Runs::Yes) {
                quit = true;
                break;
            }
            continue;
        }
        if (effect == PsqlEffect::Clears) {
            // Where psql may not empty it, what it holds may run later.
            if (command.runs == Runs::Maybe) send(buffer(), Runs::Maybe, buffer_by());
            clear();
            continue;
        }
        if (effect != PsqlEffect::Sends && effect != PsqlEffect::Describes &&
            effect != PsqlEffect::SendsAndRunsResults) {
            if (command.runs == Runs::Maybe) {
                StringSetting ran = *this;
                ran.command(command);
                merge(ran);
            } else {
                this->command(command);
            }
            continue;
        }
        // psql sends its buffer, or, where it is empty, the query it sent
        // last.
        const Runs runs = command.runs == Runs::Maybe ? Runs::Maybe : buffer_runs;
        const bool resent = is_sql_blank(buffer());
        std::string query(resent ? std::string_view(last_query) : buffer());
        const std::string_view by = resent ? command.text : buffer_by();
        if (effect == PsqlEffect::Describes) {
            // The server is asked to describe it, which may fail, and psql
            // forgets what \bind gave.
            if (block == Block::Open) block_may_have_failed = true;
            if (runs == Runs::Yes) bound = false;
        }
        if (resent && !last_query_known) {
            // Which query that is, the script does not tell.
            StringSetting ran = *this;
            ran.set_reading(StringReading::Unknown, command.text);
            ran.block = Block::Unknown;
            merge(ran);
        } else if (effect == PsqlEffect::Describes) {
            // It is described, and run by none; \g sends it next.
            if (runs == Runs::Yes) {
                last_query = std::move(query);
                last_query_known = true;
            } else if (last_query != query) {
                last_query_known = false;
            }
        } else {
            // \watch sends it with \bind's parameters, and keeps them for the
            // next query.
            const bool bound_before = bound;
            send(query, runs, by);
            if (command.kind->name == "watch") bound = bound_before;
        }
        // \gset sets psql variables to what the query gives, which a later
        // statement may interpolate; \gexec runs each value as SQL: whatever
        // its query spells, which may define more.
        if (command.kind->name == "gset") {
            any_variable_unsafe = true;
            if (may_give_setting_text(query, reading) && !changes_unseen) {
                changes_unseen = true;
                unseen_by = command.text;
            }
        }
        if (effect == PsqlEffect::SendsAndRunsResults) {
            StringSetting ran = *this;
            ran.runs_unseen(true, command.text);
            if (runs == Runs::Maybe) {
                merge(ran);
            } else {
                *this = std::move(ran);
            }
        }
        clear();
    }
    if (!quit) {
        take_text(piece.size());
        send(buffer(), buffer_runs, buffer_by());
    }
    if (changes_unseen) set_reading(StringReading::Unknown, unseen_by);
}

void StringSetting::send(std::string_view query, Runs runs, std::string_view by) {
    if (runs == Runs::No || is_sql_blank(query)) return;
    if (runs == Runs::Maybe) {
        StringSetting ran = *this;
        ran.send(query, Runs::Yes, by);
        merge(ran);
        return;
    }
    last_query.assign(query);
    last_query_known = true;
    // Statements joined by \; go as one query, which runs them in one
    // transaction.
    if (query.find("\\;") == std::string_view::npos) {
        statement(query, false, by);
    } else {
        send_joined(query, by);
    }
    // psql sends it with the parameters \bind gave, and forgets them.
    bound = false;
}

void StringSetting::send_joined(std::string_view query, std::string_view by) {
    RunCache runs_cache;
    runs_cache.escape_strings = reading == StringReading::Escape;
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < query.size()) {
        if (const auto segment = scan_segment(query, pos, runs_cache)) {
            pos = segment->end;
        } else if (query[pos] == '\\' && pos + 1 < query.size() && query[pos + 1] == ';') {
            statement(query.substr(start, pos - start), true, by);
            pos += 2;
            start = pos;
        } else {
            ++pos;
        }
    }
    statement(query.substr(start), true, by);
}

void StringSetting::change(const StatementRun& s, StringReading value) {
    // In an open block a COMMIT keeps it, unless the transaction failed.
    set_reading(s.sure ? value : either_reading(reading, value), s.at);
    if (block == Block::Open) after_commit = s.sure ? value : either_reading(after_commit, value);
}

void StringSetting::change_local(const StatementRun& s, StringReading value) {
    // SET LOCAL lasts to the end of the transaction block; outside one it
    // changes nothing.
    if (!s.sure) {
        set_reading(either_reading(reading, value), s.at);
    } else if (block == Block::Open) {
        set_reading(value, s.at);
    }
}

void StringSetting::unknown(std::string_view at) {
    set_reading(StringReading::Unknown, at);
    after_commit = StringReading::Unknown;
}

void StringSetting::changes_later(std::string_view at) {
    if (!changes_unseen) unseen_by = at;
    changes_unseen = true;
}

void StringSetting::may_change(std::string_view at, bool later) {
    if (later) changes_later(at);
    unknown(at);
    defaults_changed = true;
}

bool StringSetting::set_statement(StatementRun& s, const std::vector<Token>& tokens) {
    const std::string_view sql = s.sql;
    const auto named_at = [&](std::size_t i) { return word_is(tokens, i, STRING_SETTING); };
    if (word_is(tokens, 0, "show")) {
        s.succeeds = tokens.size() == 2 && named_at(1);
        return true;
    }
    if (word_is(tokens, 0, "reset") && tokens.size() == 2) {
        if (named_at(1)) {
            change(s, s.fresh);
            s.succeeds = true;
            return true;
        }
        if (unreadable_name_at(sql, tokens, 1)) {
            change(s, StringReading::Unknown);
            return true;
        }
    }
    if (!word_is(tokens, 0, "set")) return false;
    std::size_t i = 1;
    const bool local = word_is(tokens, i, "local");
    if (local || word_is(tokens, i, "session")) ++i;
    const auto set = [&](StringReading value) {
        if (local) {
            change_local(s, value);
        } else {
            change(s, value);
        }
    };
    if (i < tokens.size() && unreadable_name_at(sql, tokens, i)) {
        set(StringReading::Unknown);
        return true;
    }
    if (named_at(i) && i + 3 == tokens.size() && word_is(tokens, i + 1, "from") && word_is(tokens, i + 2, "current")) {
        return true;
    }
    const bool assigns = named_at(i) && i + 3 == tokens.size() &&
                         (word_is(tokens, i + 1, "to") || tokens[i + 1].is(TokenKind::Operator, "="));
    if (!assigns) return false;
    // A value the server takes: it surely succeeds.
    const std::optional<StringReading> value = set_value_reading(sql, tokens[i + 2], s.fresh);
    s.succeeds = value.has_value();
    set(value.value_or(StringReading::Unknown));
    return true;
}

void StringSetting::statement(std::string_view sql, bool joined, std::string_view by) {
    if (is_sql_blank(sql)) return;
    StatementRun s;
    s.sql = sql;
    s.at = sql.data() >= by.data() && sql.data() + sql.size() <= by.data() + by.size() ? sql : by;
    // One joined by \; may not run; one sent with parameters that \bind gave
    // fails where it takes none (no form that surely succeeds takes any).
    s.followed = !autocommit_may_be_off && !joined && !bound;
    // In a block a change runs where nothing before it may have failed: a
    // failed transaction runs nothing until the block ends.
    s.sure =
        !joined && !bound && (block == Block::None || (block == Block::Open && s.followed && !block_may_have_failed));
    s.fresh = defaults_changed ? StringReading::Unknown : StringReading::Standard;
    statement_steps(s);
    if (block == Block::Open && (!s.succeeds || bound)) block_may_have_failed = true;
}

void StringSetting::statement_steps(StatementRun& s) {
    const std::string_view sql = s.sql;
    if (transaction_statement(s)) return;
    // Only text that holds a route (text_routes) may change the setting:
    // most statements need no closer look. So may a RESET ALL in a DO's or
    // a routine's body, which sets it back to the session's default.
    const TextRoutes routes = text_routes(sql);
    std::optional<bool> resets;
    const auto may_reset = [&] {
        if (!resets) resets = body_may_reset(sql);
        return *resets;
    };
    if (!routes.changes && !routes.escapes && !routes.uses_variable && !may_reset()) return;
    const std::string_view first = s.word(0);
    // An escape may spell a name only in a body that runs.
    const bool runs_body = first == "do" || (routes.escapes && is_routine_definition(sql));
    const bool escapes = routes.escapes && runs_body && holds_escaped_string(sql);
    if (!routes.changes && !escapes && !routes.uses_variable && !may_reset()) return;
    // SQL a body builds as it runs needs no closer look (a large body would
    // cost a reading of all its tokens).
    if (!routes.uses_variable && (first == "do" || is_routine_definition(sql)) && builds_sql_at_bytes(sql)) {
        may_change(s.at, true);
        return;
    }
    const std::vector<Token> tokens = s.code_tokens();
    if (routes.uses_variable) {
        // A psql variable's value is SQL that brax does not read: one the
        // script set to text that may change the setting may define what
        // changes it later; one at the head may be any statement (a BEGIN,
        // a COMMIT, a SET).
        bool unsafe = false;
        bool ends_block = !tokens.empty() && holds_psql_variable(tokens[0].kind, tokens[0].text);
        for (const Token& token : tokens) {
            if (!holds_psql_variable(token.kind, token.text)) continue;
            for (const std::string_view name : interpolated_variables(written_of(sql, token))) {
                unsafe = unsafe || variable_unsafe(name);
                ends_block = ends_block ||
                             std::find(block_variables.begin(), block_variables.end(), name) != block_variables.end();
            }
        }
        if (unsafe) {
            runs_unseen(true, s.at);
            return;
        }
        if (ends_block) {
            unknown(s.at);
            block = Block::Unknown;
            return;
        }
        if (!routes.changes && !escapes && !may_reset()) return;
    }
    // Where strings may read otherwise than the tokens do, the statement
    // reads as nothing followed here. An escape that may spell a name is
    // read either way where the statement cuts alike (string_texts).
    const bool read_as_written = reading == StringReading::Standard || reads_alike_either_way(sql) ||
                                 (!routes.changes && !routes.uses_variable && cuts_alike_either_way(sql));
    if (read_as_written && (set_statement(s, tokens) || !changes_by_route(s, tokens))) return;
    // Any other statement that may change the setting (a set_config call,
    // an ALTER DATABASE, ROLE or SYSTEM, a DO body) may change it now, or
    // in the sessions after; one that keeps what it holds (a routine, view,
    // rule, trigger, prepared statement, domain, ...) wherever it runs
    // later.
    may_change(s.at, !runs_at_once(first, s.word(1)));
}

bool StringSetting::changes_by_route(StatementRun& s, const std::vector<Token>& tokens) {
    const std::string_view sql = s.sql;
    const std::string_view first = s.word(0);
    if (is_routine_definition(sql)) {
        // Its own SET clause changes nothing outside it (the readings it
        // gives what it calls are read_routine_bodies_as_run's); any other
        // route in it is text that runs when the routine does (a SET LOCAL
        // in it lasts to the end of the caller's transaction).
        const std::vector<bool> clause = routine_clause_names(sql, tokens);
        if (touches(sql, tokens, true, STRING_DEPTH, &clause) == Touch::None) return false;
        may_change(s.at, true);
        return false;
    }
    // ALTER FUNCTION ... SET changes how a routine runs, not the session.
    if (is_routine_alter(first, s.word(1))) return false;
    if (first == "do") {
        const Touch touch = touches(sql, tokens, true, STRING_DEPTH);
        if (touch == Touch::None) return false;
        if (touch == Touch::Local) {
            // It lasts to the end of the DO's own transaction, or of the
            // block it runs in.
            change_local(s, StringReading::Unknown);
            return false;
        }
        if (touch == Touch::Resets) {
            // The session's default, as a RESET ALL here gives, where the DO
            // runs to its end; where it fails, the reading it ran under.
            StatementRun may_fail = s;
            may_fail.sure = false;
            change(may_fail, s.fresh);
            return false;
        }
        // SQL that a DO builds as it runs, or runs in another language,
        // may define what changes the setting later.
        if (ascii_icontains(sql, "execute") || ascii_icontains(sql, "create") || ascii_icontains(sql, "prepare") ||
            ascii_icontains(sql, "language")) {
            changes_later(s.at);
        }
        return true;
    }
    // A string constant names the setting only as a value where nothing runs
    // it: a COMMENT, or a query that calls no function but current_setting
    // and set_config (and holds no psql variable, which may hold a call).
    bool strings_run = true;
    if (first == "comment") {
        strings_run = false;
    } else if (first == "select" || first == "values" || first == "table") {
        strings_run = false;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const bool variable = tokens[i].kind == TokenKind::Number && tokens[i].text.starts_with(':');
            if (variable ||
                (is_call(sql, tokens, i) && !calls(tokens, i, CURRENT_SETTING) && !sets_another(sql, tokens, i))) {
                strings_run = true;
            }
        }
    }
    return touches(sql, tokens, strings_run, STRING_DEPTH) != Touch::None;
}

bool may_change_string_setting(std::string_view script) {
    const TextRoutes routes = text_routes(script);
    return routes.changes || routes.escapes || (routes.uses_variable && routes.sets_variable);
}

}  // namespace braxwell

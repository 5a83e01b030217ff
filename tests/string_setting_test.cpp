// standard_conforming_strings followed through a script: which statements
// change how the server reads a plain string, how the script splits after
// them, and what formatting makes of each kind of string in each place a
// string stands while the setting is off.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/sql_space.hpp"
#include "braxwell/braxwell.hpp"
#include "pg/pg_parser.hpp"
#include "pipeline/meaning.hpp"
#include "text/psql_commands.hpp"
#include "text/scan.hpp"
#include "text/sql_statement.hpp"
#include "text/string_setting.hpp"

namespace braxwell {
namespace {

using R = StringReading;

struct SettingCase {
    std::string_view statement;
    R before;
    R after;
};

// The values and spellings checked against a PostgreSQL server: it takes a
// boolean's prefixes (of, n, f, tr, y), 0 and 1, a quoted name and a plain
// string, in any case, and refuses a value with blanks around it or 0.0.
TEST(StringSetting, StatementsThatSetItAndThoseThatLeaveItUnknown) {
    const std::vector<SettingCase> cases = {
        {"SET standard_conforming_strings = off;", R::Standard, R::Escape},
        {"set session standard_conforming_strings to false", R::Standard, R::Escape},
        {"set standard_conforming_strings = 0;", R::Standard, R::Escape},
        {"set standard_conforming_strings = 'OFF';", R::Standard, R::Escape},
        {"set standard_conforming_strings = \"off\";", R::Standard, R::Escape},
        {"set \"Standard_Conforming_Strings\" = of;", R::Standard, R::Escape},
        {"set standard_conforming_strings = n;", R::Standard, R::Escape},
        {"/* c */ SET standard_conforming_strings /* c */ TO No ;", R::Standard, R::Escape},
        {"set standard_conforming_strings = on;", R::Escape, R::Standard},
        {"set standard_conforming_strings to true;", R::Escape, R::Standard},
        {"set standard_conforming_strings = 1;", R::Escape, R::Standard},
        {"set standard_conforming_strings = 'yes';", R::Escape, R::Standard},
        {"set standard_conforming_strings = tr;", R::Escape, R::Standard},
        {"set standard_conforming_strings to default;", R::Escape, R::Standard},
        {"reset standard_conforming_strings;", R::Escape, R::Standard},
        {"RESET ALL;", R::Escape, R::Standard},
        {"discard all;", R::Unknown, R::Standard},
        {"show standard_conforming_strings;", R::Escape, R::Escape},
        {"select 1;", R::Escape, R::Escape},
        {"-- standard_conforming_strings\nselect 1;", R::Escape, R::Escape},
        // What the script does not tell.
        {"set standard_conforming_strings = o;", R::Standard, R::Unknown},
        {"set standard_conforming_strings = ' off';", R::Standard, R::Unknown},
        {"set standard_conforming_strings = 0.0;", R::Standard, R::Unknown},
        {"set standard_conforming_strings = E'off';", R::Standard, R::Escape},
        {"set standard_conforming_strings = u&'of';", R::Standard, R::Escape},
        {"set standard_conforming_strings = $v$No$v$;", R::Standard, R::Escape},
        {"set \"STANDARD_CONFORMING_STRINGS\" = \"OFF\";", R::Standard, R::Escape},
        {"set standard_conforming_strings = 00;", R::Escape, R::Escape},
        {"set standard_conforming_strings = 01;", R::Escape, R::Standard},
        {"set standard_conforming_strings = :v;", R::Standard, R::Unknown},
        {"set standard_conforming_strings = off, on;", R::Standard, R::Unknown},
        {"set \"default\".standard_conforming_strings = off;", R::Standard, R::Unknown},
        {"set standard_conforming_strings = \"default\";", R::Escape, R::Unknown},
        {"set standard_conforming_strings = e'o\\146f';", R::Standard, R::Unknown},
        {"set standard_conforming_strings = 10;", R::Standard, R::Unknown},
        // Outside a transaction block SET LOCAL changes nothing.
        {"set local standard_conforming_strings = off;", R::Standard, R::Standard},
        {"set local standard_conforming_strings = on;", R::Unknown, R::Unknown},
        {"select set_config('standard_conforming_strings', 'off', false);", R::Standard, R::Unknown},
        {"select set_config('standard_conforming' || '_strings', 'off', false);", R::Standard, R::Unknown},
        {"select \"Set_Config\"(:'name', 'off', false);", R::Standard, R::Unknown},
        {"select pg_catalog.set_config('search_path', '', false);", R::Escape, R::Escape},
        {"select set_config('search_path', '', false), set_config($$x$$, 'off', false);", R::Escape, R::Unknown},
        {"do $$ begin set standard_conforming_strings = off; end $$;", R::Standard, R::Unknown},
        // A routine's own SET clause changes nothing outside it.
        {"create function f() returns int language sql set standard_conforming_strings = off return 1;", R::Escape,
         R::Escape},
        {"alter database d set standard_conforming_strings = off;", R::Standard, R::Unknown},
    };
    for (const SettingCase& c : cases) {
        StringSetting setting;
        setting.reading = c.before;
        setting.after(c.statement);
        EXPECT_EQ(setting.reading, c.after) << c.statement;
    }
}

struct SessionCase {
    std::string_view prefix;
    R probe;
    // The prefix runs SQL that a psql variable holds: formatted without
    // validation, which reads no psql variable.
    bool variables = false;
};

// Ways a script changes, undoes, skips and resets the setting, each run
// through psql 17 on a server (a throwaway database, the file inc.sql that
// \i reads setting it off, environment variable ACVAR unset) before the
// probe with SHOW: where brax assumes a reading the server showed it; where
// brax takes either, the server shows the one a naive reading gets wrong in
// the cases marked so. The probe's string reads otherwise under the two
// readings: it is formatted only where the setting is surely on, and kept
// byte for byte elsewhere; a statement valid only with escapes is refused
// only where the setting is surely on. Each row that brax took wrong before
// was also run with two probes that read otherwise under the two settings
// (select 'p\' as a --' LF , 1 as b; and select 'a\', '; select  1; -- ';)
// formatted by brax: the output runs through psql as the input does.
TEST(StringSetting, SessionModelAssumesOnlyWhatIsSure) {
    const std::vector<SessionCase> cases = {
        {"", R::Standard},
        {"set standard_conforming_strings = off;\n", R::Escape},
        {"set standard_conforming_strings = e'off';\n", R::Escape},
        {"set standard_conforming_strings = U&'off';\n", R::Escape},
        {"set standard_conforming_strings = e'o\\146f';\n", R::Unknown},
        {"select set_config('standard_conforming_strings', 'off', false);\n", R::Unknown},
        {"select set_config('standard_conforming' || '_strings', 'off', false);\n", R::Unknown},
        {"select pg_catalog.set_config('search_path', '', false);\n", R::Standard},
        {"do $$ begin set standard_conforming_strings = off; end $$;\n", R::Unknown},
        // Transactions: a SET in a block runs where nothing before it in the
        // block may have failed, and a COMMIT keeps it where nothing may
        // have failed since (off after the first); after a statement that
        // may fail, the SET may fail with it (the server shows on after
        // the second); a full ROLLBACK returns to the block's start.
        {"begin;\nset standard_conforming_strings = off;\ncommit;\n", R::Escape},
        {"begin;\nselect 1/0;\nset standard_conforming_strings = off;\ncommit;\n", R::Unknown},
        {"begin;\nset standard_conforming_strings = off;\nrollback;\n", R::Standard},
        {"begin;\nset standard_conforming_strings = off;\nsavepoint s;\nrollback to savepoint s;\n", R::Escape},
        {"set standard_conforming_strings = off;\nbegin;\nset standard_conforming_strings = on;\n"
         "rollback and chain;\ncommit;\n",
         R::Escape},
        {"begin;\ncommit and chain;\nset standard_conforming_strings = off;\nrollback;\n", R::Standard},
        {"begin;\nset local standard_conforming_strings = off;\n", R::Escape},
        // A block's end ends what SET LOCAL set (on after each); a session
        // SET lasts unless the transaction failed (off).
        {"begin;\nset local standard_conforming_strings = off;\ncommit;\n", R::Standard},
        {"begin;\nset local standard_conforming_strings = off;\nend;\n", R::Standard},
        {"begin;\nset local standard_conforming_strings = off;\ncommit and chain;\ncommit;\n", R::Standard},
        {"begin;\nset local standard_conforming_strings = off;\nset standard_conforming_strings = off;\n"
         "set local standard_conforming_strings = on;\ncommit;\n",
         R::Escape},
        {"set local standard_conforming_strings = off;\n", R::Standard},
        // In a block: a ROLLBACK TO returns to the reading its savepoint was
        // made with where the savepoint surely stands (on, off); one made
        // after a statement that may have failed returns to the reading it
        // was made with or fails, off either way (off), and one to a
        // savepoint that surely does not stand (released, or of another
        // name: the last row) fails, the reading as it was (psql lexes off).
        // A SET or a COMMIT after a statement that may have failed may not
        // run or keep (on, psql lexes on in the failed block, off); AND
        // CHAIN begins a block anew, even after one that failed (off, off);
        // DISCARD ALL fails in a block (psql lexes off); SHOW and a quoted
        // name as the server folds it (off, on).
        {"begin;\nsavepoint a;\nset standard_conforming_strings = off;\nrollback to savepoint a;\n", R::Standard},
        {"begin;\nset standard_conforming_strings = off;\nsavepoint a;\nset standard_conforming_strings = on;\n"
         "rollback to a;\n",
         R::Escape},
        {"begin;\nset standard_conforming_strings = off;\nselect 1;\nsavepoint a;\nrollback to a;\n", R::Escape},
        {"begin;\nsavepoint a;\nset standard_conforming_strings = off;\nrelease a;\nrollback to a;\n", R::Escape},
        {"begin;\nset standard_conforming_strings = off;\nselect 1;\nset standard_conforming_strings = on;\n",
         R::Unknown},
        {"begin;\nselect 1/0;\nset standard_conforming_strings = off;\n", R::Unknown},
        {"begin;\nset standard_conforming_strings = off;\nselect 1;\ncommit;\n", R::Unknown},
        {"begin;\nset standard_conforming_strings = off;\ncommit and chain;\nset standard_conforming_strings = on;\n"
         "rollback;\n",
         R::Escape},
        {"begin;\nselect 1/0;\ncommit and chain;\nset standard_conforming_strings = off;\n", R::Escape},
        {"begin;\nset standard_conforming_strings = off;\ndiscard all;\n", R::Escape},
        {"begin;\nshow standard_conforming_strings;\nset standard_conforming_strings = off;\n", R::Escape},
        {"begin;\nsavepoint \"A\";\nset standard_conforming_strings = off;\nrollback to savepoint \"A\";\n",
         R::Standard},
        {"begin;\nsavepoint \"A\";\nset standard_conforming_strings = off;\nrollback to savepoint a;\n", R::Escape},
        // A ROLLBACK TO a savepoint made after a statement that may have
        // failed returns to a reading some savepoint was made with, or fails:
        // where each is on, it is on (on).
        {"begin;\nselect 1;\nsavepoint p1;\nselect 1;\nrollback to savepoint p1;\ncommit;\n", R::Standard},
        // What surely succeeds in a block, sent alone: a plain BEGIN, SET,
        // SET LOCAL, RESET or SHOW of the setting, RESET ALL, a SAVEPOINT, a
        // RELEASE or ROLLBACK TO of one that surely stands, AND CHAIN; \g
        // sends as ";" does (off after each). Any other statement may fail:
        // a value the server refuses (on).
        {"begin;\nreset standard_conforming_strings;\nset local standard_conforming_strings = on;\nreset all;\n"
         "savepoint a;\nrelease savepoint a;\nset standard_conforming_strings = off;\ncommit;\n",
         R::Escape},
        {"begin;\nset standard_conforming_strings = off \\g\ncommit;\n", R::Escape},
        {"begin;\nset standard_conforming_strings = o;\nset standard_conforming_strings = off;\ncommit;\n", R::Unknown},
        // psql's commands that send queries of their own may fail, and the
        // block with them, ON_ERROR_ROLLBACK or not: a pattern the server's
        // regular expressions refuse, \gdesc of a query that names no table,
        // \copy of a row the table refuses (after the SET or before it), a
        // large object or a function that does not exist, an encoding the
        // server does not know (on after each); a SET on in the failed block
        // after off outside it (off). A command that sends nothing, or that
        // psql refuses (\sf with no name), leaves the block as it was (off).
        {"begin;\nset standard_conforming_strings = off;\n\\dt (\ncommit;\n", R::Unknown},
        {"begin;\nset standard_conforming_strings = off;\nselect * from nosuch \\gdesc\ncommit;\n", R::Unknown},
        {"create table t (a int);\nbegin;\nset standard_conforming_strings = off;\n\\copy t from stdin\nx\n\\.\n"
         "commit;\n",
         R::Unknown},
        {"create table t (a int);\nbegin;\n\\copy t from stdin\nx\n\\.\nset standard_conforming_strings = off;\n"
         "commit;\n",
         R::Unknown},
        {"begin;\nset standard_conforming_strings = off;\n\\lo_unlink 12345\ncommit;\n", R::Unknown},
        {"begin;\nset standard_conforming_strings = off;\n\\sf nosuch\ncommit;\n", R::Unknown},
        {"begin;\nset standard_conforming_strings = off;\n\\encoding bogus\ncommit;\n", R::Unknown},
        {"\\set ON_ERROR_ROLLBACK on\nbegin;\nset standard_conforming_strings = off;\n\\dt (\ncommit;\n", R::Unknown},
        {"set standard_conforming_strings = off;\nbegin;\n\\dt (\nset standard_conforming_strings = on;\ncommit;\n",
         R::Unknown},
        {"begin;\nset standard_conforming_strings = off;\n\\echo x\n\\set v 1\n\\pset format aligned\n\\conninfo\n"
         "\\encoding\n\\sf\ncommit;\n",
         R::Escape},
        // \bind's parameters: the next query psql sends takes them, and
        // fails where it takes none, at the top (on) and in a block (on, and
        // off after a BEGIN so sent); \bind with none clears them, \gdesc
        // forgets them (off after each), \watch keeps them (on).
        {"set standard_conforming_strings = off \\bind x \\g\n", R::Unknown},
        {"\\bind x\nset standard_conforming_strings = off;\n", R::Unknown},
        {"begin;\nset standard_conforming_strings = off \\bind x \\g\ncommit;\n", R::Unknown},
        {"begin \\bind x \\g\nset standard_conforming_strings = off;\nrollback;\n", R::Unknown},
        {"\\bind x\n\\bind\nset standard_conforming_strings = off;\n", R::Escape},
        {"\\bind x\nselect 1 \\gdesc\nset standard_conforming_strings = off;\n", R::Escape},
        {"\\bind x\nselect 1 \\watch c=1\nset standard_conforming_strings = off;\n", R::Unknown},
        // \watch with arguments psql refuses empties the buffer unsent (on
        // after each); with ones it takes it sends it (off).
        {"set standard_conforming_strings = off \\watch -1\n", R::Standard},
        {"set standard_conforming_strings = off \\watch c=1 c=1\n", R::Standard},
        {"set standard_conforming_strings = off \\watch c=1\n", R::Escape},
        // psql opens the transactions itself (on after the ROLLBACK).
        {"\\set AUTOCOMMIT off\nset standard_conforming_strings = off;\nrollback;\n", R::Unknown},
        {"\\set AUTOCOMMIT on\nset standard_conforming_strings = off;\n", R::Escape},
        // psql's branches: a condition written as a boolean tells which one
        // runs; one that a variable gives does not (on after the third,
        // off after the fourth).
        {"\\if false\nset standard_conforming_strings = off;\n\\endif\n", R::Standard},
        {"set standard_conforming_strings = off;\n\\if true\n\\else\nset standard_conforming_strings = on;\n\\endif\n",
         R::Escape},
        {"\\if :v\nset standard_conforming_strings = off;\n\\endif\n", R::Unknown},
        {"set standard_conforming_strings = off;\n\\if :v\n\\else\nset standard_conforming_strings = on;\n\\endif\n",
         R::Unknown},
        {"\\if false\nset standard_conforming_strings = on;\n\\endif\n", R::Standard},
        {"\\if false\n\\endif\nset standard_conforming_strings = off;\n", R::Escape},
        // The session's default: on, unless the script changed it (off
        // after the \c of the second).
        {"set standard_conforming_strings = off;\nreset standard_conforming_strings;\n", R::Standard},
        {"set standard_conforming_strings = off;\nset standard_conforming_strings to default;\n", R::Standard},
        {"set standard_conforming_strings = off;\ndiscard all;\n", R::Standard},
        {"set standard_conforming_strings = off;\n\\c\n", R::Standard},
        {"set standard_conforming_strings = off;\n\\if false\n\\c\n\\endif\n", R::Escape},
        {"alter database d set standard_conforming_strings = off;\nset standard_conforming_strings = on;\n\\c\n",
         R::Unknown},
        {"alter database d set standard_conforming_strings = off;\nset standard_conforming_strings = on;\nreset all;\n",
         R::Unknown},
        // psql reads the probe's line with the setting on, the server with
        // it off.
        {"set standard_conforming_strings = off; ", R::Unknown},
        // What the script defines that holds text setting it runs wherever a
        // later statement calls it: no SET after makes the reading sure (the
        // server shows off after each).
        {"create function so() returns void language sql as 'set standard_conforming_strings = off';\n"
         "set standard_conforming_strings = on;\nselect so();\n",
         R::Unknown},
        {"create procedure sp() language sql as 'set standard_conforming_strings = off';\n"
         "set standard_conforming_strings = on;\ncall sp();\n",
         R::Unknown},
        {"prepare ps as select set_config('standard_conforming_strings', 'off', false);\n"
         "set standard_conforming_strings = on;\nexecute ps;\n",
         R::Unknown},
        {"create view vs as select set_config('standard_conforming_strings', 'off', false);\n"
         "set standard_conforming_strings = on;\nselect * from vs;\n",
         R::Unknown},
        {"create table tr (a int);\ncreate rule r as on insert to tr do also "
         "select set_config('standard_conforming_strings', 'off', false);\n"
         "set standard_conforming_strings = on;\ninsert into tr values (1);\n",
         R::Unknown},
        {"create table tt (a int);\ncreate function tf() returns trigger language plpgsql as "
         "$$begin perform set_config('standard_conforming_strings', 'off', false); return new; end$$;\n"
         "create trigger t before insert on tt for each row execute function tf();\n"
         "set standard_conforming_strings = on;\ninsert into tt values (1);\n",
         R::Unknown},
        {"create function run(q text) returns void language plpgsql as $$begin execute q; end$$;\n"
         "set standard_conforming_strings = on;\nselect run('set standard_conforming_strings = off');\n",
         R::Unknown},
        {"\\set sc 'set_config(''standard_conforming_strings'', ''off'', false)'\n"
         "set standard_conforming_strings = on;\nselect :sc;\n",
         R::Unknown, true},
        {"\\set so 'set standard_conforming_strings = off'\nset standard_conforming_strings = on;\n:so;\n", R::Unknown,
         true},
        {"select 'set standard_conforming_strings = off' as q \\gset\nset standard_conforming_strings = on;\n:q;\n",
         R::Unknown, true},
        // A routine's own SET clause changes nothing outside the call (on
        // after the first, off after the second).
        {"create function fc() returns int language sql set standard_conforming_strings = off as $$select 1$$;\n"
         "select fc();\n",
         R::Standard},
        {"set standard_conforming_strings = off;\n"
         "create function fc() returns int language sql set standard_conforming_strings = on as $$select 1$$;\n"
         "select fc();\n",
         R::Escape},
        // A name brax cannot read may be the setting (off after each).
        {"set U&\"standard\\005fconforming_strings\" = off;\n", R::Unknown},
        {"\\set a standard_conforming\n\\set b _strings\nset :a:b = off;\n", R::Unknown, true},
        {"\\set a standard_conforming\n\\set b _strings\nalter database :DBNAME set :a:b = off;\n"
         "set standard_conforming_strings = on;\n\\c\n",
         R::Unknown, true},
        // psql's commands: a file \i runs, PGOPTIONS for the sessions \c
        // opens (off after each), connection options that a bare \c keeps
        // (on); a \c psql refuses, the session going on (off), one it may
        // refuse (a psql variable: on); SQL held across \c, the last query
        // sent once more, \gdesc then \g (off).
        {"set standard_conforming_strings = on;\n\\i inc.sql\n", R::Unknown},
        {"set standard_conforming_strings = on;\n\\ir inc.sql\n", R::Unknown},
        {"\\setenv PGOPTIONS '-c standard_conforming_strings=off'\nset standard_conforming_strings = on;\n\\c\n",
         R::Unknown},
        {"set standard_conforming_strings = off;\n\\c \"options='-c standard_conforming_strings=on'\"\n"
         "set standard_conforming_strings = off;\n\\c\n",
         R::Unknown},
        {"set standard_conforming_strings = off;\n\\c -reuse-previous=bogus\n", R::Escape},
        {"set standard_conforming_strings = off;\n\\c dbname=postgres postgres\n", R::Escape},
        {"set standard_conforming_strings = off;\n\\c :DBNAME\n", R::Unknown},
        // A \c whose arguments a variable the script set gives: psql puts
        // its value in, whole or in part, and the server reads the option
        // with "-" for "_" there too (off after each but the last: on).
        {"\\set ci options=-cstandard-conforming-strings=off\n\\c -reuse-previous=on :ci\n", R::Unknown},
        {"\\set n conforming-strings\n\\set ci options=-cstandard_:n=off\n\\c -reuse-previous=on :ci\n", R::Unknown},
        {"\\set o '-cstandard_conforming_strings=off'\n\\c -reuse-previous=on options=:o\n", R::Unknown},
        {"\\set ci options=-cwork_mem=64MB\n\\c -reuse-previous=on :ci\n", R::Standard},
        // psql takes the double quotes out of a \c argument, those of a
        // variable's value too, and puts :'o' in as a literal, :"o" as a
        // quoted name (off after each but the last: on).
        {"\\c -reuse-previous=on options=-c\"standard_conforming\"_strings=off\n", R::Unknown},
        {"\\c -reuse-previous=on options=-c\"standard-conforming\"-strings=off\n", R::Unknown},
        {"\\set o '-c\"standard-conforming\"-strings=off'\n\\c -reuse-previous=on options=:o\n", R::Unknown},
        {"\\set o '-cstandard-conforming-strings=off'\n\\c -reuse-previous=on options=:'o'\n", R::Unknown},
        {"\\set o '-cstandard-conforming-strings=off'\n\\c -reuse-previous=on options=:\"o\"\n", R::Unknown},
        {"\\set o '-cwork_mem=64MB'\n\\c -reuse-previous=on options=:'o'\n", R::Standard},
        {"set standard_conforming_strings = off\n\\c\n;\n", R::Escape},
        {"set standard_conforming_strings = off;\n\\c\n\\g\n", R::Escape},
        {"set standard_conforming_strings = on;\n\\c\nset standard_conforming_strings = off \\gdesc\n\\g\n", R::Escape},
        // Transaction ends brax does not see: after \; (off after the first,
        // on after the second), after \\ (off), from \gexec (off, on); a
        // BEGIN that may fail (off); one described, not run (off), and a
        // COMMIT (on).
        {"begin;\nselect 1 \\; commit;\nset standard_conforming_strings = off;\nrollback;\n", R::Unknown},
        {"select 1 \\; begin;\nset standard_conforming_strings = off;\nrollback;\n", R::Unknown},
        {"begin;\n\\echo x \\\\ commit;\nset standard_conforming_strings = off;\nrollback;\n", R::Unknown},
        {"begin;\nselect 'commit' \\gexec\nset standard_conforming_strings = off;\nrollback;\n", R::Unknown},
        {"select 'begin' \\gexec\nset standard_conforming_strings = off;\nrollback;\n", R::Unknown},
        {"set standard_conforming_strings = off;\nbegin isolation level serializable;\n"
         "set standard_conforming_strings = on;\nrollback;\n",
         R::Unknown},
        {"begin \\gdesc\nset standard_conforming_strings = off;\nrollback;\n", R::Escape},
        {"begin;\ncommit \\gdesc\nset standard_conforming_strings = off;\nrollback;\n", R::Standard},
        // AUTOCOMMIT: \unset makes it off (on after the ROLLBACK), a value
        // the script does not hold may be off (off: the variable is unset,
        // the input empty), \set with no value is on (off), a value psql
        // refuses leaves it (on), and on again it follows a COMMIT (on).
        {"\\unset AUTOCOMMIT\nset standard_conforming_strings = off;\nrollback;\n", R::Unknown},
        {"\\getenv AUTOCOMMIT ACVAR\nset standard_conforming_strings = off;\nrollback;\n", R::Unknown},
        {"\\prompt 'autocommit? ' AUTOCOMMIT\nset standard_conforming_strings = off;\nrollback;\n", R::Unknown},
        {"\\set AUTOCOMMIT\nset standard_conforming_strings = off;\nrollback;\n", R::Escape},
        {"\\set AUTOCOMMIT off\n\\set AUTOCOMMIT bogus\nset standard_conforming_strings = off;\nrollback;\n",
         R::Unknown},
        {"set standard_conforming_strings = off;\n\\set AUTOCOMMIT off\n\\set AUTOCOMMIT on\ncommit;\n"
         "set standard_conforming_strings = on;\nrollback;\n",
         R::Standard},
        // Where psql reads no command (a whole-line command holding \endif:
        // off, the \c not run) and sends nothing (a ";" in a branch that does
        // not run, inside a statement: on, then off).
        {"set standard_conforming_strings = off;\n\\if :v\n\\! echo \\endif\n\\c\n\\endif\n", R::Unknown},
        {"select 1\n\\if false\n; set standard_conforming_strings = off;\n\\endif\n;\n", R::Standard},
        {"set standard_conforming_strings = off\n\\if false\n;\n\\endif\n;\n", R::Escape},
        // Reading the setting changes nothing (off after each); a SET LOCAL
        // in a DO inside a block, and an UPDATE of pg_settings, do (on).
        {"set standard_conforming_strings = off;\nselect current_setting('standard_conforming_strings');\n", R::Escape},
        {"set standard_conforming_strings = off;\nselect name, setting from pg_settings "
         "where name = 'standard_conforming_strings';\n",
         R::Escape},
        {"set standard_conforming_strings = off;\ncomment on schema public is 'see standard_conforming_strings';\n",
         R::Escape},
        {"set standard_conforming_strings = off;\n\\echo standard_conforming_strings set_config\n", R::Escape},
        {"set standard_conforming_strings = off;\n"
         "select current_setting('standard_conforming_strings') as old \\gset\n",
         R::Escape},
        {"set standard_conforming_strings = off;\nset standard_conforming_strings from current;\n", R::Escape},
        {"set standard_conforming_strings = off;\nselect set_config from (select 1 as set_config) s;\n", R::Escape},
        {"set standard_conforming_strings = off;\ndo $$ begin set local standard_conforming_strings = on; end $$;\n",
         R::Escape},
        {"set standard_conforming_strings = off;\ncreate function fq() returns text language sql as "
         "$$select current_setting('standard_conforming_strings')$$;\nselect fq();\n",
         R::Escape},
        // A routine that sets another setting through set_config with a
        // constant name (as extension scripts do with search_path) cannot
        // change this one (off); one that builds SQL as it runs may (off
        // after it, with 'standard_conforming_strings' given).
        {"create function fp() returns void language plpgsql as $$begin perform "
         "set_config('search_path', 'public', false); end$$;\n"
         "set standard_conforming_strings = off;\nselect fp();\n",
         R::Escape},
        {"create function fp(n text) returns void language plpgsql as $$begin execute format("
         "'select set_config(%L, %L, false)', n, 'off'); end$$;\n"
         "set standard_conforming_strings = on;\nselect fp('standard_conforming_strings');\n",
         R::Unknown},
        {"set standard_conforming_strings = off;\nbegin;\n"
         "do $$ begin set local standard_conforming_strings = on; end $$;\n",
         R::Unknown},
        {"set standard_conforming_strings = off;\nupdate pg_settings set setting = 'on' "
         "where name = 'standard_conforming_strings';\n",
         R::Unknown},
        // A query text that COPY loaded, run by query_to_xml; a RESET ALL
        // in a DO after connection options set the setting off (off after
        // each); one where the default is the reading (on).
        {"create table qs (q text);\ncopy qs from stdin;\n"
         "select set\\_config('standard\\_conforming\\_strings', 'off', false)\n\\.\n"
         "select query_to_xml(q, true, false, '') is not null from qs;\n",
         R::Unknown},
        {"\\c -reuse-previous=on \"options=-cstandard_conforming_strings=off\"\nset standard_conforming_strings = on;\n"
         "do $$begin reset all; end$$;\n",
         R::Unknown},
        {"do $$begin reset all; end$$;\n", R::Standard},
    };
    // A string whose end moves where plain strings take escapes (psql reads
    // one row of two columns either way, the first otherwise): kept as
    // written wherever they may. One that ends at the same place either way,
    // and that brax writes as it stands, reads alike and is formatted.
    const std::string probe = "select 'p\\' as a --'\n, 1 as b;\n";
    const std::string alike = "select 'a\\b' as v;\n";
    const std::string escaped_only = "SELECT 1 AS x WHERE 'a\\'b' = E'a\\'b';\n";
    for (const SessionCase& c : cases) {
        SCOPED_TRACE(std::string(c.prefix));
        const std::string script = std::string(c.prefix) + probe;
        std::vector<StringReading> readings;
        const auto statements = split_statements(script, &readings);
        ASSERT_FALSE(readings.empty());
        EXPECT_EQ(readings.back(), c.probe);
        FormatOptions options;
        options.no_validate = c.variables;
        const auto result = format_sql(script, options);
        const auto* output = std::get_if<FormatOutput>(&result);
        ASSERT_NE(output, nullptr);
        const bool kept = output->text.find(probe) != std::string::npos;
        EXPECT_EQ(kept, c.probe != R::Standard) << output->text;
        if (c.variables) continue;
        const auto alike_result = format_sql(std::string(c.prefix) + alike, options);
        const auto* alike_output = std::get_if<FormatOutput>(&alike_result);
        ASSERT_NE(alike_output, nullptr);
        EXPECT_EQ(alike_output->text.find(alike), std::string::npos) << alike_output->text;
        EXPECT_NE(alike_output->text.find("'a\\b' \"v\""), std::string::npos) << alike_output->text;
        // Where the probe stood on a line after another statement, it stands
        // there still.
        if (!c.prefix.empty() && !c.prefix.ends_with('\n')) {
            EXPECT_NE(output->text.find(std::string(c.prefix) + probe), std::string::npos);
        }
        const auto checked = format_sql(std::string(c.prefix) + escaped_only, FormatOptions{});
        EXPECT_EQ(std::holds_alternative<FormatOutput>(checked), c.probe != R::Standard);
    }
}

struct RouteStep {
    // A piece of the script as the statement splitting hands it over: SQL,
    // a psql command alone on its line (from its backslash), or SQL that a
    // command sends (the command from " \").
    std::string_view piece;
    R after;
};

struct RouteCase {
    std::string_view name;
    std::vector<RouteStep> steps;
    // The step whose text changed_by points into at the end (-1: none).
    int changed_at;
};

// The routes by which a script changes the setting without a SET of it
// that brax reads: each script run through psql 17 on a server (a
// throwaway database, pltcl installed, a service file "brax" whose options
// set it off) with SHOW after it, which showed off after each (on after
// the COMMIT of a SET LOCAL), and the probe select 'p\' as a --' LF , 1 as
// b; read by the server as one row p' as a -- | 1; the last rows change
// nothing (on). Each that changes it names the setting nowhere, or only as
// data: the first check finds each too.
TEST(StringSetting, RoutesThatChangeItWithoutASetOfIt) {
    const std::vector<RouteCase> cases = {
        // SQL built as it runs: a DO that runs at once, a routine, a trigger
        // or event trigger whose function does, from its definition on
        // whatever SET follows; a routine in a language whose code runs SQL
        // that brax does not read; what \gexec runs; a DO body whose escapes
        // spell the name.
        {"do execute",
         {{"do $$begin execute format('set %s = off', 'standard_' || 'conforming_strings'); end$$;", R::Unknown}},
         0},
        {"routine execute",
         {{"create function fe(n text) returns void language plpgsql as $$begin execute 'set ' || n || ' = off'; "
           "end$$;",
           R::Unknown},
          {"set standard_conforming_strings = on;", R::Unknown},
          {"select fe('standard_' || 'conforming_strings');", R::Unknown}},
         0},
        {"event trigger",
         {{"create function et() returns event_trigger language plpgsql as $$begin execute 'set standard_' || "
           "'conforming_strings = off'; end$$;",
           R::Unknown},
          {"create event trigger e on ddl_command_end execute function et();", R::Unknown},
          {"set standard_conforming_strings = on;", R::Unknown},
          {"create table te (a int);", R::Unknown}},
         0},
        {"trigger",
         {{"create table tt (a int);", R::Standard},
          {"create function tf() returns trigger language plpgsql as $$begin execute 'set standard_' || "
           "'conforming_strings = off'; return new; end$$;",
           R::Unknown},
          {"create trigger t before insert on tt for each row execute function tf();", R::Unknown},
          {"set standard_conforming_strings = on;", R::Unknown},
          {"insert into tt values (1);", R::Unknown}},
         1},
        {"pltcl",
         {{"create extension if not exists pltcl;", R::Standard},
          {"create function tf() returns void language pltcl as $p$ spi_exec [format {set %s%s = off} standard "
           "_conforming_strings] $p$;",
           R::Unknown},
          {"set standard_conforming_strings = on;", R::Unknown},
          {"select tf();", R::Unknown}},
         1},
        {"gexec", {{"select 'set standard_' || 'conforming_strings = off' \\gexec", R::Unknown}}, 0},
        {"escapes in a DO body", {{"do E'begin set standard\\137conforming_strings = off; end';", R::Unknown}}, 0},
        {"a U&'' DO body", {{"do U&'begin set standard\\005fconforming_strings = off; end';", R::Unknown}}, 0},
        // set_config given the name as data: a routine's or prepared
        // statement's argument, a domain's CHECK, an aggregate's state
        // function, a view, a table's CHECK; an UPDATE of pg_settings, or
        // of a view over it.
        {"function argument",
         {{"create function sc(n text) returns text language sql as $$select set_config(n, 'off', false)$$;",
           R::Unknown},
          {"set standard_conforming_strings = on;", R::Unknown},
          {"select sc('standard_' || 'conforming_strings');", R::Unknown}},
         0},
        {"prepared statement",
         {{"prepare ps(text) as select set_config($1, 'off', false);", R::Unknown},
          {"execute ps('standard_' || 'conforming_strings');", R::Unknown}},
         0},
        {"domain",
         {{"create domain d as text check (set_config(value, 'off', false) is not null);", R::Unknown},
          {"select 'standard_conforming_strings'::d;", R::Unknown}},
         0},
        {"aggregate",
         {{"create aggregate sca(text, bool) (sfunc = set_config, stype = text, initcond = 'standard_'\n"
           "'conforming_strings');",
           R::Unknown},
          {"set standard_conforming_strings = on;", R::Unknown},
          {"select sca('off', false);", R::Unknown}},
         0},
        {"view",
         {{"create view sv as select set_config(n, 'off', false) from (values ('standard_' || "
           "'conforming_strings')) v(n);",
           R::Unknown},
          {"set standard_conforming_strings = on;", R::Unknown},
          {"select * from sv;", R::Unknown}},
         0},
        {"table check",
         {{"create table tc (n text check (set_config(n, 'off', false) is not null));", R::Unknown},
          {"insert into tc values ('standard_' || 'conforming_strings');", R::Unknown}},
         0},
        {"pg_settings",
         {{"update pg_settings set setting = 'off' where name like 'standard%strings';", R::Unknown}},
         0},
        {"view over pg_settings",
         {{"create view ps as select name, setting from pg_settings;", R::Unknown},
          {"set standard_conforming_strings = on;", R::Unknown},
          {"update ps set setting = 'off' where name like 'standard%strings';", R::Unknown}},
         0},
        // Connection options: the server reads "-" for "_"; options brax
        // cannot decode (psql's escapes, a URI's % escapes, a service file).
        {"PGOPTIONS with dashes",
         {{"\\setenv PGOPTIONS '-c standard-conforming-strings=off'", R::Standard}, {"\\c", R::Unknown}},
         1},
        {"connection options with dashes",
         {{"\\c -reuse-previous=on \"options=--standard-conforming-strings=off\"", R::Unknown}},
         0},
        {"URI",
         {{"\\c postgresql://postgres@/postgres?host=/tmp&port=5433&options=-c%20standard%5Fconforming%5Fstrings%"
           "3Doff",
           R::Unknown}},
         0},
        {"psql escape",
         {{"\\c -reuse-previous=on 'options=''-c standard\\137conforming_strings=off'''", R::Unknown}},
         0},
        {"service file",
         {{"\\setenv PGSERVICEFILE /tmp/pg_service.conf", R::Standard}, {"\\c service=brax", R::Unknown}},
         1},
        // psql variables: one that holds a BEGIN at a statement's head
        // leaves the block unknown; the name in pieces.
        {"BEGIN from a variable",
         {{"\\set b begin", R::Standard},
          {":b;", R::Unknown},
          {"set local standard_conforming_strings = off;", R::Unknown}},
         1},
        {"a variable in pieces",
         {{"\\set s 'set standard_'", R::Standard},
          {"\\set c 'conforming_strings = off'", R::Standard},
          {":s:c;", R::Unknown}},
         2},
        // A block's end: COMMIT or END ends what SET LOCAL set (on); a
        // session SET in it lasts unless the transaction failed (off).
        {"SET LOCAL then COMMIT",
         {{"begin;", R::Standard},
          {"set local standard_conforming_strings = off;", R::Escape},
          {"commit;", R::Standard}},
         -1},
        {"SET LOCAL and SET then END",
         {{"begin;", R::Standard},
          {"set local standard_conforming_strings = off;", R::Escape},
          {"set standard_conforming_strings = off;", R::Escape},
          {"set local standard_conforming_strings = on;", R::Standard},
          {"end;", R::Escape}},
         4},
        // What changes nothing (on after each): EXECUTE of a constant, a
        // trigger whose function sets another setting, reading pg_settings.
        {"constant EXECUTE", {{"do $$begin execute 'select 1'; end$$;", R::Standard}}, -1},
        {"trigger setting another",
         {{"create table tp (a int);", R::Standard},
          {"create function tpf() returns trigger language plpgsql as $$begin perform set_config('search_path', "
           "'public', true); return new; end$$;",
           R::Standard},
          {"create trigger t before insert on tp for each row execute function tpf();", R::Standard},
          {"insert into tp values (1);", R::Standard}},
         -1},
        {"reading pg_settings",
         {{"select count(*) from pg_settings where name like 'standard%strings';", R::Standard}},
         -1},
        // Built-in functions that run a query given as text (the server
        // shows off after each but the last three): query_to_xml,
        // query_to_xml_and_xmlschema, ts_stat, ts_rewrite with a query, given
        // a text built as it runs; one that a routine, a view, an operator or
        // an aggregate keeps, wherever it runs later; a query text of
        // constants is read (on), query_to_xmlschema only plans its query
        // (on), and ts_rewrite of three queries runs none (on).
        {"query_to_xml",
         {{"select query_to_xml('select set_' || 'config(''standard_' || 'conforming_strings'', ''off'', false)', "
           "true, false, '') is not null;",
           R::Unknown}},
         0},
        {"query_to_xml_and_xmlschema",
         {{"select query_to_xml_and_xmlschema('select set_' || 'config(''standard_' || 'conforming_strings'', "
           "''off'', false)', true, false, '') is not null;",
           R::Unknown}},
         0},
        {"ts_stat",
         {{"select * from pg_catalog.ts_stat('select to_tsvector(set_' || 'config(''standard_' || "
           "'conforming_strings'', ''off'', false))');",
           R::Unknown}},
         0},
        {"ts_rewrite with a query",
         {{"select ts_rewrite('a'::tsquery, 'select to_tsquery(set_' || 'config(''standard_' || "
           "'conforming_strings'', ''off'', false)), ''b''::tsquery');",
           R::Unknown}},
         0},
        {"a routine that wraps query_to_xml",
         {{"create function qx(t text) returns xml language sql as $$select query_to_xml(t, true, false, '')$$;",
           R::Unknown},
          {"set standard_conforming_strings = on;", R::Unknown},
          {"select qx('select set_' || 'config(''standard_' || 'conforming_strings'', ''off'', false)') is not "
           "null;",
           R::Unknown}},
         0},
        {"a view over query_to_xml",
         {{"create view qv as select query_to_xml(q, true, false, '') as x from (values ('select set_' || "
           "'config(''standard_' || 'conforming_strings'', ''off'', false)')) v(q);",
           R::Unknown},
          {"set standard_conforming_strings = on;", R::Unknown},
          {"select x is not null from qv;", R::Unknown}},
         0},
        {"an operator over ts_rewrite",
         {{"create operator ### (function = ts_rewrite, leftarg = tsquery, rightarg = text);", R::Unknown},
          {"set standard_conforming_strings = on;", R::Unknown},
          {"select 'a'::tsquery ### ('select to_tsquery(set_' || 'config(''standard_' || 'conforming_strings'', "
           "''off'', false)), ''b''::tsquery');",
           R::Unknown}},
         0},
        {"an aggregate over ts_rewrite",
         {{"create aggregate rw(text) (sfunc = ts_rewrite, stype = tsquery, initcond = 'a');", R::Unknown},
          {"set standard_conforming_strings = on;", R::Unknown},
          {"select rw(q) from (values ('select to_tsquery(set_' || 'config(''standard_' || "
           "'conforming_strings'', ''off'', false)), ''b''::tsquery')) v(q);",
           R::Unknown}},
         0},
        {"a query text of constants",
         {{"select query_to_xml('select 1 as x', true, false, '') is not null;", R::Standard},
          {"select * from ts_stat('select to_tsvector(''a b'')');", R::Standard}},
         -1},
        {"query_to_xmlschema",
         {{"select query_to_xmlschema('select set_' || 'config(''standard_' || 'conforming_strings'', ''off'', "
           "false)', true, false, '') is not null;",
           R::Standard}},
         -1},
        {"ts_rewrite of three queries",
         {{"select ts_rewrite('a & b'::tsquery, 'a'::tsquery, 'c'::tsquery);", R::Standard}},
         -1},
        // SQL EXECUTE runs, of string constants alone, is read as a body:
        // a constant continued over a line break that spells set_config
        // across its pieces, a routine in another language it defines (off
        // after each).
        {"EXECUTE of a constant continued over lines",
         {{"do $$begin execute 'select set_'\n'config(n, ''off'', false) from (select ''standard_'' || "
           "''conforming_strings'' as n) s'; end$$;",
           R::Unknown}},
         0},
        {"EXECUTE that defines a routine in another language",
         {{"create extension if not exists pltcl;", R::Standard},
          {"do $$begin execute 'create function tf() returns void language pltcl as $p$ spi_exec [format {set "
           "%s%s = off} standard _conforming_strings] $p$'; end$$;",
           R::Unknown},
          {"set standard_conforming_strings = on;", R::Unknown},
          {"select tf();", R::Unknown}},
         1},
        // RESET ALL, a RESET of the setting or a SET of it TO DEFAULT in a
        // body sets it back to the session's default, which connection
        // options may have made off (off after each of the first five), or
        // on where the script set it off (on after the next three). A routine
        // that resets it may run anywhere later, its own SET clause of the
        // setting notwithstanding: RESET ALL is a plain SET, which outlasts
        // the call. DISCARD ALL cannot run in a body (off), a ROLLBACK
        // undoes a reset in its block (off), and where the default is the
        // reading a reset changes nothing (on).
        {"RESET ALL in a DO",
         {{"\\c -reuse-previous=on \"options=-cstandard_conforming_strings=off\"", R::Unknown},
          {"set standard_conforming_strings = on;", R::Standard},
          {"do $$begin reset all; end$$;", R::Unknown}},
         2},
        {"RESET ALL in a DO whose body holds a backslash",
         {{"\\c -reuse-previous=on \"options=-cstandard_conforming_strings=off\"", R::Unknown},
          {"set standard_conforming_strings = on;", R::Standard},
          {"do $$begin reset all; raise notice '%', 'p\\' || ' -- '\n|| 'q'; end$$;", R::Unknown}},
         2},
        {"RESET ALL that EXECUTE runs",
         {{"\\c -reuse-previous=on \"options=-cstandard_conforming_strings=off\"", R::Unknown},
          {"set standard_conforming_strings = on;", R::Standard},
          {"do $$begin execute 'reset all'; end$$;", R::Unknown}},
         2},
        {"SET TO DEFAULT in a DO",
         {{"\\c -reuse-previous=on \"options=-cstandard_conforming_strings=off\"", R::Unknown},
          {"set standard_conforming_strings = on;", R::Standard},
          {"do $$begin set standard_conforming_strings to default; end$$;", R::Unknown}},
         2},
        {"RESET ALL in a routine with its own SET clause",
         {{"\\c -reuse-previous=on \"options=-cstandard_conforming_strings=off\"", R::Unknown},
          {"set standard_conforming_strings = on;", R::Standard},
          {"create function fr() returns int language plpgsql set standard_conforming_strings = on as $$begin "
           "reset all; return 1; end$$;",
           R::Unknown},
          {"set standard_conforming_strings = on;", R::Unknown},
          {"select fr();", R::Unknown}},
         2},
        {"RESET ALL in a DO after a SET",
         {{"set standard_conforming_strings = off;", R::Escape}, {"do $$begin reset all; end$$;", R::Unknown}},
         1},
        {"RESET ALL in a procedure",
         {{"set standard_conforming_strings = off;", R::Escape},
          {"create procedure pr() language sql as 'reset all';", R::Unknown},
          {"set standard_conforming_strings = off;", R::Unknown},
          {"call pr();", R::Unknown}},
         1},
        {"RESET of it in a DO after a SET",
         {{"set standard_conforming_strings = off;", R::Escape},
          {"do $$begin reset standard_conforming_strings; end$$;", R::Unknown}},
         1},
        {"DISCARD ALL in a DO",
         {{"set standard_conforming_strings = off;", R::Escape}, {"do $$begin discard all; end$$;", R::Escape}},
         0},
        {"RESET ALL in a DO rolled back",
         {{"set standard_conforming_strings = off;", R::Escape},
          {"begin;", R::Escape},
          {"do $$begin reset all; end$$;", R::Unknown},
          {"rollback;", R::Escape}},
         3},
        {"RESET ALL where the default is the reading", {{"do $$begin reset all; end$$;", R::Standard}}, -1},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        std::string script;
        StringSetting setting;
        for (const RouteStep& step : c.steps) {
            script += std::string(step.piece) + "\n";
            std::vector<PieceCommand> commands;
            const std::size_t at = step.piece.starts_with('\\') ? 0 : step.piece.find(" \\g");
            if (at != std::string_view::npos) {
                const std::size_t start = at == 0 ? 0 : at + 1;
                const PsqlCommandRead read = read_psql_command(step.piece, start, step.piece.size());
                commands.push_back({step.piece.substr(read.start, read.end - read.start), read.kind, read.arguments});
            }
            setting.after(step.piece, Runs::Yes, commands);
            EXPECT_EQ(setting.reading, step.after) << step.piece;
        }
        if (c.changed_at >= 0) {
            EXPECT_TRUE(may_change_string_setting(script));
        }
        if (c.changed_at < 0) continue;
        const std::string_view by = c.steps[static_cast<std::size_t>(c.changed_at)].piece;
        EXPECT_TRUE(setting.changed_by.data() >= by.data() &&
                    setting.changed_by.data() + setting.changed_by.size() <= by.data() + by.size())
            << setting.changed_by;
    }
}

// The first check: only a script with no route at all keeps the reading it
// starts with throughout; one with a route is followed, and may keep it.
TEST(StringSetting, FirstCheckFindsEveryRoute) {
    const std::vector<std::pair<std::string_view, bool>> cases = {
        {"select 1;\n", false},
        {"-- the specific language governing permissions; execute at will\nselect 1;\n", false},
        {"/*\n * See the License for the specific language governing permissions\n */\nselect 1;\n", false},
        {"create function f() returns int language plperl\nas $$1$$;\n", true},
        {"create function f() returns int language \"plperl\" immutable as $$1$$;\n", true},
        {"create function f() returns int language plperl;\n", true},
        {"do language plperl E'1';\n", true},
        {"create function f() returns int as $$\n  -- $$ language plperl as 'x';\n", true},
        {"SELECT pg_catalog.set_config('search_path', '', false);\n", false},
        {"create function f() returns void language plpgsql as 'begin perform set_config(''search_path'', ''x'', "
         "true); end';\n",
         false},
        {"create trigger t before insert on x for each row execute function f();\n"
         "create event trigger e on ddl_command_end execute procedure g();\n",
         false},
        {"create function f() returns int language sql as $$select 1$$;\n"
         "create function h() returns int language c as 'lib', 'h';\n"
         "create function i() returns int language 'internal' as 'int4in';\n"
         "create function j() returns int language plpgsql as $$begin return 1; end$$;\n",
         false},
        {"select '12:30'::time, a[1:2], b::text from t;\n\\echo :x\n", false},
        {"copy t from stdin;\n1\t\\N\n\\.\n\\set ON_ERROR_STOP 1\n\\echo done\n", false},
        {"SELECT Standard_Conforming_Strings;\n", true},
        {"select set_config(name, 'off', false) from t;\n", true},
        {"select pg_catalog.\"set_config\"('standard_conforming_strings', 'off', false);\n", true},
        {"select set_config(E'search_path', '', false);\n", true},
        {"update pg_catalog.pg_settings set setting = 'off';\n", true},
        {"select U&\"set\\005fconfig\"('x', 'y', false);\n", true},
        {"EXECUTE p;\n", true},
        {"do $$begin ExeCute q; end$$;\n", true},
        {"create function f() returns int language plv8 as $$return 1$$;\n", true},
        {"do language $$plperl$$ $p$ 1; $p$;\n", true},
        {"\\gexec\n", true},
        {"\\i other.sql\n", true},
        {"\\ir other.sql\n", true},
        {"\\setenv PGSERVICE brax\n", true},
        {"\\c \"dbname=d options=x\"\n", true},
        {"\\c :db\n", true},
        {"\\set v 'set standard_conforming_strings = off'\n:v;\n", true},
        {"\\set b begin\n:b;\n", true},
        {"select 1 \\gset\nselect :x;\n", true},
        {"set :name = off;\n", true},
        {"select 'standard\\_conforming\\_strings';\n", true},
        {"select 'standard_conforming_string\\s';\n", true},
        // An escape may spell a name: a backslash in a word, or one before
        // what is no psql command.
        {"select 'a\\b', '\\d+';\n", true},
        // A function that runs a query text, a whole word; a RESET ALL
        // gives the default the script starts with, which only a route
        // changes.
        {"select query_to_xml(q, true, false, '') from t;\n", true},
        {"select * from ts_stat(q);\n", true},
        {"select \"TS_REWRITE\"(a, q) from t;\n", true},
        {"select events_stats, room_stats_current, ts_statement from t;\n", false},
        {"do $$begin reset all; end$$;\nreset all;\n", false},
    };
    for (const auto& [script, changes] : cases) {
        EXPECT_EQ(may_change_string_setting(script), changes) << script;
    }
}

struct BodyCase {
    // The routine's options and body, and what the script does after it.
    std::string_view definition;
    std::string_view after;
    bool kept;
};

// A routine's body written as a string is read each time the routine runs:
// under its own SET clause of the setting, or else under the session's,
// which may be any reading the script has from the definition on. Each run
// through psql 17 on a server: the routine gives p' || q where its body
// reads with escapes, p\ -- q where it reads as written, and brax's output
// gives what the input gives.
TEST(StringSetting, RoutineBodyReadsAsItRuns) {
    const std::string_view body = " as $$select 'p\\' || ' -- '\n|| 'q'$$;\n";
    const std::vector<BodyCase> cases = {
        {"", "show standard_conforming_strings;\nselect fb();\n", false},
        {"", "set standard_conforming_strings = off;\nselect fb();\n", true},
        {"", "alter function fb() set standard_conforming_strings = off;\nselect fb();\n", true},
        {" set standard_conforming_strings = off", "select fb();\n", true},
        {" set standard_conforming_strings = on", "set standard_conforming_strings = off;\nselect fb();\n", false},
        {" set standard_conforming_strings from current", "set standard_conforming_strings = off;\nselect fb();\n",
         false},
        // A routine's own clause, or SET LOCAL in a DO, holds for all it
        // calls: a function, a procedure CALL runs, a DO.
        {"",
         "create function g() returns text language sql set standard_conforming_strings = off "
         "as $$select fb()$$;\nselect g();\n",
         true},
        {"",
         "create procedure pr() language plpgsql set standard_conforming_strings = off "
         "as $$begin raise notice '%', fb(); end$$;\ncall pr();\n",
         true},
        {"", "do $$begin set local standard_conforming_strings = off; raise notice '%', fb(); end$$;\n", true},
        {"",
         "create function g() returns text language sql as $$select fb()$$;\n"
         "alter function g() set standard_conforming_strings = off;\nselect g();\n",
         true},
    };
    for (const BodyCase& c : cases) {
        const std::string routine =
            "create function fb() returns text language sql" + std::string(c.definition) + std::string(body);
        const std::string script = routine + std::string(c.after);
        SCOPED_TRACE(script);
        const auto result = format_sql(script, FormatOptions{});
        const auto* output = std::get_if<FormatOutput>(&result);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->text.starts_with(routine), c.kept) << output->text;
    }
    // A body written in SQL is read with the definition, whatever its
    // clause says (the server gives p\ -- ).
    const std::string sql_body =
        "create function fr() returns text language sql "
        "set standard_conforming_strings = off return 'p\\' || ' -- ';\n";
    const auto result = format_sql(sql_body + "select fr();\n", FormatOptions{});
    const auto* output = std::get_if<FormatOutput>(&result);
    ASSERT_NE(output, nullptr);
    EXPECT_FALSE(output->text.starts_with(sql_body)) << output->text;
}

// A SET LOCAL in a block that a COMMIT ends leaves the reading the block
// began with: the script is valid (psql 17 runs it, printing done).
TEST(StringSetting, CommitEndsWhatSetLocalSet) {
    const std::string script =
        "begin;\nset local standard_conforming_strings = off;\ncommit;\nselect 'a\\' as x;\n\\echo done\n";
    const auto result = format_sql(script, FormatOptions{});
    const auto* output = std::get_if<FormatOutput>(&result);
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->warnings.empty());
}

// Where the reading is unknown a statement is refused only where both
// readings refuse it, whether psql commands stand around it or not.
TEST(StringSetting, UnknownReadingRefusesOnlyWhatBothReadingsRefuse) {
    const std::string unknown = "select set_config('standard_conforming_strings', 'off', false);\n";
    const std::vector<std::pair<std::string_view, bool>> cases = {
        {"SELECT 1 AS x WHERE 'a\\'b' = E'a\\'b';\n", true},
        {"select 'a\\'b';\n\\echo x\nselect 2;\n", true},
        // Only the reading as written parses, and the two cut the script
        // otherwise: what each reads as a psql command is its own.
        {"select 'a\\' as x;\n\\echo done\n", true},
        {"select 'a\\' as x;\n\\echo done\nselect 2;\n", true},
        {"select 'a\\\\' || 'b\\';\n", true},
        // A SET in it changes how the rest of it reads: it parses under
        // neither reading throughout, but statement by statement where the
        // setting is followed through it from either.
        {"select 'a\\'c', 'v';\nbegin;\nset standard_conforming_strings = on;\nselect 'in2\\', 'u';\nrollback;\n"
         "select 'a\\'r', 't';\n",
         true},
        {"select 'a\\'c', 'v';\nbegin;\nset standard_conforming_strings = on;\nselect 'in2\\', 'u' +;\nrollback;\n"
         "select 'a\\'r', 't';\n",
         false},
        {"select 'a\\'b' +;\n", false},
        {"select 'a\\b' +;\n", false},
    };
    for (const auto& [statement, valid] : cases) {
        const auto result = format_sql(unknown + std::string(statement), FormatOptions{});
        EXPECT_EQ(std::holds_alternative<FormatOutput>(result), valid) << statement;
    }
}

TEST(StringSetting, ScriptSplitsAsPsqlReadsItUnderTheSetting) {
    const std::string script =
        "select 'a\\'; select 1;\n"
        "set standard_conforming_strings = off;\n"
        "select 'a\\'; select 1 as b --';\n"
        "select 'a\\', 1 -- '\n;\n"
        "set standard_conforming_strings = on;\n"
        "select 'a\\'; select 2;\n";
    std::vector<StringReading> readings;
    const auto statements = split_statements(script, &readings);
    ASSERT_EQ(statements.size(), 8u);
    EXPECT_EQ(statements[3], "\nselect 'a\\'; select 1 as b --';");
    EXPECT_EQ(statements[4], "\nselect 'a\\', 1 -- '\n;");
    EXPECT_EQ(readings, (std::vector<StringReading>{R::Standard, R::Standard, R::Standard, R::Escape, R::Escape,
                                                    R::Escape, R::Standard, R::Standard}));
    // A routine's body is parsed whole before any statement of it runs.
    EXPECT_EQ(split_statements("set standard_conforming_strings = off; select 'a\\'; select 1;", nullptr, false).size(),
              3u);
    // Where the script does not tell, a statement that splits otherwise
    // under the two readings takes the rest of the text with it.
    const auto unknown = split_statements(
        "select set_config('standard_conforming_strings', 'off', false);\nselect 1;\nselect 'a\\'; select 2;");
    ASSERT_EQ(unknown.size(), 3u);
    EXPECT_EQ(unknown[2], "\nselect 'a\\'; select 2;");
}

TEST(StringSetting, LibraryParserTakesTheSettingForOneParse) {
    EXPECT_FALSE(pg::parse("select 'it\\'s';").parses);
    EXPECT_TRUE(pg::parse("select 'it\\'s';", {.escape_strings = true}).parses);
    // The setting is the parse's own: the next parse reads as written.
    EXPECT_FALSE(pg::parse("select 'it\\'s';").parses);
    EXPECT_FALSE(pg::parse("select U&'d\\0061t';", {.escape_strings = true}).parses);
    EXPECT_TRUE(pg::parse("select U&'d\\0061t';").parses);
}

struct Place {
    std::string_view name;
    // The statement with S for the string, written as a string constant
    // stands there (doubled quotes inside a quoted body).
    std::string_view shape;
    bool quoted_body;
};

std::string placed(const Place& place, std::string_view string) {
    std::string text;
    std::string inner(string);
    if (place.quoted_body) {
        inner.clear();
        for (const char c : string) {
            inner += c;
            if (c == '\'') inner += '\'';
        }
    }
    for (const char c : place.shape) {
        if (c == 'S') {
            text += inner;
        } else {
            text += c;
        }
    }
    return text;
}

// The text as the server reads it with plain strings taking escapes, written
// for a server that reads them as written: each plain string constant that
// holds a backslash made an E'' one, in the dollar-quoted bodies too (read
// when they run). Only for text that cuts alike either way.
std::string escapes_made_explicit(std::string_view text) {
    std::string out;
    RunCache runs;
    std::size_t pos = 0;
    std::size_t copied = 0;
    while (pos < text.size()) {
        const auto segment = scan_segment(text, pos, runs);
        if (!segment) {
            ++pos;
            continue;
        }
        const std::string_view inside = text.substr(pos, segment->end - pos);
        const bool plain = pos == 0 || !(std::isalnum(static_cast<unsigned char>(text[pos - 1])) ||
                                         text[pos - 1] == '&' || text[pos - 1] == '_');
        if (segment->kind == SegmentKind::StringLiteral && plain && inside.find('\\') != std::string_view::npos) {
            out.append(text.substr(copied, pos - copied));
            out += 'E';
            copied = pos;
        } else if (segment->kind == SegmentKind::DollarQuoted) {
            const std::size_t tag = inside.find('$', 1) + 1;
            out.append(text.substr(copied, pos + tag - copied));
            out += escapes_made_explicit(inside.substr(tag, inside.size() - 2 * tag));
            copied = segment->end - tag;
        }
        pos = segment->end;
    }
    out.append(text.substr(copied));
    return out;
}

// Every kind of string in every place one stands, after the setting turned
// off, formatted with and without validation and with --preserve-body:
// the output parses as the server reads it whenever the input did; a
// statement whose strings end elsewhere under the two settings is kept
// byte for byte, and so is one that brax would write otherwise (a body
// quoted anew); one formatted cuts alike and means what the input meant
// under either setting.
TEST(StringSetting, EachStringInEachPlaceReadsAsTheServerReadsIt) {
    const std::vector<std::string_view> strings = {
        "'plain'",   "'a\\b'",  "'it\\'s'", "'a\\\\b'",    "'end\\\\'",    "E'a\\\\b'",
        "E'it\\'s'", "'it''s'", "$$d\\$$",  "$q$x\\'y$q$", "U&'d\\0061t'", "N'n\\'",
    };
    const std::vector<Place> places = {
        {"query", "select S as v;", false},
        {"cast", "select S::text;", false},
        {"sql body", "create function f() returns text language sql as 'select S::text';", true},
        {"sql body in dollars", "create function f() returns text language sql as $b$select S::text$b$;", false},
        {"plpgsql body", "create function f() returns text language plpgsql as 'begin return S; end';", true},
        {"do body", "do 'begin raise notice ''%'', S; end';", true},
        {"do body in dollars", "do $b$begin raise notice '%', S; end$b$;", false},
        {"comment", "comment on table t is S;", false},
    };
    const std::string off = "set standard_conforming_strings = off;\n";
    for (const Place& place : places) {
        for (const std::string_view string : strings) {
            const std::string statement = placed(place, string);
            // The quote inside a quoted body is no place for a dollar quote.
            if (place.quoted_body && string.starts_with("$")) continue;
            const bool valid = pg::parse(statement, {.escape_strings = true}).parses;
            for (int mode = 0; mode < 3; ++mode) {
                FormatOptions options;
                options.no_validate = mode == 1;
                options.preserve_body = mode == 2;
                SCOPED_TRACE(std::string(place.name) + " " + std::string(string) + " mode " + std::to_string(mode));
                const auto result = format_sql(off + statement + "\n", options);
                const auto* output = std::get_if<FormatOutput>(&result);
                if (!options.no_validate) {
                    EXPECT_EQ(output != nullptr, valid) << statement;
                }
                if (output == nullptr) continue;
                // The statements as the server reads them, one for one.
                const std::string input = off + statement + "\n";
                const auto in_statements = split_statements(input);
                const auto out_statements = split_statements(output->text);
                ASSERT_EQ(out_statements.size(), in_statements.size()) << output->text;
                for (std::size_t i = 1; i < in_statements.size(); ++i) {
                    const std::string_view written = trim_sql_space(in_statements[i]);
                    const std::string_view formatted = trim_sql_space(out_statements[i]);
                    if (!cuts_alike_either_way(written)) {
                        EXPECT_EQ(formatted, written) << "kept byte for byte";
                        EXPECT_FALSE(output->warnings.empty());
                        continue;
                    }
                    // Kept (what brax would write of it reads otherwise), or
                    // written as it stands.
                    if (formatted == written) continue;
                    EXPECT_TRUE(cuts_alike_either_way(formatted)) << formatted;
                    if (!valid) continue;
                    EXPECT_TRUE(pg::parse(formatted, {.escape_strings = true}).parses) << formatted;
                    EXPECT_EQ(meaning::meaning_difference(written, formatted), "") << formatted;
                    EXPECT_EQ(
                        meaning::meaning_difference(escapes_made_explicit(written), escapes_made_explicit(formatted)),
                        "")
                        << formatted;
                }
            }
        }
    }
}

}  // namespace
}  // namespace braxwell

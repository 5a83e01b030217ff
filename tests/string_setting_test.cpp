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
        // Transactions: a SET in a block fails with it (the server shows on
        // after the second); a full ROLLBACK returns to the block's start.
        {"begin;\nset standard_conforming_strings = off;\ncommit;\n", R::Unknown},
        {"begin;\nselect 1/0;\nset standard_conforming_strings = off;\ncommit;\n", R::Unknown},
        {"begin;\nset standard_conforming_strings = off;\nrollback;\n", R::Standard},
        {"begin;\nset standard_conforming_strings = off;\nsavepoint s;\nrollback to savepoint s;\n", R::Unknown},
        {"set standard_conforming_strings = off;\nbegin;\nset standard_conforming_strings = on;\n"
         "rollback and chain;\ncommit;\n",
         R::Escape},
        {"begin;\ncommit and chain;\nset standard_conforming_strings = off;\nrollback;\n", R::Standard},
        {"begin;\nset local standard_conforming_strings = off;\n", R::Unknown},
        {"set local standard_conforming_strings = off;\n", R::Standard},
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
        // A routine that sets another setting through set_config (as
        // extension scripts do with search_path) would have to build this
        // one's name as it runs.
        {"create function fp() returns void language plpgsql as $$begin execute format("
         "'select set_config(%L, %L, false)', 'search_path', 'public'); end$$;\n"
         "set standard_conforming_strings = off;\nselect fp();\n",
         R::Escape},
        {"set standard_conforming_strings = off;\nbegin;\n"
         "do $$ begin set local standard_conforming_strings = on; end $$;\n",
         R::Unknown},
        {"set standard_conforming_strings = off;\nupdate pg_settings set setting = 'on' "
         "where name = 'standard_conforming_strings';\n",
         R::Unknown},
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

/*
 * Checks how one SQL statement finds its formatter and what the dispatcher then makes of it. A
 * statement is first reduced to a normalized head, lower-cased and with its literals blanked;
 * route_index walks ROUTES in order over that head, and the first route that accepts it names the
 * formatter. The early tests go through the local route() helper, which stops at the name, while
 * the later ones go through dispatch(), which runs the formatting and also collects warnings. In
 * between, the building blocks are tested alone: head prefixes, keyword and view tests, CREATE
 * TABLE modifiers and the semicolon rule. Table order matters throughout, because a formatter may
 * decline and leave the statement to a later route.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/report.hpp"
#include "pipeline/dispatch.hpp"
#include "sql_ddl/table.hpp"
#include "text/copy_data.hpp"
#include "text/statement_head.hpp"

namespace {

using braxwell::FormatOptions;
using braxwell::Warning;
using braxwell::WarningKind;

// The name of the route a statement takes, trying the routes from the one
// named after (the route that declined it) on.
std::string_view route(std::string_view text, bool top_level = true, std::string_view after = {}) {
    // The head is built in full here, so these tests don't depend on where a prefix would be cut;
    // the prefix tests further down compare the two ways.
    const std::string head = braxwell::normalized_head(text);
    std::size_t first = 0;
    // A non-empty after must be spelled exactly as in ROUTES. The loop stops on the matching
    // entry, and a name that isn't there would leave first beyond the end of the table.
    if (!after.empty()) {
        while (first < braxwell::ROUTES.size() && braxwell::ROUTES[first].name != after) ++first;
        // Steps past the route that declined, so that it isn't offered the same statement again.
        ++first;
    }
    // The name comes from the ROUTES entry and not from head, which is gone once this function
    // returns.
    return braxwell::ROUTES[braxwell::route_index({head, text, top_level}, first)].name;
}

struct RouteCase {
    const char* text;
    // Must equal the name field of a ROUTES entry letter for letter.
    const char* route;
};

// Many cases pin down near misses between routes. ALTER USER goes three ways: USER MAPPING to
// "foreign server", SET to "alter set and reset" and RENAME to "alter role". "selectivity" still
// counts as a query although it only begins with "select", whereas "vacuumdb x" isn't maintenance
// and ends at "generic". Moving a route in the table can therefore change results for statements
// that look unrelated.
TEST(Dispatch, RoutesEachStatementToItsFormatter) {
    const RouteCase cases[] = {
        {"CREATE FUNCTION f() RETURNS int RETURN 1", "create routine"},
        {"create or replace procedure p() language sql as $$ $$", "create routine"},
        {"CREATE OR REPLACE CONSTRAINT TRIGGER t AFTER INSERT ON x FOR EACH ROW EXECUTE FUNCTION f()",
         "create trigger"},
        {"CREATE TEMP TABLE t (a int)", "create table"},
        {"create global temporary table t (a int)", "create table"},
        {"CREATE FOREIGN TABLE ft () SERVER s", "create table"},
        {"CREATE TABLE \"grant\" (a int)", "create table"},
        {"CREATE DOMAIN d AS int", "create domain"},
        {"CREATE TYPE t AS (a int)", "create type"},
        {"CREATE UNIQUE INDEX i ON t (a)", "create index"},
        {"CREATE USER MAPPING FOR u SERVER s", "foreign server"},
        {"ALTER USER MAPPING FOR u SERVER s OPTIONS (SET x 'y')", "foreign server"},
        {"CREATE OR REPLACE RULE r AS ON INSERT TO t DO NOTHING", "create rule"},
        {"CREATE DATABASE d", "create database"},
        {"CREATE TABLESPACE ts LOCATION '/x'", "catalog object"},
        {"CREATE OR REPLACE TRUSTED LANGUAGE l", "catalog object"},
        {"IMPORT FOREIGN SCHEMA s FROM SERVER x INTO y", "catalog object"},
        {"CREATE OR REPLACE TRANSFORM FOR int LANGUAGE l (FROM SQL WITH FUNCTION f(internal))", "create transform"},
        {"LOAD 'auto_explain'", "load"},
        // LOAD alone is the LOAD formatter's to keep; "(" does not start it.
        {"load", "load"},
        {"LOAD\n'x'", "load"},
        {"load('x')", "generic"},
        {"SECURITY LABEL ON TABLE t IS 'x'", "security label"},
        {"REASSIGN OWNED BY a TO b", "reassign owned"},
        {"PREPARE p AS SELECT 1", "prepared statement"},
        {"DEALLOCATE ALL", "prepared statement"},
        {"COMMIT PREPARED 'x'", "prepared statement"},
        {"ROLLBACK PREPARED 'x'", "prepared statement"},
        {"CREATE OR REPLACE AGGREGATE a (int) (sfunc = f, stype = int)", "create aggregate"},
        {"CREATE OPERATOR FAMILY f USING btree", "create operator class"},
        {"CREATE OPERATOR === (function = f, leftarg = int)", "create operator"},
        {"CREATE CAST (int AS text) WITH INOUT", "create cast"},
        {"CREATE EVENT TRIGGER e ON ddl_command_start EXECUTE FUNCTION f()", "create event trigger"},
        {"CREATE STATISTICS s ON a, b FROM t", "create statistics"},
        {"CREATE SUBSCRIPTION s CONNECTION 'x' PUBLICATION p", "replication"},
        {"CREATE TEXT SEARCH DICTIONARY d (TEMPLATE = simple)", "create text search"},
        {"CREATE SCHEMA s", "create schema"},
        {"CREATE USER u", "create role"},
        {"create group g", "create role"},
        {"ALTER POLICY p ON t RENAME TO q", "policy"},
        {"CREATE UNLOGGED SEQUENCE s", "create sequence"},
        {"CREATE OR REPLACE TEMP RECURSIVE VIEW v (a) AS SELECT 1", "view"},
        {"CREATE MATERIALIZED VIEW mv AS SELECT 1", "view"},
        {"REFRESH MATERIALIZED VIEW CONCURRENTLY mv", "refresh materialized view"},
        {"GRANT SELECT ON t TO u", "grant and revoke"},
        {"REVOKE ALL ON t FROM u", "grant and revoke"},
        {"ALTER EXTENSION e UPDATE", "alter extension"},
        {"ALTER TABLE ALL IN TABLESPACE a OWNED BY r SET TABLESPACE b", "alter all in tablespace"},
        {"ALTER DATABASE d SET work_mem = 1", "alter database"},
        {"ALTER DEFAULT PRIVILEGES GRANT SELECT ON TABLES TO u", "alter default privileges"},
        {"ALTER USER u SET x = 1", "alter set and reset"},
        {"ALTER ROLE r RESET ALL", "alter set and reset"},
        {"ALTER USER u RENAME TO v", "alter role"},
        {"ALTER TABLE t OWNER TO r", "alter owner and rename"},
        {"ALTER DOMAIN d DROP DEFAULT", "alter domain"},
        {"ALTER MATERIALIZED VIEW mv RENAME TO x", "alter table"},
        {"ALTER SEQUENCE s RESTART", "alter sequence"},
        {"alter sequence", "alter sequence"},
        {"ALTER SEQUENCE(s) RESTART", "alter sequence"},
        {"ALTER SEQUENCE s OWNER TO r", "alter owner and rename"},
        {"ALTER SEQUENCES s", "generic"},
        {"ALTER TYPE t ADD VALUE 'x'", "alter type"},
        {"COMMENT ON TABLE t IS 'x'", "comment on"},
        {"explain select 1", "explain"},
        {"EXPLAIN(ANALYZE) SELECT 1", "explain"},
        {"DO $$ BEGIN END $$", "do"},
        {"DO$$ BEGIN END $$", "do"},
        {"COPY(SELECT 1) TO STDOUT", "copy"},
        {"copy t from stdin", "copy"},
        {"VACUUM", "maintenance"},
        {"VACUUM;", "maintenance"},
        {"VACUUM FULL t", "maintenance"},
        {"ANALYSE t", "maintenance"},
        {"LOCK TABLE t IN SHARE MODE", "maintenance"},
        {"SET search_path = x", "session"},
        {"ROLLBACK", "session"},
        {"RELEASE SAVEPOINT s", "session"},
        {"LISTEN ch", "listen and notify"},
        {"NOTIFY ch, 'x'", "listen and notify"},
        {"FETCH 1 FROM c", "cursor"},
        {"DECLARE c CURSOR FOR SELECT 1", "cursor"},
        {"SELECT 1", "query"},
        {"selectivity", "query"},
        {"WITH x AS (SELECT 1) SELECT * FROM x", "query"},
        {"VALUES(1)", "query"},
        {"INSERT INTO t VALUES (1)", "query"},
        {"UPDATE t SET a = 1", "query"},
        {"DELETE FROM t", "query"},
        {"MERGE INTO t USING s ON true WHEN MATCHED THEN DELETE", "query"},
        // Bare words that a route needs more after, and everything else.
        {"explain", "generic"},
        {"do", "generic"},
        {"copy", "generic"},
        {"grant", "generic"},
        {"execute", "generic"},
        {"update", "generic"},
        {"vacuumdb x", "generic"},
        {"CREATE OR REPLACE MATERIALIZED VIEW mv AS SELECT 1", "generic"},
        {"\"grant\" x", "generic"},
        {"TRUNCATE t", "generic"},
        {"DROP TABLE t", "generic"},
    };
    // The statement is streamed into the message because a failure inside the loop would otherwise
    // not show which case it belongs to.
    for (const auto& c : cases) EXPECT_EQ(route(c.text), c.route) << c.text;
}

TEST(Dispatch, LaterRoutesTakeOverWhenAFormatterDeclines) {
    // OWNER TO is tried first; the ALTER TABLE route comes next.
    EXPECT_EQ(route("ALTER TABLE t OWNER TO r"), "alter owner and rename");
    // Naming the declining route as the start gives the fallback the dispatcher relies on: the
    // same text that matched the owner route now matches the broader table route behind it.
    EXPECT_EQ(route("ALTER TABLE t OWNER TO r", true, "alter owner and rename"), "alter table");
    // An ALTER DATABASE that the option formatter declines reaches SET/RESET.
    EXPECT_EQ(route("ALTER DATABASE d SET work_mem = 1", true, "alter database"), "alter set and reset");
    // Once the "alter database" route is passed, no later specific route takes the rename of a
    // database, so it falls through to the last one.
    EXPECT_EQ(route("ALTER DATABASE d RENAME TO e", true, "alter database"), "generic");
    // This fixes an order as well: the owner route has to stand behind "alter extension" for this
    // fallback to be found.
    EXPECT_EQ(route("ALTER EXTENSION e OWNER TO r", true, "alter extension"), "alter owner and rename");
}

// route() finds its starting point by name and stops at the first match, so two routes sharing a
// name would make the second unreachable as a starting point.
TEST(Dispatch, RouteNamesAreUniqueAndOnlyTheLastTakesEverything) {
    for (std::size_t i = 0; i < braxwell::ROUTES.size(); ++i) {
        // Starting j at i + 1 compares each pair once and keeps an entry from being compared with
        // itself.
        for (std::size_t j = i + 1; j < braxwell::ROUTES.size(); ++j) {
            EXPECT_NE(braxwell::ROUTES[i].name, braxwell::ROUTES[j].name);
        }
    }
    EXPECT_EQ(braxwell::ROUTES.back().name, "generic");
    // An empty head matches none of the specific routes, yet route_index must still return a
    // usable index; the last entry provides it.
    EXPECT_EQ(route(""), "generic");
}

// The same text changes route with the top_level flag alone, so a cached or shared routing result
// would have to take that flag into account.
TEST(Dispatch, ListenRoutesOnlyAtTopLevel) {
    EXPECT_EQ(route("LISTEN ch", true), "listen and notify");
    EXPECT_EQ(route("LISTEN ch", false), "generic");
    EXPECT_EQ(route("unlisten *", false), "generic");
}

// A string, quoted name, dollar-quoted body or comment becomes a single "_" set off by spaces.
// Thus 'x') turns into "_ )", and E'a\'b' into "e _", since the prefix letter stays outside the
// literal. Whitespace runs shrink to one space and vanish at both ends, and an unterminated
// literal extends to the end of the text. Routes can then match words without being misled by
// quoted content.
TEST(Dispatch, NormalizedHeadBlanksLiteralsAndCollapsesWhitespace) {
    const std::pair<const char*, const char*> cases[] = {
        {"CREATE  TABLE  \"T\" ( A TEXT DEFAULT 'x'); -- c", "create table _ ( a text default _ ); _"},
        {"  select\t$f$ body $f$\n,  E'a\\'b' /* c */ x  ", "select _ , e _ _ x"},
        {"select 'unterminated", "select _"},
        {"SELECT ΟΔΟΣ", "select οδος"},
        // NO-BREAK SPACE and EM SPACE are bytes of a word to PostgreSQL.
        {"select\xc2\xa0"
         "1\xe2\x80\x83;",
         "select\xc2\xa0"
         "1\xe2\x80\x83;"},
        {"", ""},
        {" \n ", ""},
    };
    for (const auto& [text, head] : cases) EXPECT_EQ(braxwell::normalized_head(text), head) << text;
}

// A prefix must never disagree with the full head, wherever the cut falls. The inputs put
// literals, comments, multi-byte letters and long whitespace runs near possible cuts.
TEST(Dispatch, HeadPrefixIsTheStartOfTheWholeHead) {
    // At 300 characters the name is long enough for many of the limits tried below to fall in the
    // middle of one word.
    const std::string long_name(300, 'n');
    const std::string texts[] = {
        "CREATE  TABLE  \"T\" ( A TEXT DEFAULT 'x'); -- c",
        "  select\t$f$ body $f$\n,  E'a\\'b' /* c */ x  ",
        "select 'unterminated",
        "SELECT \xce\x9f\xce\x94\xce\x9f\xce\xa3 FROM t",
        "select\xc2\xa0"
        "1\xe2\x80\x83;",
        "",
        " \n ",
        "ALTER TABLE " + long_name + " OWNER TO x",
        "alter   role\t\t" + long_name + "   set  x = 1",
        "select " + std::string(500, ' ') + "1 /* x */ " + std::string(500, '\n') + "from t",
        "select '" + long_name + "' || " + long_name + " || '\xc3\xa9'",
        "select " + long_name + " || '\xc3\xa9' || \xc3\x89",
    };
    for (const std::string& text : texts) {
        const std::string whole = braxwell::normalized_head(text);
        // Zero is included as the smallest limit, and 320 lies beyond the whole head of the short
        // inputs, so both complete and cut results occur.
        for (std::size_t limit = 0; limit <= 320; ++limit) {
            const auto prefix = braxwell::normalized_head_prefix(text, limit);
            // Fatal, unlike the checks after it: if the prefix isn't the start of the head, its
            // length and ending say nothing useful.
            ASSERT_TRUE(whole.starts_with(prefix.head)) << text << " " << limit;
            if (prefix.complete) {
                EXPECT_EQ(prefix.head, whole) << text << " " << limit;
            } else {
                // The limit is a minimum and not a maximum. A head shorter than the limit must
                // therefore be reported as complete, which the routing test below depends on.
                EXPECT_GE(prefix.head.size(), limit) << text;
                // If only whitespace were left in the text, a space at the cut would be one that
                // the whole head, trimmed at its end, doesn't have.
                EXPECT_FALSE(prefix.head.ends_with(' ')) << text;
            }
        }
    }
}

TEST(Dispatch, RoutesAreTheSameOnAHeadPrefix) {
    // A route that looks past the start of the head reads the whole one.
    const std::string name(200, 'n');
    // The 200-character name pushes the deciding words out of a 64-character prefix. In the first
    // text "alter table " takes 12 characters and the name ends at 212, so "owner to" can't be
    // seen there. The two short "load" heads are the opposite case, where the prefix is already
    // the whole head.
    const std::string texts[] = {
        "alter table " + name + " owner to x",
        "alter role " + name + " set work_mem = 1",
        "alter database " + name + " reset all",
        "alter table all in tablespace " + name + " set tablespace t",
        "alter table " + name + " add column c int",
        "alter sequence " + name + " restart",
        "load '" + name + "'",
        "load",
        "create or replace constraint trigger " + name + " after insert on t for each row execute function f()",
        "create temporary recursive view " + name + " (a) as select 1",
        "select " + name + " from t",
    };
    for (const std::string& text : texts) {
        const std::string whole = braxwell::normalized_head(text);
        const auto prefix = braxwell::normalized_head_prefix(text, 64);
        const braxwell::RouteHead on_whole{whole, text, true, true};
        // Passing complete together with the original text is what lets a route notice that the
        // head was cut and read further. With complete wrongly true, "owner to" would count as
        // absent and the statement would go to "alter table".
        const braxwell::RouteHead on_prefix{prefix.head, text, true, prefix.complete};
        EXPECT_EQ(braxwell::ROUTES[braxwell::route_index(on_prefix, 0)].name,
                  braxwell::ROUTES[braxwell::route_index(on_whole, 0)].name)
            << text;
    }
}

// A keyword counts when the head ends after it or when something that can't continue a word
// follows, such as a space or ";". The functions return the canonical spelling, so "analyse" comes
// back as "analyze" and callers need to know only one form.
TEST(Dispatch, LeadingKeywordTestsNeedAWholeWord) {
    using braxwell::cursor_keyword;
    using braxwell::maintenance_keyword;
    using braxwell::statement_keyword;
    EXPECT_EQ(statement_keyword("set"), "set");
    EXPECT_EQ(statement_keyword("set;"), "set");
    EXPECT_EQ(statement_keyword("reset all"), "reset");
    EXPECT_EQ(statement_keyword("settle x"), std::nullopt);
    EXPECT_EQ(maintenance_keyword("analyse t"), "analyze");
    EXPECT_EQ(maintenance_keyword("analyze"), "analyze");
    EXPECT_EQ(maintenance_keyword("vacuumdb"), std::nullopt);
    EXPECT_EQ(cursor_keyword("close c"), "close");
    EXPECT_EQ(cursor_keyword("closer"), std::nullopt);
    EXPECT_EQ(braxwell::listen_keyword("notify"), "notify");
}

// The modifiers are accepted in a fixed order: "or replace", then temp or temporary, then
// "recursive". "materialized" is accepted only directly after "create", which is why CREATE OR
// REPLACE MATERIALIZED VIEW is routed to "generic" above.
TEST(Dispatch, ViewHeads) {
    const std::pair<const char*, bool> cases[] = {
        {"create view v as select 1", true},
        {"create view", true},
        {"create or replace temporary recursive view v", true},
        {"create temp view v", true},
        {"create materialized view mv", true},
        {"create or replace materialized view mv", false},
        {"create temp materialized view mv", false},
        {"create views", false},
        {"create recursive temp view v", false},
    };
    for (const auto& [head, expected] : cases) EXPECT_EQ(braxwell::is_view_head(head), expected) << head;
}

// Works on the statement as typed, with its capitals and leading blanks, and not on a normalized
// head.
TEST(Dispatch, CreateTableModifiers) {
    using braxwell::sql_ddl::create_table_modifiers;
    struct Case {
        const char* text;
        // Each modifier is lower-cased and carries a leading space, so the string can be put
        // straight after "create"; order and repeats are kept, as in " temp temp".
        const char* modifiers;  // nullptr: not a CREATE TABLE
        // Byte offset just past the word TABLE in the original text. For "  create global
        // temporary table t" that is 2 + 6 + 7 + 10 + 6 = 31, leading blanks included.
        std::size_t end;
    };
    const Case cases[] = {
        {"CREATE TABLE t (a int)", "", 12},
        {"  create global temporary table t", " global temporary", 31},
        {"CREATE TEMP TEMP TABLE t", " temp temp", 22},
        {"create foreign table", " foreign", 20},
        {"create temp\xc2\xa0table t", nullptr, 0},  // one word to PostgreSQL
        {"create\xc2\xa0table t", nullptr, 0},       // a non-ASCII character right after CREATE
        {"create tablespace ts", nullptr, 0},
        {"createx table t", nullptr, 0},
        {"create temp view v", nullptr, 0},
        {"create", nullptr, 0},
        {"create table\"t\"(a int)", nullptr, 0},
        // A word with a character outside ASCII is none of the words, also
        // one that folds to a word's letters outside ASCII ("\xc4\xb0" is a
        // capital I with a dot, "\xce\x95" a capital epsilon).
        {"create fore\xc4\xb0gn table t", nullptr, 0},
        {"create t\xce\x95mp table t", nullptr, 0},
        {"create temp \xe2\x84\xaa"
         "able t",
         nullptr, 0},
    };
    for (const auto& c : cases) {
        const auto result = create_table_modifiers(c.text);
        // A null pointer and an empty string mean different things here: "" is a CREATE TABLE that
        // has no modifiers.
        if (!c.modifiers) {
            EXPECT_FALSE(result.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(result.has_value()) << c.text;
        EXPECT_EQ(result->modifiers, c.modifiers) << c.text;
        EXPECT_EQ(result->end, c.end) << c.text;
    }
}

// The semicolon goes on after trailing whitespace is removed, so "select 1  \n" becomes "select
// 1;". Text that already ends in one keeps its whitespace, and blank text gets none, since a lone
// ";" would be a new empty statement. Nested text is not trimmed either.
TEST(Dispatch, SemicolonRuleAtTopLevelOnly) {
    struct Case {
        const char* formatted;
        bool top_level;
        const char* expected;
    };
    const Case cases[] = {
        {"select 1", true, "select 1;"},
        {"select 1  \n", true, "select 1;"},
        {"select 1;  \n", true, "select 1;  \n"},
        {"", true, ""},
        {"  \n", true, "  \n"},
        {"select 1", false, "select 1"},
        {"select 1  ", false, "select 1  "},
        // The final passes run on every route.
        {"select 'T'::REGCLASS", false, "select '\"t\"'::regclass"},
        {"select 'T'::REGCLASS", true, "select '\"t\"'::regclass;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(braxwell::finish_statement(c.formatted, c.top_level), c.expected) << c.formatted;
    }
}

// Returns the formatted text together with the warnings raised while producing it, so a test can
// check that a statement was kept and that this was reported.
std::pair<std::string, std::vector<Warning>> dispatch(std::string_view text, bool top_level = true) {
    return braxwell::collect_warnings([&] { return braxwell::dispatch_statement(text, FormatOptions{}, top_level); });
}

TEST(Dispatch, PsqlMetaCommandsAreLeftAlone) {
    // The comparison with the whole text covers the leading blanks and line breaks too, and shows
    // that no ";" is appended.
    for (const char* text : {"\\copy t from 'x.csv'", "  \\echo hi", "\n\t\\set x 1"}) {
        const auto [out, warnings] = dispatch(text);
        EXPECT_EQ(out, text);
        EXPECT_TRUE(warnings.empty()) << text;
    }
}

// Unlike a statement that begins with a backslash, this one starts as SQL. It comes back
// unchanged, without a ";", and the warning carries the full statement.
TEST(Dispatch, BackslashInCodeKeepsTheStatementWithAWarning) {
    const std::string text = "SELECT 1 \\gset";
    const auto [out, warnings] = dispatch(text);
    EXPECT_EQ(out, text);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].kind, WarningKind::Statement);
    EXPECT_EQ(warnings[0].message, text);
}

TEST(Dispatch, BackslashInsideLiteralsOrCommentsIsRouted) {
    // Routed statements get their ";" at top level; a kept one would not.
    for (const char* text : {"SELECT E'a\\\\b'", "SELECT 1 /* \\ */", "SELECT 'C:\\dir'"}) {
        const auto [out, warnings] = dispatch(text);
        EXPECT_TRUE(out.ends_with(";")) << text;
    }
}

TEST(Dispatch, CopyDataFollowsTheFormattedCommandUnchanged) {
    const std::string text = "COPY t FROM STDIN;\n1\t\\N\n2\tx\\ty\n\\.\n";
    const auto parts = braxwell::split_copy_data(text);
    ASSERT_TRUE(parts.has_value());
    // The command part is formatted alone to obtain the expected value, so this test holds
    // whatever layout COPY is given.
    const auto [command_out, command_warnings] = dispatch(parts->first);
    const auto [out, warnings] = dispatch(text);
    EXPECT_EQ(out, command_out + std::string(parts->second));
    EXPECT_TRUE(out.ends_with("\\.\n"));
    // The backslashes of the data cause no warning of their own.
    EXPECT_EQ(warnings.size(), command_warnings.size());
}

// The function has both an AS body and a RETURN body. Its text is kept but, in contrast to a
// statement with a stray backslash, still gets the ";" at top level.
TEST(Dispatch, RoutineWithTwoBodiesIsKeptWithAWarning) {
    const std::string text = "CREATE FUNCTION f() RETURNS int LANGUAGE sql AS $$ select 1 $$ RETURN 1";
    const auto [out, warnings] = dispatch(text);
    EXPECT_EQ(out, text + ";");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, text);

    const auto [inner, inner_warnings] = dispatch(text, false);
    EXPECT_EQ(inner, text);
}

// Here the semicolon doesn't depend on top_level, in contrast to the rule for finish_statement,
// and the two typed ones are reduced to one.
TEST(Dispatch, RefreshGetsItsSemicolonAlsoInsideBodies) {
    for (bool top_level : {true, false}) {
        const auto [out, warnings] = dispatch("REFRESH MATERIALIZED VIEW mv;;", top_level);
        EXPECT_TRUE(out.ends_with(";")) << out;
        EXPECT_FALSE(out.ends_with(";;")) << out;
    }
}

// The semicolon is dropped first and the empty rest gets none back, so repeated formatting can't
// build up stray semicolons.
TEST(Dispatch, EmptyStatementStaysEmpty) {
    EXPECT_EQ(dispatch(";").first, "");
    EXPECT_EQ(dispatch(" ; ", false).first, "");
}

TEST(Dispatch, GenericRouteGetsTheFinalPasses) {
    // Guards the premise: the opening parenthesis keeps the text from the query route. If that
    // changed, the checks below would no longer exercise the generic formatter.
    ASSERT_EQ(route("(select   'A.B'::REGCLASS)"), "generic");
    const auto [out, warnings] = dispatch("(select   'A.B'::REGCLASS)");
    // The final pass folds and quotes each part of the name inside the literal, so 'A.B' becomes
    // '"a"."b"'.
    EXPECT_EQ(out, "select\t\t\t'\"a\".\"b\"'::regclass;");
    EXPECT_TRUE(warnings.empty());
    // A statement kept as written is left as it was written.
    const auto [kept, kept_warnings] = dispatch("frobnicate   'A.B'::REGCLASS");
    // Only the ";" is added: the spacing and the regclass literal stay as typed, and the warning
    // tells the user so.
    EXPECT_EQ(kept, "frobnicate   'A.B'::REGCLASS;");
    ASSERT_EQ(kept_warnings.size(), 1U);
}

}  // namespace

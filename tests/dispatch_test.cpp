#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch.hpp"
#include "report.hpp"
#include "sql_ddl/table.hpp"
#include "sql_statement.hpp"

namespace {

using braxwell::FormatOptions;
using braxwell::Warning;
using braxwell::WarningKind;

int route(std::string_view text, bool top_level = true, int first_row = 1) {
    return braxwell::route_row(braxwell::normalized_head(text), text, top_level, first_row);
}

struct RouteCase {
    const char* text;
    int row;
};

TEST(Dispatch, RoutesEachStatementToItsRow) {
    const RouteCase cases[] = {
        {"CREATE FUNCTION f() RETURNS int RETURN 1", 1},
        {"create or replace procedure p() language sql as $$ $$", 1},
        {"CREATE OR REPLACE CONSTRAINT TRIGGER t AFTER INSERT ON x FOR EACH ROW EXECUTE FUNCTION f()", 2},
        {"CREATE TEMP TABLE t (a int)", 3},
        {"create global temporary table t (a int)", 3},
        {"CREATE FOREIGN TABLE ft () SERVER s", 3},
        {"CREATE TABLE \"grant\" (a int)", 3},
        {"CREATE DOMAIN d AS int", 4},
        {"CREATE TYPE t AS (a int)", 5},
        {"CREATE UNIQUE INDEX i ON t (a)", 6},
        {"CREATE USER MAPPING FOR u SERVER s", 7},
        {"ALTER USER MAPPING FOR u SERVER s OPTIONS (SET x 'y')", 7},
        {"CREATE OR REPLACE RULE r AS ON INSERT TO t DO NOTHING", 8},
        {"CREATE DATABASE d", 9},
        {"CREATE TABLESPACE ts LOCATION '/x'", 10},
        {"CREATE OR REPLACE TRUSTED LANGUAGE l", 10},
        {"IMPORT FOREIGN SCHEMA s FROM SERVER x INTO y", 10},
        {"CREATE OR REPLACE TRANSFORM FOR int LANGUAGE l (FROM SQL WITH FUNCTION f(internal))", 11},
        {"LOAD 'auto_explain'", 12},
        {"SECURITY LABEL ON TABLE t IS 'x'", 13},
        {"REASSIGN OWNED BY a TO b", 14},
        {"PREPARE p AS SELECT 1", 15},
        {"DEALLOCATE ALL", 15},
        {"COMMIT PREPARED 'x'", 15},
        {"ROLLBACK PREPARED 'x'", 15},
        {"CREATE OR REPLACE AGGREGATE a (int) (sfunc = f, stype = int)", 16},
        {"CREATE OPERATOR FAMILY f USING btree", 17},
        {"CREATE OPERATOR === (function = f, leftarg = int)", 18},
        {"CREATE CAST (int AS text) WITH INOUT", 19},
        {"CREATE EVENT TRIGGER e ON ddl_command_start EXECUTE FUNCTION f()", 20},
        {"CREATE STATISTICS s ON a, b FROM t", 21},
        {"CREATE SUBSCRIPTION s CONNECTION 'x' PUBLICATION p", 22},
        {"CREATE TEXT SEARCH DICTIONARY d (TEMPLATE = simple)", 23},
        {"CREATE SCHEMA s", 24},
        {"CREATE USER u", 25},
        {"create group g", 25},
        {"ALTER POLICY p ON t RENAME TO q", 26},
        {"CREATE UNLOGGED SEQUENCE s", 27},
        {"CREATE OR REPLACE TEMP RECURSIVE VIEW v (a) AS SELECT 1", 28},
        {"CREATE MATERIALIZED VIEW mv AS SELECT 1", 28},
        {"REFRESH MATERIALIZED VIEW CONCURRENTLY mv", 29},
        {"GRANT SELECT ON t TO u", 30},
        {"REVOKE ALL ON t FROM u", 30},
        {"ALTER EXTENSION e UPDATE", 31},
        {"ALTER TABLE ALL IN TABLESPACE a OWNED BY r SET TABLESPACE b", 32},
        {"ALTER DATABASE d SET work_mem = 1", 33},
        {"ALTER DEFAULT PRIVILEGES GRANT SELECT ON TABLES TO u", 34},
        {"ALTER USER u SET x = 1", 35},
        {"ALTER ROLE r RESET ALL", 35},
        {"ALTER USER u RENAME TO v", 36},
        {"ALTER TABLE t OWNER TO r", 37},
        {"ALTER DOMAIN d DROP DEFAULT", 38},
        {"ALTER MATERIALIZED VIEW mv RENAME TO x", 39},
        {"ALTER SEQUENCE s RESTART", 40},
        {"ALTER TYPE t ADD VALUE 'x'", 41},
        {"COMMENT ON TABLE t IS 'x'", 42},
        {"explain select 1", 43},
        {"EXPLAIN(ANALYZE) SELECT 1", 43},
        {"DO $$ BEGIN END $$", 44},
        {"DO$$ BEGIN END $$", 44},
        {"COPY(SELECT 1) TO STDOUT", 45},
        {"copy t from stdin", 45},
        {"VACUUM", 46},
        {"VACUUM;", 46},
        {"VACUUM FULL t", 46},
        {"ANALYSE t", 46},
        {"LOCK TABLE t IN SHARE MODE", 46},
        {"SET search_path = x", 47},
        {"ROLLBACK", 47},
        {"RELEASE SAVEPOINT s", 47},
        {"LISTEN ch", 48},
        {"NOTIFY ch, 'x'", 48},
        {"FETCH 1 FROM c", 49},
        {"DECLARE c CURSOR FOR SELECT 1", 49},
        {"SELECT 1", 50},
        {"selectivity", 50},
        {"WITH x AS (SELECT 1) SELECT * FROM x", 50},
        {"VALUES(1)", 50},
        {"INSERT INTO t VALUES (1)", 50},
        {"UPDATE t SET a = 1", 50},
        {"DELETE FROM t", 50},
        {"MERGE INTO t USING s ON true WHEN MATCHED THEN DELETE", 50},
        // Bare words that a row needs more after, and everything else.
        {"explain", 51},
        {"do", 51},
        {"copy", 51},
        {"load", 51},
        {"grant", 51},
        {"execute", 51},
        {"update", 51},
        {"vacuumdb x", 51},
        {"CREATE OR REPLACE MATERIALIZED VIEW mv AS SELECT 1", 51},
        {"\"grant\" x", 51},
        {"TRUNCATE t", 51},
        {"DROP TABLE t", 51},
    };
    for (const auto& c : cases) EXPECT_EQ(route(c.text), c.row) << c.text;
}

TEST(Dispatch, LaterRowsTakeOverWhenAFormatterDeclines) {
    // OWNER TO is tried first; the ALTER TABLE row comes next.
    EXPECT_EQ(route("ALTER TABLE t OWNER TO r", true, 38), 39);
    // An ALTER DATABASE that the option formatter declines reaches SET/RESET.
    EXPECT_EQ(route("ALTER DATABASE d SET work_mem = 1", true, 34), 35);
    EXPECT_EQ(route("ALTER DATABASE d RENAME TO e", true, 34), 51);
    EXPECT_EQ(route("ALTER EXTENSION e OWNER TO r", true, 32), 37);
}

TEST(Dispatch, ListenRoutesOnlyAtTopLevel) {
    EXPECT_EQ(route("LISTEN ch", true), 48);
    EXPECT_EQ(route("LISTEN ch", false), 51);
    EXPECT_EQ(route("unlisten *", false), 51);
}

TEST(Dispatch, NormalizedHeadBlanksLiteralsAndCollapsesWhitespace) {
    const std::pair<const char*, const char*> cases[] = {
        {"CREATE  TABLE  \"T\" ( A TEXT DEFAULT 'x'); -- c", "create table _ ( a text default _ ); _"},
        {"  select\t$f$ body $f$\n,  E'a\\'b' /* c */ x  ", "select _ , e _ _ x"},
        {"select 'unterminated", "select _"},
        {"SELECT ΟΔΟΣ", "select οδος"},
        // NO-BREAK SPACE and EM SPACE are white space too.
        {"select\xc2\xa0" "1\xe2\x80\x83;", "select 1 ;"},
        {"", ""},
        {" \n ", ""},
    };
    for (const auto& [text, head] : cases) EXPECT_EQ(braxwell::normalized_head(text), head) << text;
}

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

TEST(Dispatch, CreateTableModifiers) {
    using braxwell::sql_ddl::create_table_modifiers;
    struct Case {
        const char* text;
        const char* modifiers;  // nullptr: not a CREATE TABLE
        std::size_t end;
    };
    const Case cases[] = {
        {"CREATE TABLE t (a int)", "", 12},
        {"  create global temporary table t", " global temporary", 31},
        {"CREATE TEMP TEMP TABLE t", " temp temp", 22},
        {"create foreign table", " foreign", 20},
        {"create temp\xc2\xa0table t", " temp", 18},
        {"create\xc2\xa0table t", nullptr, 0},  // a non-ASCII character right after CREATE
        {"create tablespace ts", nullptr, 0},
        {"createx table t", nullptr, 0},
        {"create temp view v", nullptr, 0},
        {"create", nullptr, 0},
        {"create table\"t\"(a int)", nullptr, 0},
    };
    for (const auto& c : cases) {
        const auto result = create_table_modifiers(c.text);
        if (!c.modifiers) {
            EXPECT_FALSE(result.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(result.has_value()) << c.text;
        EXPECT_EQ(result->modifiers, c.modifiers) << c.text;
        EXPECT_EQ(result->end, c.end) << c.text;
    }
}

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

std::pair<std::string, std::vector<Warning>> dispatch(std::string_view text, bool top_level = true) {
    return braxwell::collect_warnings([&] { return braxwell::dispatch_statement(text, FormatOptions{}, top_level); });
}

TEST(Dispatch, PsqlMetaCommandsAreLeftAlone) {
    for (const char* text : {"\\copy t from 'x.csv'", "  \\echo hi", "\n\t\\set x 1"}) {
        const auto [out, warnings] = dispatch(text);
        EXPECT_EQ(out, text);
        EXPECT_TRUE(warnings.empty()) << text;
    }
}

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
    const auto [command_out, command_warnings] = dispatch(parts->first);
    const auto [out, warnings] = dispatch(text);
    EXPECT_EQ(out, command_out + std::string(parts->second));
    EXPECT_TRUE(out.ends_with("\\.\n"));
    // The backslashes of the data cause no warning of their own.
    EXPECT_EQ(warnings.size(), command_warnings.size());
}

TEST(Dispatch, RoutineWithTwoBodiesIsKeptWithAWarning) {
    const std::string text = "CREATE FUNCTION f() RETURNS int LANGUAGE sql AS $$ select 1 $$ RETURN 1";
    const auto [out, warnings] = dispatch(text);
    EXPECT_EQ(out, text + ";");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, text);

    const auto [inner, inner_warnings] = dispatch(text, false);
    EXPECT_EQ(inner, text);
}

TEST(Dispatch, RefreshGetsItsSemicolonAlsoInsideBodies) {
    for (bool top_level : {true, false}) {
        const auto [out, warnings] = dispatch("REFRESH MATERIALIZED VIEW mv;;", top_level);
        EXPECT_TRUE(out.ends_with(";")) << out;
        EXPECT_FALSE(out.ends_with(";;")) << out;
    }
}

TEST(Dispatch, EmptyStatementStaysEmpty) {
    EXPECT_EQ(dispatch(";").first, "");
    EXPECT_EQ(dispatch(" ; ", false).first, "");
}

TEST(Dispatch, GenericRouteGetsTheFinalPasses) {
    const auto [out, warnings] = dispatch("frobnicate   'A.B'::REGCLASS");
    EXPECT_EQ(out, "frobnicate '\"a\".\"b\"'::regclass;");
}

}  // namespace

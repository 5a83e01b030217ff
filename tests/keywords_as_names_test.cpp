// Keywords that PostgreSQL reads as names by their place: a field name after
// a bracketed expression's dot, a name or column label inside a BEGIN ATOMIC
// body, and the DECLARE that a PL/pgSQL declaration section may repeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pg/pg_parser.hpp"
#include "test_support.hpp"
#include "text/sql_statement.hpp"

namespace braxwell {
namespace {

// Formats a statement that the parser accepts: it comes out without a
// warning (the meaning check raised none and nothing was kept as written),
// and formats to itself.
std::string formatted_cleanly(const std::string& input) {
    EXPECT_TRUE(brax_test::parses(input)) << "the case itself does not parse: " << input;
    std::vector<Warning> warnings;
    const std::string out = brax_test::format_or_fail(input, {}, &warnings);
    for (const Warning& warning : warnings) ADD_FAILURE() << display_warning(warning) << "\nin: " << input;
    EXPECT_EQ(brax_test::format_or_fail(out, {}), out) << "formatting the output changed it: " << input;
    return out;
}

TEST(KeywordsAsNames, FieldNameAfterABracketInEveryClause) {
    // Reserved words, the words that open clauses, and the words the
    // tokenizer reads as constructs of their own.
    const std::vector<std::string_view> words = {
        "as",     "from",      "where",    "limit",   "offset",  "select", "order",   "group",     "having",
        "union",  "intersect", "except",   "end",     "case",    "begin",  "into",    "on",        "using",
        "window", "fetch",     "for",      "all",     "and",     "or",     "not",     "is",        "in",
        "like",   "join",      "left",     "natural", "set",     "values", "default", "null",      "true",
        "create", "table",     "with",     "then",    "when",    "else",   "asc",     "desc",      "array",
        "cast",   "collate",   "distinct", "between", "extract", "trim",   "overlay", "row",       "interval",
        "double", "returning", "operator", "escape",  "day",     "loop",   "declare", "exception",
    };
    const std::vector<std::string_view> statements = {
        "SELECT 1 AS x, (t).KW FROM t;",
        "SELECT (t).KW.a, a[1].KW, (t).KW[1] FROM t WHERE (t).KW = 1 GROUP BY (t).KW HAVING (t).KW "
        "ORDER BY (t).KW LIMIT (t).KW;",
        "UPDATE t SET a = (b).KW, c = a[1].KW WHERE (c).KW RETURNING (t).KW, $1.KW;",
        "DO $$ DECLARE r record; x int; BEGIN x := (r).KW; PERFORM (r).KW FROM t WHERE (r).KW; "
        "RETURN; END $$;",
    };
    for (const std::string_view word : words) {
        for (const std::string_view statement : statements) {
            const std::string input = brax_test::replaced(statement, "KW", word);
            const std::string out = formatted_cleanly(input);
            EXPECT_EQ(brax_test::occurrences(out, ".\"" + std::string(word) + "\""),
                      brax_test::occurrences(statement, ".KW"))
                << "every field keeps its name: " << input << "\n"
                << out;
        }
    }
}

// A place where PostgreSQL's grammar takes a name, KW standing for it, and
// the keywords that the statement's formatter does not model there, which
// it keeps as written with a warning that says so.
struct NamePlace {
    std::string_view statement;
    std::vector<std::string_view> kept = {};
};

// Every word of PostgreSQL's keyword list that the parser accepts in each
// place (which keywords it takes as a name there depends on the place:
// ColId, ColLabel, BareColLabel, type_function_name, RoleSpec, ...) comes
// out formatted with its meaning and formats to itself; a keyword the
// place lists as kept comes out kept, as not modeled, never as a defect.
void expect_every_admitted_keyword(std::span<const NamePlace> places) {
    const std::vector<std::string_view> keywords = pg::keywords();
    ASSERT_GT(keywords.size(), 400u);
    for (const NamePlace& place : places) {
        std::size_t admitted = 0;
        for (const std::string_view keyword : keywords) {
            const std::string input = brax_test::replaced(place.statement, "KW", keyword);
            if (!brax_test::parses(input)) continue;
            ++admitted;
            if (std::find(place.kept.begin(), place.kept.end(), keyword) == place.kept.end()) {
                formatted_cleanly(input);
                continue;
            }
            std::vector<Warning> warnings;
            brax_test::format_or_fail(input, {}, &warnings);
            ASSERT_EQ(warnings.size(), 1u) << input;
            EXPECT_EQ(warnings.front().kind, WarningKind::Statement) << display_warning(warnings.front());
        }
        // Every place takes at least the unreserved keywords.
        EXPECT_GT(admitted, 300u) << place.statement;
    }
}

TEST(KeywordsAsNames, NameAfterAKeywordThatStandsAsAName) {
    // A keyword read as an alias, a type or a column is a name to what
    // follows it: BY there opens no ORDER BY list, AS no alias, and the
    // clause word after it stays one.
    const NamePlace places[] = {
        {"UPDATE t AS KW SET x = 1;"},
        {"UPDATE t KW SET x = 1 WHERE KW.x > 0;"},
        {"DELETE FROM t AS KW WHERE true;"},
        {"DELETE FROM t KW USING u WHERE true RETURNING *;"},
        {"SELECT x KW FROM t;"},
        {"SELECT x AS KW FROM t;"},
        {"SELECT x AS KW, y AS KW FROM t ORDER BY 1;"},
        {"SELECT * FROM t JOIN LATERAL (SELECT 1) AS KW ON true;"},
        {"SELECT * FROM t KW WHERE true GROUP BY 1;"},
        {"SELECT * FROM t AS KW CROSS JOIN u;"},
        {"SELECT * FROM t KW LEFT JOIN u ON true;"},
        {"SELECT * FROM t KW TABLESAMPLE system (1);"},
        {"SELECT count(*) OVER KW FROM t WINDOW KW AS ();"},
        {"SELECT * FROM ROWS FROM (f(1) AS (KW int));"},
        {"SELECT * FROM f(1) AS x(KW int);"},
        {"SELECT x::KW FROM t WHERE y::KW IS NULL;"},
        {"SELECT CAST(x AS KW) FROM t;"},
        {"INSERT INTO t VALUES (1) ON CONFLICT ON CONSTRAINT KW DO NOTHING;"},
        {"INSERT INTO t AS KW VALUES (1) ON CONFLICT (a) DO UPDATE SET b = KW.b;"},
        {"MERGE INTO t AS KW USING s ON true WHEN MATCHED THEN UPDATE SET KW = 1;"},
        {"CREATE INDEX KW ON t (c) WHERE KW > 0;"},
        {"CREATE INDEX i ON t (c) INCLUDE (KW) WHERE KW IS NOT NULL AND c > 0;"},
        {"CREATE AGGREGATE a(KW int) (SFUNC = f, STYPE = int);", {"setof"}},
        {"DROP FUNCTION f(KW int);", {"setof"}},
    };
    expect_every_admitted_keyword(places);
}

TEST(KeywordsAsNames, ColumnNamesOfColumnListsAndDefinitions) {
    // A column's name in a list of columns or column definitions, VALUES
    // and BETWEEN too, is no subquery and no operator.
    const NamePlace places[] = {
        {"SELECT * FROM t AS KW (KW);"},
        {"SELECT * FROM t AS x (a, KW);"},
        {"SELECT * FROM f() AS KW (KW int, b int);"},
        {"SELECT * FROM ROWS FROM (f(1) AS (a int, KW int));"},
        {"SELECT * FROM XMLTABLE('/' PASSING x COLUMNS KW int PATH 'a', b int);"},
        {"SELECT * FROM XMLTABLE('/' PASSING x COLUMNS a int PATH 'a', KW text, KW2 FOR ORDINALITY);"},
        {"SELECT * FROM JSON_TABLE(j, '$' COLUMNS (KW int PATH '$.a', b text));"},
    };
    expect_every_admitted_keyword(places);
}

TEST(KeywordsAsNames, TypeNameOfAColumn) {
    // A column's type may be named by any word PostgreSQL takes as a type
    // name: its first word belongs to the type, GENERATED too.
    const NamePlace places[] = {
        {"CREATE TABLE t (c KW);"},         {"CREATE TABLE t (c KW NOT NULL, d KW[] DEFAULT NULL);"},
        {"ALTER TABLE t ADD COLUMN c KW;"}, {"CREATE FOREIGN TABLE t (c KW) SERVER s;"},
        {"CREATE TYPE ty AS (c KW);"},
    };
    expect_every_admitted_keyword(places);
}

TEST(KeywordsAsNames, RoleAndSchemaNamesOfPrivileges) {
    // A role list ends where a word stands in no role's place: a role may
    // be named cascade, restrict, granted or revoke, after the noise word
    // GROUP too.
    const NamePlace places[] = {
        {"ALTER DEFAULT PRIVILEGES FOR ROLE KW REVOKE SELECT ON TABLES FROM x;"},
        {"ALTER DEFAULT PRIVILEGES FOR USER a, KW GRANT SELECT ON TABLES TO x;"},
        {"ALTER DEFAULT PRIVILEGES IN SCHEMA a, KW FOR ROLE KW REVOKE SELECT ON TABLES FROM KW, GROUP KW CASCADE;"},
        {"ALTER DEFAULT PRIVILEGES REVOKE GRANT OPTION FOR SELECT ON TABLES FROM KW RESTRICT;"},
        {"ALTER DEFAULT PRIVILEGES GRANT SELECT ON TABLES TO KW, GROUP KW WITH GRANT OPTION;"},
        {"GRANT ALL ON SCHEMA s TO KW, GROUP KW WITH GRANT OPTION GRANTED BY KW;"},
        {"REVOKE ALL ON SCHEMA s FROM group KW CASCADE;"},
        {"REVOKE ALL ON SCHEMA s FROM KW GRANTED BY KW RESTRICT;"},
        {"GRANT KW TO x WITH ADMIN OPTION;"},
        {"REVOKE ADMIN OPTION FOR KW FROM KW CASCADE;"},
    };
    expect_every_admitted_keyword(places);
}

TEST(KeywordsAsNames, StatisticsOfAColumnOrAValueFunction) {
    // A word that names no column (current_date, user, ...) is a call.
    const NamePlace places[] = {
        {"CREATE STATISTICS s ON KW, b FROM t;"},
        {"CREATE STATISTICS s ON a, KW, (a + 1) FROM t;"},
    };
    expect_every_admitted_keyword(places);
}

TEST(KeywordsAsNames, ClauseWordAfterAName) {
    // A name spelled like a word that puts a name after it (COLUMN, NOTIFY,
    // SCHEMA, PARTITION, ...) puts none: the CASCADE, RESTRICT, RESTART,
    // RESET or ON after it is a clause word. A sweep of every keyword
    // through about three thousand shapes found these.
    const NamePlace places[] = {
        {"ALTER TABLE t DROP COLUMN KW CASCADE;"},
        {"ALTER TABLE t DROP COLUMN IF EXISTS KW RESTRICT;"},
        {"ALTER TABLE t DROP KW CASCADE;"},
        {"ALTER TABLE t DROP CONSTRAINT KW RESTRICT;"},
        {"ALTER TABLE t DROP CONSTRAINT IF EXISTS KW CASCADE;"},
        {"ALTER TABLE t ALTER COLUMN KW RESTART;"},
        {"ALTER TABLE t ALTER KW RESTART;"},
        {"ALTER FOREIGN TABLE f ALTER COLUMN KW RESTART;"},
        {"ALTER FOREIGN TABLE f DROP COLUMN KW CASCADE;"},
        {"ALTER FOREIGN TABLE f DROP CONSTRAINT KW RESTRICT;"},
        {"ALTER TYPE ty DROP ATTRIBUTE KW CASCADE;"},
        {"ALTER TYPE ty DROP ATTRIBUTE IF EXISTS KW RESTRICT;"},
        {"ALTER TYPE ty ADD ATTRIBUTE a int COLLATE KW CASCADE;"},
        {"ALTER TYPE ty ALTER ATTRIBUTE a TYPE int COLLATE KW RESTRICT;"},
        {"ALTER TYPE ty RENAME ATTRIBUTE a TO KW CASCADE;"},
        {"ALTER DOMAIN d DROP CONSTRAINT KW CASCADE;"},
        {"ALTER DOMAIN d DROP CONSTRAINT IF EXISTS KW RESTRICT;"},
        {"ALTER FUNCTION KW RESET ALL;"},
        {"ALTER ROUTINE KW SET search_path TO y;"},
        {"ALTER FUNCTION f() RESET KW RESTRICT;"},
        {"ALTER FUNCTION f() SET search_path TO KW RESTRICT;"},
        {"CREATE TABLE t (a int CONSTRAINT KW GENERATED ALWAYS AS (1) STORED);"},
        {"CREATE TABLE t (a int REFERENCES KW ON DELETE CASCADE);"},
        {"CREATE TABLE t (a int, FOREIGN KEY (a) REFERENCES KW ON UPDATE SET NULL);"},
        {"ALTER TABLE t ADD FOREIGN KEY (a) REFERENCES KW ON DELETE SET DEFAULT ON UPDATE RESTRICT;"},
        {"ALTER TABLE t ADD COLUMN c int REFERENCES KW ON UPDATE NO ACTION;"},
        // A name spelled like a modifier of the kind (IF, EXISTS, BY).
        {"ALTER SCHEMA KW RENAME TO y;"},
        {"ALTER TABLESPACE KW SET (seq_page_cost = 1);"},
        {"CREATE DATABASE d TABLESPACE KW ENCODING 'UTF8';"},
    };
    expect_every_admitted_keyword(places);
}

TEST(KeywordsAsNames, TypeOfATypedTableStaysAsWritten) {
    // OF names a composite type by a plain name, which the server looks up
    // as written: OF integer names a type called integer, never int4.
    const NamePlace places[] = {
        {"ALTER TABLE t OF KW;"},
        {"ALTER TABLE t OF KW, DROP COLUMN c;"},
        {"CREATE TABLE t OF KW;"},
        {"CREATE TABLE t OF KW (a WITH OPTIONS NOT NULL) TABLESPACE y;"},
    };
    expect_every_admitted_keyword(places);
    for (const std::string_view type :
         {"int", "integer", "smallint", "bigint", "real", "float", "dec", "decimal", "boolean", "character", "nchar"}) {
        const std::string out = formatted_cleanly(brax_test::replaced("CREATE TABLE t OF KW;", "KW", type));
        EXPECT_NE(out.find(" of " + std::string(type) + ";"), std::string::npos) << out;
    }
}

TEST(KeywordsAsNames, BeginAtomicBodyEndsWhereAStatementWouldBegin) {
    // Each body is a name written as a keyword among other statements.
    // Where psql's count of blocks comes out even (a CASE or BEGIN written
    // as a name closed by an END written as one, quoted words, words in
    // brackets), the routine and the SELECT after it stay two statements,
    // and the routine is laid out.
    const std::vector<std::string_view> bodies = {
        "SELECT (x).case, (x).end; SELECT 2;",
        "SELECT x.begin, x.end FROM t; SELECT 2;",
        "SELECT CASE WHEN true THEN 1 END case; SELECT CASE END_ WHEN 1 THEN 2 END AS end;",
        "SELECT 1 /* end */;\n SELECT 2 AS \"end\"; -- case\n",
        "SELECT x.\"case\", (SELECT 3 AS end) FROM t;",
        "",
        ";;",
    };
    for (const std::string_view body : bodies) {
        const std::string routine =
            "CREATE FUNCTION f(x t) RETURNS int LANGUAGE sql BEGIN ATOMIC " + std::string(body) + " END;";
        const std::string input = routine + "\nSELECT 5;\n";
        EXPECT_EQ(split_statements(input).size(), 2u) << input;
        const std::string out = formatted_cleanly(input);
        EXPECT_TRUE(out.starts_with("create function")) << out;
        EXPECT_EQ(brax_test::occurrences(out, "select\t\t\t5;"), 1u) << out;
        // A procedure's body reads alike.
        formatted_cleanly(brax_test::replaced(routine, "FUNCTION f(x t) RETURNS int", "PROCEDURE p(x t)"));
    }
    // Otherwise psql cuts the script where its count says, as psql 15 does
    // (a CASE or BEGIN named opens a block that takes in the SELECT after
    // the routine, an END named closes the body early), and so does brax:
    // the routine comes out as written, with a warning.
    const struct {
        std::string_view body;
        std::size_t statements;
    } cut[] = {
        {"SELECT x.case FROM t; SELECT 2;", 1},
        {"SELECT (x).begin atomic; SELECT 2;", 1},
        {"SELECT 3 AS case; SELECT 4;", 1},
        {"SELECT 3 AS end; SELECT 4;", 4},
        {"SELECT 3 end, 4 case; SELECT 5 begin;", 4},
        {"SELECT CASE WHEN (SELECT 1 AS end) = 1 THEN x.end END FROM t;", 3},
        {"INSERT INTO t (a) VALUES (1) RETURNING a AS end;", 3},
    };
    for (const auto& c : cut) {
        const std::string routine =
            "CREATE FUNCTION f(x t) RETURNS int LANGUAGE sql BEGIN ATOMIC " + std::string(c.body) + " END;";
        const std::string input = routine + " SELECT 5;";
        const std::vector<std::string_view> pieces = split_statements(input);
        EXPECT_EQ(pieces.size(), c.statements) << input;
        FormatOptions options;
        options.no_validate = true;
        std::vector<Warning> warnings;
        const std::string out = brax_test::format_or_fail(input, options, &warnings);
        EXPECT_TRUE(out.starts_with(std::string(trim_sql_space(pieces.front())))) << out;
        EXPECT_FALSE(warnings.empty()) << input;
    }
}

TEST(KeywordsAsNames, RepeatedDeclareIsOneSection) {
    // PL/pgSQL lets a declaration section repeat DECLARE, which declares
    // nothing: the section comes out under one, with every variable.
    const struct {
        const char* body;
        std::size_t declares;   // DECLARE sections in the output
        std::size_t variables;  // declarations in the output
    } cases[] = {
        {"declare a text; declare b text; begin a := b; end", 1, 2},
        {"declare declare a int; begin null; end", 1, 1},
        {"declare a int; declare begin null; end", 1, 1},
        {"declare declare begin null; end", 0, 0},
        {"<<outer>> declare a int := 1; declare b int := a; declare c text; begin null; end outer", 1, 3},
        {"declare a int; begin declare b int; declare c int; begin null; end; <<inner>> declare d int; declare "
         "e int; begin null; end inner; end",
         3, 5},
        {"declare c cursor for select 1; declare d refcursor; begin open c; end", 1, 2},
    };
    for (const auto& c : cases) {
        const std::string input = "DO $$ " + std::string(c.body) + " $$;";
        const std::string out = formatted_cleanly(input);
        EXPECT_EQ(brax_test::occurrences(out, "declare\n"), c.declares) << out;
        EXPECT_EQ(brax_test::occurrences(out, "declare"), c.declares) << out;
        // A declaration's line: TABs, the quoted name, and a TAB to its type.
        std::size_t variables = 0;
        for (std::size_t at = out.find("\n\t"); at != std::string::npos; at = out.find("\n\t", at + 1)) {
            const std::size_t name = out.find_first_not_of('\t', at + 1);
            if (name == std::string::npos || out[name] != '"') continue;
            const std::size_t close = out.find('"', name + 1);
            variables += close != std::string::npos && close + 1 < out.size() && out[close + 1] == '\t' ? 1 : 0;
        }
        EXPECT_EQ(variables, c.variables) << out;
    }
}

}  // namespace
}  // namespace braxwell

// Keywords that PostgreSQL reads as names by their place: a field name after
// a bracketed expression's dot, a name or column label inside a BEGIN ATOMIC
// body, and the DECLARE that a PL/pgSQL declaration section may repeat.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "test_support.hpp"
#include "text/sql_statement.hpp"

namespace braxwell {
namespace {

using brax_test::replaced;

std::size_t occurrences(std::string_view text, std::string_view piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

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
            const std::string input = replaced(statement, "KW", word);
            const std::string out = formatted_cleanly(input);
            EXPECT_EQ(occurrences(out, ".\"" + std::string(word) + "\""), occurrences(statement, ".KW"))
                << "every field keeps its name: " << input << "\n"
                << out;
        }
    }
}

TEST(KeywordsAsNames, BeginAtomicBodyEndsWhereAStatementWouldBegin) {
    // Each body is a name written as a keyword among other statements; the
    // routine and the SELECT after it stay two statements, and the routine
    // is laid out.
    const std::vector<std::string_view> bodies = {
        "SELECT x.case FROM t; SELECT 2;",
        "SELECT (x).case, (x).end; SELECT 2;",
        "SELECT x.begin, x.end FROM t; SELECT 2;",
        "SELECT (x).begin atomic; SELECT 2;",
        "SELECT 3 AS end; SELECT 4;",
        "SELECT 3 AS case; SELECT 4;",
        "SELECT 3 end, 4 case; SELECT 5 begin;",
        "SELECT CASE WHEN true THEN 1 END case; SELECT CASE END_ WHEN 1 THEN 2 END AS end;",
        "SELECT CASE WHEN (SELECT 1 AS end) = 1 THEN x.end END FROM t;",
        "INSERT INTO t (a) VALUES (1) RETURNING a AS end;",
        "SELECT 1 /* end */;\n SELECT 2 AS \"end\"; -- case\n",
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
        EXPECT_EQ(occurrences(out, "select\t\t\t5;"), 1u) << out;
        // A procedure's body reads alike.
        formatted_cleanly(replaced(routine, "FUNCTION f(x t) RETURNS int", "PROCEDURE p(x t)"));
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
        EXPECT_EQ(occurrences(out, "declare\n"), c.declares) << out;
        EXPECT_EQ(occurrences(out, "declare"), c.declares) << out;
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

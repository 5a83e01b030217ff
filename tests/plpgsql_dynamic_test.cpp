#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/report.hpp"
#include "plpgsql/dynamic.hpp"
#include "plpgsql/plpgsql.hpp"
#include "tab_notation.hpp"
#include "text/token.hpp"

namespace braxwell::plpgsql {
namespace {

using testing::shown;

struct Formatted {
    std::string text;
    bool kept = false;  // a RoutineBody warning: the body stayed as written
};

Formatted format_body(std::string_view body) {
    auto [text, warnings] = collect_warnings([&] { return format_plpgsql_body(body); });
    bool kept = false;
    for (const Warning& warning : warnings) kept = kept || warning.kind == WarningKind::RoutineBody;
    return {std::move(text), kept};
}

struct Case {
    const char* label;
    const char* input;
    const char* expected;  // one TAB deep inside BEGIN ... END
};

void expect_statements(std::span<const Case> cases) {
    for (const Case& c : cases) {
        const Formatted result = format_body("BEGIN " + std::string(c.input) + " END");
        EXPECT_FALSE(result.kept) << c.label;
        EXPECT_EQ(result.text, shown("begin↵" + std::string(c.expected) + "↵end")) << c.label;
    }
}

void expect_kept(std::span<const char* const> statements) {
    for (const char* statement : statements) {
        const std::string body = "BEGIN " + std::string(statement) + " END";
        const Formatted result = format_body(body);
        EXPECT_TRUE(result.kept) << statement;
        EXPECT_EQ(result.text, body) << statement;
    }
}

TEST(PlpgsqlDynamic, ExecuteAndReturnQueryExecute) {
    const Case cases[] = {
        {"no clauses", "EXECUTE 'select 1';", "⇥execute 'select 1';"},
        {"one target", "EXECUTE 'select 1' INTO x;", "⇥execute 'select 1' into \"x\";"},
        {"several targets align every clause", "execute q into strict a, b using p;",
         "⇥execute⇥⇥⇥\"q\"↵⇥⇥into strict⇥\"a\",↵⇥⇥⇥⇥\"b\"↵⇥⇥using⇥⇥\"p\";"},
        {"clauses keep their order", "execute q using p into a;", "⇥execute \"q\" using \"p\" into \"a\";"},
        {"several arguments align too", "EXECUTE q USING a, b + 1;", "⇥execute⇥⇥⇥\"q\"↵⇥⇥using⇥⇥\"a\",↵⇥⇥⇥⇥\"b\" + 1;"},
        {"a quoted strict is a target", "EXECUTE q INTO \"strict\";", "⇥execute \"q\" into \"strict\";"},
        {"into strict, one target", "EXECUTE q INTO STRICT r.f;", "⇥execute \"q\" into strict \"r\".\"f\";"},
        {"return query execute", "RETURN QUERY EXECUTE q USING a;", "⇥return query execute \"q\" using \"a\";"},
        {"return query execute, aligned", "RETURN QUERY EXECUTE q USING a, b;",
         "⇥return query execute⇥\"q\"↵⇥⇥using⇥⇥\"a\",↵⇥⇥⇥⇥\"b\";"},
    };
    expect_statements(cases);
}

TEST(PlpgsqlDynamic, UnmodelledDynamicStatementsKeepTheBody) {
    const char* const statements[] = {
        "EXECUTE;",                 // no query string
        "EXECUTE INTO x;",          // a clause but no query string
        "EXECUTE q INTO;",          // INTO without targets
        "EXECUTE q INTO STRICT;",   // INTO STRICT without targets
        "EXECUTE q USING;",         // USING without arguments
        "EXECUTE q USING a,, b;",   // an empty argument
        "RETURN QUERY EXECUTE;",    // nothing after EXECUTE
        "EXECUTE q INTO x USING;",  // the second clause empty
    };
    expect_kept(statements);
}

// The clause text and its flag as the callers receive them, at depth 2.
TEST(PlpgsqlDynamic, DynamicClausesAtDepth) {
    const struct {
        const char* input;
        const char* text;
        bool aligned;
    } cases[] = {
        {"q", "\"q\"", false},
        {"q INTO a USING b", "\"q\" into \"a\" using \"b\"", false},
        {"q INTO a, b", "\"q\"↵⇥⇥⇥into⇥⇥\"a\",↵⇥⇥⇥⇥⇥\"b\"", true},
    };
    for (const auto& c : cases) {
        const std::vector<Token> tokens = tokenize(c.input);
        const auto clauses = format_dynamic_clauses(tokens, 2);
        ASSERT_TRUE(clauses) << c.input;
        EXPECT_EQ(clauses->text, shown(c.text)) << c.input;
        EXPECT_EQ(clauses->aligned, c.aligned) << c.input;
    }
}

TEST(PlpgsqlDynamic, ReorderSelectInto) {
    const struct {
        const char* input;
        const char* expected;  // nullptr: not reordered
    } cases[] = {
        {"SELECT INTO STRICT r * FROM t WHERE id = 1", "select * into strict \"r\" from \"t\" where \"id\" = 1"},
        {"SELECT INTO a, b x, y FROM t", "select \"x\", \"y\" into \"a\", \"b\" from \"t\""},
        {"SELECT INTO r.f, a[i + 1], $1 2, 3, 4", "select 2, 3, 4 into \"r\".\"f\", \"a\"[\"i\" + 1], $1 "},
        {"select into x (a) from t union select 1", "select (\"a\") into \"x\" from \"t\" union select 1"},
        {"SELECT INTO x FROM t", nullptr},      // no select list before FROM
        {"SELECT INTO x", nullptr},             // too short
        {"SELECT a INTO x FROM t", nullptr},    // INTO after the select list already
        {"SELECT INTO 1 a FROM t", nullptr},    // no target
        {"SELECT INTO end a FROM t", nullptr},  // a keyword is no target here
    };
    for (const auto& c : cases) {
        const std::vector<Token> tokens = tokenize(c.input);
        const auto reordered = reorder_select_into(tokens);
        if (c.expected == nullptr) {
            EXPECT_FALSE(reordered) << c.input;
        } else {
            EXPECT_EQ(reordered.value_or("(none)"), c.expected) << c.input;
        }
    }
}

TEST(PlpgsqlDynamic, KeywordNamesAreQuotedWithoutTheIntoClause) {
    // PostgreSQL parses the query without the INTO clause, wherever it
    // stands; the clause goes back where it stood.
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"select \"n\" from \"q\" where policy = 1 into \"v\"",
         "select \"n\" from \"q\" where \"policy\" = 1 into \"v\""},
        {"select \"n\" from \"q\" into strict \"v\", \"r\".\"f\" where type = 1",
         "select \"n\" from \"q\" into strict \"v\", \"r\".\"f\" where \"type\" = 1"},
        {"delete from \"q\" where key = 1 returning \"n\" into \"v\"",
         "delete from \"q\" where \"key\" = 1 returning \"n\" into \"v\""},
        // INSERT INTO and MERGE INTO are no INTO clause.
        {"insert into \"q\" select value from \"u\" returning \"n\" into \"v\"",
         "insert into \"q\" select \"value\" from \"u\" returning \"n\" into \"v\""},
        {"merge into \"q\" using \"u\" on owner = 1 when matched then delete",
         "merge into \"q\" using \"u\" on \"owner\" = 1 when matched then delete"},
        // Without a clause it reads: the INTO of SELECT INTO.
        {"select policy into \"v\" from \"q\"", "select \"policy\" into \"v\" from \"q\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quote_keyword_names_of_query(c.input), c.expected) << c.input;

    // A keyword PostgreSQL lets stand as a name is quoted in the first run
    // whichever way the statement is written, so the second changes nothing.
    const char* names[] = {"policy", "type", "value", "owner", "position", "comment", "schema", "language", "key"};
    const char* statements[] = {
        "SELECT n FROM q WHERE @ = 1 INTO v;",
        "SELECT n FROM q INTO v WHERE @ = 1 FOR UPDATE;",
        "SELECT INTO v n FROM q WHERE @ = 1;",
        "WITH w AS (SELECT @ FROM q) SELECT @ FROM w INTO v;",
        "UPDATE q SET n = 1 WHERE @ = 2 RETURNING n INTO STRICT v;",
    };
    for (const std::string name : names) {
        for (std::string statement : statements) {
            for (std::size_t at = statement.find('@'); at != std::string::npos; at = statement.find('@', at)) {
                statement.replace(at, 1, name);
            }
            const Formatted once = format_body("DECLARE v int; BEGIN " + statement + " END");
            EXPECT_FALSE(once.kept) << statement;
            EXPECT_NE(once.text.find("\"" + name + "\""), std::string::npos) << statement << "\n" << once.text;
            EXPECT_EQ(format_body(once.text).text, once.text) << statement;
        }
    }
}

TEST(PlpgsqlDynamic, LoopHeaders) {
    const Case cases[] = {
        {"range", "FOR i IN 1 .. 10 LOOP END LOOP;", "⇥for \"i\" in 1..10↵⇥loop↵⇥end loop;"},
        {"reverse and by", "FOR i IN REVERSE 10..1 BY 2 LOOP END LOOP;",
         "⇥for \"i\" in reverse 10..1 by 2↵⇥loop↵⇥end loop;"},
        {"bounds with brackets and subscripts", "FOR i IN f(1, 2) .. a[1] BY (2) LOOP END LOOP;",
         "⇥for \"i\" in \"f\" (1, 2)..\"a\"[1] by (2)↵⇥loop↵⇥end loop;"},
        {"dynamic query", "FOR a, b IN EXECUTE q LOOP END LOOP;",
         "⇥for \"a\", \"b\" in execute \"q\"↵⇥loop↵⇥end loop;"},
        {"query", "FOR r IN SELECT 1 LOOP END LOOP;", "⇥for \"r\" in↵⇥⇥select⇥⇥⇥1↵⇥loop↵⇥end loop;"},
        {"bracketed query", "FOR r IN ((SELECT 1)) LOOP END LOOP;", "⇥for \"r\" in↵⇥⇥select⇥⇥⇥1↵⇥loop↵⇥end loop;"},
        {"explain", "FOR r IN EXPLAIN SELECT 1 LOOP END LOOP;",
         "⇥for \"r\" in↵⇥⇥explain↵⇥⇥select⇥⇥⇥1↵⇥loop↵⇥end loop;"},
        {"keyword as loop variable", "FOR \"end\" IN 1..2 LOOP END LOOP;", "⇥for \"end\" in 1..2↵⇥loop↵⇥end loop;"},
        {"foreach", "FOREACH x IN ARRAY a LOOP END LOOP;", "⇥foreach \"x\" in array \"a\"↵⇥loop↵⇥end loop;"},
        {"foreach slice", "FOREACH x SLICE 1 IN ARRAY a || b LOOP END LOOP;",
         "⇥foreach \"x\" slice 1 in array \"a\" || \"b\"↵⇥loop↵⇥end loop;"},
    };
    expect_statements(cases);
}

// A loop over a bound cursor, and a loop variable qualified by a block
// label: the body check needs the cursor or the variable declared, so the
// header is tested on its own.
TEST(PlpgsqlDynamic, CursorLoopHeader) {
    const struct {
        const char* header;
        const char* expected;
    } cases[] = {
        {"FOR r IN c(x)", "⇥for \"r\" in \"c\" (\"x\")"},
        {"FOR r IN c(10, 'x')", "⇥for \"r\" in \"c\" (10, 'x')"},
        {"FOR r IN c (a := 1,b:=x || 'y')", "⇥for \"r\" in \"c\" (\"a\" := 1, \"b\" := \"x\" || 'y')"},
        {"FOR r IN key(1, 2)", "⇥for \"r\" in \"key\" (1, 2)"},
        {"FOR r IN c(1, 2) x", "(none)"},
        {"FOR r IN c(1, )", "(none)"},
        {"FOR lbl.a IN SELECT 1", "⇥for \"lbl\".\"a\" in↵⇥⇥select⇥⇥⇥1"},
        {"FOR Lbl.a, b IN 1..2", "⇥for \"lbl\".\"a\", \"b\" in 1..2"},
        {"FOREACH lbl.x IN ARRAY a", "⇥foreach \"lbl\".\"x\" in array \"a\""},
    };
    for (const auto& c : cases) {
        const std::vector<Token> tokens = tokenize(c.header);
        EXPECT_EQ(format_loop_header(tokens, 1).value_or("(none)"), shown(c.expected)) << c.header;
    }
}

TEST(PlpgsqlDynamic, UnmodelledLoopHeadersKeepTheBody) {
    const char* const statements[] = {
        "FOR 1 IN 1..2 LOOP END LOOP;",       // no name
        "FOR i 1..2 LOOP END LOOP;",          // no IN
        "FOR i IN LOOP END LOOP;",            // nothing after IN
        "FOR i IN 1..2 BY LOOP END LOOP;",    // BY without a step
        "FOR i IN a b c LOOP END LOOP;",      // no range, no single expression
        "FOREACH x IN a LOOP END LOOP;",      // ARRAY missing
        "FOREACH x IN ARRAY LOOP END LOOP;",  // no array expression
    };
    expect_kept(statements);
}

}  // namespace
}  // namespace braxwell::plpgsql

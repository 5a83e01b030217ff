#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/report.hpp"
#include "plpgsql/dynamic.hpp"
#include "plpgsql/plpgsql.hpp"
#include "tab_notation.hpp"
#include "text/token.hpp"

namespace braxwell {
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
        {"several arguments align too", "EXECUTE q USING a, b + 1;",
         "⇥execute⇥⇥⇥\"q\"↵⇥⇥using⇥⇥\"a\",↵⇥⇥⇥⇥\"b\" + 1;"},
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
        "EXECUTE;",                   // no query string
        "EXECUTE INTO x;",            // a clause but no query string
        "EXECUTE q INTO;",            // INTO without targets
        "EXECUTE q INTO STRICT;",     // INTO STRICT without targets
        "EXECUTE q USING;",           // USING without arguments
        "EXECUTE q USING a,, b;",     // an empty argument
        "RETURN QUERY EXECUTE;",      // nothing after EXECUTE
        "EXECUTE q INTO x USING;",    // the second clause empty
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

}  // namespace
}  // namespace braxwell

// Memory that runs out in the parser is no verdict on the text: every parse
// throws std::bad_alloc for it, so that formatting fails as a whole instead
// of calling the input invalid SQL or keeping a statement as written with a
// warning. The parser is made to fail at each of its calls in turn
// (pg_oom_seam.h), under libpg_query's own error handler and outside it.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "braxwell/braxwell.hpp"
#include "pg/pg_parser.hpp"
#include "pg_oom_seam.h"

using braxwell::FormatOptions;

namespace {

namespace pg = braxwell::pg;

struct Failure {
    int place;
    int error;
    const char* name;
};

constexpr Failure FAILURES[] = {
    {BRAX_SEAM_IN_PARSER, BRAX_SEAM_OUT_OF_MEMORY, "out of memory in the grammar"},
    {BRAX_SEAM_IN_PARSER, BRAX_SEAM_REQUEST_TOO_LARGE, "too large a request in the grammar"},
    {BRAX_SEAM_AFTER_CONTEXT, BRAX_SEAM_OUT_OF_MEMORY, "out of memory outside libpg_query's handler"},
    {BRAX_SEAM_AFTER_CONTEXT, BRAX_SEAM_REQUEST_TOO_LARGE, "too large a request outside libpg_query's handler"},
};

// Clears the failure asked for at the end of a scope, whatever happened.
struct NoFailureAfter {
    ~NoFailureAfter() { brax_seam_fail_at(BRAX_SEAM_IN_PARSER, BRAX_SEAM_OUT_OF_MEMORY, 0); }
};

// What format_sql gives, as one text: the output and its warnings, or the
// validation error.
std::string outcome(const std::string& text, const FormatOptions& options) {
    auto result = braxwell::format_sql(text, options);
    if (const auto* error = std::get_if<braxwell::ValidationError>(&result))
        return "validation error: " + braxwell::display_validation_error(*error);
    const auto& output = std::get<braxwell::FormatOutput>(result);
    std::string all = output.text;
    for (const auto& warning : output.warnings) all += "\nwarning: " + braxwell::display_warning(warning);
    return all;
}

// Formats the text with each failure at each call in turn, until a run
// makes fewer calls than that: every run that meets the failure throws
// std::bad_alloc and leaves none of the parser's memory contexts behind, and
// the run that does not gives what formatting without any failure gives.
void expect_every_failure_throws(const std::string& text, const FormatOptions& options) {
    const NoFailureAfter clear;
    const std::string expected = outcome(text, options);
    for (const Failure& failure : FAILURES) {
        SCOPED_TRACE(failure.name);
        int call = 1;
        for (;; ++call) {
            SCOPED_TRACE("failing call " + std::to_string(call));
            const int contexts = brax_seam_top_contexts();
            brax_seam_fail_at(failure.place, failure.error, call);
            std::string got;
            bool threw = false;
            try {
                got = outcome(text, options);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            const bool fired = brax_seam_fired() != 0;
            brax_seam_fail_at(failure.place, failure.error, 0);
            EXPECT_EQ(brax_seam_top_contexts(), contexts);
            if (!fired) {
                EXPECT_FALSE(threw);
                EXPECT_EQ(got, expected);
                break;
            }
            ASSERT_TRUE(threw) << "the failure became: " << got;
            // A changed PL/pgSQL body is read once more by the PL/pgSQL
            // parser to compare it: a long one takes a few thousand calls.
            ASSERT_LT(call, 5000);
        }
        // Each case reaches the parser at this place at least once.
        EXPECT_GT(call, 1);
    }
}

std::string long_plpgsql_body() {
    std::string body = "declare x int := 0;\nbegin\n";
    for (int i = 0; i < 150; ++i) body += "  x := x + " + std::to_string(i) + ";\n";
    return body + "  return x;\nend";
}

std::string insert_parsed_in_runs() {
    std::string text = "insert into t (a, b) values ";
    for (int i = 0; i < 6000; ++i) {
        if (i > 0) text += ", ";
        text += "(" + std::to_string(i) + ", 'row " + std::to_string(i) + "')";
    }
    return text + ";\n";
}

TEST(OutOfMemory, FormattingThrowsWhereverTheParserRunsOut) {
    FormatOptions no_validate;
    no_validate.no_validate = true;
    const std::string plpgsql_function =
        "CREATE FUNCTION f(a int) RETURNS int LANGUAGE plpgsql AS $$ begin if a>1 then return a; end if; "
        "return 0; end $$;";
    const std::string long_plpgsql_function =
        "create function f() returns int language plpgsql as $$" + long_plpgsql_body() + "$$;";
    const struct {
        const char* name;
        std::string text;
        FormatOptions options;
    } cases[] = {
        {"query", "SELECT a,b FROM t WHERE x=1 ORDER BY a;", {}},
        {"query without validation", "SELECT a,b FROM t WHERE x=1 ORDER BY a;", no_validate},
        {"script", "create table t (a int);\ninsert into t values (1);\nselect * from t;", {}},
        {"invalid SQL", "select from where;", {}},
        {"PL/pgSQL function", plpgsql_function, {}},
        {"PL/pgSQL function without validation", plpgsql_function, no_validate},
        {"long PL/pgSQL body without validation", long_plpgsql_function, no_validate},
        {"SQL function", "create function g() returns int language sql as $$ select 1 $$;", {}},
        {"DO block", "do $$ begin perform 1; end $$;", {}},
        {"INSERT parsed in runs of its rows", insert_parsed_in_runs(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_every_failure_throws(c.text, c.options);
    }
}

TEST(OutOfMemory, EveryCallIntoTheParserThrows) {
    const NoFailureAfter clear;
    const std::string function = "create function f() returns int language plpgsql as $$ begin return 1; end $$;";
    const std::string long_function =
        "create function f() returns int language plpgsql as $$" + long_plpgsql_body() + "$$;";
    // Calls past the length a parse is made on a thread of its own for.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"parse", [] { pg::parse("select 1"); }},
        {"parse_bodies", [&] { pg::parse_bodies(function, {.compile_plpgsql = true}); }},
        {"tree_names", [] { pg::tree_names("select a from t", nullptr); }},
        {"plpgsql_parses", [&] { pg::plpgsql_parses(function); }},
        {"plpgsql_parses of a long text", [&] { pg::plpgsql_parses(long_function); }},
        {"plpgsql_body_error", [] { pg::plpgsql_body_error("begin return 1; end"); }},
        {"plpgsql_body_error of a long body", [] { pg::plpgsql_body_error(long_plpgsql_body()); }},
        {"plpgsql_json", [&] { pg::plpgsql_json(function); }},
        {"plpgsql_prints", [&] { pg::plpgsql_prints(function); }},
        {"plpgsql_prints of a long text", [&] { pg::plpgsql_prints(long_function); }},
        {"parse_json", [] { pg::parse_json("select 1"); }},
        {"scan", [] { pg::scan("select 1"); }},
    };
    for (const auto& [name, call] : calls) {
        for (const Failure& failure : FAILURES) {
            SCOPED_TRACE(std::string(name) + ", " + failure.name);
            brax_seam_fail_at(failure.place, failure.error, 1);
            bool threw = false;
            try {
                call();
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            // The scanner reads no grammar.
            EXPECT_EQ(threw, brax_seam_fired() != 0);
            EXPECT_TRUE(threw || (std::string(name) == "scan" && failure.place == BRAX_SEAM_IN_PARSER));
            brax_seam_fail_at(failure.place, failure.error, 0);
        }
    }
    // The parser works on as before: a failure inside a PL/pgSQL compile
    // leaves nothing of it behind.
    EXPECT_TRUE(pg::parse("select 1").parses);
    EXPECT_EQ(pg::parse("selec 1").error, "Invalid statement: syntax error at or near \"selec\"");
    const auto bodies = pg::parse_bodies(function, {.compile_plpgsql = true});
    ASSERT_TRUE(bodies);
    EXPECT_TRUE(bodies->plpgsql_compiles);
    EXPECT_EQ(pg::plpgsql_body_error("begin retur 1; end"), pg::plpgsql_body_error("begin retur 1; end"));
    EXPECT_TRUE(pg::plpgsql_body_error("begin retur 1; end"));
}

}  // namespace

// A statement the checks reject costs about what its acceptance costs: the
// work is counted as the bytes of SQL the parser reads (every statement and
// every SQL text of a PL/pgSQL compile), with and without a fault injected
// into the formatted statement. A statement formatted in runs of its list
// stops at the first run turned down, and one nested as deep as the walk
// that hashes trees gives up compares its trees in full either way.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "braxwell/braxwell.hpp"
#include "pg_oom_seam.h"
#include "pipeline/lib.hpp"
#include "test_support.hpp"

namespace {

struct Cost {
    long long parsed = 0;
    std::vector<braxwell::Warning> warnings;
};

Cost format_counting(const std::string& input, bool validate) {
    braxwell::FormatOptions options;
    options.no_validate = !validate;
    const long long before = brax_seam_parsed_bytes();
    Cost cost;
    brax_test::format_or_fail(input, options, &cost.warnings);
    cost.parsed = brax_seam_parsed_bytes() - before;
    return cost;
}

struct Case {
    const char* name;
    std::string input;
    const char* from;
    const char* to;
    // The most the rejection may read, in readings of what the acceptance
    // reads.
    long long times = 2;
};

std::string nested_calls(std::size_t depth) {
    return "select " + brax_test::repeated("f(1, ", depth) + "1" + std::string(depth, ')') + ";\n";
}

std::string plpgsql_function(std::size_t statements) {
    std::string body;
    for (std::size_t i = 0; i < statements; ++i) {
        body += "  x := x + " + std::to_string(i) + "; if x > " + std::to_string(i) + " then perform f(x); end if;\n";
    }
    return "create function f(a int) returns int language plpgsql as $$\ndeclare x int := 0;\nbegin\n" + body +
           "return x;\nend\n$$;\n";
}

std::string sql_function(std::size_t statements) {
    std::string body;
    for (std::size_t i = 0; i < statements; ++i) body += "  select c + " + std::to_string(i) + " from t;\n";
    return "create function f() returns int language sql as $$\n" + body + "$$;\n";
}

std::string insert_rows(std::size_t rows) {
    std::string text = "insert into t (a, b) values\n";
    for (std::size_t i = 0; i < rows; ++i) {
        text += (i > 0 ? ",\n(" : "(") + std::to_string(i) + ", 'row " + std::to_string(i) + "')";
    }
    return text + ";\n";
}

TEST(RejectionCost, RejectingReadsAboutWhatAcceptingReads) {
    const Case cases[] = {
        {"nested calls", nested_calls(500), "\"f\"", "\"g\""},
        {"plpgsql body", plpgsql_function(1000), "\"x\" + 7;", "\"x\" + 8;"},
        {"plpgsql header", plpgsql_function(1000), "returns", "returnz", 1},
        {"sql body", sql_function(1000), "\"c\" + 7", "\"c\" + 8"},
        {"rows", insert_rows(20000), "'row 7'", "'row 8'", 1},
        {"deep expression", "select " + brax_test::repeated("(1 + ", 400) + "x" + std::string(400, ')') + " from t;\n",
         "\"x\"", "\"y\""},
    };
    for (const Case& c : cases) {
        for (const bool validate : {true, false}) {
            braxwell::formatted_statement_fault = nullptr;
            const Cost accepted = format_counting(c.input, validate);
            ASSERT_TRUE(accepted.warnings.empty()) << c.name;
            brax_test::inject_fault(c.from, c.to);
            const Cost rejected = format_counting(c.input, validate);
            braxwell::formatted_statement_fault = nullptr;
            ASSERT_EQ(rejected.warnings.size(), 1U) << c.name;
            // The verdict on a rejected statement needs at most one more
            // reading of the statement as written and as formatted than the
            // verdict on an accepted one; a statement in runs stops at the
            // run turned down, and one whose formatted text does not parse
            // is not formatted again.
            EXPECT_LE(rejected.parsed, c.times * accepted.parsed)
                << c.name << ", validate " << validate << ": accepted " << accepted.parsed << ", rejected "
                << rejected.parsed;
        }
    }
}

}  // namespace

namespace {

// A run turned down keeps the whole statement as written, with the run's
// warning, in the order of the script.
TEST(RejectionCost, ARunTurnedDownKeepsTheStatementAsWritten) {
    const std::string kept = "CREATE DOMAIN d AS int DEFAULT 1 CHECK (VALUE > 0) NO INHERIT;\n";
    const std::string rows = insert_rows(20000);
    brax_test::inject_fault("'row 7'", "'row 8'");
    std::vector<braxwell::Warning> warnings;
    const std::string out = brax_test::format_or_fail(kept + rows + "select 1;\n", {}, &warnings);
    braxwell::formatted_statement_fault = nullptr;
    EXPECT_EQ(out.substr(0, kept.size() + 1 + rows.size()), kept + "\n" + rows);
    ASSERT_EQ(warnings.size(), 2U);
    EXPECT_EQ(warnings[0].kind, braxwell::WarningKind::Statement);
    EXPECT_EQ(warnings[1].kind, braxwell::WarningKind::ChangedMeaning);
    EXPECT_EQ(warnings[1].message, rows.substr(0, rows.size() - 1));
}

}  // namespace

// What psql reads around and inside a statement that brax cannot lay out:
// a statement that a COPY's line leaves open and psql reads on after the
// data, and a routine definition that psql ends before the parser does.
// What psql reads is kept as written, byte for byte, with a warning that
// says why; each script here was run through psql 15 to learn its reading.
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/psql_cut.hpp"
#include "text/sql_statement.hpp"

namespace {

using braxwell::WarningKind;

struct Options {
    std::string_view name;
    braxwell::FormatOptions options;
};

const std::vector<Options>& all_options() {
    static const std::vector<Options> all = {
        {"validated", {}},
        {"no validation", {.no_validate = true}},
        {"strip comments", {.strip_comments = true}},
    };
    return all;
}

// The COPY reads "d" as its data; psql then reads the rest of the COPY's
// line on from the line after "\.". The output is the input, and formats
// to itself.
TEST(PsqlAroundStatements, StatementLeftOpenOnACopyLineGoesOnAfterTheData) {
    const std::vector<std::string_view> scripts = {
        "copy t from stdin; select 'abc\nd\n\\.\nxyz';\n",
        "copy t from stdin; select $$abc\nd\n\\.\nxyz$$;\n",
        "copy t from stdin; select $q$abc\nd\n\\.\n$$xyz$q$;\n",
        "copy t from stdin; select \"abc\nd\n\\.\nxyz\" from t;\n",
        "copy t from stdin; /* c\nd\n\\.\nselect 1;\n*/ select 2;\n",
        "copy t from stdin; select 1\nd\n\\.\n+ 2;\n",
        "copy t from stdin; select 1; select (2\nd\n\\.\n);\n",
        "copy t from stdin; copy u from stdin; select 'a\nd\n\\.\ne\n\\.\nb';\n",
    };
    for (const auto& [name, options] : all_options()) {
        for (const std::string_view script : scripts) {
            SCOPED_TRACE(std::string(name) + ": " + std::string(script));
            std::vector<braxwell::Warning> warnings;
            const std::string out = brax_test::format_or_fail(std::string(script), options, &warnings);
            EXPECT_EQ(out, script);
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0].kind, WarningKind::Statement);
            // What follows is formatted as ever.
            const std::string more = std::string(script) + "select   3;\n";
            EXPECT_EQ(brax_test::format_or_fail(more, options), std::string(script) + "\nselect\t\t\t3;\n");
        }
    }
}

// The split gives the statement that goes on after the data as the next
// piece, up to where psql ends it, whatever it holds.
TEST(PsqlAroundStatements, SplitReadsTheOpenStatementOnAfterTheData) {
    struct Case {
        std::string_view name;
        std::string_view script;
        std::vector<std::string_view> statements;
    };
    const std::string long_continuation =
        "copy t from stdin; select 'a\nd\n\\.\n" + std::string(10000, 'x') + "';select 2;";
    const std::vector<Case> cases = {
        {"a string",
         "copy t from stdin; select 'a\nd\n\\.\nb;c';select 2;",
         {"copy t from stdin; select 'a\nd\n\\.", "\nb;c';", "select 2;"}},
        {"a line comment ends on its line",
         "copy t from stdin; -- 'a\nd\n\\.\nselect 'b;';",
         {"copy t from stdin; -- 'a\nd\n\\.", "\nselect 'b;';"}},
        {"a closed comment",
         "copy t from stdin; /* a */\nd\n\\.\nselect 2;",
         {"copy t from stdin; /* a */\nd\n\\.", "\nselect 2;"}},
        {"a statement after the data that never ends",
         "copy t from stdin; select 'a\nd\n\\.\nb",
         {"copy t from stdin; select 'a\nd\n\\.", "\nb"}},
        {"data to the end", "copy t from stdin; select 'a\nd\n", {"copy t from stdin; select 'a\nd\n"}},
        {"a long continuation", long_continuation, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string_view> statements = braxwell::split_statements(c.script);
        if (c.statements.empty()) {
            ASSERT_EQ(statements.size(), 3u);
            EXPECT_EQ(statements[2], "select 2;");
            continue;
        }
        EXPECT_EQ(statements, c.statements);
    }
}

// psql counts the END of t.end (or of a column named end) as closing the
// BEGIN block: it sends the definition up to the ";" after it, which the
// server refuses. The whole script parses; the warning says what psql does.
TEST(PsqlAroundStatements, RoutineThatPsqlEndsEarlyIsNamed) {
    const std::vector<std::string_view> scripts = {
        "create function f() returns int language sql begin atomic select t.end from t; end;\nselect 2;\n",
        "create procedure p() language sql begin atomic select 1 as end; select 2; end;\n",
        "create or replace function f() returns int language sql begin atomic\n  select (t).end from t;\nend;\n",
    };
    for (const auto& [name, options] : all_options()) {
        for (const std::string_view script : scripts) {
            SCOPED_TRACE(std::string(name) + ": " + std::string(script));
            std::vector<braxwell::Warning> warnings;
            brax_test::format_or_fail(std::string(script), options, &warnings);
            ASSERT_FALSE(warnings.empty());
            EXPECT_EQ(warnings[0].kind, WarningKind::PsqlCut);
            EXPECT_TRUE(warnings[0].message.starts_with("create ")) << warnings[0].message;
            EXPECT_TRUE(warnings[0].message.ends_with(";")) << warnings[0].message;
            EXPECT_TRUE(braxwell::display_warning(warnings[0]).starts_with("psql ends this statement"));
        }
    }
    // A definition that psql and the parser end alike, or that is wrong on
    // its own, is no such case.
    for (const std::string_view script : {
             "create function f() returns int language sql begin atomic select t.\"end\" from t; end;\nselect 2;\n",
             "create function f() returns int language sql begin atomic select t.end from t;\nselect 2;\n",
         }) {
        std::vector<braxwell::Warning> warnings;
        brax_test::format_or_fail(std::string(script), {.no_validate = true}, &warnings);
        for (const auto& warning : warnings) EXPECT_NE(warning.kind, WarningKind::PsqlCut) << script;
    }
}

// Without validation: psql reads on a statement across a psql command
// between its lines (and counts its blocks across it, past an \endif
// too), and a psql variable may stand for a routine's head. Those
// statements are kept as written, what follows them is formatted, and the
// output formats to itself.
// psql counts blocks only in a statement whose first words are CREATE [OR
// REPLACE] FUNCTION or PROCEDURE (comments between them too), or that a
// psql variable may make one: there a layout that psql cuts otherwise is
// told apart, and nowhere else.
TEST(PsqlAroundStatements, OnlyARoutineHeadMakesPsqlCountBlocks) {
    const std::string_view body = " f() returns int language sql begin atomic select 1; end;";
    const std::string_view quoted = " f() returns int language sql \"begin\" atomic select 1; end;";
    struct Case {
        std::string_view head;
        bool counts;
    };
    const std::vector<Case> cases = {
        {"create function", true},
        {"CREATE OR REPLACE PROCEDURE", true},
        {"create /* a /* nested */ one */ or -- b\n replace\tfunction", true},
        {"create\vfunction", true},
        {":c function", true},
        {"create :f", true},
        {"create \"function\"", false},
        {"create or replace view", false},
        {"create or function", false},
        {"create table", false},
        {"create aggregate", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.head));
        const std::string written = std::string(c.head) + std::string(body);
        const std::string formatted = std::string(c.head) + std::string(quoted);
        EXPECT_EQ(braxwell::psql_cuts_apart(written, formatted), c.counts);
    }
}

TEST(PsqlAroundStatements, StatementsAcrossPsqlCommandsAreKeptAsWritten) {
    struct Case {
        std::string_view name;
        std::string_view script;
        std::string_view expected;
    };
    const std::vector<Case> cases = {
        {"a copy's data after the command", "copy t\n\\echo x\nfrom stdin;\nd\n\\.\nselect   1;\n",
         "copy t\n\\echo x\nfrom stdin;\nd\n\\.\n\nselect\t\t\t1;\n"},
        {"the head of a routine before the command",
         "create\n\\echo x\nfunction f() returns int begin atomic select 1; select t.end from t; end;\nselect 2;\n",
         "create\n\\echo x\nfunction f() returns int begin atomic select 1; select t.end from t;\n\nend;\n\n"
         "select\t\t\t2;\n"},
        // psql gives back what a branch that does not run read, the blocks
        // it counted too; a block begun before the branch goes on past it.
        {"a block begun in a branch that does not run",
         "\\if false\ncreate function f() returns int begin atomic\n\\endif\nselect t.end from t; end;\nselect 2;\n",
         "\\if false\n\ncreate function f() returns int begin atomic\n\\endif\n\nselect\t\t\t\"t\".\"end\"\n\tfrom\t\t"
         "\"t\";\n\nend;\n\nselect\t\t\t2;\n"},
        {"a block carried past \\endif",
         "create function f() returns int begin atomic\n\\if false\nend;\n\\endif\nselect t.end from t; end;\nselect "
         "2;\n",
         "create function f() returns int begin atomic\n\\if false\nend;\n\\endif\nselect t.end from t;\n\nend;\n\n"
         "select\t\t\t2;\n"},
        {"a variable for the head",
         "\\set c create\n:c function f() returns int begin atomic select 1; select t.end from t; end;\nselect 2;\n",
         "\\set c create\n\n:c function f() returns int begin atomic select 1; select t.end from t;\n\nend;\n\n"
         "select\t\t\t2;\n"},
        {"a query read on after the command", "select 1\n\\echo x\n+ 2;\nselect 3;\n",
         "select 1\n\\echo x\n+ 2;\n\nselect\t\t\t3;\n"},
    };
    const braxwell::FormatOptions no_validate{.no_validate = true};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = brax_test::format_or_fail(std::string(c.script), no_validate);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(brax_test::format_or_fail(out, no_validate), out);
    }
}

}  // namespace

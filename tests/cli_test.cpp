// The brax binary end to end: standard input to standard output, errors,
// warnings and exit statuses.
#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"

namespace {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

CliRun brax(const std::string& args, const std::string& input) {
    CliRun r{};
    r.status = brax_test::run_command(std::string(BRAX_BINARY) + " " + args, input, r.out, r.err);
    return r;
}

TEST(Cli, EmptyAndBlankInputGiveEmptyOutput) {
    for (const std::string input : {"", "\n\n  \t", "\xEF\xBB\xBF"}) {
        const CliRun r = brax("", input);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }
}

TEST(Cli, InvalidSqlIsAnErrorWithTheGrammarSuffix) {
    const CliRun r = brax("", "selec 1;");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "error: <stdin>: invalid SQL: Invalid statement: syntax error at or near \"selec\" (checked against "
              "the PostgreSQL 17 grammar)\n");
}

TEST(Cli, DuplicateBodyMessageHasNoSuffix) {
    const CliRun r = brax("", "create function f() returns int language sql as 'select 1' return 1;");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "error: <stdin>: invalid SQL: duplicate function body specified: a routine carries both an AS body "
              "and a RETURN or BEGIN ATOMIC body, which PostgreSQL rejects\n");
}

TEST(Cli, NoValidateFormatsInvalidSql) {
    const CliRun r = brax("--no-validate", "selec 1");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "selec 1;\n");
}

TEST(Cli, WarningsGoToStandardError) {
    const CliRun r = brax("", "drop   table t;");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "drop table t;\n");
    EXPECT_NE(r.err.find("brax: warning: <stdin>: statement not modeled by the engine, passed through unchanged: "),
              std::string::npos)
        << r.err;
}

TEST(Cli, LoneSemicolonAndPsqlLines) {
    EXPECT_EQ(brax("", ";").out, ";\n");
    const CliRun r = brax("", "\\set x 1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "\\set x 1\n");
}

TEST(Cli, InvalidUtf8IsAReadError) {
    const CliRun r = brax("", "select '\xff';");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("error: <stdin>: cannot read: ", 0), 0u) << r.err;
}

TEST(Cli, VersionAndUsageErrors) {
    const CliRun v = brax("--version", "");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "braxwell 0.55.0\n");
    EXPECT_EQ(brax("--no-such-option", "").status, 2);
}

}  // namespace

// A parameter run into a name ($1a): PostgreSQL's scanner refuses it as
// trailing junk after a parameter, in a statement and in the bodies it
// checks when a routine is created or a DO block runs, where libpg_query
// alone reads the parameter and an alias.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "braxwell/braxwell.hpp"
#include "pg/pg_parser.hpp"

namespace {

using braxwell::FormatOptions;
using braxwell::WarningKind;

struct Formatted {
    std::optional<braxwell::ValidationError> error;
    std::string text;
    std::vector<braxwell::Warning> warnings;
};

Formatted format(const std::string& input, bool validate) {
    FormatOptions options;
    options.no_validate = !validate;
    auto result = braxwell::format_sql(input, options);
    if (auto* error = std::get_if<braxwell::ValidationError>(&result)) return {*error, {}, {}};
    auto& output = std::get<braxwell::FormatOutput>(result);
    return {std::nullopt, output.text, output.warnings};
}

// The parser's error that validation reports for the statement, nothing
// when it validates.
std::optional<std::string> refusal(const std::string& statement) {
    const Formatted validated = format(statement, true);
    if (!validated.error.has_value()) return std::nullopt;
    const std::string shown = braxwell::display_validation_error(*validated.error);
    const std::string before = "Invalid statement: ";
    const std::string after = " (checked against the PostgreSQL 17 grammar)";
    if (!shown.starts_with(before) || !shown.ends_with(after)) return shown;
    return shown.substr(before.size(), shown.size() - before.size() - after.size());
}

// A statement validation refuses, and what it says of it (or of the part
// that a test words itself).
struct Refused {
    const char* statement;
    const char* says;
};

std::string with(std::string_view shape, std::string_view junk) {
    std::string out(shape);
    out.replace(out.find("{}"), 2, junk);
    return out;
}

// "$", digits, then a byte that begins a name (a letter, "_" or a byte of a
// character beyond ASCII) and every byte that may go on a name, "$" and
// digits among them: the whole run is the token the error quotes.
const char* const JUNK[] = {"$1a", "$0_1", "$1_000", "$12abc$d", "$1\xC3\xA9", "$1e5", "$1from", "$2Ab9_$3"};

TEST(ParameterJunk, StatementsAreInvalidAsPostgresqlReadsThemAndKeptAsWrittenWithoutValidation) {
    const char* const shapes[] = {
        "SELECT {};",
        "PREPARE p1 AS SELECT {};",
        "SELECT a FROM t WHERE b = {} AND c::int > 0;",
        "SELECT 1 FROM t LIMIT {};",
        "SELECT 1 {};",
        "SELECT extract(epoch FROM {}) FROM t;",
        "EXPLAIN SELECT {};",
        "INSERT INTO t VALUES (1, {}) ON CONFLICT DO NOTHING;",
        "CREATE FUNCTION f(int) RETURNS int LANGUAGE sql BEGIN ATOMIC SELECT {}; END;",
        "CREATE SCHEMA s CREATE VIEW v AS SELECT {};",
    };
    for (const char* shape : shapes) {
        for (const char* junk : JUNK) {
            const std::string input = with(shape, junk);
            const Formatted validated = format(input, true);
            ASSERT_TRUE(validated.error.has_value()) << input;
            EXPECT_EQ(braxwell::display_validation_error(*validated.error),
                      std::string("Invalid statement: trailing junk after parameter at or near \"") + junk +
                          "\" (checked against the PostgreSQL 17 grammar)")
                << input;
            const Formatted kept = format(input, false);
            EXPECT_EQ(kept.text, input + "\n") << input;
            ASSERT_EQ(kept.warnings.size(), 1U) << input;
            EXPECT_EQ(kept.warnings[0].kind, WarningKind::Statement) << input;
        }
    }
}

// The error quotes the parameter and the name it runs into, whatever token
// the name begins (a Unicode name, a string with a prefix) and wherever the
// grammar stops reading: at the parameter where it takes none, ahead of a
// token it refuses (NOT, WITH, NULLS and U&"..." are read past), or at a
// string after it that does not end; a number too large is refused as junk
// as well, as the server reads the name first.
TEST(ParameterJunk, TheErrorQuotesTheParameterAndTheStartOfTheTokenAfterIt) {
    const Refused cases[] = {
        {"SELECT $1U&\"x\";", "$1U"},
        {"SELECT $1E'x';", "$1E"},
        {"SELECT $1B'01';", "$1B"},
        {"SELECT $1N'x';", "$1N"},
        {"SELECT $1E'x", "$1E"},
        {"SELECT $99999999999a;", "$99999999999a"},
        {"SELECT $1a", "$1a"},
        {"SELECT $2\xC3\xA9", "$2\xC3\xA9"},
        {"SELECT 1 $1U&\"x\";", "$1U"},
        {"SELECT 1 WITH $1a;", "$1a"},
        {"SELECT 1 FROM t WITH $1a", "$1a"},
        {"SELECT * FROM t ORDER BY 1 NULLS /* c */ $1a;", "$1a"},
        {"SELECT U&\"x\" $1a;", "$1a"},
        {"SELECT a FROM t WHERE $1 = 1 AND $2 = $3b;", "$3b"},
    };
    for (const Refused& c : cases) {
        EXPECT_EQ(refusal(c.statement), std::string("trailing junk after parameter at or near \"") + c.says + "\"")
            << c.statement;
        EXPECT_FALSE(braxwell::pg::parse(c.statement).parses) << c.statement;
    }
}

// An error at a token after a parameter that runs into nothing, or one the
// scanner meets before it reads the parameter, is the parser's own.
TEST(ParameterJunk, OtherErrorsNearAParameterAreTheParsersOwn) {
    const Refused cases[] = {
        {"SELECT $1'x';", "syntax error at or near \"'x'\""},
        {"SELECT $1$$x$$;", "syntax error at or near \"$$x$$\""},
        {"SELECT $1$2;", "syntax error at or near \"$2\""},
        {"SELECT 1 $1;", "syntax error at or near \"$1\""},
        {"SELECT 1 WITH $1 a;", "syntax error at or near \"WITH\""},
        {"SELECT U&\"\" $1a;", "zero-length delimited identifier at or near \"U&\"\"\""},
        {"SELECT 1a $1b;", "trailing junk after numeric literal at or near \"1a\""},
    };
    for (const Refused& c : cases) EXPECT_EQ(refusal(c.statement), c.says) << c.statement;
}

// The server checks a routine's body when the routine is created and a DO
// block's when it runs: such a body fails to compile, and is kept as written
// while the statement around it is laid out.
TEST(ParameterJunk, BodiesFailTheirCheckAndAreKeptAsWritten) {
    struct Body {
        const char* shape;
        const char* body;
        bool plpgsql;
    };
    const Body bodies[] = {
        {"CREATE FUNCTION f(int) RETURNS int LANGUAGE sql AS $$ {} $$;", "SELECT {}", false},
        {"CREATE FUNCTION f(int) RETURNS int LANGUAGE sql AS $$ {} $$;", "SELECT 1 FROM t WHERE a = {}", false},
        {"CREATE FUNCTION f(int) RETURNS int LANGUAGE plpgsql AS $$ {} $$;", "BEGIN RETURN {}; END", true},
        {"CREATE FUNCTION f(int) RETURNS int LANGUAGE plpgsql AS $$ {} $$;",
         "BEGIN IF $1 > 0 THEN RETURN {}; END IF; END", true},
        {"CREATE PROCEDURE p(int) LANGUAGE plpgsql AS $$ {} $$;", "BEGIN PERFORM extract(epoch FROM {}); END", true},
        {"DO $$ {} $$;", "BEGIN PERFORM {}; END", true},
    };
    for (const Body& b : bodies) {
        for (const char* junk : JUNK) {
            const std::string body = with(b.body, junk);
            const std::string input = with(b.shape, body);
            EXPECT_FALSE(b.plpgsql ? braxwell::pg::plpgsql_parses(input) : braxwell::pg::parse(body).parses) << input;
            for (const bool validate : {true, false}) {
                const Formatted out = format(input, validate);
                ASSERT_FALSE(out.error.has_value()) << input;
                EXPECT_NE(out.text.find("$ " + body + " $"), std::string::npos) << input << "\n" << out.text;
                ASSERT_EQ(out.warnings.size(), 1U) << input;
                EXPECT_EQ(out.warnings[0].kind, WarningKind::RoutineBody) << input;
            }
        }
    }
    const auto error = braxwell::pg::plpgsql_body_error("BEGIN RETURN $1a; END",
                                                        "CREATE FUNCTION f(int) RETURNS int "
                                                        "LANGUAGE plpgsql AS ");
    EXPECT_EQ(error, "trailing junk after parameter at or near \"$1a\"");
    // The name a parameter runs into, in a body too, whatever its token.
    const std::pair<const char*, const char*> quoted[] = {
        {"BEGIN RETURN $1U&\"x\"; END", "$1U"},
        {"BEGIN RETURN $1E'x'; END", "$1E"},
        {"BEGIN IF $1 > 0 THEN RETURN $1 + $2x; END IF; END", "$2x"},
        {"DECLARE v int := $1from; BEGIN RETURN v; END", "$1from"},
    };
    for (const auto& [body, junk] : quoted) {
        EXPECT_EQ(
            braxwell::pg::plpgsql_body_error(body, "CREATE FUNCTION f(int, int) RETURNS int LANGUAGE plpgsql AS "),
            std::string("trailing junk after parameter at or near \"") + junk + "\"")
            << body;
    }
}

// A parameter apart from the name after it, or written where the scanner
// reads no parameter, is read as it always was.
TEST(ParameterJunk, OnlyAParameterRunIntoANameIsRefused) {
    const char* const valid[] = {
        "$1 a",        "$1::int", "$1.a",     "$1\"a\"", "$1+a",    "'$1a'",   "E'$1a'",  "\"$1a\"", "$$ $1a $$",
        "1 /* $1a */", "a$1b",    "1 -- $1a", "$1[1]",   "U&'$1a'", "$1/**/a", "$1--\na", "x$1 a",
    };
    for (const char* expression : valid) {
        EXPECT_TRUE(braxwell::pg::parse(std::string("SELECT ") + expression).parses) << expression;
        EXPECT_TRUE(braxwell::pg::plpgsql_parses(
            std::string("CREATE FUNCTION f(int) RETURNS int LANGUAGE plpgsql AS $body$ BEGIN PERFORM ") + expression +
            "\n; RETURN 1; END $body$"))
            << expression;
    }
    // A statement refused for its junk leaves the scans after it as they were.
    for (int i = 0; i < 100; ++i) {
        ASSERT_FALSE(braxwell::pg::plpgsql_parses("DO $$ BEGIN PERFORM $1a; END $$")) << i;
        ASSERT_TRUE(braxwell::pg::plpgsql_parses("DO $$ BEGIN PERFORM $1 a; END $$")) << i;
    }
}

}  // namespace

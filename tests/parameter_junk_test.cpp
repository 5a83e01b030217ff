// Parameters that PostgreSQL refuses where libpg_query alone reads one: a
// parameter run into a name ($1a), which the server's scanner refuses as
// trailing junk after a parameter, and a parameter in place of a constant
// where the server's grammar takes a constant only (SET x = $1, interval
// $1), which it refuses as a syntax error at the parameter; in a statement
// and in the bodies the server checks when a routine is created or a DO
// block runs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "braxwell/braxwell.hpp"
#include "pg/pg_parser.hpp"
#include "test_support.hpp"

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
        {"SELEC 1; SET work_mem = $1;", "syntax error at or near \"SELEC\""},
        {"SELECT '$1' FRM t; SET work_mem = $1;", "syntax error at or near \"t\""},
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

// libpg_query's grammar takes a parameter in place of a constant where the
// server's takes a constant only. Each place, with the server's verdict:
// a syntax error at the parameter (the first one, where several are
// misplaced), checked against PostgreSQL's server.
const Refused MISPLACED[] = {
    // A typed constant: a type name, then the constant.
    {"SELECT a $1;", "$1"},
    {"SELECT s.a $1;", "$1"},
    {"SELECT f(1) $1;", "$1"},
    {"SELECT int $1, numeric(10, 2) $2;", "$1"},
    {"SELECT $1, varchar(3) $2;", "$2"},
    {"SELECT double precision $1;", "$1"},
    {"SELECT timestamp with time zone $1;", "$1"},
    {"SELECT time(2) $1;", "$1"},
    {"SELECT interval $1;", "$1"},
    {"SELECT interval $1 day to second(3);", "$1"},
    {"SELECT interval(3) $1;", "$1"},
    {"SELECT now() - interval $2 FROM t WHERE a = $1;", "$2"},
    {"INSERT INTO t VALUES (date $1);", "$1"},
    {"SELECT * FROM t WHERE a < ALL (ARRAY[timestamp $1]);", "$1"},
    // A setting's value.
    {"SET search_path = $1;", "$1"},
    {"SET work_mem = $1;", "$1"},
    {"SET search_path TO public, $1;", "$1"},
    {"SET LOCAL work_mem TO $1;", "$1"},
    {"SET SESSION x.y = $1;", "$1"},
    {"SET TIME ZONE $1;", "$1"},
    {"SET ROLE $1;", "$1"},
    {"SET SESSION AUTHORIZATION $1;", "$1"},
    {"SET SCHEMA $1;", "$1"},
    {"ALTER SYSTEM SET work_mem = $1;", "$1"},
    {"ALTER DATABASE d SET work_mem = $1;", "$1"},
    {"ALTER ROLE r SET work_mem = $1;", "$1"},
    {"ALTER ROLE r IN DATABASE d SET search_path = $1, public;", "$1"},
    {"ALTER FUNCTION f() SET work_mem = $1;", "$1"},
    {"CREATE FUNCTION f() RETURNS int LANGUAGE sql SET work_mem = $1 AS 'select 1';", "$1"},
    // A role's password.
    {"CREATE USER u WITH PASSWORD $1;", "$1"},
    {"CREATE ROLE r LOGIN PASSWORD $1;", "$1"},
    {"ALTER ROLE r PASSWORD $1;", "$1"},
    {"ALTER USER u ENCRYPTED PASSWORD $1;", "$1"},
    // EXTRACT's field.
    {"SELECT extract($1 FROM now());", "$1"},
    // The first of the script's statements, as the server reads them.
    {"SELECT $1::int; SELECT interval $2; SET work_mem = $3;", "$2"},
    // Before an error that libpg_query's grammar meets too.
    {"SET work_mem = $1;\nSELECT 1 FRM t;", "$1"},
    {"SELECT $1;\nCREATE FUNCTION f() RETURNS int LANGUAGE sql BEGIN ATOMIC SELECT 1; SELECT interval $2; END;\nSELEC;",
     "$2"},
};

// Without validation such a statement is one the parser refuses: kept, or
// laid out with every token into text that the parser refuses as well.
TEST(ParameterPlaces, AParameterWhereTheServerTakesAConstantOnlyIsInvalid) {
    for (const Refused& c : MISPLACED) {
        EXPECT_EQ(refusal(c.statement), std::string("syntax error at or near \"") + c.says + "\"") << c.statement;
        EXPECT_FALSE(braxwell::pg::parse(c.statement).parses) << c.statement;
        const Formatted out = format(c.statement, false);
        EXPECT_FALSE(braxwell::pg::parse(out.text).parses) << c.statement << "\n" << out.text;
        EXPECT_EQ(brax_test::lost_unparsable_statement(c.statement, out.text), std::nullopt) << out.text;
    }
}

// Where an expression may stand the server takes a parameter, and so does
// a constant: those stay valid and are formatted.
TEST(ParameterPlaces, ParametersWhereAnExpressionStandsStayValid) {
    const char* const valid[] = {
        "SELECT $1;",
        "SELECT a + $1 FROM t;",
        "SELECT $1::interval, CAST($1 AS interval day), interval '1 day' * $1;",
        "SELECT $1.a, $1[1];",
        "PREPARE p (int) AS SELECT $1;",
        "EXECUTE p ($1);",
        "SELECT 1 FROM t LIMIT $1 OFFSET $2;",
        "SELECT 1 FROM t FETCH FIRST $1 ROWS ONLY;",
        "SELECT substring($1 FROM $2 FOR $3), position($1 IN $2), trim(LEADING $1 FROM $2);",
        "SELECT overlay($1 PLACING $2 FROM $3), extract(epoch FROM $1), extract('year' FROM $1);",
        "SELECT $1 AT TIME ZONE $2, collation for ($1), xmlserialize(DOCUMENT $1 AS text);",
        "SELECT * FROM t TABLESAMPLE bernoulli ($1) REPEATABLE ($2);",
        "CREATE TABLE t (a int DEFAULT $1 CHECK (a > $2));",
        "SET work_mem = 64;",
        "SET TIME ZONE 'UTC';",
        "SET SESSION AUTHORIZATION DEFAULT;",
        "ALTER ROLE r PASSWORD 'x';",
        "SELECT interval '1' day, int '1', a.b 'x';",
        "CREATE FUNCTION f(int) RETURNS int LANGUAGE sql AS $$ SELECT $1 + 1 $$;",
        "CREATE FUNCTION f(int) RETURNS int LANGUAGE sql RETURN $1 * 2;",
        "CREATE FUNCTION f(int) RETURNS int LANGUAGE plpgsql AS $$ BEGIN RETURN $1 + 1; END $$;",
        "SELECT 'set work_mem = $1', 1 /* interval $1 */;",
    };
    for (const char* statement : valid) {
        EXPECT_EQ(refusal(statement), std::nullopt) << statement;
        const Formatted out = format(statement, true);
        for (const braxwell::Warning& warning : out.warnings) {
            ADD_FAILURE() << statement << ": " << braxwell::display_warning(warning);
        }
    }
}

// A body the server checks when the routine is created or the DO block
// runs fails that check: it is kept as written while the statement around
// it is laid out.
TEST(ParameterPlaces, BodiesWithOneFailTheirCheckAndAreKeptAsWritten) {
    struct Body {
        const char* statement;
        const char* body;
    };
    const Body bodies[] = {
        {"CREATE FUNCTION f(text) RETURNS interval LANGUAGE sql AS $$ SELECT interval $1 $$;", "SELECT interval $1"},
        {"CREATE PROCEDURE p(text) LANGUAGE sql AS $$ SET work_mem = $1 $$;", "SET work_mem = $1"},
        {"CREATE FUNCTION f(text) RETURNS interval LANGUAGE plpgsql AS $$ BEGIN RETURN interval $1; END $$;",
         "BEGIN RETURN interval $1; END"},
        {"CREATE PROCEDURE p(text) LANGUAGE plpgsql AS $$ BEGIN SET work_mem = $1; END $$;",
         "BEGIN SET work_mem = $1; END"},
        {"CREATE PROCEDURE p(text) LANGUAGE plpgsql AS $$ BEGIN ALTER ROLE r PASSWORD $1; END $$;",
         "BEGIN ALTER ROLE r PASSWORD $1; END"},
        {"DO $$ BEGIN PERFORM extract($1 FROM now()); END $$;", "BEGIN PERFORM extract($1 FROM now()); END"},
    };
    for (const Body& b : bodies) {
        for (const bool validate : {true, false}) {
            const Formatted out = format(b.statement, validate);
            ASSERT_FALSE(out.error.has_value()) << b.statement;
            EXPECT_NE(out.text.find(std::string("$ ") + b.body + " $"), std::string::npos) << b.statement << "\n"
                                                                                           << out.text;
            ASSERT_EQ(out.warnings.size(), 1U) << b.statement;
            EXPECT_EQ(out.warnings[0].kind, WarningKind::RoutineBody) << b.statement;
        }
    }
    EXPECT_EQ(braxwell::pg::plpgsql_body_error("BEGIN SET work_mem = $1; END",
                                               "CREATE PROCEDURE p(text) LANGUAGE plpgsql AS "),
              "syntax error at or near \"$1\"");
}

}  // namespace

// The values of definition options that name no type: a routine, an object
// to create, a string. PostgreSQL's grammar reads a type keyword there as
// pg_catalog's type of that keyword (int as pg_catalog.int4), and the option
// takes that name as it stands, so the keyword stays as written; and a
// reserved word written bare is a string there, so it stays bare. Every
// statement of the table either comes out formatted, without a warning and
// formatting to itself, or is kept as written as a statement not modeled.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.hpp"

namespace braxwell {
namespace {

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct Place {
    const char* statement;  // KW stands for the value, each time in an option that names no type
    // Whether every value must come out formatted; otherwise a value of a
    // shape its list does not model may keep the statement as written.
    bool formatted;
};

// The outcome the table allows: the formatted text, or nothing when the
// statement was kept as written as one not modeled.
std::optional<std::string> formatted_or_kept(const std::string& input) {
    EXPECT_TRUE(brax_test::parses(input)) << "the case itself does not parse: " << input;
    std::vector<Warning> warnings;
    const std::string out = brax_test::format_or_fail(input, {}, &warnings);
    if (warnings.size() == 1 && warnings[0].kind == WarningKind::Statement) {
        EXPECT_EQ(out, input + "\n");
        return std::nullopt;
    }
    for (const Warning& warning : warnings) ADD_FAILURE() << display_warning(warning) << "\nin: " << input;
    EXPECT_EQ(brax_test::format_or_fail(out, {}), out) << "formatting the output changed it: " << input;
    return out;
}

// Each value as it comes out where no type is named: keywords in lower
// case, no blank after a bracket.
const char* const TYPE_KEYWORDS[] = {
    "int",
    "integer",
    "dec",
    "decimal",
    "numeric",
    "numeric(10, 2)",
    "double precision",
    "real",
    "float",
    "float(24)",
    "bigint",
    "smallint",
    "boolean",
    "char",
    "character",
    "nchar",
    "varchar",
    "varchar(10)",
    "character varying",
    "national character",
    "national character varying(5)",
    "time",
    "time with time zone",
    "timestamp",
    "timestamp(3) without time zone",
    "interval",
    "bit",
    "bit varying",
    "json",
};

const Place PLACES[] = {
    // Routines.
    {"CREATE TYPE t (INPUT = KW, OUTPUT = o);", true},
    {"CREATE TYPE t (INPUT = i, OUTPUT = o, RECEIVE = KW, SEND = KW, TYPMOD_IN = KW, ANALYZE = KW, SUBSCRIPT = KW);",
     true},
    {"CREATE AGGREGATE a (int) (SFUNC = KW, STYPE = int, FINALFUNC = KW, COMBINEFUNC = KW);", true},
    {"CREATE AGGREGATE a (int) (SFUNC = f, STYPE = int, MSFUNC = KW, MINVFUNC = KW, MSTYPE = int);", true},
    {"CREATE AGGREGATE a (BASETYPE = int, SFUNC1 = KW, STYPE1 = int);", true},
    {"CREATE OPERATOR === (LEFTARG = int, FUNCTION = KW, RESTRICT = KW, JOIN = KW);", true},
    {"CREATE TEXT SEARCH PARSER p (START = KW, GETTOKEN = g, END = e, LEXTYPES = l, HEADLINE = KW);", true},
    {"CREATE TEXT SEARCH TEMPLATE t (INIT = KW, LEXIZE = l);", true},
    {"CREATE TEXT SEARCH DICTIONARY d (TEMPLATE = KW);", true},
    {"CREATE TEXT SEARCH CONFIGURATION c (PARSER = KW);", true},
    {"ALTER TYPE t SET (RECEIVE = KW, TYPMOD_OUT = KW);", true},
    {"ALTER OPERATOR === (int, int) SET (RESTRICT = KW, JOIN = KW);", true},
    // Objects to create or to look up that are not types.
    {"CREATE TYPE r AS RANGE (SUBTYPE = text, MULTIRANGE_TYPE_NAME = KW);", true},
    {"CREATE TYPE r AS RANGE (SUBTYPE = int, SUBTYPE_OPCLASS = KW, COLLATION = KW, CANONICAL = KW, "
     "SUBTYPE_DIFF = KW);",
     true},
    {"CREATE OPERATOR === (LEFTARG = int, FUNCTION = f, COMMUTATOR = KW, NEGATOR = KW);", true},
    {"CREATE AGGREGATE a (int) (SFUNC = f, STYPE = int, SORTOP = KW);", true},
    {"CREATE COLLATION c (FROM = KW);", true},
    // Strings.
    {"CREATE TYPE t (INPUT = i, OUTPUT = o, DEFAULT = KW, CATEGORY = KW, ALIGNMENT = KW, STORAGE = KW);", true},
    {"CREATE AGGREGATE a (int) (SFUNC = f, STYPE = int, INITCOND = KW, PARALLEL = KW, FINALFUNC_MODIFY = KW);", true},
    {"CREATE TEXT SEARCH DICTIONARY d (TEMPLATE = simple, STOPWORDS = KW);", true},
    {"ALTER TEXT SEARCH DICTIONARY d (STOPWORDS = KW);", true},
    {"ALTER TYPE t SET (STORAGE = KW);", true},
    {"CREATE COLLATION c (LOCALE = KW, PROVIDER = KW);", true},
    {"CREATE TABLE t (a int) WITH (x = KW);", true},
    {"ALTER TABLE t SET (x = KW);", true},
    {"ALTER INDEX i SET (x = KW);", true},
    {"CREATE INDEX i ON t (a) WITH (x = KW);", true},
    {"CREATE VIEW v WITH (x = KW) AS SELECT 1;", true},
    {"CREATE PUBLICATION p WITH (publish = KW);", true},
    {"CREATE SUBSCRIPTION s CONNECTION 'c' PUBLICATION p WITH (slot_name = KW);", false},
    {"CREATE TABLESPACE s LOCATION '/l' WITH (x = KW);", false},
};

TEST(DefinitionOptionValues, TypeKeywordsStayAsWrittenWhereNoTypeIsNamed) {
    for (const Place& place : PLACES) {
        for (const char* keyword : TYPE_KEYWORDS) {
            const std::string input = brax_test::replaced(place.statement, "KW", upper(keyword));
            const std::optional<std::string> out = formatted_or_kept(input);
            if (!out) {
                EXPECT_FALSE(place.formatted) << "kept as written: " << input;
                continue;
            }
            EXPECT_EQ(brax_test::occurrences(*out, " = " + std::string(keyword) + ",") +
                          brax_test::occurrences(*out, " = " + std::string(keyword) + ")") +
                          brax_test::occurrences(*out, " = " + std::string(keyword) + "\n"),
                      brax_test::occurrences(place.statement, "KW"))
                << "every value as written: " << input << "\n"
                << *out;
        }
    }
}

// A reserved word written bare is read as a string, the quoted word as a
// name: each stays as written, except where a routine is named (the server
// reads either as the routine's name, and the name comes out quoted).
TEST(DefinitionOptionValues, ReservedWordsWrittenBareStayBare) {
    const struct {
        const char* statement;
        const char* bare;
    } cases[] = {
        {"CREATE OPERATOR === (LEFTARG = KW, RIGHTARG = KW, FUNCTION = f, COMMUTATOR = KW);", " = check"},
        {"CREATE AGGREGATE a (int) (SFUNC = f, STYPE = KW, SORTOP = KW, INITCOND = KW);", " = check"},
        {"CREATE TYPE t (INPUT = i, OUTPUT = o, LIKE = KW, STORAGE = KW);", " = check"},
        {"CREATE TYPE r AS RANGE (SUBTYPE = KW);", " = check"},
        {"CREATE COLLATION c (FROM = KW, LOCALE = KW);", " = check"},
        {"ALTER OPERATOR === (int, int) SET (COMMUTATOR = KW);", " = check"},
        {"CREATE TABLE t (a int) WITH (x = KW);", " = check"},
        {"ALTER TABLE t SET (x = KW);", " = check"},
        {"CREATE PUBLICATION p WITH (publish = KW);", " = check"},
        {"CREATE VIEW v WITH (x = KW) AS SELECT 1;", " = check"},
        // A routine, a range type's object: the name, quoted.
        {"CREATE OPERATOR === (LEFTARG = int, FUNCTION = KW);", " = \"check\""},
        {"CREATE TYPE r AS RANGE (SUBTYPE = int, COLLATION = KW, CANONICAL = KW);", " = \"check\""},
    };
    for (const auto& c : cases) {
        for (const char* word : {"check", "CHECK", "\"check\""}) {
            const std::string input = brax_test::replaced(c.statement, "KW", word);
            const std::optional<std::string> out = formatted_or_kept(input);
            ASSERT_TRUE(out.has_value()) << input;
            const bool quoted = word[0] == '"';
            const std::string expected = quoted ? " = \"check\"" : c.bare;
            EXPECT_EQ(brax_test::occurrences(*out, expected), brax_test::occurrences(c.statement, "KW"))
                << input << "\n"
                << *out;
        }
    }
}

}  // namespace
}  // namespace braxwell

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vocab/type_names.hpp"

namespace {

using braxwell::assigns_like_a_cast;
using braxwell::canonical_float_type;
using braxwell::compact_comma_list;
using braxwell::format_type_name;
using braxwell::type_has_no_length;

using Cases = std::vector<std::pair<std::string, std::string>>;

void expect_type_names(const Cases& cases) {
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(format_type_name(input), expected) << "input: " << input;
    }
}

TEST(TypeNames, StandardSpellingsBecomeShortNames) {
    expect_type_names({
        {"INTEGER", "int4"},
        {"int", "int4"},
        {"SmallInt", "int2"},
        {"bigint", "int8"},
        {"real", "float4"},
        {"Double Precision", "float8"},
        {"dec", "numeric"},
        {"boolean", "bool"},
        {"character", "char"},
        {"national character", "char"},
        {"nchar varying", "varchar"},
        {"national char varying", "varchar"},
        {"bit varying", "varbit"},
        {"time with time zone", "timetz"},
        {"time without time zone", "time"},
        {"timestamp with time zone", "timestamptz"},
        {"TIMESTAMP WITHOUT TIME ZONE", "timestamp"},
        // Already canonical or unknown: lower-cased, otherwise kept.
        {"TEXT", "text"},
        {"int4", "int4"},
        {"char", "char"},
        {"interval day to second", "interval day to second"},
        // The table matches the whole text with single blanks only.
        {"double  precision", "double  precision"},
    });
}

TEST(TypeNames, PlainWordsComeOutAsTheGeneralRulesWriteThem) {
    // A plain word takes a short way; as the element of an array it goes
    // through every rule, and must come out the same.
    for (const std::string word :
         {"bigint",    "BIGINT",    "Int",    "integer",     "int8",      "smallint", "boolean",  "bool",    "float",
          "FLOAT",     "float4",    "float8", "real",        "double",    "decimal",  "dec",      "numeric", "varchar",
          "character", "char",      "text",   "timestamptz", "timestamp", "time",     "interval", "json",    "jsonb",
          "uuid",      "xml",       "array",  "setof",       "user",      "table",    "MyType",   "_x",      "x1",
          "serial",    "bigserial", "money",  "bit",         "varbit",    "regclass"}) {
        EXPECT_EQ(braxwell::format_type_name(word) + "[]", braxwell::format_type_name(word + "[]")) << word;
    }
}

TEST(TypeNames, ModifiersArraysAndSetof) {
    expect_type_names({
        {"SETOF integer", "setof int4"},
        {"setof timestamp with time zone", "setof timestamptz"},
        {"setof\tint", "setof int4"},
        {"setof", "setof"},
        {"int[]", "int4[]"},
        {"int [ 3 ] [4]", "int4[3][4]"},
        {"integer ARRAY[3]", "int4 array[3]"},
        {"int4\tARRAY", "int4 array"},
        {"array", "array"},
        {"array[]", "array[]"},
        {"int4array", "int4array"},
        {"text[x]", "text[x]"},
        {"text[x][]", "text[x][]"},
        {"numeric(10, 2)[]", "numeric(10,2)[]"},
        {"character varying(10)", "varchar(10)"},
        {"CHARACTER VARYING (10) []", "varchar(10)[]"},
        {"NUMERIC (10, 2)", "numeric(10,2)"},
        {"decimal(5)", "numeric(5)"},
        {"bit varying(5)[2]", "varbit(5)[2]"},
        {"timestamp(3) with time zone", "timestamptz(3)"},
        {"TIME (6) WITHOUT TIME ZONE", "time(6)"},
        {"timestamp(3) with time zone[]", "timestamptz(3)[]"},
        {"interval day to second(3)", "interval day to second(3)"},
        {"float", "float8"},
        {"float(24)", "float4"},
        {"float(25)", "float8"},
        {"FLOAT( +10 )", "float4"},
        {"float(-1)", "float8(-1)"},
    });
}

TEST(TypeNames, NamesAreQuotedWhereTheyNeedIt) {
    expect_type_names({
        {"t.c%TYPE", "\"t\".\"c\"%type"},
        {"v%rowtype", "\"v\"%rowtype"},
        {"user%type", "\"user\"%type"},
        {"setof s.t%rowtype", "setof \"s\".\"t\"%rowtype"},
        {"\"MyType\"", "\"MyType\""},
        {"\"my\"\"type\"", "\"my\"\"type\""},
        {"\"mytype\"", "mytype"},
        {"\"int4\"", "int4"},
        // Quoted keywords name a type of their own, not the built-in one.
        {"\"integer\"", "\"integer\""},
        {"\"char\"", "\"char\""},
        {"public.money_t", "\"public\".\"money_t\""},
        {"MySchema.MyType", "\"myschema\".\"mytype\""},
        {"\"MySchema\".\"MyType\"", "\"MySchema\".\"MyType\""},
        {"s.t(10, 2)", "\"s\".\"t\"(10,2)"},
        {"Schema.T(10)[]", "\"schema\".\"t\"(10)[]"},
        {"SETOF \"MyType\"[]", "setof \"MyType\"[]"},
        {"U&\"d\\0061t\"", "U&\"d\\0061t\""},
        {" U&\"d\\0061t\" ", "U&\"d\\0061t\""},
        // The general path keeps what the caller passed around the name.
        {" integer ", " integer "},
    });
}

// Removing quotes or folding case must never turn one type into another.
TEST(TypeNames, KeepsWhatWouldChangeTheType) {
    expect_type_names({
        // A quoted name with a modifier keeps its quotes and case.
        {"\"MyType\"(10)", "\"MyType\"(10)"},
        {"\"Vector\" ( 3 )[]", "\"Vector\"(3)[]"},
        // A dot inside quotes is part of the name, not a qualification.
        {"\"a.b\"(10)", "\"a.b\"(10)"},
        // A quoted name in a shape with no canonical form stays as passed.
        {"\"S\".t(x)", "\"S\".t(x)"},
        // Bare, the name would run into the word after it.
        {"\"q\"x(1)", "\"q\"x(1)"},
        // String constants in a modifier are data.
        {"mytype('ABC', 'a, b')", "mytype('ABC','a, b')"},
        // PostgreSQL folds only ASCII letters of an unquoted name.
        {"\xc3\x84Type", "\xc3\x84type"},
        // Only plain names are quoted as parts; blanks around dots are not
        // part of them, comments never are.
        {"t . c%type", "\"t\".\"c\"%type"},
        {"my type%type", "my type%type"},
        {"s.t /* c */", "s.t /* c */"},
    });
}

TEST(TypeNames, CanonicalFormIsStable) {
    const char* inputs[] = {
        "INTEGER",          "SETOF integer",    "int [ 3 ] [4]",  "integer ARRAY[3]",
        "numeric(10, 2)[]", "Double Precision", "t.c%TYPE",       "\"MyType\"(10)",
        "\"integer\"",      "s.t(10, 2)",       "FLOAT( +10 )",   "timestamp(3) with time zone[]",
        "MySchema.MyType",  "user%type",        "float(-1)",      "text[x]",
        "mytype('ABC')",    "U&\"d\\0061t\"",   "bit varying(5)", "setof \"A\".b%rowtype",
    };
    for (const char* input : inputs) {
        const std::string once = format_type_name(input);
        EXPECT_EQ(format_type_name(once), once) << "input: " << input;
    }
}

TEST(TypeNames, LongPeelableTextsFinish) {
    // Every SETOF, ARRAY and bracket group peels off in constant time, and a
    // bracket group that is no array bound is looked at once.
    const std::size_t n = 200000;
    std::string setofs;
    for (std::size_t i = 0; i < n; ++i) setofs += "setof ";
    std::string expected_setofs = setofs;
    setofs += "integer x" + std::string(n, '3') + "]";
    expected_setofs += "integer x" + std::string(n, '3') + "]";
    EXPECT_EQ(format_type_name(setofs), expected_setofs);

    std::string arrays = "integer";
    std::string expected_arrays = "int4";
    for (std::size_t i = 0; i < n; ++i) {
        arrays += " [ 1 ] array";
        expected_arrays += "[1] array";
    }
    EXPECT_EQ(format_type_name(arrays), expected_arrays);

    const std::string brackets = "x" + std::string(n, ']');
    EXPECT_EQ(format_type_name(brackets), brackets);
}

TEST(CanonicalFloatType, PrecisionPicksTheWidth) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"float", "float8"},          {"float(1)", "float4"},          {"float(0)", "float4"},
        {"float(24)", "float4"},      {"float(25)", "float8"},         {"float (53)", "float8"},
        {"float( +10 )", "float4"},   {"float(4294967295)", "float8"}, {"float(4294967296)", std::nullopt},
        {"float(-1)", std::nullopt},  {"float(+)", std::nullopt},      {"float(-)", std::nullopt},
        {"float()", std::nullopt},    {"float(1 0)", std::nullopt},    {"float(x)", std::nullopt},
        {"float(10) ", std::nullopt}, {"float8", std::nullopt},        {"floating", std::nullopt},
        {"FLOAT", std::nullopt},  // callers lower-case first
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(canonical_float_type(input), expected) << "input: " << input;
    }
}

TEST(CompactCommaList, TrimsItemsAndKeepsParentheses) {
    const Cases cases = {
        {"(10, 2)", "(10,2)"},
        {" a , b", "a,b"},
        {"()", "()"},
        {"", ""},
        {"(", "("},
        {"( a , ( b , c ) )", "(a,( b,c ))"},  // items are trimmed at their ends only
        // Commas inside constants, names and comments are text.
        {"('a, b', \"x, y\" , c)", "('a, b',\"x, y\",c)"},
        // A closing line comment keeps its line break, so that the next
        // comma or bracket stays code.
        {"(1 -- one\n , 2)", "(1 -- one\n,2)"},
        {"(1 -- one\r\n)", "(1 -- one\n)"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(compact_comma_list(input), expected) << "input: " << input;
    }
}

TEST(TypeHasNoLength, OnlyBareTypesWithoutImpliedLength) {
    EXPECT_TRUE(type_has_no_length("text"));
    EXPECT_TRUE(type_has_no_length("varchar"));
    EXPECT_TRUE(type_has_no_length("CHAR"));  // the test is case-sensitive
    EXPECT_FALSE(type_has_no_length("varchar(10)"));
    EXPECT_FALSE(type_has_no_length("bit"));
    EXPECT_FALSE(type_has_no_length("char"));
    EXPECT_FALSE(type_has_no_length("bpchar"));
}

TEST(AssignsLikeACast, OnlyBuiltInTypesWithoutALength) {
    for (const char* type : {"text", "varchar", "int4", "int4[]", "timestamptz", "interval day to second", "numeric",
                             "bool", "uuid", "jsonb", "int8range"}) {
        EXPECT_TRUE(assigns_like_a_cast(type)) << type;
    }
    for (const char* type : {
             "CHAR",
             "TEXT",  // canonical names are lower case
             "varchar(10)",
             "numeric(5,2)",
             "interval(3)",  // a length written
             "bit",
             "char",
             "bpchar",
             "char[]",
             "bit[]",  // one implied (bpchar kept apart too)
             "d3",
             "d3[]",
             "\"Text\"",
             "\"public\".\"text\"",
             "public.text",
             "pg_catalog.text",  // maybe a domain
             "\"char\"",
             "record",
             "",
         }) {
        EXPECT_FALSE(assigns_like_a_cast(type)) << type;
    }
}

}  // namespace

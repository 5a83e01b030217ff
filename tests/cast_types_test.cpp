#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vocab/cast_types.hpp"

namespace {

using braxwell::normalize_cast_types;

using Cases = std::vector<std::pair<std::string, std::string>>;

void expect_rewrites(const Cases& cases) {
    for (const auto& [input, expected] : cases) {
        const std::string once = normalize_cast_types(input);
        EXPECT_EQ(once, expected) << "input: " << input;
        EXPECT_EQ(normalize_cast_types(once), once) << "not stable, input: " << input;
    }
}

TEST(CastTypes, CallsBecomeDoubleColonWithCanonicalType) {
    expect_rewrites({
        {"SELECT CAST(x AS integer)", "SELECT x::int4"},
        {"select cast(a + b AS text)", "select (a + b)::text"},
        {"CAST(-1 AS int)", "(-1)::int4"},
        {"CAST('1' AS numeric(10, 2))", "'1'::numeric(10,2)"},
        {"CAST ( t.c  AS  Double Precision )", "t.c::float8"},
        {"CAST($1 AS character varying(10)[])", "$1::varchar(10)[]"},
        {"CAST(f(x) AS bigint)", "(f(x))::int8"},
        {"CAST(x AS \"MyType\"), CAST(y AS public.MyType)", "x::\"MyType\", y::\"public\".\"mytype\""},
        {"CAST(x AS timestamp(3) with time zone)", "x::timestamptz(3)"},
        {"CAST(x AS\nint)", "x::int4"},
    });
}

TEST(CastTypes, NestedCallsAreRewrittenInsideOut) {
    expect_rewrites({
        {"CAST(CAST(x AS int) AS text)", "(x::int4)::text"},
        {"CAST(CAST(CAST(a AS real) AS float) + 1 AS numeric)", "((a::float4)::float8 + 1)::numeric"},
        {"CAST(coalesce(CAST(a AS bigint), 0) AS text), CAST(b AS boolean)", "(coalesce(a::int8, 0))::text, b::bool"},
        // A call without AS stays, the calls inside it do not.
        {"CAST(CAST(x AS int))", "CAST(x::int4)"},
        // An AS deeper inside belongs to the inner call.
        {"CAST((SELECT a AS b FROM t) AS int)", "((SELECT a AS b FROM t))::int4"},
    });
}

TEST(CastTypes, CommentsKeepTheirPlace) {
    expect_rewrites({
        // Before "(": in front, a line comment on its own line.
        {"CAST /* a */ (x AS int)", "/* a */ x::int4"},
        {"CAST -- a\n(x AS int)", "-- a\nx::int4"},
        // In the expression: kept there, which needs the parentheses.
        {"CAST(x /* why */ AS int)", "(x /* why */)::int4"},
        {"CAST(x -- why\n AS int)", "(x -- why\n)::int4"},
        // In the type: after the result.
        {"CAST(x AS int /* c */)", "x::int4 /* c */"},
        {"CAST(x AS int -- c\n)", "x::int4 -- c\n"},
        {"CAST /* a */ (x AS /* b */ int -- c\n) + 1", "/* a */ x::int4 /* b */ -- c\n + 1"},
        // A comment between two words of the type leaves them apart.
        {"CAST(x AS double/* c */precision)", "x::float8 /* c */"},
    });
}

TEST(CastTypes, NamingACastIsNotACast) {
    const char* kept[] = {
        "CREATE CAST (int AS text) WITH FUNCTION f(int)",
        "DROP CAST (int AS text)",
        "DROP CAST IF EXISTS (int AS text)",
        "COMMENT ON CAST (int AS text) IS 'x'",
        "ALTER EXTENSION e ADD CAST (int AS text)",
        "ALTER EXTENSION e DROP CAST (int AS text)",
        "create /* c */ cast (int as text) with inout",
        "COMMENT -- c\n ON /* d */ CAST (int AS text) IS 'x'",
        "ALTER EXTENSION e ADD\n-- why\nCAST (int AS text)",
    };
    for (const char* text : kept) EXPECT_EQ(normalize_cast_types(text), text);
    // The exclusion looks only at the words right before CAST.
    EXPECT_EQ(normalize_cast_types("COMMENT ON COLUMN t.c IS 'x'; SELECT CAST(x AS int)"),
              "COMMENT ON COLUMN t.c IS 'x'; SELECT x::int4");
    EXPECT_EQ(normalize_cast_types("SELECT a ON CAST(x AS int)"), "SELECT a ON x::int4");
}

TEST(CastTypes, OtherTextStaysByteForByte) {
    const char* kept[] = {
        "",
        "SELECT 1 FROM t  -- no call here\n",
        "SELECT 'CAST(x AS int)', $$CAST(y AS int)$$ /* CAST(z AS int) */",
        "SELECT cast FROM t",
        "SELECT \"cast\"(x AS int)",
        "SELECT CAST(x) FROM t",
        "SELECT CAST(x AS int",
        "SELECT CAST( AS int)",
        "SELECT CAST(x AS /* nothing */)",
        "SELECT pg_catalog.cast(x AS int)",
        "SELECT broadcast(x AS int)",
    };
    for (const char* text : kept) EXPECT_EQ(normalize_cast_types(text), text);
}

// The result must read as the same tokens the call stood for.
TEST(CastTypes, ResultDoesNotMergeWithItsNeighbours) {
    expect_rewrites({
        {"SELECT CAST(x AS int)y FROM t", "SELECT x::int4 y FROM t"},
        {"SELECT CAST(x AS \"T\")\"y\"", "SELECT x::\"T\" \"y\""},
        {"SELECT CAST(x AS int)+1", "SELECT x::int4+1"},
        // "-" followed by a moved line comment would start the comment early.
        {"SELECT 1-CAST -- c\n(x AS int)", "SELECT 1- -- c\nx::int4"},
        {"SELECT (CAST(x AS int))", "SELECT (x::int4)"},
    });
}

TEST(CastTypes, DeepNestingIsLinear) {
    const std::size_t depth = 100000;
    std::string nested;
    for (std::size_t i = 0; i < depth; ++i) nested += "CAST(";
    nested += "x";
    for (std::size_t i = 0; i < depth; ++i) nested += " AS integer)";
    std::string expected(depth - 1, '(');
    expected += "x::int4";
    for (std::size_t i = 1; i < depth; ++i) expected += ")::int4";
    EXPECT_EQ(normalize_cast_types(nested), expected);

    // Calls that never close or never name a type cost no more.
    std::string open;
    for (std::size_t i = 0; i < depth; ++i) open += "CAST((";
    EXPECT_EQ(normalize_cast_types(open), open);
}

}  // namespace

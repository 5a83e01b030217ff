// The link puts pg_scanner_wrap.c between libpg_query's readers of SQL text
// and its scanner and raw parser (--wrap in CMakeLists.txt). Without it,
// after a libpg_query upgrade that calls them otherwise or in another link,
// brax would still build and pass as valid what the server refuses: these
// tests fail loudly then, on each path that reads text through the wrap.
#include <gtest/gtest.h>

#include <string>

#include "pg/pg_parser.hpp"

namespace {

constexpr const char* NOT_IN_EFFECT =
    "the link-time wrap of libpg_query's scanner and raw parser (src/pg/pg_scanner_wrap.c, --wrap in "
    "CMakeLists.txt) is not in effect: SQL is no longer read as the server reads it";

TEST(ScannerWrap, TheLinkCallsTheWrappers) { ASSERT_TRUE(braxwell::pg::scanner_wrap_linked()) << NOT_IN_EFFECT; }

// Each reader that libpg_query itself runs, reading what only the wrap
// reads as the server does.
TEST(ScannerWrap, EveryReaderOfSqlTextGoesThroughIt) {
    using braxwell::pg::parse;
    // The raw parser's tokens: a parameter run into a name, and a comment
    // where the parser reads a token ahead.
    EXPECT_EQ(parse("select $1a").error, "Invalid statement: trailing junk after parameter at or near \"$1a\"")
        << NOT_IN_EFFECT;
    EXPECT_EQ(parse("select nulls /* c */ first from t").error, "Invalid statement: syntax error at or near \"nulls\"")
        << NOT_IN_EFFECT;
    // The raw parser's verdict: an error where the grammar stops, and a tree
    // with a parameter where the server's grammar takes none.
    EXPECT_EQ(parse("select 1 $1a").error, "Invalid statement: trailing junk after parameter at or near \"$1a\"")
        << NOT_IN_EFFECT;
    EXPECT_EQ(parse("set work_mem = $1").error, "Invalid statement: syntax error at or near \"$1\"") << NOT_IN_EFFECT;
    // The scan: a string constant continued over a line comment is one token.
    const auto tokens = braxwell::pg::scan("select 'a' -- c\n'b'");
    ASSERT_TRUE(tokens.has_value());
    EXPECT_EQ(tokens->size(), 2U) << NOT_IN_EFFECT;
    // The PL/pgSQL compile's statements and expressions.
    EXPECT_FALSE(braxwell::pg::plpgsql_parses("do $$ begin perform $1a; end $$")) << NOT_IN_EFFECT;
    EXPECT_FALSE(braxwell::pg::plpgsql_parses("do $$ begin set work_mem = $1; end $$")) << NOT_IN_EFFECT;
    EXPECT_TRUE(braxwell::pg::plpgsql_parses("do $$ begin raise notice 'a' -- c\n'b'; end $$")) << NOT_IN_EFFECT;
}

}  // namespace

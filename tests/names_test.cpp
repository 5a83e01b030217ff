#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common.hpp"
#include "function.hpp"
#include "sql_ddl/common.hpp"
#include "token.hpp"

namespace {

using namespace braxwell::sql_ddl;
using braxwell::Token;
using braxwell::TokenKind;

TEST(Names, QuoteIdentifierDoublesQuotesAndKeepsCase) {
    EXPECT_EQ(quote_identifier(""), "\"\"");
    EXPECT_EQ(quote_identifier("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(quote_identifier("My \"x\""), "\"My \"\"x\"\"\"");
    EXPECT_EQ(quote_identifier(" sp "), "\" sp \"");
}

TEST(Names, QuoteIdentifierIfNeeded) {
    const std::pair<const char*, const char*> cases[] = {
        {"data", "data"},          // an unreserved keyword may stand bare
        {"_x$1", "_x$1"},
        {"a$1", "a$1"},
        {"plain_name", "plain_name"},
        {"select", "\"select\""},  // reserved
        {"integer", "\"integer\""},  // column name keyword
        {"left", "\"left\""},      // type or function name keyword
        {"1x", "\"1x\""},
        {"$x", "\"$x\""},
        {"x-y", "\"x-y\""},
        {"Ab", "\"Ab\""},
        {"\xc3\xa9", "\"\xc3\xa9\""},
        {"", "\"\""},
        {"a b", "\"a b\""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(quote_identifier_if_needed(text), expected) << text;
}

TEST(Names, QualifiedNameParts) {
    EXPECT_EQ(quote_name_parts(std::string_view("*")), "*");
    EXPECT_EQ(quote_name_parts(std::string_view("**")), "\"**\"");
    EXPECT_EQ(quote_name_parts(std::vector<std::string>{"s", "*", "T"}),
              (std::vector<std::string>{"\"s\"", "*", "\"T\""}));
    EXPECT_EQ(join_quoted_name_parts({"public", "T"}), "\"public\".\"T\"");
    EXPECT_EQ(join_quoted_name_parts({"t", "*"}), "\"t\".*");
    EXPECT_EQ(join_quoted_name_parts({"*"}), "*");
    EXPECT_EQ(join_quoted_name_parts({}), "");
}

TEST(Names, QuoteQualifiedNameText) {
    const std::pair<const char*, const char*> cases[] = {
        {" Sales.\"Big Order\" ", "\"sales\".\"Big Order\""},
        {"s.*", "\"s\".*"},
        {"a..b", "\"a\".\"\".\"b\""},
        {"\"A.B\".c", "\"A.B\".\"c\""},
        {"\"a\"\"b\"", "\"a\"\"b\""},
        {"Sch . Tab", "\"sch\".\"tab\""},
        {"f(a.b).c", "\"f(a.b)\".\"c\""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(quote_qualified_name_text(text), expected) << text;
}

Token make(TokenKind kind, std::string text, std::vector<std::string> parts = {}) {
    Token t;
    t.kind = kind;
    t.text = std::move(text);
    t.parts = std::move(parts);
    return t;
}

TEST(Names, TokenTextAndQuotedNameToken) {
    struct Case {
        Token token;
        const char* text;
        const char* name;  // nullptr: no name
    };
    const Case cases[] = {
        {make(TokenKind::Keyword, "table"), "table", "\"table\""},
        {make(TokenKind::Keyword, "Table"), "Table", "\"table\""},
        {make(TokenKind::Identifier, "My\"T"), "\"My\"\"T\"", "\"My\"\"T\""},
        {make(TokenKind::QualifiedName, "", {"s", "T"}), "\"s\".\"T\"", "\"s\".\"T\""},
        {make(TokenKind::QualifiedName, "", {"t", "*"}), "\"t\".*", "\"t\".*"},
        {make(TokenKind::StringLiteral, "E'x\\'y'"), "E'x\\'y'", nullptr},
        {make(TokenKind::DollarQuoted, "$f$", {" body "}), "$f$ body $f$", nullptr},
        {make(TokenKind::Number, "1.5e3"), "1.5e3", nullptr},
        {make(TokenKind::Operator, "::"), "::", nullptr},
        {make(TokenKind::Punct, "("), "(", nullptr},
        {make(TokenKind::Comment, "-- c"), "-- c", nullptr},
        {make(TokenKind::Whitespace, " \n"), " \n", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(token_text(c.token), c.text) << c.text;
        const auto name = quote_name_token(c.token);
        if (c.name) {
            EXPECT_EQ(name, c.name) << c.text;
        } else {
            EXPECT_FALSE(name.has_value()) << c.text;
        }
    }
}

TEST(OptionOrder, IndexOfTheLongestMatchingName) {
    constexpr std::array<std::string_view, 5> order = {"input", "format", "force", "force_not_null", "format"};
    const std::pair<const char*, std::size_t> cases[] = {
        {"input = x", 0},
        {"input=x", 0},
        {"INPUT(1)", 0},
        {"input\tx", 0},
        {"input", 0},
        {"force_not_null (a)", 3},  // the longer name wins
        {"force x", 2},
        {"format csv", 4},  // of equal names the later one
        {"inputs = 1", 5},
        {"input-x", 5},
        {"\"Input\" = 1", 5},
        {"", 5},
    };
    for (const auto& [item, index] : cases) EXPECT_EQ(braxwell::option_order_index(order, item), index) << item;
    EXPECT_EQ(braxwell::option_order_index({}, "input"), 0u);
}

TEST(OptionOrder, SortIsStableWithUnknownItemsLast) {
    constexpr std::array<std::string_view, 3> order = {"format", "delimiter", "header"};
    const std::vector<std::string> sorted = braxwell::sort_strings_by(
        {"header", "zzz", "format csv", "yyy", "delimiter ','", "FORMAT text"}, order);
    EXPECT_EQ(sorted, (std::vector<std::string>{"format csv", "FORMAT text", "delimiter ','", "header", "zzz", "yyy"}));

    // Long lists keep equal keys in input order too.
    std::vector<std::string> items;
    for (int i = 0; i < 30; ++i) items.push_back((i % 2 ? "header " : "other ") + std::to_string(i));
    const auto long_sorted = braxwell::sort_strings_by(items, order);
    ASSERT_EQ(long_sorted.size(), items.size());
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(long_sorted[i], "header " + std::to_string(2 * i + 1));
        EXPECT_EQ(long_sorted[15 + i], "other " + std::to_string(2 * i));
    }
    EXPECT_TRUE(braxwell::sort_strings_by({}, order).empty());
}

TEST(RoutineBodies, DuplicateBodyClauses) {
    const std::pair<const char*, bool> cases[] = {
        {"CREATE FUNCTION f() RETURNS int LANGUAGE sql AS $$ select 1 $$ RETURN 1", true},
        {"create or replace function f() returns int as 'a' language sql as 'b'", true},
        {"CREATE PROCEDURE p() AS $$ $$ BEGIN ATOMIC END", true},
        {"CREATE FUNCTION f() RETURNS int RETURN (SELECT 1) AS $$x$$", true},
        // A CASE ... END inside BEGIN ATOMIC does not end the body.
        {"CREATE FUNCTION f() RETURNS int BEGIN ATOMIC SELECT 1; SELECT CASE WHEN true THEN 2 END; END RETURN 3",
         true},
        {"CREATE FUNCTION f() RETURNS int LANGUAGE sql AS $$ select 1 $$", false},
        {"CREATE FUNCTION f() RETURNS int RETURN 1", false},
        {"CREATE FUNCTION f() RETURNS int BEGIN ATOMIC SELECT 1; END", false},
        {"CREATE FUNCTION f() RETURNS int BEGIN ATOMIC SELECT 1; RETURN 2", false},
        {"CREATE FUNCTION f() RETURNS int AS 'obj', 'sym' LANGUAGE c", false},
        // Parentheses and what follows the first ";" do not count.
        {"CREATE FUNCTION f(a int DEFAULT (RETURN 1)) RETURNS TABLE (return int) RETURN 1", false},
        {"CREATE FUNCTION f() RETURNS int RETURN 1; RETURN 2", false},
        {"CREATE FUNCTION f() RETURNS int RETURN 1 + (SELECT 2 AS x)", false},
        // Not a routine.
        {"SELECT 1 AS 'a', 2 AS 'b'", false},
        {"\"create\" function f() as 'a' as 'b'", false},
        {"CREATE TRIGGER t RETURN 1 RETURN 2", false},
        {"", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(braxwell::has_duplicate_body(text), expected) << text;
}

TEST(RoutineBodies, BeginAtomicSpans) {
    using braxwell::Range;
    const std::string text = "CREATE FUNCTION f() BEGIN ATOMIC SELECT CASE WHEN x THEN 1 END; END";
    const std::size_t start = text.find("ATOMIC") + 6;
    const std::size_t end = text.rfind("END");
    EXPECT_EQ(braxwell::begin_atomic_spans(text), (std::vector<Range>{{start, end}}));

    const std::string open = "CREATE FUNCTION f() begin  atomic select 1;";
    EXPECT_EQ(braxwell::begin_atomic_spans(open), (std::vector<Range>{{open.find("atomic") + 6, open.size()}}));

    const std::string two = "begin atomic a end; (begin atomic b end) begin atomic c end";
    const auto spans = braxwell::begin_atomic_spans(two);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(two.substr(spans[0].start, spans[0].end - spans[0].start), " a ");
    EXPECT_EQ(two.substr(spans[1].start, spans[1].end - spans[1].start), " c ");

    EXPECT_TRUE(braxwell::begin_atomic_spans("select 'begin atomic' end").empty());
}

}  // namespace

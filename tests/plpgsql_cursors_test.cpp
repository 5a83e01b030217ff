#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "braxwell/braxwell.hpp"
#include "plpgsql/cursors.hpp"
#include "plpgsql/declare.hpp"
#include "plpgsql/plpgsql.hpp"
#include "tab_notation.hpp"
#include "text/token.hpp"

namespace braxwell::plpgsql {
namespace {

using testing::shown;

struct Case {
    std::string_view input;
    std::string_view expected;
};

TEST(CursorTokensTest, WritesOneCanonicalLine) {
    const Case cases[] = {
        {"x , y", "\"x\", \"y\""},
        // The blank after "(" stays, the one before ")" goes.
        {"( a )", "( \"a\")"},
        {"fetch - 1 from c", "fetch -1 from \"c\""},
        {"WITH HOLD", "with hold"},
        {"without\thold", "without hold"},
        // hold elsewhere is a name.
        {"hold", "\"hold\""},
        // Blanks inside a quoted name or a literal are its own.
        {"\"my  cursor\" 'a  b'", "\"my  cursor\" 'a  b'"},
        // The argument types of a declaration are read whole.
        {"c cursor (a float(24), b float, d double precision) for",
         "\"c\" cursor (\"a\" float4, \"b\" float8, \"d\" float8) for"},
        {"c cursor (a character varying(10), b numeric(10, 2), e int[]) for",
         "\"c\" cursor (\"a\" varchar(10), \"b\" numeric(10,2), \"e\" int4[]) for"},
        {"c cursor (a t.col%type) for", "\"c\" cursor (\"a\" \"t\".\"col\"%type) for"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_cursor_tokens(tokenize(c.input)), c.expected) << c.input;
}

TEST(CursorTokensTest, OrdersTheOptionsInPlace) {
    // The options between the name and the last word, cursor.
    const auto ordered = [](std::string_view text) {
        std::vector<Token> tokens = tokenize(text);
        if (!order_cursor_options(tokens, 1, tokens.size() - 1)) return std::string("<refused>");
        return format_cursor_tokens(tokens);
    };
    EXPECT_EQ(ordered("c SCROLL BINARY NO SCROLL cursor"), "\"c\" binary scroll no scroll cursor");
    EXPECT_EQ(ordered("c INSENSITIVE SCROLL BINARY cursor"), "\"c\" binary insensitive scroll cursor");
    EXPECT_EQ(ordered("c NO SCROLL cursor"), "\"c\" no scroll cursor");
    // no no: the second joins the first, the word after starts a new group.
    EXPECT_EQ(ordered("c no no binary cursor"), "\"c\" binary no no cursor");
    // A name among the options is nothing to move.
    EXPECT_EQ(ordered("c scroll x binary cursor"), "<refused>");
}

TEST(CursorStatementTest, TopLevel) {
    const Case cases[] = {
        {"FETCH NEXT FROM c;", "fetch⇥⇥⇥next↵⇥from⇥⇥\"c\";"},
        {"FETCH FROM c;", "fetch from⇥⇥\"c\";"},
        {"MOVE FORWARD 5 IN c;", "move⇥⇥⇥forward 5↵⇥in⇥⇥\"c\";"},
        {"CLOSE ALL;", "close⇥⇥⇥all;"},
        {"close c", "close⇥⇥⇥\"c\""},
        {"FETCH ABSOLUTE - 2 FROM c", "fetch⇥⇥⇥absolute -2↵⇥from⇥⇥\"c\""},
        // A cursor named like a keyword that stands as a name is quoted,
        // also where it follows no IN or FROM: int is no type there.
        {"FETCH key;", "fetch⇥⇥⇥\"key\";"},
        {"fetch next int", "fetch⇥⇥⇥next \"int\""},
        {"MOVE LAST IN value", "move⇥⇥⇥last↵⇥in⇥⇥\"value\""},
        {"CLOSE key;", "close⇥⇥⇥\"key\";"},
        {"DECLARE c SCROLL BINARY CURSOR WITH HOLD FOR SELECT 1;",
         "declare⇥⇥⇥\"c\" binary scroll cursor with hold for↵⇥select⇥⇥⇥1;"},
        {"DECLARE key INSENSITIVE NO SCROLL BINARY CURSOR WITHOUT HOLD FOR SELECT a FROM t",
         "declare⇥⇥⇥\"key\" binary insensitive no scroll cursor without hold for↵⇥select⇥⇥⇥\"a\"↵⇥⇥from⇥⇥\"t\""},
        // The first FOR ends the head; FOR UPDATE belongs to the query.
        {"declare c cursor for select a from t for update;",
         "declare⇥⇥⇥\"c\" cursor for↵⇥select⇥⇥⇥\"a\"↵⇥⇥from⇥⇥\"t\"↵⇥⇥for update;"},
    };
    for (const auto& c : cases) {
        const auto out = format_cursor_statement(c.input, {});
        ASSERT_TRUE(out.has_value()) << c.input;
        EXPECT_EQ(*out, shown(c.expected)) << c.input;
        EXPECT_EQ(format_cursor_statement(*out, {}), out) << c.input;
    }
}

TEST(CursorStatementTest, DeclinesWhatItDoesNotModel) {
    for (const std::string_view input :
         {"declare c cursor", "declare c for select 1", "fetch", ";", "listen c", "fetch from c -- why\n"}) {
        EXPECT_FALSE(format_cursor_statement(input, {}).has_value()) << input;
    }
}

std::optional<std::string> in_body(std::string_view statement) {
    return format_cursor_statement_in_body(tokenize(statement), 1);
}

TEST(CursorStatementInBodyTest, LaysOutTheForms) {
    const Case cases[] = {
        {"fetch next from cur into a, b", "⇥fetch next from⇥⇥\"cur\"↵⇥⇥into⇥⇥\"a\",↵⇥⇥⇥⇥\"b\";"},
        {"FETCH cur INTO r.f", "⇥fetch⇥⇥⇥\"cur\"↵⇥⇥into⇥⇥\"r\".\"f\";"},
        {"fetch relative -2 from c into key", "⇥fetch relative -2 from⇥\"c\"↵⇥⇥into⇥⇥\"key\";"},
        {"close cur", "⇥close \"cur\";"},
        {"CLOSE key", "⇥close \"key\";"},
        {"move forward 2 in value", "⇥move forward 2 in \"value\";"},
        {"open c(1, b := 2)", "⇥open \"c\" (1, \"b\" := 2);"},
        {"open c (x + 1)", "⇥open \"c\" (\"x\" + 1);"},
        {"OPEN c", "⇥open \"c\";"},
        {"open key no scroll for select a from t", "⇥open \"key\" no scroll for↵⇥⇥select⇥⇥⇥\"a\"↵⇥⇥⇥from⇥⇥\"t\";"},
    };
    for (const auto& c : cases) {
        const auto out = in_body(c.input);
        ASSERT_TRUE(out.has_value()) << c.input;
        EXPECT_EQ(*out, shown(c.expected)) << c.input;
    }
}

TEST(CursorStatementInBodyTest, DeclinesWhatItDoesNotModel) {
    for (const std::string_view input : {
             "",
             "fetch c into a[1]",
             "move absolute (1) in c",
             "fetch into a",
             "open c(1,)",
             "open c(1) x",
             "open c for",
             "open c for values (1)",
             "close c * 2",
             // A query the query layout keeps as written.
             "open c for delete mfor t where a = 1",
         }) {
        EXPECT_FALSE(in_body(input).has_value()) << input;
    }
}

TEST(CursorDeclarationTest, InTheDeclareSection) {
    const Case cases[] = {
        {"\"c\" cursor for select \"a\" from \"t\";", "⇥\"c\"⇥⇥⇥cursor for↵⇥⇥⇥⇥⇥select⇥⇥⇥\"a\"↵⇥⇥⇥⇥⇥⇥from⇥⇥\"t\";↵"},
        // float(24) is float4: float8(24) would be no type at all.
        {"\"c\" no scroll cursor (\"a\" float(24)) for select \"a\";",
         "⇥\"c\"⇥⇥⇥no scroll cursor (\"a\" float4) for↵⇥⇥⇥⇥⇥select⇥⇥⇥\"a\";↵"},
        // The head lines up with the declarations around it.
        {"\"c\" cursor for select 1; \"a_rather_long_name_xy\" int;",
         "⇥\"c\"⇥⇥⇥⇥cursor for↵⇥⇥⇥⇥⇥⇥select⇥⇥⇥1;↵⇥\"a_rather_long_name_xy\"⇥⇥int4;↵"},
        // IS is no FOR: its FOR UPDATE is part of the query.
        {"\"c\" cursor is select 1 for update;", "⇥\"c\" cursor is select 1 for update;↵"},
        {"\"c\" cursor (\"a\" int) is select 1 for update;", "⇥\"c\" cursor (\"a\" int) is select 1 for update;↵"},
    };
    for (const auto& c : cases) {
        const std::string out = format_declare_section(c.input);
        EXPECT_EQ(out, shown(c.expected)) << c.input;
        EXPECT_EQ(format_declare_section(out), out) << c.input;
    }
}

}  // namespace
}  // namespace braxwell::plpgsql

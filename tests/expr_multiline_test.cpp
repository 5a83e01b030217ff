#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ir/expr.hpp"
#include "ir/expr_layout.hpp"
#include "ir/token_tree.hpp"
#include "pg/pg_parser.hpp"

namespace braxwell::ir {
namespace {

struct Case {
    std::string text;
    std::string expected;
};

// The one expression of a fragment laid out at the depth; "<none>" when the
// fragment is not exactly one expression.
std::string laid_out(std::string_view text, std::uint32_t depth) {
    const std::vector<TreeItem> items = parse_tree(text);
    auto exprs = parse_expressions(items);
    if (!exprs || exprs->size() != 1) return "<none>";
    return render_expression_multiline(exprs->front(), depth);
}

// Every layout must stay valid SQL and be a fixed point: laying out the
// output again gives the same text.
void expect_layouts(std::span<const Case> cases, std::uint32_t depth = 0) {
    for (const Case& c : cases) {
        const std::string out = laid_out(c.text, depth);
        EXPECT_EQ(out, c.expected) << "input: " << c.text;
        EXPECT_TRUE(pg::parse("select " + out).parses) << "output does not parse: " << out;
        EXPECT_EQ(laid_out(out, depth), out) << "not idempotent: " << c.text;
    }
}

TEST(ExprMultilineTest, SimpleExpressionsStayFlatAtAnyDepth) {
    for (const std::string_view text : {"a + b", "f(x)", "x between 1 and 2", "a = 1 and b = 2", "arr[1]"}) {
        const auto items = parse_tree(text);
        const auto exprs = parse_expressions(items);
        ASSERT_TRUE(exprs && exprs->size() == 1);
        for (std::uint32_t depth : {0U, 3U}) {
            EXPECT_EQ(render_expression_multiline(exprs->front(), depth), render_expression_flat(exprs->front()));
        }
    }
}

TEST(ExprMultilineTest, CaseArmsAndWhenChains) {
    const Case cases[] = {
        {"CASE WHEN a THEN f(x, y) WHEN b THEN 2 ELSE 3 END",
         "case\n\twhen\t\"a\"\n\tthen\t\"f\" "
         "(\n\t\t\t\"x\",\n\t\t\t\"y\"\n\t\t)\n\twhen\t\"b\"\n\tthen\t2\n\telse\t3\nend"},
        {"case x when 1 then 'a' end", "case \"x\"\n\twhen\t1\n\tthen\t'a'\nend"},
        {"case when a = 1 and b = 2 or c then 1 end",
         "case\n\twhen\t\"a\" = 1\n\t\tand\t\"b\" = 2\n\t\tor\t\"c\"\n\tthen\t1\nend"},
    };
    expect_layouts(cases);
    // At depth 1 every later line moves one TAB right; the first does not.
    const Case nested[] = {{"case when a then 1 end", "case\n\t\twhen\t\"a\"\n\t\tthen\t1\n\tend"}};
    expect_layouts(nested, 1);
}

TEST(ExprMultilineTest, OperatorChainsBringTheirOwnBrackets) {
    const Case cases[] = {
        // Not simple because of the call; the product keeps its own brackets.
        {"a + b * c - f(x, y)", "(\n\t\"a\"\n+\t(\"b\" * \"c\")\n-\t\"f\" (\n\t\t\"x\",\n\t\t\"y\"\n\t)\n)"},
        {"a || b || c || d", "(\n\t\"a\"\n||\t\"b\"\n||\t\"c\"\n||\t\"d\"\n)"},
        // The chain takes the place of the list's brackets.
        {"(f(a, b)::int4::text)", "(\n\t\"f\" (\n\t\t\"a\",\n\t\t\"b\"\n\t)\n::\tint4\n::\ttext\n)"},
        // A bracketed right operand stays one operand: a - (b - c) keeps its meaning.
        {"a - (b - f(x, y))", "(\n\t\"a\"\n-\t(\n\t\t\"b\"\n\t-\t\"f\" (\n\t\t\t\"x\",\n\t\t\t\"y\"\n\t\t)\n\t)\n)"},
    };
    expect_layouts(cases);
}

TEST(ExprMultilineTest, BracketedListsAndBooleanChains) {
    const Case cases[] = {
        {"(a and f(x, y) or c)", "(\n\t\"a\"\nand\t\"f\" (\n\t\t\"x\",\n\t\t\"y\"\n\t)\nor\t\"c\"\n)"},
        {"(1, f(a, b))", "(\n\t1,\n\t\"f\" (\n\t\t\"a\",\n\t\t\"b\"\n\t)\n)"},
        {"array[1, f(a, b)]", "array[\n\t1,\n\t\"f\" (\n\t\t\"a\",\n\t\t\"b\"\n\t)\n]"},
        {"unnest(array[1, f(a, b)])", "\"unnest\" (array[\n\t1,\n\t\"f\" (\n\t\t\"a\",\n\t\t\"b\"\n\t)\n])"},
        {"x[f(a, b)]", "\"x\"[\n\t\"f\" (\n\t\t\"a\",\n\t\t\"b\"\n\t)\n]"},
        {"a between f(x, y) and 3", "\"a\" between \"f\" (\n\t\"x\",\n\t\"y\"\n) and 3"},
        {"not f(x, y)", "not \"f\" (\n\t\"x\",\n\t\"y\"\n)"},
    };
    expect_layouts(cases);
}

TEST(ExprMultilineTest, BooleanChainHelpers) {
    const auto items = parse_tree("a = 1 and b = 2 or c");
    const auto exprs = parse_expressions(items);
    ASSERT_TRUE(exprs && exprs->size() == 1);
    const BooleanChain chain = flatten_boolean_chain(exprs->front());
    ASSERT_EQ(chain.operands.size(), 3U);
    EXPECT_EQ(chain.connectives, (std::vector<std::string>{"and", "or"}));
    EXPECT_EQ(render_boolean_chain(exprs->front(), 0, 2), "\"a\" = 1\n\t\tand\t\"b\" = 2\n\t\tor\t\"c\"");
    // A bracketed chain is one operand.
    const auto bracketed_items = parse_tree("(a or b) and c");
    const auto bracketed = parse_expressions(bracketed_items);
    ASSERT_TRUE(bracketed && bracketed->size() == 1);
    EXPECT_EQ(flatten_boolean_chain(bracketed->front()).operands.size(), 2U);
}

TEST(ExprMultilineTest, CallLayouts) {
    const Case cases[] = {
        {"f(a, b)", "\"f\" (\n\t\"a\",\n\t\"b\"\n)"},
        // Named arguments: the operator column is the first tab stop past the
        // longest name (column 19 here, so 24).
        {"f(a => 1, long_name => 2)", "\"f\" (\n\t\"a\"\t\t=> 1,\n\t\"long_name\"\t=> 2\n)"},
        {"f(x, a := 1)", "\"f\" (\n\t\"x\",\n\t\"a\"\t:= 1\n)"},
        // The value of a named argument continues at the value column.
        {"f(a => g(x, y))", "\"f\" (\n\t\"a\"\t=> \"g\" (\n\t\t\t\"x\",\n\t\t\t\"y\"\n\t\t)\n)"},
        // Key/value constructors: values 16 columns in, or past the longest key.
        {"json_build_object('a', 1, 'bb', 2)", "\"json_build_object\" (\n\t'a',\t\t1,\n\t'bb',\t\t2\n)"},
        {"jsonb_build_object('a_long_key_name', 1, 'b', 2)",
         "\"jsonb_build_object\" (\n\t'a_long_key_name',\t1,\n\t'b',\t\t\t2\n)"},
        {"json_build_object('a', 1, 'b')", "\"json_build_object\" (\n\t'a',\n\t1,\n\t'b'\n)"},
        // An ORDER BY part: no comma before it, its values at column 24.
        {"string_agg(x, ',' ORDER BY y, z desc)",
         "\"string_agg\" (\n\t\"x\",\n\t','\n\torder by\t\"y\",\n\t\t\t\"z\" desc\n)"},
        {"json_object('a' value f(x, y), 'b' value 2)",
         "json_object (\n\t'a' value \"f\" (\"x\", \"y\"),\n\t'b' value 2\n)"},
    };
    expect_layouts(cases);
    // At depth 1 the ORDER BY values move to column 32.
    const Case nested[] = {
        {"string_agg(x, ',' order by y)", "\"string_agg\" (\n\t\t\"x\",\n\t\t','\n\t\torder by\t\"y\"\n\t)"},
    };
    expect_layouts(nested, 1);
}

TEST(ExprMultilineTest, AlignmentCountsCharactersNotBytes) {
    // "ééééééé" is 9 characters quoted but 16 bytes: by bytes the operator
    // would move to column 32.
    const Case cases[] = {
        {"f(ééééééé => 1, b => 2)", "\"f\" (\n\t\"ééééééé\"\t=> 1,\n\t\"b\"\t\t=> 2\n)"},
        {"json_build_object('ééééééé', 1, 'b', 2)", "\"json_build_object\" (\n\t'ééééééé',\t1,\n\t'b',\t\t2\n)"},
    };
    expect_layouts(cases);
}

TEST(ExprMultilineTest, SubqueryCallsKeepTheQueryInTheirOwnBrackets) {
    // ANY ((SELECT ...)) would compare with the elements of one array-valued
    // scalar subquery instead of with each row: the query must stand
    // directly in the call's brackets.
    const Case cases[] = {
        {"x = any (select a from t)", "\"x\" = any (\n\tselect\t\t\t\"a\"\n\t\tfrom\t\t\"t\"\n)"},
        {"exists (select 1)", "exists (\n\tselect\t\t\t1\n)"},
        {"x not in (select a from t)", "\"x\" not in (\n\tselect\t\t\t\"a\"\n\t\tfrom\t\t\"t\"\n)"},
    };
    expect_layouts(cases);
}

TEST(ExprMultilineTest, WindowCalls) {
    const Case cases[] = {
        {"sum(x) over (partition by a, b order by c desc rows between 1 preceding and 1 following)",
         "\"sum\" (\"x\") over (\n\tpartition by\t\"a\",\n\t\t\t\"b\"\n\torder by\t\"c\" desc\n"
         "\trows\t\tbetween 1 preceding and 1 following\n)"},
        {"rank() over (w order by x)", "\"rank\" () over (\n\t\"w\"\n\torder by\t\"x\"\n)"},
        {"rank() over (w)", "\"rank\" () over (\"w\")"},
        {"rank() over w", "\"rank\" () over \"w\""},
    };
    expect_layouts(cases);
}

TEST(ExprMultilineTest, IndentWithTabs) {
    EXPECT_EQ(indent_with_tabs("a\n\nb\n", 0), "a\n\nb\n");
    EXPECT_EQ(indent_with_tabs("a\n\nb\n", 2), "\t\ta\n\n\t\tb");
    // A line that begins inside a literal spanning lines is not shifted.
    EXPECT_EQ(indent_with_tabs("x = 'a\nb'", 1), "\tx = 'a\nb'");
}

TEST(ExprMultilineTest, FormatExpressionAtDepth) {
    const struct {
        const char* text;
        std::uint32_t depth;
        const char* expected;
    } cases[] = {
        {"((x))", 0, "(\"x\")"},
        {" (((x))) ", 2, "(\"x\")"},
        {"((a + b))", 0, "(\"a\" + \"b\")"},
        {"(('(' || x))", 0, "('(' || \"x\")"},  // a bracket in a literal does not count
        {"a+b", 1, "\"a\" + \"b\""},
        {"", 3, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(format_expression_at_depth(c.text, c.depth), c.expected) << c.text;

    // Kept whole (laid out exactly as the text itself): the outer brackets
    // of a list or of two bracketed operands.
    for (const char* kept : {"((a, b))", "( (a), (b) )", "((a) + (b))"}) {
        EXPECT_EQ(format_expression_at_depth(kept, 0), format_item_list(parse_tree(kept), 0)) << kept;
    }
    // One filled piece is no list: "(a,)" loses the outer pair only.
    EXPECT_EQ(format_expression_at_depth("((a,))", 0), format_expression_at_depth("(a,)", 0));
    // A text nested very deeply unwraps in one pass.
    const std::size_t depth = 100000;
    const std::string deep = std::string(depth, '(') + "x" + std::string(depth, ')');
    EXPECT_EQ(format_expression_at_depth(deep, 1), "(\"x\")");
}

}  // namespace
}  // namespace braxwell::ir

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expr_test_support.hpp"
#include "ir/expr.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {
namespace {

// Every expression of a fragment lowered and written on one line, joined
// by " ; ".
std::string relowered(std::string_view text) {
    return each_expression(text, [](const Expr& expr) { return render_plain_items(lower_to_items(expr)); });
}

struct Case {
    std::string_view text;
    std::string_view expected;
};

TEST(LowerExpression, EveryVariantSpellsItsInput) {
    const Case cases[] = {
        {"f(a, b)", "\"f\" (\"a\", \"b\")"},
        {"now()", "now ()"},
        {"string_agg(x, ',' order by y desc)", "string_agg (\"x\", ',' order by \"y\" desc)"},
        {"count(1)", "count (*)"},
        {"not a", "not \"a\""},
        {"a + b * c", "\"a\" + \"b\" * \"c\""},
        {"(a + b) * c", "(\"a\" + \"b\") * \"c\""},
        {"((a))", "(\"a\")"},  // one bracket of two survives parsing
        {"(1, 2)", "(1, 2)"},
        {"array[1, 2]", "array [1, 2]"},
        {"arr[1 : 2]", "\"arr\" [1 : 2]"},
        {"x in (select 1)", "\"x\" in (select 1)"},
        {"case x when 1 then 'a' else 'b' end", "case \"x\" when 1 then 'a' else 'b' end"},
        {"case when a then b end", "case when \"a\" then \"b\" end"},
        {"x between symmetric 1 and 2", "\"x\" between symmetric 1 and 2"},
        {"x not between 1 and 2", "\"x\" not between 1 and 2"},
        {"a is not distinct from b", "\"a\" is not distinct from \"b\""},
        {"a is distinct from b", "\"a\" is distinct from \"b\""},
        {"a not like 'x%'", "\"a\" not like 'x%'"},
        {"a not in (1)", "\"a\" not in (1)"},
        {"ts at time zone 'utc'", "\"ts\" at time zone 'utc'"},
        {"row_number() over (partition by a)", "row_number () over (partition by \"a\")"},
        {"sum(x) over w", "sum (\"x\") over \"w\""},
        {"count(*) filter (where x > 0)", "count (*) filter (where \"x\" > 0)"},
        {"percentile_cont(0.5) within group (order by x)", "\"percentile_cont\" (0.5) within group (order by \"x\")"},
        {"timestamp with time zone '2020-01-01'", "timestamptz '2020-01-01'"},
        {"integer '5'", "int4 '5'"},
        // The quoted "char" is the one-byte internal type, not char(1).
        {"\"char\" 'x'", "\"char\" 'x'"},
        // A quoted name is a type only under that exact name: "int" is none.
        {"'x'::\"int\"", "'x'::\"int\""},
        {"'x'::\"date\"", "date 'x'"},
        {"interval '1' day to second(3)", "interval '1' day to second (3)"},
        {"json_object('a' value 1)", "json_object ('a' value 1)"},
        {"collation for (x)", "collation for (\"x\")"},
        {"a b", "\"a\" ; \"b\""},
    };
    for (const Case& c : cases) EXPECT_EQ(relowered(c.text), c.expected) << c.text;
}

TEST(LowerExpression, EmptyAndDanglingForms) {
    std::vector<TreeItem> out;
    lower_expression(make_empty_list(), out);
    EXPECT_TRUE(out.empty());
    // A dangling operator lowers to the operator alone after its left side.
    EXPECT_EQ(relowered("a +"), "\"a\" +");
    // Lowering appends: what the list held stays in front.
    out.push_back(make_word("select"));
    lower_expression(make_raw(make_number("1")), out);
    EXPECT_EQ(render_plain_items(out), "select 1");
}

// A deep expression lowers without running out of stack, and back again
// reads as the same expression.
TEST(LowerExpression, DeepChainsRoundTrip) {
    std::string text = "x";
    for (int i = 0; i < 300; ++i) text = "-(" + text + " + 1)";
    const std::vector<TreeItem> items = parse_tree(text);
    const std::optional<std::vector<Expr>> exprs = parse_expressions(items);
    ASSERT_TRUE(exprs && exprs->size() == 1);
    const std::vector<TreeItem> lowered = lower_to_items(exprs->front());
    const std::optional<std::vector<Expr>> again = parse_expressions(lowered);
    ASSERT_TRUE(again && again->size() == 1);
    EXPECT_EQ(expr_debug_string(again->front()), expr_debug_string(exprs->front()));
}

}  // namespace
}  // namespace braxwell::ir

/*
 * Checks the layout of window definitions, both on their own and inside the brackets of an OVER
 * call. Text goes through parse_tree, then either straight to format_window_definition or through
 * parse_expressions to render_expression_multiline. Expected strings are compared whole, so one
 * TAB or line break more or less fails a case.
 */
#include <gtest/gtest.h>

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

std::optional<std::string> definition(std::string_view text, std::uint32_t depth) {
    return format_window_definition(parse_tree(text), depth);
}

TEST(WindowTest, DefinitionOneClausePerLine) {
    struct Case {
        std::string text;
        std::uint32_t depth;
        std::string expected;
    };
    // A clause line starts with depth + 1 TABs: one at depth 0, three at depth 2. The second item
    // of a list stands two TABs further in, so "b" gets three and five.
    const Case cases[] = {
        {"PARTITION BY a, b ORDER BY c DESC ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING", 0,
         "\tpartition by\t\"a\",\n\t\t\t\"b\"\n\torder by\t\"c\" desc\n\trows\t\tbetween 1 preceding and 1 following"},
        // Every line shifts, continuation lines of comma lists included.
        {"partition by a, b", 2, "\t\t\tpartition by\t\"a\",\n\t\t\t\t\t\"b\""},
        {"w order by x", 0, "\t\"w\"\n\torder by\t\"x\""},
        {"groups 2 preceding", 0, "\tgroups\t\t2 preceding"},
        {"order by x range between interval '1 day' preceding and current row", 0,
         "\torder by\t\"x\"\n\trange\t\tbetween interval '1 day' preceding and current row"},
        // A non-simple value is laid out at the value column's depth.
        {"partition by f(a, b)", 0, "\tpartition by\t\"f\" (\n\t\t\t\t\"a\",\n\t\t\t\t\"b\"\n\t\t\t)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(definition(c.text, c.depth).value_or("<none>"), c.expected) << c.text;
    }
}

// A leading name is accepted only together with a clause: "w order by x" has a layout, "w" alone
// has none.
TEST(WindowTest, NoTextWithoutAClause) {
    for (const std::string_view text : {"", "w", "x + 1", "groups"}) {
        EXPECT_FALSE(definition(text, 0).has_value()) << text;
    }
}

TEST(WindowTest, GroupsIsAFrameOnlyBeforeAFrameStart) {
    // As a window name, groups is quoted like any other name.
    EXPECT_EQ(definition("groups order by x", 0).value_or("<none>"), "\t\"groups\"\n\torder by\t\"x\"");
    const std::vector<TreeItem> items = parse_tree("groups unbounded preceding");
    EXPECT_EQ(frame_keyword_at(items, 0), std::optional<std::string_view>("groups"));
    for (const std::string_view text : {"groups between 1 preceding and current row", "groups current row"}) {
        EXPECT_EQ(frame_keyword_at(parse_tree(text), 0), std::optional<std::string_view>("groups")) << text;
    }
    // ORDER cannot start a frame, so groups is left to be read as the window's name.
    EXPECT_FALSE(frame_keyword_at(parse_tree("groups order by x"), 0).has_value());
}

// A frame word mistaken for a name would come out in double quotes, as x and y do here.
TEST(WindowTest, FrameWordsStayBare) {
    struct Case {
        std::string frame;
        std::string expected;
    };
    const Case cases[] = {
        {"UNBOUNDED PRECEDING EXCLUDE NO OTHERS", "unbounded preceding exclude no others"},
        {"CURRENT ROW EXCLUDE TIES", "current row exclude ties"},
        {"BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW EXCLUDE GROUP",
         "between unbounded preceding and current row exclude group"},
        {"BETWEEN $1 PRECEDING AND 2 + 3 FOLLOWING EXCLUDE CURRENT ROW",
         "between $1 preceding and 2 + 3 following exclude current row"},
    };
    for (const Case& c : cases) {
        const std::string call = "sum(x) over (order by y rows " + c.frame + ")";
        const std::vector<TreeItem> items = parse_tree(call);
        const auto exprs = parse_expressions(items);
        ASSERT_TRUE(exprs && exprs->size() == 1) << call;
        const std::string out = render_expression_multiline(exprs->front(), 0);
        EXPECT_EQ(out, "\"sum\" (\"x\") over (\n\torder by\t\"y\"\n\trows\t\t" + c.expected + "\n)") << call;
        // The rendered text is a bare expression, so it needs "select " in front to parse as a
        // statement.
        EXPECT_TRUE(pg::parse("select " + out).parses) << out;
        const std::vector<TreeItem> again_items = parse_tree(out);
        const auto again = parse_expressions(again_items);
        ASSERT_TRUE(again && again->size() == 1);
        // Rendering its own output must change nothing, or text would shift with each further run.
        EXPECT_EQ(render_expression_multiline(again->front(), 0), out);
    }
}

TEST(WindowTest, WindowCallAtDepthTwo) {
    const std::vector<TreeItem> items = parse_tree("sum(x) over (partition by a, b order by c)");
    const auto exprs = parse_expressions(items);
    ASSERT_TRUE(exprs && exprs->size() == 1);
    // The first line carries no indent even at depth 2; the closing bracket gets two TABs and the
    // clauses three.
    EXPECT_EQ(render_expression_multiline(exprs->front(), 2),
              "\"sum\" (\"x\") over (\n\t\t\tpartition by\t\"a\",\n\t\t\t\t\t\"b\"\n\t\t\torder by\t\"c\"\n\t\t)");
}

}  // namespace
}  // namespace braxwell::ir

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ir/clause.hpp"
#include "ir/stmt/assignments.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {
namespace {

std::string condition(std::string_view sql, std::size_t keyword_depth = 1, std::size_t connective_depth = 2,
                      std::string_view keyword = "where") {
    const std::vector<TreeItem> items = parse_tree(sql);
    return format_condition(keyword, keyword_depth, connective_depth, items);
}

TEST(ConditionsTest, OneTermPerLine) {
    const struct {
        std::string sql;
        std::string expected;
    } cases[] = {
        {"a = 1 and b = 2", "\twhere\t\t\"a\" = 1\n\t\tand\t\"b\" = 2"},
        {"a = 1 or b = 2 or c", "\twhere\t\t\"a\" = 1\n\t\tor\t\"b\" = 2\n\t\tor\t\"c\""},
        // A lone bracketed condition stands for what it holds, at any depth.
        {"(a = 1)", "\twhere\t\t\"a\" = 1"},
        {"((a = 1 and b = 2))", "\twhere\t\t\"a\" = 1\n\t\tand\t\"b\" = 2"},
        // A row keeps its brackets (three items, nothing to unwrap).
        {"(a, b) = (1, 2)", "\twhere\t\t(\n\t\t\t\t\"a\",\n\t\t\t\t\"b\"\n\t\t\t) = (\n\t\t\t\t1,\n\t\t\t\t2\n\t\t\t)"},
        // The AND of BETWEEN and AND/OR inside CASE never cut a term.
        {"x between 1 and 2 and y", "\twhere\t\t\"x\" between 1 and 2\n\t\tand\t\"y\""},
        {"", "\twhere\t\t"},
    };
    for (const auto& c : cases) EXPECT_EQ(condition(c.sql), c.expected) << c.sql;
}

TEST(ConditionsTest, BracketedQueryStaysWhole) {
    const std::string text = condition("(select true)");
    EXPECT_TRUE(text.starts_with("\twhere\t\t(")) << text;
    EXPECT_EQ(text.find("\n\t\tand"), std::string::npos) << text;
}

TEST(ConditionsTest, DepthsOfTheCallers) {
    // ON CONFLICT's WHERE: keyword at four TABs, connectives at five, so
    // the first term starts at column 40 and the others at 48.
    EXPECT_EQ(condition("a = 1 and b = 2", 4, 5), "\t\t\t\twhere\t\"a\" = 1\n\t\t\t\t\tand\t\"b\" = 2");
    // JOIN ... ON: keyword and connectives at the same depth.
    EXPECT_EQ(condition("a.x = b.x and a.y = b.y", 2, 2, "on"),
              "\t\ton\t\"a\".\"x\" = \"b\".\"x\"\n\t\tand\t\"a\".\"y\" = \"b\".\"y\"");
}

TEST(ConditionsTest, UnparsableConditionIsCutAtItsConnectives) {
    // "case" without "end" does not parse; the fallback split still keeps
    // everything after the CASE in one term and loses no token.
    const std::vector<TreeItem> items = parse_tree("a = 1 and case when b and c then 1");
    EXPECT_FALSE(boolean_condition_terms(items, 3).has_value());
    const std::string text = format_condition("where", 1, 2, items);
    EXPECT_EQ(text.find('\n'), text.rfind('\n')) << text;
    EXPECT_NE(text.find("\t\tand\tcase when \"b\" and \"c\" then 1"), std::string::npos) << text;
}

TEST(ConditionsTest, BooleanConditionTerms) {
    const std::vector<TreeItem> chain = parse_tree("(a or b and c)");
    const std::optional<ConditionTerms> terms = boolean_condition_terms(chain, 3);
    ASSERT_TRUE(terms.has_value());
    EXPECT_EQ(terms->first, "\"a\"");
    // The chain is flattened in written order, which keeps its precedence.
    ASSERT_EQ(terms->rest.size(), 2U);
    EXPECT_EQ(terms->rest[0], (std::pair<std::string, std::string>{"or", "\"b\""}));
    EXPECT_EQ(terms->rest[1], (std::pair<std::string, std::string>{"and", "\"c\""}));
    EXPECT_FALSE(boolean_condition_terms(parse_tree("a = b"), 3).has_value());
    EXPECT_FALSE(boolean_condition_terms(parse_tree("(a, b)"), 3).has_value());
}

TEST(ConditionsTest, DeeplyBracketedConditionDoesNotRecurse) {
    std::vector<TreeItem> inner = parse_tree("a = 1");
    TreeItem item = make_group('(', std::move(inner));
    for (int i = 0; i < 100000; ++i) {
        std::vector<TreeItem> children;
        children.push_back(std::move(item));
        item = make_group('(', std::move(children));
    }
    const std::vector<TreeItem> items{std::move(item)};
    EXPECT_EQ(format_condition("where", 1, 2, items), "\twhere\t\t\"a\" = 1");
}

// --- Expression lists and assignments -----------------------------------------

TEST(ExpressionListsTest, ParenthesizedLists) {
    const struct {
        std::string sql;
        std::string expected;
    } cases[] = {
        {"a", "(\"a\")"},
        {"1", "(1)"},
        {"", "()"},
        {"a, b", "(\n\t\t\t\t\"a\",\n\t\t\t\t\"b\"\n\t\t\t)"},
        {"1, 2", "(\n\t\t\t\t1,\n\t\t\t\t2\n\t\t\t)"},
        // A call has a bracketed part of its own, so even one item breaks.
        {"coalesce(a)", "(\n\t\t\t\tcoalesce (\"a\")\n\t\t\t)"},
        // Commas inside brackets are no list commas.
        {"(1, 2)", "(\n\t\t\t\t(\n\t\t\t\t\t1,\n\t\t\t\t\t2\n\t\t\t\t)\n\t\t\t)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_parenthesized_expression_list(parse_tree(c.sql)), c.expected) << c.sql;
    }
}

TEST(ExpressionListsTest, Assignments) {
    const struct {
        std::string sql;
        std::string expected;
    } cases[] = {
        {"x = 1", "\"x\" = 1"},
        // Redundant brackets of a single value go; an AND/OR value is bracketed.
        {"x = (1)", "\"x\" = 1"},
        {"x = ((y + 1))", "\"x\" = \"y\" + 1"},
        {"x = (select 1)", "\"x\" = (\n\t\t\t\t\t\tselect\t\t\t1\n\t\t\t\t\t)"},
        // The first "=" separates target and value; a comparison value stays.
        {"x = a = b", "\"x\" = \"a\" = \"b\""},
        // Target columns after six TABs, ")" after five; the row source is
        // laid out by the expression layout at the same depth.
        {"(a, b) = (1, 2)",
         "(\n\t\t\t\t\t\t\"a\",\n\t\t\t\t\t\t\"b\"\n\t\t\t\t\t) = (\n\t\t\t\t\t\t1,\n\t\t\t\t\t\t2\n\t\t\t\t\t)"},
        // The source of a one-column target keeps its brackets.
        {"(a) = (1)", "(\"a\") = (1)"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> text = format_assignment(parse_tree(c.sql), 5);
        ASSERT_TRUE(text.has_value()) << c.sql;
        EXPECT_EQ(*text, c.expected) << c.sql;
    }
    EXPECT_FALSE(format_assignment(parse_tree("x"), 5).has_value());
    // An "=" inside brackets is not the assignment's.
    EXPECT_FALSE(format_assignment(parse_tree("f(x = 1)"), 5).has_value());
}

TEST(ExpressionListsTest, BooleanAssignmentValueIsBracketed) {
    const std::optional<std::string> text = format_assignment(parse_tree("x = a and b"), 5);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->starts_with("\"x\" = (")) << *text;
    EXPECT_TRUE(text->ends_with(")")) << *text;
}

TEST(ExpressionListsTest, SetAssignments) {
    EXPECT_EQ(format_set_assignments(parse_tree("a = 1, b = 2")),
              std::optional<std::string>("\t\t\t\tset\t\"a\" = 1,\n\t\t\t\t\t\"b\" = 2"));
    EXPECT_EQ(format_set_assignments(parse_tree("a = 1")), std::optional<std::string>("\t\t\t\tset\t\"a\" = 1"));
    // One part that is no assignment declines the whole list.
    EXPECT_FALSE(format_set_assignments(parse_tree("a = 1, b")).has_value());
    EXPECT_FALSE(format_set_assignments(parse_tree("")).has_value());
}

}  // namespace
}  // namespace braxwell::ir

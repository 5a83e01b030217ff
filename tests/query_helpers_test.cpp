#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ir/clause.hpp"
#include "ir/expr.hpp"
#include "ir/expr_layout.hpp"
#include "ir/items.hpp"
#include "ir/token_tree.hpp"
#include "layout/layout.hpp"

namespace braxwell::ir {
namespace {

// A "(" group nested `depth` levels around the items, built without
// recursion.
TreeItem nested_groups(std::size_t depth, std::vector<TreeItem> inner) {
    TreeItem item = make_group('(', std::move(inner));
    for (std::size_t i = 1; i < depth; ++i) {
        std::vector<TreeItem> children;
        children.push_back(std::move(item));
        item = make_group('(', std::move(children));
    }
    return item;
}

std::vector<std::string> term_texts(std::string_view sql) {
    const std::vector<TreeItem> items = parse_tree(sql);
    std::vector<std::string> out;
    for (const AndOrTerm& term : split_and_or_terms(items)) {
        out.push_back(std::string(term.connective) + "|" + render_plain_items(term.items));
    }
    return out;
}

TEST(QueryHelpersTest, ClauseKeywordCellReachesColumn24) {
    const struct {
        std::string keyword;
        std::size_t indent;
        std::string cell;
    } cases[] = {
        {"select", 0, "select\t\t\t"},
        {"select distinct", 0, "select distinct\t\t"},
        {"insert into", 0, "insert into\t\t"},
        {"from", 1, "\tfrom\t\t"},
        {"group by", 1, "\tgroup by\t"},
        {"having", 2, "\t\thaving\t"},
        {"returning", 1, "\treturning\t"},
        // Column 24 and beyond: one TAB, never a line break.
        {"for no key update", 1, "\tfor no key update\t"},
        {"where", 4, "\t\t\t\twhere\t"},
        {"", 0, "\t\t\t"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clause_keyword_cell(c.keyword, c.indent), c.cell) << c.keyword << " at " << c.indent;
    }
}

TEST(QueryHelpersTest, RenderItemsJoinsOnOneLine) {
    // Built by hand so that the atom kinds are exactly the ones under test.
    std::vector<TreeItem> cast{make_name("x"), make_operator("::"), make_word("int4")};
    EXPECT_EQ(render_items(cast), "\"x\"::int4");
    std::vector<TreeItem> call{make_word("count"), make_group('(', {make_operator("*")})};
    EXPECT_EQ(render_items(call), "count (*)");
    std::vector<TreeItem> semicolon{make_name("a"), make_punct(';')};
    EXPECT_EQ(render_items(semicolon), "\"a\";");
    std::vector<TreeItem> subscript{make_name("arr"), make_group('[', {make_number("1")})};
    EXPECT_EQ(render_items(subscript), "\"arr\" [1]");
    EXPECT_EQ(render_items({}), "");
    EXPECT_EQ(render_items(parse_tree("a, b, 'it''s' -- note")), "\"a\", \"b\", 'it''s' -- note");
}

TEST(QueryHelpersTest, RenderItemsBaresSpecialCallNamesAndClauseWords) {
    // The clause words arrive as names; inside a special call they are
    // keywords and must print bare.
    std::vector<TreeItem> xml{make_word("xmlparse"), make_group('(', {make_name("document"), make_name("x")})};
    EXPECT_EQ(render_items(xml), "xmlparse (document \"x\")");
    std::vector<TreeItem> json{make_word("json_object"), make_group('(', {make_text(TextStyle::StringLiteral, "'a'"),
                                                                          make_name("value"), make_number("1")})};
    EXPECT_EQ(render_items(json), "json_object ('a' value 1)");
    // Nested deeper inside an ordinary group, and inside a nested argument.
    std::vector<TreeItem> nested{
        make_group('(', {make_word("xmlelement"), make_group('(', {make_name("name"), make_name("a"), make_punct(','),
                                                                   make_group('(', {make_name("value")})})})};
    EXPECT_EQ(render_items(nested), "(xmlelement (name \"a\", (value)))");
    // The same words outside a special call stay names.
    std::vector<TreeItem> plain{make_name("f"), make_group('(', {make_name("document"), make_name("value")})};
    EXPECT_EQ(render_items(plain), "\"f\" (\"document\" \"value\")");
    // An upper-case quoted name is a user function of that name: untouched.
    std::vector<TreeItem> quoted{make_name("XMLPARSE"), make_group('(', {make_name("document")})};
    EXPECT_EQ(render_items(quoted), "\"XMLPARSE\" (\"document\")");
    EXPECT_FALSE(has_special_syntax_call(quoted) && rewrite_special_syntax_calls(quoted) != quoted);
    // A name before a bracket inside an XML call is a function, not a word.
    std::vector<TreeItem> called{make_word("xmlforest"),
                                 make_group('(', {make_name("name"), make_group('(', {make_name("a")})})};
    EXPECT_EQ(render_items(called), "xmlforest (\"name\" (\"a\"))");
}

TEST(QueryHelpersTest, FormatItemListDropsAliasAs) {
    const struct {
        std::vector<TreeItem> items;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{make_name("t"), make_word("as"), make_name("x")}, "\"t\" \"x\""},
        {{make_name("t"), make_word("AS"), make_name("x")}, "\"t\" \"x\""},
        // A keyword alias keeps its AS ...
        {{make_name("a"), make_word("as"), make_word("year")}, "\"a\" as year"},
        // ... unless a plain column name list follows it.
        {{make_name("f"), make_word("as"), make_word("year"),
          make_group('(', {make_name("a"), make_punct(','), make_word("b")})},
         "\"f\" year (\"a\", b)"},
        {{make_name("f"), make_word("as"), make_word("year"), make_group('(', {make_name("a"), make_name("int4")})},
         "\"f\" as year (\"a\" \"int4\")"},
        // First and last positions are never an alias AS.
        {{make_word("as"), make_name("x")}, "as \"x\""},
        {{make_name("x"), make_word("as")}, "\"x\" as"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_item_list(c.items, 3), c.text) << render_plain_items(c.items);
    }
}

TEST(QueryHelpersTest, FormatItemListLayouts) {
    EXPECT_EQ(format_item_list(parse_tree("a, b, c"), 3), "\"a\", \"b\", \"c\"");
    EXPECT_EQ(format_item_list(parse_tree("case when a then 1 else 2 end, b"), 0),
              "case when \"a\" then 1 else 2 end, \"b\"");
    EXPECT_EQ(format_item_list(parse_tree("a + 1 desc nulls first"), 3), "\"a\" + 1 desc nulls first");
    // Nesting beyond the expression parser's limit still gives its text.
    std::vector<TreeItem> deep{nested_groups(100000, {make_number("1")})};
    const std::string text = format_item_list(deep, 3);
    EXPECT_EQ(text.size(), 200001U);
    EXPECT_EQ(text.substr(99998, 5), "((1))");
}

TEST(QueryHelpersTest, LoneConstantsComeOutAsTheEngineWritesThem) {
    // Taken: each is written as the whole engine writes it.
    for (const char* text : {"0",
                             "12",
                             "0.00",
                             ".5",
                             "5.",
                             "1e5",
                             "1E-5",
                             "0x1F",
                             "0o17",
                             "0b101",
                             "1_000",
                             "''",
                             "'abc'",
                             "'it''s'",
                             "'a\\'",
                             "'{}'",
                             "'\xc3\xa9'",
                             "TRUE",
                             "false",
                             "Null",
                             "CURRENT_TIMESTAMP",
                             "current_date",
                             "current_time",
                             "localtime",
                             "LocalTimestamp",
                             "current_user",
                             "current_role",
                             "session_user",
                             "system_user",
                             "user",
                             "current_catalog",
                             "current_schema"}) {
        const auto constant = lone_constant(text);
        ASSERT_TRUE(constant.has_value()) << text;
        EXPECT_EQ(*constant, format_item_list(parse_tree(text), 5)) << text;
        EXPECT_EQ(format_expression_at_depth(text, 3), *constant) << text;
    }
    // Left to the engine: more than one token, a string over lines, a
    // prefixed string, a name, a call, a number run into a name.
    for (const char* text : {"",      "-1",   "0 + 1", "(0)",   "'a'\n'b'",  "'a\nb'",
                             "E'a'",  "N'x'", "$$x$$", "now()", "now",       "current_timestamp(3)",
                             "truee", "1abc", "0x",    "1.2.3", "'a'::text", "'open",
                             " 0",    "0 "}) {
        EXPECT_FALSE(lone_constant(text).has_value()) << text;
    }
}

TEST(QueryHelpersTest, FormatClauseJoinsCommaParts) {
    const std::vector<TreeItem> select_items = parse_tree("a, b + 1 as c");
    const Clause select{"select", select_items, 0};
    EXPECT_EQ(format_clause(select, true), "select\t\t\t\"a\",\n\t\t\t\"b\" + 1 \"c\"");
    const std::vector<TreeItem> from_items = parse_tree("t");
    const Clause from{"from", from_items, 1};
    EXPECT_EQ(format_clause(from, false), "\tfrom\t\t\"t\"");
    // No items: the keyword alone, without padding.
    EXPECT_EQ(format_clause(Clause{"select", {}, 0}, true), "select");
    EXPECT_EQ(format_clause(Clause{"returning", {}, 1}, true), "\treturning");
}

TEST(QueryHelpersTest, SelectListBracketsAreNormalised) {
    const auto normalised = [](std::string_view sql) {
        return render_plain_items(parenthesize_boolean_item(strip_redundant_item_parens(parse_tree(sql))));
    };
    const struct {
        std::string sql;
        std::string items;
    } cases[] = {
        {"((a))", "\"a\""},
        {"((a + b)) as c", "\"a\" + \"b\" as \"c\""},
        {"((a + b)) c", "\"a\" + \"b\" \"c\""},
        {"(x between 1 and 2)", "\"x\" between 1 and 2"},
        // Brackets that carry meaning stay.
        {"(a or b)", "(\"a\" or \"b\")"},
        {"((a or b)) x", "(\"a\" or \"b\") \"x\""},
        {"(select 1)", "(select 1)"},
        {"((select 1))", "(select 1)"},
        {"(1, 2)", "(1, 2)"},
        {"((1) union (2))", "((1) union (2))"},
        {"()", "()"},
        {"(a) :: int4", "(\"a\")::int4"},
        // A second alias inside the brackets breaks the shape.
        {"((a) b) c", "(\"a\") \"b\" \"c\""},
        // An AND/OR item gets brackets; its alias stays outside.
        {"a or b", "(\"a\" or \"b\")"},
        {"a and b as flag", "(\"a\" and \"b\") as \"flag\""},
        {"x or y z", "(\"x\" or \"y\") \"z\""},
        {"a = b", "\"a\" = \"b\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalised(c.sql), c.items) << c.sql;
    }
    // The select-list flag applies both steps before the layout.
    EXPECT_EQ(format_clause(Clause{"select", parse_tree("((a)), ((b + 1)) as c"), 0}, true),
              "select\t\t\t\"a\",\n\t\t\t\"b\" + 1 \"c\"");
    // Deep brackets are walked without recursion.
    std::vector<TreeItem> deep{nested_groups(100000, {make_name("a")}), make_name("x")};
    const std::vector<TreeItem> stripped = strip_redundant_item_parens(deep);
    ASSERT_EQ(stripped.size(), 2U);
    EXPECT_EQ(render_plain_items(stripped), "\"a\" \"x\"");
}

TEST(QueryHelpersTest, WindowClauses) {
    EXPECT_EQ(render_window_clause(Clause{"partition by", parse_tree("a, b"), 1}),
              "\tpartition by\t\"a\",\n\t\t\t\"b\"");
    EXPECT_EQ(render_window_clause(Clause{"rows", parse_tree("between unbounded preceding and current row"), 1}),
              "\trows\t\tbetween unbounded preceding and current row");
}

TEST(QueryHelpersTest, ExpressionLinesAreIndentedOneDeeper) {
    const auto exprs = parse_expressions(parse_tree("a + 1"));
    ASSERT_TRUE(exprs.has_value());
    EXPECT_EQ(render_expression_lines(*exprs, 0), std::vector<std::string>{"\t\"a\" + 1"});
    EXPECT_EQ(render_expression_lines(*exprs, 2), std::vector<std::string>{"\t\t\t\"a\" + 1"});
    EXPECT_TRUE(render_expression_lines({}, 1).empty());
}

TEST(QueryHelpersTest, SplitAndOrTerms) {
    const struct {
        std::string sql;
        std::vector<std::string> terms;
    } cases[] = {
        {"", {"|"}},
        {"a", {"|\"a\""}},
        {"a or b and c", {"|\"a\"", "or|\"b\"", "and|\"c\""}},
        {"x between 1 and 2 and y", {"|\"x\" between 1 and 2", "and|\"y\""}},
        {"x not between 1 and 2 or y between 3 and 4", {"|\"x\" not between 1 and 2", "or|\"y\" between 3 and 4"}},
        {"case when a and b then 1 end = 1 or c", {"|case when \"a\" and \"b\" then 1 end = 1", "or|\"c\""}},
        // A BETWEEN whose bound is a CASE: its AND still closes it.
        {"x between case when a or b then 1 end and 2 and y",
         {"|\"x\" between case when \"a\" or \"b\" then 1 end and 2", "and|\"y\""}},
        // Brackets are single items.
        {"(a or b) and c", {"|(\"a\" or \"b\")", "and|\"c\""}},
        {"a and +", {"|\"a\"", "and|+"}},
        // Last after an operand, the word is a bare label.
        {"a and", {"|\"a\" \"and\""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(term_texts(c.sql), c.terms) << c.sql;
    }
}

TEST(QueryHelpersTest, StrayDefaultValues) {
    const auto holds = [](std::string_view sql) { return holds_stray_default_values(parse_tree(sql)); };
    EXPECT_FALSE(holds("insert into t default values"));
    EXPECT_TRUE(holds("select default values"));
    // A group is its own list: the INSERT outside it does not count.
    EXPECT_TRUE(holds("insert into t (default values)"));
    EXPECT_FALSE(holds("(insert into t default values)"));
    EXPECT_FALSE(holds("insert into t values (default)"));

    // The per-item test advances the caller's counter on every call.
    const std::vector<TreeItem> items = parse_tree("select default values, 'x'");
    std::size_t position = 0;
    std::vector<bool> hits;
    for (const TreeItem& item : items) hits.push_back(is_stray_default_values(items, position, item));
    EXPECT_EQ(position, items.size());
    EXPECT_EQ(hits, (std::vector<bool>{false, true, false, false, false}));

    std::vector<TreeItem> deep{nested_groups(100000, parse_tree("default values"))};
    EXPECT_TRUE(holds_stray_default_values(deep));
}

TEST(QueryHelpersTest, DeepTreesNeitherCrashNorRecurse) {
    std::vector<TreeItem> deep{make_word("xmlparse"), nested_groups(100000, {make_name("document")})};
    EXPECT_TRUE(has_special_syntax_call(deep));
    const std::string text = render_items(deep);
    EXPECT_EQ(text.substr(0, 12), "xmlparse (((");
    EXPECT_NE(text.find("(document)"), std::string::npos);
    EXPECT_FALSE(has_special_syntax_call(std::vector<TreeItem>{nested_groups(100000, {make_name("x")})}));
}

}  // namespace
}  // namespace braxwell::ir

namespace braxwell::ir {
namespace {

TEST(QueryHelpersTest, FilterConditionOverLines) {
    EXPECT_EQ(render_call_suffix_clause("count (*)", "filter", parse_tree("where a > 1 and b > 1"), 0),
              "count (*) filter (\n\twhere\t\t\"a\" > 1\n\t\tand\t\"b\" > 1\n)");
    // The AND of BETWEEN never splits; the block is shifted by the depth.
    EXPECT_EQ(render_call_suffix_clause("sum (\"x\")", "filter", parse_tree("where a or b between 1 and 2"), 1),
              "sum (\"x\") filter (\n\t\twhere\t\"a\"\n\t\t\tor\t\"b\" between 1 and 2\n\t)");
    // One term (brackets hold one), or no WHERE: the caller keeps the flat
    // form.
    EXPECT_FALSE(render_call_suffix_clause("count (*)", "filter", parse_tree("where (a or b)"), 0));
    EXPECT_FALSE(render_call_suffix_clause("count (*)", "filter", parse_tree("where a between 1 and 2"), 0));
    EXPECT_FALSE(render_call_suffix_clause("f ()", "within group", parse_tree("order by a, b"), 0));
}

}  // namespace
}  // namespace braxwell::ir

/*
 * Checks the functions that lay out PL/pgSQL expressions, conditions and declaration defaults, and
 * the token helpers that find assignment operators, keywords and bracketed groups in them. Inputs
 * are mostly tokenized first, while a few functions take plain text or parsed tree items. Expected
 * layouts of several lines are written with visible marks for TAB and line end, which shown()
 * turns into the real characters before comparing. The tables of cases stream the SQL into the
 * failure message, so that a failing row can be told from its neighbours.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/report.hpp"
#include "ir/token_tree.hpp"
#include "plpgsql/expressions.hpp"
#include "tab_notation.hpp"
#include "text/token.hpp"

namespace braxwell::plpgsql {
namespace {

using testing::shown;

TEST(PlpgsqlExpressionsTest, TokenTextQuotesNamesAndKeepsBlanks) {
    const struct {
        std::string_view sql;
        std::string_view expected;
    } cases[] = {
        {"  a  +  B  ", "\"a\"  +  \"b\""},
        {"r.f || 'It''s' || $1", "\"r\".\"f\" || 'It''s' || $1"},
        // A name that collides with a keyword is quoted; found stays the
        // PL/pgSQL variable.
        {"value + 1", "\"value\" + 1"},
        {"found and not x", "found and not \"x\""},
        {"\"Mixed Case\" = $$a$$", "\"Mixed Case\" = $$a$$"},
    };
    // Blanks inside the text survive as written, but those at its ends go: "  a  +  B  " keeps
    // both double blanks around the plus. Unquoted names are folded before quoting, so B becomes
    // "b", while the quoted "Mixed Case" keeps its capitals.
    for (const auto& c : cases) EXPECT_EQ(plpgsql_token_text(tokenize(c.sql)), c.expected) << c.sql;
}

TEST(PlpgsqlExpressionsTest, SingleLineAndPrefixedExpressions) {
    const std::vector<Token> simple = tokenize("a +  B");
    EXPECT_EQ(format_single_line_expression(simple), "\"a\" + \"b\"");
    // The depth counts the TABs put before the prefix, here two.
    EXPECT_EQ(format_prefixed_expression(simple, 2, "return "), "\t\treturn \"a\" + \"b\"");

    // An expression the layout spreads over lines: no one-line form, and
    // after a prefix its further lines stand where the layout put them.
    const std::vector<Token> spread = tokenize("CASE WHEN a THEN 1 ELSE 2 END");
    EXPECT_EQ(format_single_line_expression(spread), std::nullopt);
    // At depth 1 the case stays behind the prefix on the first line, its branches stand at two
    // TABs, and the closing end returns to one.
    EXPECT_EQ(format_prefixed_expression(spread, 1, "x := "), shown("⇥x := case↵⇥⇥when⇥\"a\"↵⇥⇥then⇥1↵⇥⇥else⇥2↵⇥end"));

    // What no expression may hold is declined, and so is nothing at all.
    EXPECT_EQ(format_single_line_expression(tokenize("default values")), std::nullopt);
    EXPECT_EQ(format_prefixed_expression(tokenize("default values"), 1, "x := "), std::nullopt);
    EXPECT_EQ(format_prefixed_expression(tokenize("  "), 1, "x := "), std::nullopt);
}

TEST(PlpgsqlExpressionsTest, ConditionsThatTheLayoutDeclinesStayWithOneWarning) {
    const auto [line, warnings] = collect_warnings(
        [] { return format_keyword_condition_line("if", tokenize(" a = default values "), 1, " then"); });
    // The fallback still yields a whole line: the name is quoted, the outer blanks are trimmed,
    // and the keyword and suffix stand around the text.
    EXPECT_EQ(line, "\tif \"a\" = default values then");
    // This has to be an ASSERT, because the next line reads warnings[0].
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].kind, WarningKind::Condition);

    // The expression form answers nullopt for these same words; the condition form hands the text
    // back and warns instead.
    const auto [single, single_warnings] =
        collect_warnings([] { return format_single_line_condition(tokenize("default values")); });
    EXPECT_EQ(single, "default values");
    EXPECT_EQ(single_warnings.size(), 1u);

    const auto [plain, plain_warnings] = collect_warnings([] { return format_condition_or_warn("  A>1 "); });
    EXPECT_EQ(plain, "\"a\" > 1");
    EXPECT_TRUE(plain_warnings.empty());
    // A condition spread over lines has no one-line form.
    EXPECT_EQ(format_single_line_condition(tokenize("case when a then b end")), std::nullopt);
}

TEST(PlpgsqlExpressionsTest, ConditionItems) {
    const struct {
        std::string_view sql;
        std::uint32_t depth;
        std::string_view expected;
    } cases[] = {
        // Operands and connectives one TAB deeper than the depth.
        {"\"a\" > 0 and \"b\" > 0", 1, "\"a\" > 0↵⇥⇥and⇥\"b\" > 0"},
        {"((\"a\" or \"b\" and \"c\"))", 0, "\"a\"↵⇥or⇥\"b\"↵⇥and⇥\"c\""},
        {"\"a\" between 1 and 2", 1, "\"a\" between 1 and 2"},
        // A row and a query keep their brackets.
        {"(select true)", 1, "(↵⇥⇥select⇥⇥⇥true↵⇥)"},
        {"(1, 2) = (\"a\", \"b\")", 0, "(↵⇥1,↵⇥2↵) = (↵⇥\"a\",↵⇥\"b\"↵)"},
        {"(\"x\")", 2, "\"x\""},
    };
    for (const auto& c : cases) {
        const std::vector<ir::TreeItem> items = ir::parse_tree(c.sql);
        // The first line carries no indent of its own; only the lines after it count from the
        // depth. At depth 1 the "and" stands after two TABs. Redundant outer brackets come off,
        // even when doubled.
        EXPECT_EQ(render_condition_items(items, c.depth), shown(c.expected)) << c.sql;
    }
}

TEST(PlpgsqlExpressionsTest, AssignmentTargets) {
    const struct {
        std::string_view sql;
        bool target;
    } cases[] = {
        {"x", true},   {"\"X y\"", true}, {"r.f", true},     {"$1", true},   {"new", true},
        {"OLD", true}, {"1", false},      {"select", false}, {"'x'", false}, {"(", false},
    };
    for (const auto& c : cases) {
        const std::vector<Token> tokens = tokenize(c.sql);
        // The predicate judges a single token, so each row must tokenize to exactly one; the
        // dotted r.f counts as one too.
        ASSERT_EQ(tokens.size(), 1u) << c.sql;
        EXPECT_EQ(is_assignment_target_token(tokens[0]), c.target) << c.sql;
    }
}

TEST(PlpgsqlExpressionsTest, KeywordAssignments) {
    const struct {
        std::string_view sql;
        bool assignment;
    } cases[] = {
        // A keyword PostgreSQL lets stand as a name, then "=" or ":=".
        {"refresh := 1", true},
        {"  value = 'x'", true},
        {"select = 1", false},
        {"x := 1", false},
        {"refresh materialized view v", false},
        {"refresh", false},
    };
    // Both halves are needed: x := 1 fails because x is no keyword, select = 1 because select is
    // reserved, and a lone refresh because no operator follows.
    for (const auto& c : cases) EXPECT_EQ(is_keyword_assignment(tokenize(c.sql)), c.assignment) << c.sql;
}

TEST(PlpgsqlExpressionsTest, TopLevelTokens) {
    // The "=" inside the subscript comes before the real operator, so a search that ignored
    // brackets would stop too early.
    const std::vector<Token> assignment = tokenize("a[f(x = 1)] := (y = 2)");
    const std::optional<AssignmentOperator> op = find_assignment_operator(assignment);
    ASSERT_TRUE(op);
    EXPECT_EQ(op->text, ":=");
    // The position is an index into the token vector, not an offset into the text.
    EXPECT_TRUE(assignment[op->position].is(TokenKind::Operator, ":="));
    EXPECT_EQ(find_assignment_operator(tokenize("f(a = 1)")), std::nullopt);

    const std::vector<Token> loop = tokenize("x in (select 1 loop) LOOP");
    const std::optional<std::size_t> found = find_top_level_keyword_token(loop, "LOOP");
    ASSERT_TRUE(found);
    // The bracketed loop comes earlier, so the last index shows that it was passed over.
    EXPECT_EQ(*found, loop.size() - 1);
    EXPECT_TRUE(is_loop_keyword_at(true, *found, loop));
    EXPECT_FALSE(is_loop_keyword_at(false, *found, loop));
    EXPECT_FALSE(is_loop_keyword_at(true, 0, loop));
    // An index one past the end must answer false without reading a token.
    EXPECT_FALSE(is_loop_keyword_at(true, loop.size(), loop));
    // A name spelled loop is no keyword.
    EXPECT_EQ(find_top_level_keyword_token(tokenize("\"loop\""), "loop"), std::nullopt);
}

TEST(PlpgsqlExpressionsTest, ParenthesizedGroupContents) {
    const struct {
        std::string_view sql;
        std::optional<std::string_view> contents;
    } cases[] = {
        {" (select 1) ", "select 1"}, {"((a))", "(a)"},    {"(a[1])", "a[1]"},   {"(a) b", std::nullopt},
        {"(a)[1]", std::nullopt},     {"a", std::nullopt}, {"(a", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::vector<Token> tokens = tokenize(c.sql);
        // There are contents only when one bracket pair encloses everything but outer blanks, and
        // only that pair is removed: ((a)) gives (a). Tokens after the closing bracket, as in
        // (a)[1], or a missing one give nullopt.
        const auto contents = parenthesized_group_contents(tokens);
        // Once both sides agree here, the skip below guarantees that c.contents holds a value when
        // it is dereferenced.
        ASSERT_EQ(contents.has_value(), c.contents.has_value()) << c.sql;
        if (!contents) continue;
        std::string text;
        // The pieces are joined with nothing between them, so the blank in "select 1" must come
        // from the tokens' own spans.
        for (const Token& token : *contents)
            text += std::string_view(c.sql).substr(token.start, token.end - token.start);
        EXPECT_EQ(text, *c.contents) << c.sql;
    }
}

TEST(PlpgsqlExpressionsTest, DeclarationDefaults) {
    const struct {
        std::string_view text;
        std::string_view expected;
    } cases[] = {
        {"DEFAULT   'x'", "default 'x'"},
        {"not  null := 1", "not null := 1"},
        {"= A + 1", "= \"a\" + 1"},
        {"collate \"C\"\n  not null", "collate \"C\" not null"},
        {":= f(a = 1)", ":= \"f\" (\"a\" = 1)"},
        {"= case when a then 1 else 2 end", "= case↵⇥⇥when⇥\"a\"↵⇥⇥then⇥1↵⇥⇥else⇥2↵⇥end"},
    };
    // The input is what follows the declared type. Its introducer is kept, "=", ":=" or default,
    // and runs of blanks and line ends shrink to one blank. No depth is passed, yet further lines
    // are indented as at depth 1: when at two TABs, end at one.
    for (const auto& c : cases) EXPECT_EQ(format_declaration_default(c.text), shown(c.expected)) << c.text;
}

}  // namespace
}  // namespace braxwell::plpgsql

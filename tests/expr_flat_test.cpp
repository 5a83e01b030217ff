/*
 * Checks the one-line text written for SQL expressions and the structural questions asked about
 * them: whether they are simple, contain round brackets, form operator chains or join several
 * where terms. Table rows hold a source fragment that either goes straight through
 * format_expression_text or is parsed into a single Expr and handed to the function under test.
 * Two of the tests also pass the output to pg::parse and format it a second time, so the text has
 * to be valid PostgreSQL and a fixed point of the formatter. The tests share the helpers at the
 * top and no mutable state.
 */
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ir/expr.hpp"
#include "ir/expr_layout.hpp"
#include "ir/token_tree.hpp"
#include "pg/pg_parser.hpp"

namespace braxwell::ir {
namespace {

// One table row: a fragment and the exact text it must become. The comparison is character for
// character, so blanks, quotes and line breaks in the expected text all count.
struct Case {
    std::string text;
    std::string expected;
};

// The one expression of a fragment; fails the test when there is not
// exactly one.
std::optional<Expr> only_expression(std::string_view text) {
    // Parsing runs in two stages: the text becomes a tree of items, and the expressions are then
    // built from those items. Both an empty result and a wrong count end in the failure branch, so
    // "a b c" is as much an error here as text that does not parse.
    const std::vector<TreeItem> items = parse_tree(text);
    // Left non-const so that the expression can be moved out of the vector at the end.
    auto exprs = parse_expressions(items);
    if (!exprs || exprs->size() != 1) {
        // ADD_FAILURE records the failure and lets the function go on. The ASSERT macros cannot be
        // used here, because they return without a value and this function has to return an
        // optional. Callers must test the result before dereferencing it, but need not report the
        // failure again.
        ADD_FAILURE() << "not one expression: " << text;
        return std::nullopt;
    }
    return std::move(exprs->front());
}

std::string flat(std::string_view text) { return format_expression_text(text).value_or("<none>"); }

TEST(ExprFlatTest, WritesEachFormInItsCanonicalSpelling) {
    // Some rows pin down less obvious rules. A float precision picks the type: 10 gives float4 and
    // 25 gives float8, while the typed literal with 53 also gives float8. "exists (select 1)"
    // gains a second pair of brackets, one for the call and one for the subquery as its argument.
    // Adjacent string constants must keep a newline between them, because SQL joins them only
    // across a line break; on one line they would be a syntax error.
    const Case cases[] = {
        // Call names: the listed words bare, every other name quoted.
        {"coalesce(a,b)", R"(coalesce ("a", "b"))"},
        {"SUBSTRING(x FROM 1 FOR 2)", R"(substring ("x" from 1 for 2))"},
        {"lower(x)", R"("lower" ("x"))"},
        {"count(*)", R"("count" (*))"},
        {"pg_catalog.now()", R"("pg_catalog"."now" ())"},
        {R"("MyFunc"(x))", R"("MyFunc" ("x"))"},
        {"collation for (x)", R"(collation for ("x"))"},
        {"string_agg(x, ',' ORDER BY y)", R"("string_agg" ("x", ',' order by "y"))"},
        {"f(ORDER BY y)", R"("f" (order by "y"))"},
        {"f(a => 1, b := 2)", R"("f" ("a" => 1, "b" := 2))"},
        {"count(distinct x)", R"("count" (distinct "x"))"},
        // Casts: the type side in its canonical short name.
        {"x::integer[]", R"("x"::int4[])"},
        {"x::float(10)", R"("x"::float4)"},
        {"x::float(25)", R"("x"::float8)"},
        {"x::numeric(10, 2)", R"("x"::numeric(10,2))"},
        {"x::double precision", R"("x"::float8)"},
        {"x::timestamp(3) with time zone", R"("x"::timestamptz(3))"},
        {R"(x::"MyType")", R"("x"::"MyType")"},
        {"x::int::text", R"("x"::int4::text)"},
        {"(-a)::int", R"((-"a")::int4)"},
        // Prefix operators: a word takes a blank, a symbol none unless the
        // operand begins with an operator character.
        {"-x", R"(-"x")"},
        {"- 1", "-1"},
        {"- -x", R"(- -"x")"},
        {"~ ~x", R"(~ ~"x")"},
        {"a - -1", R"("a" - -1)"},
        {"NOT x", R"(not "x")"},
        {"-(a+b)", R"(-("a" + "b"))"},
        // Operators: blanks around all but "." and "::".
        {"a+b*c", R"("a" + "b" * "c")"},
        {"(a + b) * c", R"(("a" + "b") * "c")"},
        {"a->>'b'", R"("a" ->> 'b')"},
        {"(t).a", R"(("t")."a")"},
        {"(t).*", R"(("t").*)"},
        {"x IS NOT NULL", R"("x" is not null)"},
        {"ts AT TIME ZONE 'utc'", R"("ts" at time zone 'utc')"},
        {"(a, b) OVERLAPS (c, d)", R"(("a", "b") overlaps ("c", "d"))"},
        {R"(x COLLATE "C")", R"("x" collate "C")"},
        {"x NOT BETWEEN SYMMETRIC 1 AND 2", R"("x" not between symmetric 1 and 2)"},
        {"x IS NOT DISTINCT FROM y", R"("x" is not distinct from "y")"},
        {"x not in (1,2)", R"("x" not in (1, 2))"},
        // Brackets and subscripts.
        {"a[1 : 2]", R"("a"[1 : 2])"},
        {"a[1: 2]", R"("a"[1 : 2])"},
        // psql reads :2 as a variable, which joins what touches it.
        {"a[1:2]", R"("a"[1:2])"},
        {"ARRAY[1,2]", "array[1, 2]"},
        {"(array[1,2])[1]", "(array[1, 2])[1]"},
        // CASE written on one line.
        {"CASE WHEN a THEN b END", R"(case when "a" then "b" end)"},
        {"case x when 1 then 'a' else 'b' end", R"(case "x" when 1 then 'a' else 'b' end)"},
        // Windows: the lowered items keep a Word call name bare.
        {"row_number() OVER ()", R"("row_number" () over ())"},
        {"rank() over w", R"("rank" () over "w")"},
        {"count(*) over (partition by a order by b)", R"(count (*) over (partition by "a" order by "b"))"},
        // FILTER and WITHIN GROUP.
        {"count(*) filter (where ((a > 1)))", R"("count" (*) filter (where "a" > 1))"},
        {"count(*) filter (where (a, b) = (1, 2))", R"("count" (*) filter (where ("a", "b") = (1, 2)))"},
        {"percentile_cont(0.5) within group (order by x desc, y)",
         R"("percentile_cont" (0.5) within group (order by "x" desc, "y"))"},
        // Typed literals.
        {"'2024-01-01'::date", "date '2024-01-01'"},
        {"time with time zone '10:00'", "timetz '10:00'"},
        {"'1 day'::interval hour to minute", "interval '1 day' hour to minute"},
        {"interval '1' second(3)", "interval '1' second(3)"},
        {"'1.5'::float(53)", "float8 '1.5'"},
        {"B'101'::bit", "B'101'::bit"},
        // Subqueries as their items.
        {"(select max(b) from t)", R"((select max ("b") from "t"))"},
        {"exists (select 1)", "exists ((select 1))"},
        // Literals stand as written; adjacent ones keep their line break.
        {"'a'\n  'b'", "'a'\n'b'"},
        {"U&'d!0061t' UESCAPE '!'", "U&'d!0061t' uescape '!'"},
        {"$1::int", "$1::int4"},
        {"extract(year from x) + 1", R"(extract (year from "x") + 1)"},
    };
    // EXPECT rather than ASSERT, so one bad row does not hide the others; the streamed source text
    // names the row that failed.
    for (const Case& c : cases) EXPECT_EQ(flat(c.text), c.expected) << c.text;
}

// Declining means returning nullopt instead of a best guess. The rows cover input with no
// expression at all, input with several, and single fragments whose one-line text could not be
// relied on.
TEST(ExprFlatTest, DeclinesWhatIsNotOneTrustworthyExpression) {
    for (std::string_view text : {
             "",
             "   ",
             "a b c",
             "DEFAULT VALUES",
             "f((default values))",
             "x::interval day",
             // A line comment would swallow what follows it on the line.
             "f(-- note\nx)",
             // Its type word would come out quoted.
             "cast(x as int)",
             // Special calls are only written once their clause words are read.
             "json_object('a' value 1)",
             "(select xmlelement(name x))",
         }) {
        EXPECT_EQ(format_expression_text(text), std::nullopt) << text;
    }
    // A block comment stays on the line, next to its item.
    EXPECT_EQ(flat("f(x /* note */)"), R"("f" ("x" /* note */))");
}

// Special calls are written from their normalized parts, clause words bare.
TEST(ExprFlatTest, SpecialCallsKeepTheirSyntax) {
    // Clause words come out in lower case, and types inside the call get the same short names as
    // in casts: "RETURNING integer" becomes "returning int4". The empty json_object() keeps its
    // brackets.
    const Case cases[] = {
        {"json_object('a' VALUE 1 RETURNING jsonb)", "json_object ('a' value 1 returning jsonb)"},
        {"json_object()", "json_object ()"},
        {"json_value(doc, '$.a' RETURNING integer DEFAULT 0 ON ERROR)",
         R"(json_value ("doc", '$.a' returning int4 default 0 on error))"},
        {"treat(x AS integer)", R"(treat ("x" as int4))"},
        {"xmlserialize(CONTENT x AS text)", R"(xmlserialize (content "x" as text))"},
        // The query is the call's argument, not a scalar subquery in it.
        {"json_array(SELECT x FROM t)", R"(json_array (select "x" from "t"))"},
    };
    for (const Case& c : cases) {
        const auto expr = only_expression(c.text);
        // The helper has already recorded the failure, so the row is merely skipped to avoid
        // dereferencing an empty optional.
        if (!expr) continue;
        const std::string text = render_expression_flat(*expr);
        EXPECT_EQ(text, c.expected) << c.text;
        // The parser reads whole statements, so the expression is wrapped as a select-list entry,
        // for example "select json_object ()".
        EXPECT_TRUE(pg::parse("select " + text).parses) << text;
        // Reads the written text back and writes it again. This catches output that PostgreSQL
        // accepts but that this parser would take for something else, such as an ordinary call
        // whose clause words then come out differently.
        const auto again = only_expression(text);
        if (again) {
            EXPECT_EQ(render_expression_flat(*again), text);
        }
    }
}

// The bare words "DEFAULT VALUES" are declined in the test above; after "insert into t" the same
// two words are a proper clause and must not cause the statement to be declined.
TEST(ExprFlatTest, InsertBeforeDefaultValuesIsNoStrayDefault) {
    EXPECT_EQ(flat("(insert into t default values)"), R"((insert into "t" default values))");
}

TEST(ExprFlatTest, PrefixTextKeepsOperatorsApart) {
    // The blank after the minus matters for two reasons. Without it, "-" before "-1" would give
    // "--1", which SQL reads as the start of a line comment, and "-" before "@x" would merge into
    // the single operator "-@". A name or a bracket cannot merge with the sign, so those stay
    // attached, and an empty operand leaves the bare operator.
    const TreeItem minus = make_operator("-");
    EXPECT_EQ(render_prefix(minus, "-1"), "- -1");
    EXPECT_EQ(render_prefix(minus, "@x"), "- @x");
    EXPECT_EQ(render_prefix(minus, "x"), "-x");
    EXPECT_EQ(render_prefix(minus, "(a)"), "-(a)");
    EXPECT_EQ(render_prefix(minus, ""), "-");
    EXPECT_EQ(render_prefix(make_word("not"), "-x"), "not -x");
    // The prefix text carries its own trailing blank where one is needed. OPERATOR(...) gets one
    // like a word does, even though it is built as an operator item.
    EXPECT_EQ(render_operator_prefix_text(make_word("distinct")), "distinct ");
    EXPECT_EQ(render_operator_prefix_text(make_operator("OPERATOR(pg_catalog.-)")), "OPERATOR(pg_catalog.-) ");
}

TEST(ExprFlatTest, UnquotedFunctionNamesHoldOneEntryPerName) {
    // Compares each pair of entries once; j starts after i so that no entry is compared with
    // itself.
    for (std::size_t i = 0; i < UNQUOTED_FUNCTION_NAMES.size(); ++i) {
        for (std::size_t j = i + 1; j < UNQUOTED_FUNCTION_NAMES.size(); ++j) {
            EXPECT_NE(UNQUOTED_FUNCTION_NAMES[i], UNQUOTED_FUNCTION_NAMES[j]);
        }
    }
    // A two-word name is looked up as one string with a single blank inside. The lookup is
    // case-sensitive, so a name has to be in lower case before it is passed in.
    EXPECT_TRUE(is_unquoted_function_name("collation for"));
    EXPECT_FALSE(is_unquoted_function_name("count"));
    EXPECT_FALSE(is_unquoted_function_name("COALESCE"));
}

// Simplicity is not just a matter of length. "f(a, b)" alone is not simple, yet "f(a, b) overlaps
// g(c, d)" is; "a = b and c = d" is simple at the top level, while "(a and b)" in brackets is not.
// In arithmetic, "%" shares a class with "*", so "a % b * c" passes and "a % b + c" fails. "a || b
// + 1" passes because the sum binds tighter and leaves a concatenation of two operands.
TEST(ExprLayoutTest, DecidesFlatnessByStructure) {
    struct Row {
        std::string text;
        bool simple;
    };
    // clang-format off
    const Row rows[] = {
        {"f()", true},
        {"f(x)", true},
        {"f(a, b)", false},
        {"f(g(x))", false},
        {"string_agg(x ORDER BY y)", false},
        {"f('a'\n'b')", false},
        {"(a, b)", false},
        {"()", true},
        {"(a and b)", false},
        {"(a = b)", true},
        {"x in (1, 2)", false},
        {"array[1]", true},
        {"ARRAY[1, 2]", false},
        {"(a, b)[1]", false},
        {"(a)[1]", true},
        {"x::numeric(10,2)", true},
        {"f(a, b) overlaps g(c, d)", true},
        {"case when a then b end", false},
        {"(select 1)", false},
        {"-(select 1)", false},
        {"row_number() over ()", true},
        {"count(*) over (partition by a)", false},
        {"rank() over w", true},
        {"count(*) filter (where a)", true},
        {"count(*) filter (where (a))", true},
        {"count(*) filter (where a and b)", false},
        {"count(*) filter (where a between 1 and 2)", true},
        {"count(*) filter (where case when a and b then 1 end = 1)", true},
        // Arithmetic: one class over atomic operands, "||" up to three.
        {"a + b - c", true},
        {"a * b / c", true},
        {"a % b * c", true},
        {"a % b + c", false},
        {"t.x * 2", true},
        {"-x + 1", true},
        {"x::int4 + 1", true},
        {"a + b * c", false},
        {"a * b + c", false},
        {"a || b || c", true},
        {"a || b || c || d", false},
        {"a || b + 1", true},
        {"a + not b", false},
        {"f(x) + 1", false},
        {"date '2024-01-01' + 1", true},
        {"a between 1 and 2", true},
        {"a between f(x, y) and 2", false},
        {"a is distinct from b", true},
        {"a not like b", true},
        {"a = b and c = d", true},
        // Special calls: only the expression-list ones may spread.
        {"json_object('a' value 1 returning jsonb)", true},
        {"json_object('a' value 1, 'b' value 2)", false},
        {"xmlforest(a, b)", false},
        {"json_value(doc, '$.a' returning int4)", true},
    };
    // clang-format on
    for (const Row& row : rows) {
        const auto expr = only_expression(row.text);
        // An empty result was already reported by the helper; the guard keeps the loop going to
        // the next row.
        if (expr) {
            EXPECT_EQ(is_simple_expression(*expr), row.simple) << row.text;
        }
    }
}

// Looks for round brackets that belong to the expression. Those of a type modifier, as in
// numeric(10,2), do not count, nor do square brackets. The search passes through casts, prefix
// operators and the bounds of between, but a call inside a case expression leaves the answer
// false.
TEST(ExprLayoutTest, ParenthesizedPartsFollowTheFlatBrackets) {
    struct Row {
        std::string text;
        bool parenthesized;
    };
    const Row rows[] = {
        {"a", false},
        {"f(x)", true},
        {"(a + b)", true},
        {"a[1]", false},
        {"(select 1)", true},
        {"f(x)::int", true},
        {"x::numeric(10,2)", false},
        {"-f(x)", true},
        {"case when f(x) then 1 end", false},
        {"date '2024-01-01'", false},
        {"a between 1 and f(x)", true},
        {"rank() over w", true},
    };
    for (const Row& row : rows) {
        const auto expr = only_expression(row.text);
        if (expr) {
            EXPECT_EQ(has_parenthesized_part(*expr), row.parenthesized) << row.text;
        }
    }
}

TEST(ExprLayoutTest, OperatorChainsFlattenAlongTheLeftSide) {
    // Parsed from the left as ((a - b) + c) - d. Walking down the left side yields the operands a,
    // b, c, d in source order, with operators[i] standing between operands[i] and operands[i + 1].
    const auto expr = only_expression("a - b + c - d");
    ASSERT_TRUE(expr);
    const OperatorChain chain = flatten_operator_chain(*expr, 1);
    // ASSERT, because the indexing below would run past the end if the chain were shorter.
    ASSERT_EQ(chain.operands.size(), 4u);
    ASSERT_EQ(chain.operators.size(), 3u);
    EXPECT_EQ(render_expression_flat(*chain.operands[3]), R"("d")");
    EXPECT_EQ(plain_item_text(chain.operators[0]), "-");
    EXPECT_EQ(plain_item_text(chain.operators[1]), "+");

    // A chain in a right operand, or of another class, stays one operand.
    const auto nested = only_expression("a - (b + c)");
    ASSERT_TRUE(nested);
    // Class 1 holds both "+" and "-", so the outer minus splits into a and the bracketed sum.
    // Asked for class 2, the top operator does not match and the whole expression comes back as
    // the single operand.
    EXPECT_EQ(flatten_operator_chain(*nested, 1).operands.size(), 2u);
    EXPECT_EQ(flatten_operator_chain(*nested, 2).operands.size(), 1u);
    const auto concat = only_expression("a || b || c");
    ASSERT_TRUE(concat);
    EXPECT_EQ(flatten_operator_chain(*concat, CONCAT_CLASS).operands.size(), 3u);
    // The count must agree with the flattened chain, so that both follow the same left-side walk.
    EXPECT_EQ(operand_count_of_concat(*concat), 3u);
}

// Works on raw items, not on a parsed expression, so it has to tell which "and" joins terms. In
// "where a between 1 and 2 and b" the first "and" belongs to between and the second one counts. An
// "and" inside brackets or between case and end does not count, and items without a where clause
// give false.
TEST(ExprLayoutTest, WhereTermsSkipBetweenAndCase) {
    const struct {
        std::string text;
        bool several;
    } rows[] = {
        {"where a", false},
        {"where a and b", true},
        {"where a or b", true},
        {"where a between 1 and 2", false},
        {"where a between 1 and 2 and b", true},
        {"where case when a and b then 1 end = 1", false},
        {"where (a and b)", false},
        {"order by a, b", false},
        {"", false},
    };
    for (const auto& row : rows) EXPECT_EQ(where_has_several_terms(parse_tree(row.text)), row.several) << row.text;
}

TEST(ExprLayoutTest, DeepExpressionsNeitherCrashNorDecline) {
    // Near the parser's depth limit, in every direction the walkers recurse.
    std::string sum = "a";
    std::string nots;
    std::string calls;
    // Builds three shapes of depth 900: a sum that nests to the left, a run of prefix operators,
    // and calls nested in their arguments.
    for (int i = 0; i < 900; ++i) {
        sum += " + a";
        nots += "not ";
        calls += "f(";
    }
    nots += "x";
    // The number of closing brackets must equal the loop count above, or the fragment is
    // unbalanced.
    calls += "x" + std::string(900, ')');
    for (const std::string& text : {sum, nots, calls}) {
        const auto formatted = format_expression_text(text);
        // Only the first 20 characters are printed, since the full text runs to thousands.
        ASSERT_TRUE(formatted) << text.substr(0, 20);
        // Parsed separately because the layout walkers need the expression itself. Their results
        // are discarded: the point is that they return at all at this depth.
        const auto expr = only_expression(text);
        ASSERT_TRUE(expr);
        (void)is_simple_expression(*expr);
        (void)has_parenthesized_part(*expr);
    }
    // Brackets inside a subquery are kept as items and may nest deeper.
    const std::string deep = "(select " + std::string(20000, '(') + "1" + std::string(20000, ')') + ")";
    // The brackets here are far deeper than the expression parser's limit, and they must all come
    // back unchanged, without redundant pairs being dropped.
    const auto formatted = format_expression_text(deep);
    ASSERT_TRUE(formatted);
    EXPECT_EQ(*formatted, deep);
}

// Every expression comes out as text that PostgreSQL reads as a select-list
// entry, and formatting that text again changes nothing.
TEST(ExprFlatTest, FormattedTextParsesAndIsStable) {
    // clang-format off
    const std::string_view examples[] = {
        "coalesce(a,b)", "SUBSTRING(x FROM 1 FOR 2)", "lower(x)", "count(*)", "pg_catalog.now()",
        "string_agg(x, ',' ORDER BY y)", "f(a => 1, b := 2)", "count(distinct x)", "f(VARIADIC arr)",
        "position('a' in b)", "trim(both from x)", "overlay(x placing 'y' from 1 for 2)", "normalize(x, nfc)",
        "grouping(a)", "row(1,2)", "ARRAY(select 1)", "collation for (x)", "nullif(a, '')", "greatest(1, 2)",
        "current_timestamp", "current_time(3)", "x::integer[]", "x::float(10)", "x::numeric(10, 2)",
        "x::double precision", "x::timestamp(3) with time zone", "x::bit varying(3)", "x::int array[4]",
        R"(x::"MyType")", "x::int::text", "(x::int)::text", "(-a)::int", "-a::int", "-x", "- -x", "~ ~x",
        "@x", "a - -1", "2 ^ -3", "not x = y", "NOT (a IS NULL)", "-(a+b)", "-x ^ 2", "(-x) ^ 2",
        "a + b * c", "(a + b) * c", "a - (b - c)", "a or b and c", "(a or b) and c", "a AND (b OR c)",
        "(a = b) = c", "a < (b < c)", "(a IS NULL) IS NULL", "(a between 1 and 2) = true", "a->>'b'",
        "a #> '{x}'", "a OPERATOR(pg_catalog.+) b", "a -> 'b' ->> 'c'", "x = ANY ('{1}')", "x >= all (array[1])",
        "(t).a", "(t).*", "(f(x)).a", "(a).b.c", "a.b.c.d", "excluded.a", "t.value", "x IS NOT NULL",
        "col IS TRUE", "ts AT TIME ZONE 'utc'", "now() at time zone 'utc'", "(a, b) OVERLAPS (c, d)",
        R"(x COLLATE "C")", R"(lower(x) collate "C")", "x NOT BETWEEN SYMMETRIC 1 AND 2",
        "x between 1 and 10 and y", "x IS NOT DISTINCT FROM y", "x not in (1,2)", "x not like 'a%'",
        "x ilike 'a%'", "x in (select y from t)", "a = (select max(b) from t)", "exists (select 1)", "a[1:2]",
        "a[1][2]", "ARRAY[1,2]", "(array[1,2])[1]", "'{1,2}'::int[]", "CASE WHEN a THEN b END",
        "case x when 1 then 'a' else 'b' end", "row_number() OVER ()", "rank() over w",
        "count(*) over (partition by a order by b)", "count(*) over (w)", "count(*) filter (where ((a > 1)))",
        "count(*) filter (where a and b)", "percentile_cont(0.5) within group (order by x desc, y)",
        "'2024-01-01'::date", "time with time zone '10:00'", "'1 day'::interval hour to minute",
        "interval '1' second(3)", "interval '1' day to second", "'1.5'::float(53)", "B'101'::bit",
        "'a'\n  'b'", "U&'d!0061t' UESCAPE '!'", "E'a\\nb'", "$$x$$", "$1::int", "a || b || c || d",
        "f(x /* note */)", "extract(year from x) + 1", "int4(x)", "left(x, 2)", "date '2024-01-01' + 1",
    };
    // clang-format on
    for (std::string_view text : examples) {
        const auto formatted = format_expression_text(text);
        // ASSERT ends the whole test at the first declined example, since the lines below
        // dereference the result.
        ASSERT_TRUE(formatted) << text;
        const auto outcome = pg::parse("select " + *formatted);
        EXPECT_TRUE(outcome.parses) << text << " => " << *formatted;
        // Both sides are optionals, so a second pass that declines its own output fails here just
        // as changed text does.
        EXPECT_EQ(format_expression_text(*formatted), formatted) << text;
    }
}

}  // namespace
}  // namespace braxwell::ir

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "expr_test_support.hpp"
#include "ir/expr.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {
namespace {

// The one expression of a fragment lowered and written on one line (names
// come out quoted: the bare-name rules belong to the renderers).
std::string relowered(std::string_view text) {
    const std::vector<TreeItem> items = parse_tree(text);
    const std::optional<std::vector<Expr>> exprs = parse_expressions(items);
    if (!exprs || exprs->size() != 1) return "<not one expression>";
    return render_plain_items(lower_to_items(exprs->front()));
}

struct Case {
    std::string_view text;
    std::string_view expected;
};

TEST(CastOfStringLiteral, BecomesTypedLiteralOnlyForWellKnownTypes) {
    const Case cases[] = {
        {"'2024-01-01'::date", "date '2024-01-01'"},
        {"'42'::integer", "int4 '42'"},
        {"'1 day'::interval", "interval '1 day'"},
        {"('x')::text", "text 'x'"},
        {"(('x'))::text", "text 'x'"},
        {"E'a\\nb'::text", "text E'a\\nb'"},
        {"U&'d!0061t' uescape '!'::text", "text U&'d!0061t' uescape '!'"},
        {"$$x$$::jsonb", "jsonb $$x$$"},
        {"'1'::double precision", "float8 '1'"},
        {"'2020-01-01'::timestamp with time zone", "timestamptz '2020-01-01'"},
        {"'1.5'::float(53)", "float8 '1.5'"},
        {"'1.5'::float(24)", "float4 '1.5'"},
        {"'1.5'::float", "float8 '1.5'"},
        // Stays a cast: not a plain string constant, or a type a typed
        // literal would not keep.
        {"'1.5'::float(x)", "'1.5'::float (\"x\")"},
        {"'abc'::regclass", "'abc'::regclass"},
        {"'a'::char", "'a'::char"},
        {"'a'::character", "'a'::character"},
        {"'a'::bpchar", "'a'::\"bpchar\""},
        {"B'101'::bit", "B'101'::bit"},
        {"b'101'::varbit", "b'101'::\"varbit\""},
        {"N'x'::text", "N'x'::text"},
        {"X'ff'::bytea", "X'ff'::bytea"},
        {"x'ff'::bytea", "x'ff'::bytea"},
        {"'x'::int[]", "'x'::int []"},
        {"'x'::varchar(3)", "'x'::varchar (3)"},
        {"'x'::character varying(3)", "'x'::varchar(3)"},
        {"'x'::public.date", "'x'::\"public\".\"date\""},
        {"'x'::\"Date\"", "'x'::\"Date\""},
        {"('a' || 'b')::text", "('a' || 'b')::text"},
        {"x::date", "\"x\"::date"},
        {"1::text", "1::text"},
    };
    for (const Case& c : cases) EXPECT_EQ(relowered(c.text), c.expected) << c.text;
}

TEST(CastOfStringLiteral, TypedLiteralKeepsTypeItemsAsWritten) {
    EXPECT_EQ(parsed("'42'::integer"), "(typed INTEGER '42')");
    EXPECT_EQ(parsed("'1.5'::float(53)"), "(typed FLOAT (53) '1.5')");
    // A typed literal is a primary: the operators around it bind as before.
    EXPECT_EQ(parsed("-'1'::int + 2"), "(+ (- (typed INT '1')) 2)");
    EXPECT_EQ(parsed("'1'::int::text"), "(:: (typed INT '1') TEXT)");
}

// Only brackets that no reading of the operator needs go; each row shows a
// bracket that must stay because dropping it would change what binds to
// what, or one that goes because it never could.
TEST(BinaryOperands, BracketsGoOnlyWhereTheyCannotMatter) {
    const Case cases[] = {
        // and / or: a tighter operand loses its bracket, an equal or looser
        // one keeps it.
        {"(a = 1) and (b = 2)", "(and (= a 1) (= b 2))"},
        {"(a or b) and c", "(and (paren (or a b)) c)"},
        {"a and (b or c)", "(and a (paren (or b c)))"},
        {"(a and b) and c", "(and (paren (and a b)) c)"},
        {"(a and b) or c", "(or (and a b) c)"},
        {"(not a) or b", "(or (not a) b)"},
        {"(x between 1 and 2) and y", "(and (between x 1 2) y)"},
        // Any other operator: only a bracket around one atom, literal, call,
        // subscript or typed literal goes.
        {"(a) + (b)", "(+ a b)"},
        {"(a + b) * c", "(* (paren (+ a b)) c)"},
        {"a - (b - c)", "(- a (paren (- b c)))"},
        {"(-1) ^ 2", "(^ (paren (- 1)) 2)"},
        {"(f(x)) || (arr[1])", "(|| (call f x) (subscript arr 1))"},
        // The left of a cast: a negative number keeps its bracket, since
        // "::" binds tighter than the sign.
        {"(-1)::text", "(:: (paren (- 1)) TEXT)"},
        {"(a)::int", "(:: a INT)"},
        {"(a + 1)::int", "(:: (paren (+ a 1)) INT)"},
        // IN keeps its list; IS and COLLATE their right side.
        {"(a) in (1)", "(in a (paren 1))"},
        {"(a) is null", "(is a NULL)"},
        // Field selection keeps both sides as written.
        {"(t).x", "(. (paren t) x)"},
        // A named argument's value loses every single bracket.
        {"f(a => ((b or c)))", "(call f (=> a (or b c)))"},
        {"f(a => (b, c))", "(call f (=> a (paren b c)))"},
    };
    for (const Case& c : cases) EXPECT_EQ(parsed(c.text), c.expected) << c.text;
}

TEST(BinaryOperands, BuildBinaryExpressionDirectly) {
    // A cast built from parts, as other layers do.
    std::vector<Expr> inner;
    inner.push_back(make_raw(make_text(TextStyle::StringLiteral, "'t'")));
    Expr left = ListExpr{'(', std::move(inner)};
    const Expr cast = build_binary_expression(make_operator("::"), std::move(left), make_raw(make_word("bool")));
    EXPECT_EQ(expr_debug_string(cast), "(typed BOOL 't')");
    const Expr comparison = build_binary_expression(make_operator("="), make_raw(make_name("a")), make_empty_list());
    EXPECT_EQ(expr_debug_string(comparison), "(= a (seq))");
}

// Where a type name ends, and how it is written: each fragment is scanned
// from its first item; the rest shows what the scan left.
TEST(TypeNames, ScanAndCanonicalText) {
    struct Row {
        std::string_view text;
        std::string_view type;
        std::size_t rest;
    };
    const Row rows[] = {
        {"national character varying(10)", "varchar(10)", 0},
        {"double precision", "float8", 0},
        {"double precision[]", "float8[]", 0},
        {"timestamp(3) with time zone", "timestamptz(3)", 0},
        {"time without time zone", "time", 0},
        {"interval day to second(3)", "interval day to second(3)", 0},
        {"interval second(3)", "interval second(3)", 0},
        {"interval(3)", "interval(3)", 0},
        {"interval year", "interval year", 0},
        {"int4[]", "int4[]", 0},
        {"integer array[3]", "int4 array[3]", 0},
        {"numeric(10, 2) default 0", "numeric(10,2)", 2},
        {"float(24)", "float4", 0},
        {"float(53)", "float8", 0},
        {"float(x)", "float(\"x\")", 0},
        {"character varying(20)", "varchar(20)", 0},
        {"t.col%TYPE", "\"t\".\"col\"%type", 0},
        {"record%rowtype", "record%rowtype", 0},
        {"text collate x", "text", 2},
    };
    for (const Row& row : rows) {
        const std::vector<TreeItem> items = parse_tree(row.text);
        const std::size_t end = scan_type_name(items, 0);
        EXPECT_EQ(items.size() - end, row.rest) << row.text;
        EXPECT_EQ(render_type_name_items(std::span<const TreeItem>(items).first(end)), row.type) << row.text;
    }
}

TEST(TypeNames, NothingScansWhereNoNameBegins) {
    for (const std::string_view text : {"1", "'x'", "(a)", ""}) {
        const std::vector<TreeItem> items = parse_tree(text);
        EXPECT_EQ(scan_type_name(items, 0), 0U) << text;
    }
    const std::vector<TreeItem> items = parse_tree("int");
    EXPECT_EQ(scan_type_name(items, 5), 5U);
    // Interval fields must be keywords; a quoted "day" is no field.
    const std::vector<TreeItem> quoted = parse_tree("interval \"day\"");
    EXPECT_EQ(scan_type_name(quoted, 0), 1U);
}

TEST(TypeNames, WordHelpers) {
    const std::vector<TreeItem> items = {make_word("interval"), make_name("Day"), make_word("day"), make_number("1")};
    EXPECT_EQ(lowercase_word_at(items, 0), "interval");
    EXPECT_EQ(lowercase_word_at(items, 1), "day");
    EXPECT_EQ(lowercase_word_at(items, 3), std::nullopt);
    EXPECT_EQ(lowercase_word_at(items, 9), std::nullopt);
    EXPECT_FALSE(is_interval_field_word(items, 1));
    EXPECT_TRUE(is_interval_field_word(items, 2));
    // Only the first modifier group counts.
    EXPECT_EQ(render_type_name_items(parse_tree("numeric(10, 2)(3)")), "numeric(10,2)");
}

}  // namespace
}  // namespace braxwell::ir

/*
 * Parses short SQL fragments and compares a prefix-notation debug string of the resulting
 * expressions with a table of expected strings. Where a table can't cover enough, the walk in
 * leaves_of turns a parsed expression back into its flat run of tokens, which must match the run
 * taken directly from the token tree; this is applied to fixed inputs and to seeded random ones.
 * The same random generator feeds a comparison of two ways to decide whether a CASE is complete.
 * The last tests build very deep or very long inputs to pin down when the parser declines, how
 * much stack it needs and that flat input costs no depth. Fragments go through parse_tree first,
 * and a cursor with its ParseState is used directly where a test needs the position or the
 * declined flag.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "expr_test_support.hpp"
#include "ir/expr.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {
namespace {

// One table row: a fragment and the debug string it must give. In the expected text the operator
// or form comes first, then its operands, and " ; " separates expressions that stand side by side
// at the top level, so "CASE ; END" means two expressions, not one.
struct Case {
    std::string text;
    std::string expected;
};

// Uses EXPECT rather than ASSERT so that one wrong row doesn't hide the rows after it; the
// fragment is printed because all rows share this source line.
void expect_all(std::span<const Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(parsed(c.text), c.expected) << c.text;
}

// Each expected string shows the grouping by its nesting: the loosest operator is outermost. In "a
// < b + c * d ^ e" the comparison encloses the sum, the sum the product, and the product the
// power. The unary minus row matters for results: "- x ^ 2" groups as (-x) ^ 2, so x = 3 gives 9
// and not -9.
TEST(ExprParserTest, Precedence) {
    const Case cases[] = {
        {"a + b * c", "(+ a (* b c))"},
        {"a - b - c", "(- (- a b) c)"},  // left association
        {"a || b || c", "(|| (|| a b) c)"},
        {"a or b and c", "(or a (and b c))"},
        {"a = 1 or b = 2 and not c", "(or (= a 1) (and (= b 2) (not c)))"},
        {"a < b + c * d ^ e", "(< a (+ b (* c (^ d e))))"},
        {"a || b = c || d", "(= (|| a b) (|| c d))"},
        {"x -> 'k' ->> 'j'", "(->> (-> x 'k') 'j')"},
        {"x operator(pg_catalog.+) y", "(operator(\"pg_catalog\".+) x y)"},
        // NOT reads its operand below IS and the comparisons, above AND.
        {"not a = b", "(not (= a b))"},
        {"not a and b", "(and (not a) b)"},
        {"not x in (1)", "(not (in x (paren 1)))"},
        // Unary minus binds tighter than every operator but subscripts, "::"
        // and ".".
        {"-a * b", "(* (- a) b)"},
        {"- x ^ 2", "(^ (- x) 2)"},
        {"-a::int", "(- (:: a INT))"},
        {"a + -b", "(+ a (- b))"},
        {"- - x", "(- (- x))"},
        {"-x[1]", "(- (subscript x 1))"},
        {"-a collate \"C\"", "(collate (- a) \"C\")"},
        {"+x", "(+ x)"},
        {"@x", "(@ x)"},
        // The right side of IS is the words of its test alone.
        {"x is not null", "(is x (not NULL))"},
        {"x is true", "(is x TRUE)"},
        {"x is nfc normalized", "(is x (seq NFC NORMALIZED))"},
        {"x is not json object with unique keys", "(is x (not (seq JSON OBJECT WITH UNIQUE KEYS)))"},
        {"x is not null and y", "(and (is x (not NULL)) y)"},
        {"x is null || y", "(|| (is x NULL) y)"},
        {"not x isnull", "(not (seq x ISNULL))"},
        // COLLATE binds tighter than all but "::" and ".".
        {"x collate \"C\" || y", "(|| (collate x \"C\") y)"},
        {"a collate \"C\" = b", "(= (collate a \"C\") b)"},
        {"x::int + 1", "(+ (:: x INT) 1)"},
        {"x::text::int", "(:: (:: x TEXT) INT)"},
        {"(a).b[1]", "(. (paren a) (subscript b 1))"},
        {"f(x).y", "(. (call f x) y)"},
        {"(t).*", "(. (paren t) *)"},
        {"a[1 : 2]", "(subscript a (: 1 2))"},
        {"a => b", "(=> a b)"},
        {"a := b", "(:= a b)"},
        {"a = b => c", "(=> (= a b) c)"},
    };
    expect_all(cases);
}

// These forms don't fit the plain operator loop, because they take several words or end their
// right side by a rule of their own. In "x between 1 and 10 and y" the first AND separates the
// bounds and the second joins the whole BETWEEN with y. In "x in (1, 2) || y" the closed list ends
// IN, so || is outermost although it binds tighter than IN in "x || y in (1)". Redundant brackets
// around operands go, but the list of IN keeps its bracket even with one element.
TEST(ExprParserTest, SpecialInfixForms) {
    const Case cases[] = {
        {"x is not distinct from y", "(is-not-distinct-from x y)"},
        {"x is distinct from y = true", "(is-distinct-from x (= y TRUE))"},
        {"x = y is distinct from true", "(is-distinct-from (= x y) TRUE)"},
        {"(x) is distinct from ((y))", "(is-distinct-from x y)"},
        // The AND after the high bound is no part of it; the low bound may
        // hold a comparison.
        {"x between 1 and 10 and y", "(and (between x 1 10) y)"},
        {"x between a = b and c", "(between x (= a b) c)"},
        {"x between a + 1 and b * 2", "(between x (+ a 1) (* b 2))"},
        {"x not between symmetric a and b", "(not-between symmetric x a b)"},
        {"x between asymmetric (a) and (b)", "(between asymmetric x a b)"},
        {"x not in (1, 2)", "(not-in x (paren 1 2))"},  // the IN list keeps its bracket
        {"x not in (1)", "(not-in x (paren 1))"},
        {"x not like (y)", "(not-like x y)"},
        {"x not ilike y", "(not-ilike x y)"},
        {"x not in (select 1)", "(not-in x (subquery {SELECT 1}))"},
        // The list of IN, and ANY, SOME or ALL with its bracket, end the
        // right side: what follows applies to the whole form.
        {"x in (1, 2) || y", "(|| (in x (paren 1 2)) y)"},
        {"x not in (select 1) * y", "(* (not-in x (subquery {SELECT 1})) y)"},
        {"x = any (y) || z", "(|| (= x (call ANY y)) z)"},
        {"x not like all (y) || z", "(|| (not-like x (call ALL y)) z)"},
        {"x || y in (1)", "(in (|| x y) (paren 1))"},
        {"ts at time zone 'utc'", "(at time zone ts 'utc')"},
        {"a + b at time zone 'utc'", "(+ a (at time zone b 'utc'))"},
        {"x at time zone 'utc' + interval '1 day'", "(+ (at time zone x 'utc') (typed INTERVAL '1 day'))"},
        {"(a, b) overlaps (c, d)", "(overlaps (paren a b) (paren c d))"},
        {"x = (a, b) overlaps (c, d)", "(= x (overlaps (paren a b) (paren c d)))"},
        // SIMILAR TO is one operator word; ESCAPE stands beside the pattern.
        {"x like y escape z", "(like x (seq y ESCAPE z))"},
        {"x similar to y", "(similar to x y)"},
        {"x not similar to y || z escape '!'", "(not-similar to x (seq (|| y z) ESCAPE '!'))"},
        {"(x = y) similar to z and w", "(and (similar to (paren (= x y)) z) w)"},
        // A dangling operator gets an empty list as its right side.
        {"a +", "(+ a (seq))"},
    };
    expect_all(cases);
}

// A type after "::" can arrive in more than one shape. Phrases such as "character varying(20)"
// collapse into a single word that includes the modifier, while "numeric(10,2)" is read as a call
// and "int[]" as a subscript, so code that looks at the right side of a cast must handle them all.
// An interval qualifier joins only a character string literal; after a bit string or a column, DAY
// is left over as a second expression.
TEST(ExprParserTest, Casts) {
    const Case cases[] = {
        // Types of several words become one Word with the canonical name.
        {"x::double precision", "(:: x FLOAT8)"},
        {"x::character varying(20)", "(:: x VARCHAR(20))"},
        {"x::timestamp(3) without time zone", "(:: x TIMESTAMP(3))"},
        {"x::time with time zone", "(:: x TIMETZ)"},
        {"x::national character(2)", "(:: x CHAR(2))"},
        {"x::nchar varying(3)[]", "(:: x VARCHAR(3)[])"},
        {"x::bit varying", "(:: x VARBIT)"},
        // Without the phrase's second word the ordinary path reads the type.
        {"x::bit", "(:: x BIT)"},
        {"x::double", "(:: x DOUBLE)"},
        {"x::numeric(10,2)", "(:: x (call NUMERIC 10 2))"},
        {"x::int[]", "(:: x (subscript INT))"},
        {"x::pg_catalog.int4", "(:: x pg_catalog.int4)"},
        // An interval qualifier after a string literal cast to interval.
        {"'1 day'::interval hour to minute", "(typed INTERVAL '1 day' {HOUR TO MINUTE})"},
        {"e'1'::interval day", "(typed INTERVAL e'1' {DAY})"},
        {"('1')::interval second(3)", "(typed INTERVAL '1' {SECOND (3)})"},
        {"b'1'::interval day", "(:: b'1' INTERVAL) ; DAY"},
        {"X'1'::interval day", "(:: X'1' INTERVAL) ; DAY"},
        {"x::interval day", "(:: x INTERVAL) ; DAY"},
    };
    expect_all(cases);

    // type ARRAY [n] joins the type: one Word on the right, whatever
    // canonical spelling the type names give it.
    for (const std::string_view text : {"x::int array[4]", "x::int array", "x::double precision array[2]"}) {
        // Checked through the nodes and not through a debug string, because the spelling of the
        // joined type isn't fixed here.
        const std::vector<TreeItem> items = parse_tree(text);
        const std::optional<std::vector<Expr>> exprs = parse_expressions(items);
        // An ARRAY that failed to join the type would be left over and could show up as a second
        // expression.
        ASSERT_EQ(exprs->size(), 1u) << text;
        const BinaryExpr* cast = exprs->front().as<BinaryExpr>();
        // as() gives null when the node is of another kind, so each result is asserted before the
        // next line goes through it.
        ASSERT_NE(cast, nullptr) << text;
        const RawExpr* type = cast->right->as<RawExpr>();
        ASSERT_NE(type, nullptr) << text;
        EXPECT_EQ(type->item.atom.kind, AtomKind::Word) << text;
    }
}

// Shows what an operand can be and what happens when a form that starts one can't be finished. The
// parser then goes back and lets the opening word stand alone, and the rest is read as if no form
// had begun. "case when x at local then 1 end" ends its condition at x, finds AT where THEN is
// needed, and so yields eight separate items. A complete CASE inside such a run is still
// recognised.
TEST(ExprParserTest, PrimaryExpressions) {
    const Case cases[] = {
        // Typed literals: the type's words as written, the interval fields.
        {"interval '1 day'", "(typed INTERVAL '1 day')"},
        {"interval '1' day to second(3)", "(typed INTERVAL '1' {DAY TO SECOND (3)})"},
        {"timestamp with time zone '2020-01-01'", "(typed TIMESTAMP WITH TIME ZONE '2020-01-01')"},
        {"varchar(3) 'abc'", "(typed VARCHAR (3) 'abc')"},
        {"national char varying 'x'", "(typed NATIONAL CHAR VARYING 'x')"},
        {"double precision '1'", "(typed DOUBLE PRECISION '1')"},
        {"date $$2020-01-01$$", "(typed DATE $$2020-01-01$$)"},
        // The modifier is taken only after the phrase.
        {"timestamp(3) with time zone '2020'", "(call TIMESTAMP 3) ; WITH ; TIME ; ZONE ; '2020'"},
        {"date", "DATE"},
        {"date + 1", "(+ DATE 1)"},
        {"date -- c\n'x'", "DATE ; -- c ; 'x'"},
        // Prefix words.
        {"distinct a", "(distinct a)"},
        {"distinct a + b", "(distinct (+ a b))"},
        {"variadic arr", "(variadic arr)"},
        // VARIADIC before a bracket marks it; the arrow of a named argument
        // binds less tightly.
        {"f(variadic (a || b), variadic c => d)", "(call f (variadic (paren (|| a b))) (=> (variadic c) d))"},
        {"not (exists (select 1))", "(not (call EXISTS (subquery {SELECT 1})))"},
        {"not (exists (select 1), 1)", "(not (paren (call EXISTS (subquery {SELECT 1})) 1))"},
        {"x = all (select 1)", "(= x (call ALL (subquery {SELECT 1})))"},
        {"all", "ALL"},
        {"any (values (1))", "ANY ; (subquery {VALUES (1)})"},
        // CASE.
        {"case when a then 1 end", "(case (when a 1))"},
        {"case x when 1 then 'a' else 'b' end", "(case x (when 1 'a') (else 'b'))"},
        {"case when a then b when c then d else e end", "(case (when a b) (when c d) (else e))"},
        {"case x when 1 then 2 end + 1", "(+ (case x (when 1 2)) 1)"},
        {"case (a) when 1 then 2 end", "(case (paren a) (when 1 2))"},
        {"case case when a then b end when c then d end", "(case (case (when a b)) (when c d))"},
        {"x = case when a then 1 end[1]", "(= x (subscript (case (when a 1)) 1))"},
        // An incomplete CASE: the words stand as items of their own.
        {"case when a 1 end", "CASE ; WHEN ; a ; 1 ; END"},
        {"case when a then 1 else 2", "CASE ; WHEN ; a ; THEN ; 1 ; ELSE ; 2"},
        {"case end", "CASE ; END"},
        {"case when x at local then 1 end", "CASE ; WHEN ; x ; AT ; LOCAL ; THEN ; 1 ; END"},
        {"case when x at local case when y then 1 end end", "CASE ; WHEN ; x ; AT ; LOCAL ; (case (when y 1)) ; END"},
        {"case (x) at local",  // an incomplete CASE before a bracket reads as a call
         "(call CASE x) ; AT ; LOCAL"},
        // Brackets.
        {"(select 1)", "(subquery {SELECT 1})"},
        {"(with a as (select 1) table a)", "(subquery {WITH a AS (SELECT 1) TABLE a})"},
        {"((1))", "(paren 1)"},
        {"(((a, b)))", "(paren (paren a b))"},
        {"(1, 2)", "(paren 1 2)"},
        {"[]", "(bracket)"},
        {"()", "(paren)"},
        {"(a b)", "(paren (seq a b))"},
    };
    expect_all(cases);
}

// An argument list has one more argument than it has commas, and a gap becomes an empty (seq):
// "f(a,)" has two arguments, while "f()" has none. "count(1)" becomes count(*), which counts the
// same rows since 1 is never null, but not when an ORDER BY follows. Trailing parts such as ORDER
// BY stay as unparsed items, shown in braces. A suffix is taken only when it is complete, so
// "rank() over" leaves OVER standing alone.
TEST(ExprParserTest, CallsAndPostfixForms) {
    const Case cases[] = {
        {"f()", "(call f)"},
        {"f(a, b)", "(call f a b)"},
        {"f((a + b))", "(call f (+ a b))"},  // argument brackets go
        {"f(((a)), (b, c))", "(call f a (paren b c))"},
        {"f(a,,b)", "(call f a (seq) b)"},
        {"f(a,)", "(call f a (seq))"},
        {"cast(x as int)", "(call CAST (seq x AS int))"},
        {"f(a => 1)", "(call f (=> a 1))"},
        {"string_agg(x, ',' order by y)", "(call STRING_AGG x ',' {ORDER BY y})"},
        {"array_agg(order by y)", "(call ARRAY_AGG {ORDER BY y})"},
        {"count(1)", "(call COUNT *)"},
        {"count((1))", "(call COUNT *)"},
        {"count(1 order by x)", "(call COUNT 1 {ORDER BY x})"},
        {"count(2)", "(call COUNT 2)"},
        {"pg_catalog.now()", "(call pg_catalog.now)"},
        {"row(1, 2)", "(call ROW 1 2)"},
        {"x = any (array[1, 2])", "(= x (call ANY (subscript ARRAY 1 2)))"},
        {"array(select 1)", "(call ARRAY (subquery {SELECT 1}))"},
        {"exists (select 1)", "(call EXISTS (subquery {SELECT 1}))"},
        {"f(select 1)", "(call f (subquery {SELECT 1}))"},
        {"lateral (select 1)", "LATERAL ; (subquery {SELECT 1})"},
        {"collation for (x)", "(call COLLATION FOR x)"},
        {"collation for ()", "(call COLLATION FOR)"},
        // Special syntax: the arguments are kept as items.
        {"json_object('a' value 1)", "(special JSON_OBJECT {'a' VALUE 1})"},
        {"xmlelement(name x)", "(special XMLELEMENT {NAME x})"},
        {"\"Json\"(x)", "(call \"Json\" x)"},  // its unquoted name is none: an ordinary call
        {"\"treat\"(x)", "(call treat x)"},    // a quoted keyword: an ordinary call too
        // Postfix forms after a call, in a chain; a second bracket is no call.
        {"f(x)[1] over w", "(over (subscript (call f x) 1) w)"},
        {"f(x)(y)", "(call f x) ; (paren y)"},
        {"rank() over w", "(over (call RANK) w)"},
        {"rank() over (partition by a)", "(over (call RANK) {PARTITION BY a})"},
        {"rank() over", "(call RANK) ; OVER"},
        {"rank() over [1]", "(call RANK) ; (subscript OVER 1)"},
        {"sum(x) filter (where y)", "(filter (call SUM x) {WHERE y})"},
        {"percentile_cont(0.5) within group (order by x)", "(within-group (call percentile_cont 0.5) {ORDER BY x})"},
        {"sum(x) filter (where y) over (w)", "(over (filter (call SUM x) {WHERE y}) {w})"},
        {"a[1][2 : 3]", "(subscript (subscript a 1) (: 2 3))"},
        {"a[1][2:3]", "(subscript (subscript a 1) 2:3)"},
        {"(a)[1]", "(subscript (paren a) 1)"},
        {"'x'[1]", "(subscript 'x' 1)"},
    };
    expect_all(cases);
}

// A (seq ...) gathers only the operand that the unfinished words belong to: in "a + b at time
// zone" it holds b and the three words, and the sum still has both sides. In "x not between
// symmetric 1 and" the last word has nothing after it, so it is read as the high bound instead of
// as the separator.
TEST(ExprParserTest, IncompleteFormsKeepTheirItems) {
    // Where the items end inside a form, what was read stays, side by side.
    const Case cases[] = {
        {"-", "-"},
        {"x = not", "(= x NOT)"},
        {"a is distinct from", "(seq a IS DISTINCT FROM)"},
        {"a is not distinct", "(seq a IS NOT DISTINCT)"},
        {"x between 1", "(seq x BETWEEN 1)"},
        // An operator word that ends the items after an operand is a bare
        // label (select 1 between): a name, not an incomplete form.
        {"x between", "x ; between"},
        {"x not between symmetric 1 and", "(not-between symmetric x 1 and)"},
        {"x not like", "(seq x NOT LIKE)"},
        {"ts at time zone", "(seq ts AT TIME ZONE)"},
        {"a overlaps", "(seq a OVERLAPS)"},
        {"f(x between 1)", "(call f (seq x BETWEEN 1))"},
        {"a + b at time zone", "(+ a (seq b AT TIME ZONE))"},
    };
    expect_all(cases);
}

// The atoms and texts of an expression in the order it reads them, with
// the words its variants imply; brackets are left out.
void leaves_of(std::span<const TreeItem> items, std::vector<std::string>& out);

// One "W:" leaf per blank-separated word: the parser joins words into one
// Word where it reads them as one operator or name (at time zone,
// collation for).
void words(std::string_view text, std::vector<std::string>& out) {
    // "at time zone" gives W:at, W:time and W:zone, the same three leaves as the separate words of
    // the input. An empty text gives no leaf.
    while (!text.empty()) {
        // Without a blank this is npos, and substr(0, npos) then takes the whole rest as the last
        // word.
        const std::size_t blank = text.find(' ');
        out.push_back("W:" + std::string(text.substr(0, blank)));
        // npos needs its own case: npos + 1 wraps round to 0, so the substr would return the same
        // text again and the loop would never end.
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    }
}

// Turns one item into leaves that carry a letter for their kind, so that a keyword and a quoted
// name with the same spelling don't compare equal.
void leaf_of(const TreeItem& item, std::vector<std::string>& out) {
    switch (item.kind) {
        case ItemKind::Atom:
            // Words are split here too, because an operator item in a parsed expression may hold
            // several of them, such as "similar to".
            if (item.atom.kind == AtomKind::Word) {
                words(item.atom.text, out);
            } else if (item.atom.kind == AtomKind::QualifiedName) {
                // The parts are joined with dots into a single leaf, so a.b.c counts as one item
                // and a lost or swapped part changes its text.
                std::string joined;
                for (const std::string& part : item.atom.parts) joined += (joined.empty() ? "" : ".") + part;
                out.push_back("Q:" + joined);
            } else {
                // The enum value indexes the letters, so their order must follow the order of
                // AtomKind. A kind that is added or moved needs this string changed as well, and
                // comma_list relies on punctuation coming out as "P:".
                out.push_back(std::string(1, "WNQ#OP"[static_cast<int>(item.atom.kind)]) + ":" + item.atom.text);
            }
            break;
        case ItemKind::Text:
            out.push_back("T:" + item.text);
            break;
        case ItemKind::Group:
            // Only what is inside the bracket is recorded. The parser drops redundant brackets on
            // purpose, and this way "((a))" and "a" have the same leaves.
            leaves_of(item.children, out);
            break;
    }
}

// Works on raw items, where a comma is an item like the others and yields its own leaf. Parsed
// lists no longer hold their commas, which is why they go through comma_list instead.
void leaves_of(std::span<const TreeItem> items, std::vector<std::string>& out) {
    for (const TreeItem& item : items) leaf_of(item, out);
}

// Declared ahead because comma_list and this overload call each other.
void leaves_of(const Expr& expr, std::vector<std::string>& out);

// The elements of a bracket: the commas between them were read as
// separators.
void comma_list(const std::vector<Expr>& elements, std::vector<std::string>& out) {
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // Puts back one comma fewer than there are elements. An empty element adds no leaf of its
        // own, so "a,,b" gives a, two commas and b, just as the raw items do.
        if (i > 0) out.push_back("P:,");
        leaves_of(elements[i], out);
    }
}

// Walks each kind of node in the order of the source text, not in the operator-first order of the
// debug string. Keywords that a node only implies by its type are added by hand. A kind without a
// branch here would add nothing and its tokens would be reported as lost, so a new node type needs
// a branch that writes its parts in source order.
void leaves_of(const Expr& expr, std::vector<std::string>& out) {
    std::visit(
        [&out](const auto& n) {
            using T = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<T, RawExpr>) {
                leaf_of(n.item, out);
            } else if constexpr (std::is_same_v<T, CallExpr>) {
                // No comma goes between the arguments and the trailing items: in "string_agg(x,
                // ',' order by y)" the ORDER BY follows the last argument directly.
                leaves_of(*n.name, out);
                comma_list(n.args, out);
                leaves_of(n.trailing_items, out);
            } else if constexpr (std::is_same_v<T, PrefixExpr>) {
                leaf_of(n.op, out);
                leaves_of(*n.operand, out);
            } else if constexpr (std::is_same_v<T, BinaryExpr>) {
                leaves_of(*n.left, out);
                // The operator is a stored item, not just text, so it goes through leaf_of and
                // gets the letter of its own kind.
                leaf_of(n.op, out);
                leaves_of(*n.right, out);
            } else if constexpr (std::is_same_v<T, ListExpr>) {
                // A list with an opening bracket had commas between its elements. One without is a
                // run of items that merely stand side by side, as in (seq a b), and adding commas
                // would invent tokens.
                if (n.open) {
                    comma_list(n.elements, out);
                } else {
                    for (const Expr& e : n.elements) leaves_of(e, out);
                }
            } else if constexpr (std::is_same_v<T, SubscriptExpr>) {
                leaves_of(*n.base, out);
                comma_list(n.indexes, out);
            } else if constexpr (std::is_same_v<T, SubqueryExpr>) {
                // The query inside is kept as unparsed items, so its commas are still there and
                // must not be added again.
                leaves_of(n.items, out);
            } else if constexpr (std::is_same_v<T, CaseExpr>) {
                // CASE, WHEN, THEN, ELSE and END aren't stored in the node; they are written here
                // around the parts that are.
                out.push_back("W:case");
                // The first star opens the optional and the second reaches the expression it
                // holds.
                if (n.operand) leaves_of(**n.operand, out);
                for (const CaseArm& arm : n.arms) {
                    out.push_back("W:when");
                    leaves_of(*arm.condition, out);
                    out.push_back("W:then");
                    leaves_of(*arm.result, out);
                }
                if (n.else_result) {
                    out.push_back("W:else");
                    leaves_of(**n.else_result, out);
                }
                out.push_back("W:end");
            } else if constexpr (std::is_same_v<T, BetweenExpr>) {
                leaves_of(*n.expr, out);
                if (n.negated) out.push_back("W:not");
                out.push_back("W:between");
                // Holds the word as it was written, symmetric or asymmetric, so both spellings
                // come back unchanged.
                if (n.symmetric) out.push_back("W:" + *n.symmetric);
                leaves_of(*n.low, out);
                // Written even if the input had no AND between the bounds, since the node doesn't
                // record it. without_optional_words evens this out before the comparison.
                out.push_back("W:and");
                leaves_of(*n.high, out);
            } else if constexpr (std::is_same_v<T, IsDistinctFromExpr>) {
                leaves_of(*n.left, out);
                // FROM is likewise written whether or not it was there. The phrase goes through
                // words() so that each of its words becomes a leaf.
                words(n.negated ? "is not distinct from" : "is distinct from", out);
                leaves_of(*n.right, out);
            } else if constexpr (std::is_same_v<T, NotOpExpr>) {
                leaves_of(*n.left, out);
                // NOT is held by the node's type and stands before the operator, so "x not like y"
                // comes back in that order and not as a prefix of x.
                out.push_back("W:not");
                leaf_of(n.op, out);
                leaves_of(*n.right, out);
            } else if constexpr (std::is_same_v<T, OverExpr>) {
                leaves_of(*n.call, out);
                out.push_back("W:over");
                // A window in brackets keeps its items unparsed, while the OVER with a plain
                // window name has a single item in its place.
                leaves_of(n.spec, out);
            } else if constexpr (std::is_same_v<T, OverNameExpr>) {
                leaves_of(*n.call, out);
                out.push_back("W:over");
                leaf_of(n.window, out);
            } else if constexpr (std::is_same_v<T, CallSuffixExpr>) {
                leaves_of(*n.call, out);
                // The keyword may be two words, as in "within group", so it is split like the
                // joined operators.
                words(n.keyword, out);
                leaves_of(n.items, out);
            } else if constexpr (std::is_same_v<T, TypedLiteralExpr>) {
                // Type, literal, qualifier is the order of "interval '1' day". A literal made from
                // '1'::interval has the type after the value in its source, so such casts can't be
                // compared by this walk.
                leaves_of(n.type_words, out);
                leaf_of(n.literal, out);
                leaves_of(n.trailing_items, out);
            } else if constexpr (std::is_same_v<T, SpecialCallExpr>) {
                // The arguments of such a call aren't split into expressions; their items still
                // contain the commas and the inner keywords.
                leaves_of(*n.name, out);
                leaves_of(n.items, out);
            }
        },
        expr.node());
}

// Leaves of the input without the words that the parser may step over
// without keeping them (an optional FROM after IS DISTINCT, an optional
// AND in BETWEEN): those are compared apart, by count.
std::vector<std::string> without_optional_words(std::vector<std::string> leaves) {
    // The test goes by the leaf's text, so an AND that joins two conditions and the FROM of a
    // subquery are dropped too. Quoted names carry another letter and stay. Both sides of the
    // comparison pass through here.
    std::erase_if(leaves, [](const std::string& leaf) { return leaf == "W:from" || leaf == "W:and"; });
    return leaves;
}

// Reads the text twice, once as plain items and once as expressions, and requires the same leaves
// in the same order. Incomplete input is welcome: "x between 1" must still yield its three tokens,
// since the parser may regroup what it can't finish but not discard it.
void expect_nothing_lost(std::string_view text) {
    const std::vector<TreeItem> items = parse_tree(text);
    const std::optional<std::vector<Expr>> exprs = parse_expressions(items);
    // ASSERT leaves only this helper, so a caller's loop goes on with its next text.
    ASSERT_TRUE(exprs) << text;
    std::vector<std::string> expected;
    leaves_of(items, expected);
    std::vector<std::string> got;
    // The leaves of all top-level expressions run together into one list, because where the parser
    // ends one expression and starts the next doesn't matter here.
    for (const Expr& expr : *exprs) leaves_of(expr, got);
    EXPECT_EQ(without_optional_words(got), without_optional_words(expected)) << text;
}

TEST(ExprParserTest, NoItemIsLostOrReordered) {
    // Inputs without the rewrites that change items (count(1), types of
    // several words after "::", interval literals made from casts).
    for (const std::string_view text : {
             "a + b * c - d / e % f ^ g",
             "not a = b and c <> d or e is not null",
             "x between symmetric 1 and 2 or y not between a and b",
             "x is not distinct from y and z is distinct from w",
             "x not in (1, 2, 3) and y not like 'a%' and z not ilike 'b'",
             "ts at time zone 'utc' at time zone 'cet'",
             "(a, b) overlaps (c, d)",
             "case x when 1 then 'a' when 2 then 'b' else 'c' end",
             "case when a similar to b then c end",
             "coalesce(a, b)::text || 'x' collate \"C\"",
             "sum(x) filter (where y > 0) over (partition by z order by w)",
             "percentile_cont(0.5) within group (order by x desc)",
             "rank() over w, dense_rank() over (w)",
             "string_agg(distinct x, ',' order by x)",
             "json_object('a' value 1 returning jsonb)",
             "interval '1' day to second(3) + date '2020-01-01'",
             "array[1, 2][1:2]",
             "x = any (select y from t) and exists (select 1)",
             "not (exists (select 1))",
             "f(a => 1, b := 2, variadic c)",
             "a.b.c + (d).e + s.*",
             "-x ! y",
             "x like y escape z",
             "a b c , d ; e",
             "$1 + $2::int",
             "'a' 'b' || U&'d!0061t' UESCAPE '!'",
             "a -- comment\n+ /* block */ b",
             "x between 1",
             "a is not distinct",
             "case when case when x then",
             "((((a)))) + [[b]]",
             ") ] x ( y",
             "a +",
         }) {
        // The list mixes well-formed expressions with broken ones, among them stray closing
        // brackets and a nested CASE that ends too early, because going back after a failed form
        // is where items could be dropped or read twice.
        expect_nothing_lost(text);
    }
}

// A fragment of random tokens drawn from words and symbols that reach
// every form of the parser (but none of the rewrites that change items:
// the literal is a bit string, which no cast turns into a typed literal).
std::string random_fragment(std::mt19937& random) {
    // Round brackets are listed twice, which makes each of them twice as likely as any other
    // token, 2 in 66. A token that enables a rewrite doesn't belong here: with "count" the run
    // "count ( 1 )" would turn into count(*) and fail the comparison. The array size must match
    // the entries, since a missing one would silently become an empty token.
    static constexpr std::array<std::string_view, 66> TOKENS = {
        "a",       "b",     "1",         "B'1'", "+",        "-",       "*",      "::",   "=",    "<>",
        "not",     "is",    "distinct",  "from", "between",  "and",     "or",     "like", "in",   "case",
        "when",    "then",  "else",      "end",  "(",        ")",       "(",      ")",    "[",    "]",
        ",",       "at",    "time",      "zone", "overlaps", "collate", "f",      "over", "w",    "filter",
        "within",  "group", "order",     "by",   "exists",   "select",  "values", "all",  "any",  "variadic",
        "int",     "date",  "day",       "to",   ".",        "||",      "->",     "=>",   "null", "symmetric",
        "lateral", "json",  "collation", "for",  "ilike",    "some",
    };
    // Both ends of the distribution are included, hence the minus one.
    std::uniform_int_distribution<std::size_t> pick(0, TOKENS.size() - 1);
    std::uniform_int_distribution<int> length(1, 40);
    std::string text;
    // The length is drawn once, in the loop's first part, and gives 1 to 40 tokens.
    for (int i = length(random); i > 0; --i) {
        text += TOKENS[pick(random)];
        // The blank keeps neighbours apart. Two minus tokens in a row would otherwise read as "--"
        // and turn the rest of the text into a comment.
        text += ' ';
    }
    return text;
}

TEST(ExprParserTest, RandomTokenRunsLoseNothing) {
    // The fixed seed gives the same fragments in each run with a given standard library, so a
    // failure can be repeated.
    std::mt19937 random(20240611);
    // No expected strings are needed: the input itself says which leaves must come out, and a
    // failing fragment is printed in full.
    for (int round = 0; round < 3000; ++round) expect_nothing_lost(random_fragment(random));
}

// Whether a CASE is complete is decided by a skim that steps over brackets
// unread; it must decide as reading the CASE in full and going back does.
TEST(ExprParserTest, SkimDecidesCasesLikeTheFullReading) {
    // Reads a whole fragment with skimming on or off and returns everything it found as one
    // string. Any difference in a decision changes either a tree or a stopping point, and so the
    // string.
    const auto read = [](std::span<const TreeItem> items, bool skim_cases) {
        // Each reading has a state of its own, so nothing noted in the first can influence the
        // second.
        ParseState state;
        state.skim_cases = skim_cases;
        ExprCursor cursor(items, state);
        std::string out;
        while (!cursor.at_end()) {
            const std::size_t start = cursor.pos;
            if (std::optional<Expr> expr = parse_binary_expression(cursor, 0)) out += expr_debug_string(*expr);
            // When nothing was consumed, one item is stepped over by hand. Without this the loop
            // would stay at the same position for ever.
            if (cursor.pos == start) ++cursor.pos;
            // Written even when no expression came back, so that a skipped item leaves a trace in
            // the result.
            out += " ; ";
        }
        return out;
    };
    // Chosen for places where a skim could judge differently from a full reading: a cast that
    // turns a bracketed string into an interval literal with a qualifier, types of several words,
    // suffixes of calls, and unfinished words such as "x at local" inside a bracket, which the
    // skim doesn't look into.
    std::vector<std::string> texts = {
        "case when ('1 day')::interval day > x then 1 end",
        "case when (('1'))::interval hour to minute then 1 end",
        "case when ((('1'), 2))::interval day then 1 end",
        "case when ['1']::interval day then 1 end",
        "case when f(x) over (partition by y) then 1 end",
        "case when x::character varying(3) array[2] = y then 1 end",
        "case when interval '1' day to second(3) > x then 1 end",
        "case when not (exists (select 1)) then collation for (x) end",
        "case when (select 1) = 1 then (x at local) end",
        "case (a at local) when 1 then 2 end",
        "case when (case when x at local then 1 end) then 2 end",
        "f(case when a then b end, case when c at local then e end)",
        "case when x similar to y escape z then 1 end",
    };
    // Another seed than in the test above, so these are other fragments.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) texts.push_back(random_fragment(random));
    for (const std::string& text : texts) {
        const std::vector<TreeItem> items = parse_tree(text);
        // The whole output is compared, not just whether a CASE was accepted, so the two modes
        // must also build the same trees.
        EXPECT_EQ(read(items, true), read(items, false)) << text;
    }
}

TEST(ExprParserTest, ExpressionList) {
    // Puts each element in square brackets, which makes empty elements and the borders between
    // elements visible.
    const auto list = [](std::string_view text) {
        const std::vector<TreeItem> items = parse_tree(text);
        const std::optional<std::vector<Expr>> exprs = parse_expression_list(items);
        std::string out;
        for (const Expr& expr : *exprs) {
            out += '[';
            out += expr_debug_string(expr);
            out += ']';
        }
        return out;
    };
    EXPECT_EQ(list("a, b + 1, f(c, d)"), "[a][(+ b 1)][(call f c d)]");
    // Only commas separate elements here. "a b" is one element although it holds two expressions,
    // and two commas give three elements.
    EXPECT_EQ(list("a b, , c"), "[(seq a b)][(seq)][c]");
    EXPECT_EQ(list("a,"), "[a][(seq)]");
    // An empty text gives one empty element and not an empty list, unlike "f()", which has no
    // arguments. A caller that takes empty to mean none has to look at the items first.
    EXPECT_EQ(list(""), "[(seq)]");
}

// The first expression of a fragment.
Expr first_expr(std::string_view text) {
    // The items are gone when the function returns, so the result must own all that it shows. The
    // text has to parse and hold at least one expression, as neither is checked.
    const std::vector<TreeItem> items = parse_tree(text);
    return parse_expressions(items)->front();
}

// The two functions differ in what counts as redundant. strip_redundant_parens drops a bracket
// only around something that stays in one piece anywhere, such as a name, call or subscript.
// strip_argument_parens also drops it around operators, since a comma or bracket already bounds an
// argument. Neither touches a list, a square bracket or a query. In "((t) . f)" the bracket around
// t stays, because "t.f" would name a column of table t and not a field of the value t.
TEST(ExprParserTest, StripRedundantParens) {
    const struct {
        std::string text;
        std::string redundant;  // strip_redundant_parens
        std::string argument;   // strip_argument_parens
    } cases[] = {
        {"((a))", "a", "a"},
        {"((a + b))", "(paren (+ a b))", "(+ a b)"},
        {"(f(x))", "(call f x)", "(call f x)"},
        {"(a[1])", "(subscript a 1)", "(subscript a 1)"},
        {"(date 'x')", "(typed DATE 'x')", "(typed DATE 'x')"},
        {"(-a)", "(paren (- a))", "(- a)"},
        {"((a, b))", "(paren a b)", "(paren a b)"},
        {"[a]", "(bracket a)", "(bracket a)"},
        {"(select 1)", "(subquery {SELECT 1})", "(subquery {SELECT 1})"},
        {"((t) . f)", "(paren (. (paren t) f))", "(. (paren t) f)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(expr_debug_string(strip_redundant_parens(first_expr(c.text))), c.redundant) << c.text;
        EXPECT_EQ(expr_debug_string(strip_argument_parens(first_expr(c.text))), c.argument) << c.text;
    }

    // For an operator of a given precedence: a bracket goes when what it
    // holds binds tighter, or is a form with no operator of its own.
    const struct {
        std::string text;
        // A larger number binds tighter. "(a and b)" loses its bracket at 4 but keeps it at 6, and
        // "(x between 1 and 2)" loses it at 6 but keeps it at 8. These are plain numbers and not
        // the PRECEDENCE constants, so renumbering the constants means going through this table as
        // well.
        unsigned precedence;
        std::string expected;
    } for_precedence[] = {
        {"((a + b))", 6, "(+ a b)"},
        {"((a or b))", 6, "(paren (or a b))"},
        {"((a and b))", 6, "(paren (and a b))"},  // equal precedence keeps the bracket
        {"(a and b)", 4, "(and a b)"},
        {"(x between 1 and 2)", 6, "(between x 1 2)"},
        {"(x between 1 and 2)", 8, "(paren (between x 1 2))"},
        {"(x not like y)", 7, "(not-like x y)"},
        {"(x is distinct from y)", 10, "(paren (is-distinct-from x y))"},
        {"(ts at time zone 'utc')", 6, "(paren (at time zone ts 'utc'))"},
        {"(not a)", 6, "(not a)"},
        {"(case when a then b end)", 6, "(case (when a b))"},
        {"((select 1))", 6, "(paren (subquery {SELECT 1}))"},
        {"((a, b))", 6, "(paren a b)"},
        {"(((f(x))))", 6, "(call f x)"},
    };
    for (const auto& c : for_precedence) {
        // The row's precedence is printed too, because the same text appears with more than one.
        EXPECT_EQ(expr_debug_string(strip_parens_for_precedence(first_expr(c.text), c.precedence)), c.expected)
            << c.text << " at " << c.precedence;
    }
}

// Covers the small lookups that the parser is built on. operator_text and binary_precedence answer
// different questions: "not" has an operator text but no binary precedence, so having a text
// doesn't make an item an infix operator.
TEST(ExprParserTest, OperatorTables) {
    const struct {
        TreeItem item;
        // Empty means the item is no operator by itself. BETWEEN and SIMILAR are empty because
        // they start forms of several words, and a quoted name spelled "or" is empty because the
        // kind of the item counts, not its spelling.
        std::optional<std::string_view> text;
    } operators[] = {
        {make_word("and"), "and"},
        {make_word("collate"), "collate"},
        {make_word("not"), "not"},
        {make_word("between"), std::nullopt},
        {make_word("similar"), std::nullopt},
        {make_operator("@>"), "@>"},
        {make_punct('.'), "."},
        {make_punct(','), std::nullopt},
        {make_name("or"), std::nullopt},
        {make_number("1"), std::nullopt},
        {make_group('(', {}), std::nullopt},
    };
    for (const auto& c : operators) EXPECT_EQ(operator_text(c.item), c.text) << expr_debug_string(make_raw(c.item));

    const struct {
        std::string_view op;
        // Compared with the named constants, so this table checks which class an operator belongs
        // to and not the number behind it.
        std::optional<unsigned> precedence;
    } precedences[] = {
        {"=>", PRECEDENCE_NAMED_ARGUMENT},
        {":=", PRECEDENCE_NAMED_ARGUMENT},
        {"or", PRECEDENCE_OR},
        {"and", PRECEDENCE_AND},
        {"is", PRECEDENCE_IS},
        {"<=", PRECEDENCE_COMPARISON},
        {"!=", PRECEDENCE_COMPARISON},
        {"in", PRECEDENCE_PATTERN},
        {"ilike", PRECEDENCE_PATTERN},
        {"||", PRECEDENCE_OPERATOR},
        {"@>", PRECEDENCE_OPERATOR},
        {":", PRECEDENCE_BOUND_SEPARATOR},
        {"+", PRECEDENCE_ADDITIVE},
        {"%", PRECEDENCE_MULTIPLICATIVE},
        {"^", PRECEDENCE_EXPONENT},
        {"collate", PRECEDENCE_COLLATE},
        {"::", PRECEDENCE_CAST},
        {".", PRECEDENCE_FIELD},
        {"not", std::nullopt},
    };
    for (const auto& c : precedences) EXPECT_EQ(binary_precedence(c.op), c.precedence) << c.op;

    EXPECT_TRUE(is_special_syntax_function("json_objectagg"));
    EXPECT_TRUE(is_special_syntax_function("treat"));
    EXPECT_FALSE(is_special_syntax_function("JSON"));
    EXPECT_FALSE(is_special_syntax_function("xmlconcat"));
    EXPECT_TRUE(is_query_start(parse_tree("table t")));
    // A quoted "select" is a name, so it can't start a query.
    EXPECT_FALSE(is_query_start(parse_tree("\"select\" 1")));
    // With no items there is no first word to look at, and the answer must still be false.
    EXPECT_FALSE(is_query_start({}));
}

TEST(ExprParserTest, CursorHelpers) {
    // The quoted, upper-case middle word lets the phrase below show that a name can match a
    // keyword in any case.
    const std::vector<TreeItem> items = parse_tree("double \"PRECISION\" with");
    ParseState state;
    ExprCursor cursor(items, state);
    EXPECT_FALSE(eat_word(cursor, "precision"));
    // Succeeds only if the failed attempt on the line before left the cursor where it was.
    EXPECT_TRUE(eat_word(cursor, "double"));
    EXPECT_EQ(cursor.pos, 1u);
    cursor.pos = 0;
    constexpr std::array<std::string_view, 3> phrase = {"double", "precision", "with"};
    // Its first three words match and the items end at the fourth. The cursor must then be back at
    // 0 and not at 3: a phrase is taken whole or not at all.
    constexpr std::array<std::string_view, 4> past_the_end = {"double", "precision", "with", "x"};
    EXPECT_FALSE(eat_phrase(cursor, past_the_end));
    EXPECT_EQ(cursor.pos, 0u);
    EXPECT_TRUE(eat_phrase(cursor, phrase));  // a Name matches without regard to case
    EXPECT_EQ(cursor.pos, 3u);

    // Five items belong to the qualifier: day, (2), TO, second and (3). The name x ends it. TO is
    // given as a name here to show that it is accepted in that form and rewritten as a keyword.
    const std::vector<TreeItem> fields = {make_word("day"),    make_group('(', {make_number("2")}), make_name("TO"),
                                          make_word("second"), make_group('(', {make_number("3")}), make_name("x")};
    ExprCursor at_fields(fields, state);
    EXPECT_EQ(interval_field_word(fields, 0), "day");
    EXPECT_EQ(interval_field_word(fields, 1), std::nullopt);
    const std::vector<TreeItem> qualifier = parse_interval_fields(at_fields);
    ASSERT_EQ(qualifier.size(), 5u);
    EXPECT_TRUE(is_word(qualifier[2], "to"));  // written as a keyword
    EXPECT_EQ(at_fields.pos, 5u);
    // A second call starts at x, finds no field, and must return nothing without moving.
    EXPECT_TRUE(parse_interval_fields(at_fields).empty());
    EXPECT_EQ(at_fields.pos, 5u);
    // A field that arrives as a name is no field.
    const std::vector<TreeItem> quoted = parse_tree("\"day\"");
    EXPECT_EQ(interval_field_word(quoted, 0), std::nullopt);
}

// Copying must give an independent tree, and taking the node out of the copy must leave the
// original as it was; the last checks look at the original again for that reason.
TEST(ExprParserTest, ExpressionsAreValues) {
    const Expr original = first_expr("case when a then f(b, c)[1] else -d end");
    Expr copy = original;
    EXPECT_EQ(expr_debug_string(copy), expr_debug_string(original));
    EXPECT_EQ(copy.depth(), original.depth());
    // A leaf has depth 1 and each node adds one to its deepest child. The ELSE branch with its
    // minus only reaches 2, so the longer THEN branch decides.
    EXPECT_EQ(original.depth(), 4u);  // case > subscript > call > argument
    // take() moves the node out and leaves a plain raw expression of depth 1 behind. The emptied
    // expression may still be used, as the next two lines do.
    Expr::Node node = std::move(copy).take();
    EXPECT_EQ(copy.kind(), ExprKind::Raw);
    EXPECT_EQ(copy.depth(), 1u);
    // The node that was taken out can be wrapped again, and nothing of the tree is lost on the
    // way.
    EXPECT_EQ(expr_debug_string(Expr(std::move(node))), expr_debug_string(original));
    EXPECT_EQ(original.kind(), ExprKind::Case);
    EXPECT_NE(original.as<CaseExpr>(), nullptr);
    EXPECT_EQ(original.as<CallExpr>(), nullptr);
}

// --- Depth ------------------------------------------------------------------

std::string repeated(std::string_view piece, std::size_t count) {
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) out += piece;
    return out;
}

// Inputs whose reading nests `n` levels deep, one way or another.
std::vector<std::pair<std::string, std::string>> nested_inputs(std::size_t n) {
    // Some of these nest in the text, others only in the result. " + a" repeated three times has
    // no bracket at all, yet left association builds (+ (+ (+ a a) a) a), one level per operator.
    // Casts, subscripts and AT TIME ZONE grow in the same way, so a limit on brackets alone
    // wouldn't bound the depth of the tree.
    return {
        {"brackets", repeated("(", n) + "x" + repeated(")", n)},
        {"unclosed brackets", repeated("(", n) + "x"},
        {"square brackets", repeated("[", n) + "x" + repeated("]", n)},
        {"calls", repeated("f(", n) + "x" + repeated(")", n)},
        {"prefix minus", repeated("- ", n) + "x"},
        {"not", repeated("not ", n) + "x"},
        {"case", repeated("case when a then ", n) + "1" + repeated(" end", n)},
        {"case in brackets", repeated("case (", n) + "x" + repeated(")", n)},
        {"operator chain", "a" + repeated(" + a", n)},
        {"or chain", "a = 1" + repeated(" or a = 1", n)},
        {"casts", "x" + repeated("::int", n)},
        {"subscripts", "a" + repeated("[1]", n)},
        {"at time zone", "a" + repeated(" at time zone b", n)},
        {"between bounds", repeated("x between (", n) + "y" + repeated(") and 1", n)},
    };
}

TEST(ExprParserTest, DeepNestingDeclines) {
    // Five times the limit puts each form well beyond it, whatever number of levels one repetition
    // counts for.
    std::vector<std::pair<std::string, std::string>> inputs = nested_inputs(5 * MAX_EXPRESSION_DEPTH);
    // A fixed size that doesn't shrink with the limit. parse_tree and the clean-up of its items
    // have to cope with this depth as well, since both run before and after the parser declines.
    inputs.emplace_back("100000 brackets", repeated("(", 100000) + "x" + repeated(")", 100000));
    inputs.emplace_back("100000 calls", repeated("f(", 100000) + "x" + repeated(")", 100000));
    for (const auto& [name, text] : inputs) {
        const std::vector<TreeItem> items = parse_tree(text);
        // No value means that the input was too deep. Input that is merely incomplete still
        // returns expressions, so the two can be told apart.
        EXPECT_FALSE(parse_expressions(items).has_value()) << name;
        EXPECT_FALSE(parse_expression_list(items).has_value()) << name;
        ParseState state;
        ExprCursor cursor(items, state);
        EXPECT_FALSE(parse_binary_expression(cursor, 0).has_value()) << name;
        // The cursor works on the caller's state, so the flag can be read here after the call. It
        // tells a refusal at the limit from a position where simply no expression starts.
        EXPECT_TRUE(state.declined) << name;
    }
}

// Runs the body on a thread with the given stack size.
void on_stack_of(std::size_t bytes, void (*body)()) {
    // Wraps the function pointer, because the thread takes a void pointer and a function pointer
    // can't portably be converted to one. The job lives in this frame and stays valid because the
    // thread is joined before the function returns.
    struct Job {
        void (*body)();
    } job{body};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Has to be set before the thread is created, as the size of a stack is fixed at its start.
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    const int created = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            static_cast<Job*>(argument)->body();
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attributes);
    // Comes before the join, because after a failed creation there is no thread to wait for.
    ASSERT_EQ(created, 0);
    pthread_join(thread, nullptr);
}

TEST(ExprParserTest, NestingBelowTheLimitFitsInHalfTheDefaultStack) {
    // Just inside the limit every input parses, and parsing, copying and
    // dropping the result leave half of an 8 MB stack unused. AddressSanitizer
    // makes every frame several times larger, so its builds get more room.
#if defined(__SANITIZE_ADDRESS__)
    constexpr std::size_t stack = 16u << 20;
#else
    // 4 << 20 is 4194304 bytes, half of the 8 MB that the test's comment speaks of.
    constexpr std::size_t stack = 4u << 20;
#endif
    // The body is passed as a plain function pointer, so this lambda can't capture anything.
    on_stack_of(stack, [] {
        // Half the limit leaves room for the forms that count two levels per repetition, and the
        // 10 for the few levels around them. That is why all inputs must parse in this loop.
        for (const auto& [name, text] : nested_inputs(MAX_EXPRESSION_DEPTH / 2 - 10)) {
            const std::vector<TreeItem> items = parse_tree(text);
            std::optional<std::vector<Expr>> exprs = parse_expressions(items);
            ASSERT_TRUE(exprs.has_value()) << name;
            // Copying and destroying walk the tree as well, so both have to happen on the small
            // stack and not just the parsing.
            std::vector<Expr> copy = *exprs;
            EXPECT_LE(copy.front().depth(), MAX_EXPRESSION_DEPTH) << name;
        }
        // Goes close to the full limit for the forms with one level per repetition, which are the
        // ones that reach the greatest depth here.
        for (const auto& [name, text] : nested_inputs(MAX_EXPRESSION_DEPTH - 10)) {
            const std::vector<TreeItem> items = parse_tree(text);
            std::optional<std::vector<Expr>> exprs = parse_expressions(items);
            if (!exprs) continue;  // some forms count two levels per repetition
            std::vector<Expr> copy = *exprs;
            EXPECT_LE(copy.front().depth(), MAX_EXPRESSION_DEPTH) << name;
        }
    });
}

TEST(ExprParserTest, LongFlatInputs) {
    // Many elements side by side, or in one list, nest nothing.
    const std::string list = "f(" + repeated("a + 1, ", 20000) + "b)";
    const std::vector<TreeItem> items = parse_tree(list);
    const std::optional<std::vector<Expr>> call = parse_expressions(items);
    ASSERT_TRUE(call.has_value());
    // 20000 repeated arguments and the final b. Arguments are siblings, so their number must not
    // count towards the depth limit.
    EXPECT_EQ(call->front().as<CallExpr>()->args.size(), 20001u);

    const std::string run = repeated("case when x at local then 1 end ", 5000);
    const std::vector<TreeItem> run_items = parse_tree(run);
    const std::optional<std::vector<Expr>> exprs = parse_expressions(run_items);
    ASSERT_TRUE(exprs.has_value());
    // None of the CASEs is complete, so each of their eight items stands alone: 5000 times 8 is
    // 40000 expressions. A failed CASE has to be given up close to where it fails, because
    // searching to the end of the input each time would make the cost grow with the square of the
    // length.
    EXPECT_EQ(exprs->size(), run_items.size());

    // Incomplete CASEs nested in brackets, around one long list: each CASE
    // is skimmed once and each bracket read once.
    const std::string nested =
        repeated("case when (", 300) + "f(" + repeated("1, ", 20000) + "1)" + repeated(") at local then 1 end", 300);
    const std::vector<TreeItem> nested_items = parse_tree(nested);
    // Only success is asserted; the cost would show in the running time. If each level read its
    // bracket once to test the CASE and again after going back, the work would double per level, 2
    // to the power of 300 in all.
    ASSERT_TRUE(parse_expressions(nested_items).has_value());
}

}  // namespace
}  // namespace braxwell::ir

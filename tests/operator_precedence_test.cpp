// Operators are read as PostgreSQL reads them. The expression layout writes
// brackets of its own around operator chains it splits over lines, and
// drops those an operator makes redundant, so an operand grouped otherwise
// than the server groups it comes out meaning something else. The parse
// trees of the server are the judge: the tables here are checked against
// them, and every pair of operator forms is formatted and compared.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "expr_test_support.hpp"
#include "pipeline/meaning.hpp"
#include "test_support.hpp"

namespace braxwell::ir {
namespace {

// What the server makes of "select <text>" and "select <other>" is the same.
std::string same_tree(std::string_view text, std::string_view other) {
    return braxwell::meaning::meaning_difference("select " + std::string(text) + ";",
                                                 "select " + std::string(other) + ";");
}

TEST(OperatorPrecedence, GroupsAsTheServerDoes) {
    // Each row: the text, the grouping the parser reads, and the same
    // grouping written with brackets, which the server reads alike.
    const struct {
        std::string_view text;
        std::string_view picture;
        std::string_view bracketed;
    } rows[] = {
        // The list or subquery of IN ends its right side.
        {"x in (1, 2) || y", "(|| (in x (paren 1 2)) y)", "(x in (1, 2)) || y"},
        {"x not in (1, 2) + y", "(+ (not-in x (paren 1 2)) y)", "(x not in (1, 2)) + y"},
        {"x in (select 1) * y", "(* (in x (subquery {SELECT 1})) y)", "(x in (select 1)) * y"},
        {"x || y in (1)", "(in (|| x y) (paren 1))", "(x || y) in (1)"},
        {"x = y in (1)", "(= x (in y (paren 1)))", "x = (y in (1))"},
        // So does ANY, SOME or ALL with its bracket after an operator.
        {"x = any (y) || z", "(|| (= x (call ANY y)) z)", "(x = any (y)) || z"},
        {"x like all (y) % z", "(% (like x (call ALL y)) z)", "(x like all (y)) % z"},
        {"x < some (y) = z", "(= (< x (call SOME y)) z)", "(x < some (y)) = z"},
        // The right side of IS is the words of its test.
        {"x is null || y", "(|| (is x NULL) y)", "(x is null) || y"},
        {"x is not json object * y", "(* (is x (not (seq JSON OBJECT))) y)", "(x is not json object) * y"},
        {"x = y is true", "(is (= x y) TRUE)", "(x = y) is true"},
        {"not x isnull", "(not (seq x ISNULL))", "not (x isnull)"},
        {"x * y notnull", "(seq (* x y) NOTNULL)", "(x * y) notnull"},
        // IS binds less tightly than the comparisons, which bind less
        // tightly than LIKE, IN and BETWEEN.
        {"x is distinct from y = z", "(is-distinct-from x (= y z))", "x is distinct from (y = z)"},
        {"x = y like z", "(= x (like y z))", "x = (y like z)"},
        {"x < y between 1 and 2", "(< x (between y 1 2))", "x < (y between 1 and 2)"},
        {"x between y = z and 2", "(between x (= y z) 2)", "x between (y = z) and 2"},
        {"x between 1 and y || z", "(between x 1 (|| y z))", "x between 1 and (y || z)"},
        {"x similar to y || z", "(similar to x (|| y z))", "x similar to (y || z)"},
        {"x like y escape z || w", "(like x (seq y ESCAPE (|| z w)))", "x like y escape (z || w)"},
        {"(x = y) similar to z", "(similar to (paren (= x y)) z)", "(x = y) similar to z"},
        // The ordinary operators, then arithmetic, AT TIME ZONE, COLLATE,
        // unary minus and the cast.
        {"x || y + z", "(|| x (+ y z))", "x || (y + z)"},
        {"x ^ y at time zone z", "(^ x (at time zone y z))", "x ^ (y at time zone z)"},
        {"x at time zone y collate \"C\"", "(at time zone x (collate y \"C\"))", "x at time zone (y collate \"C\")"},
        {"-x collate \"C\"", "(collate (- x) \"C\")", "(-x) collate \"C\""},
        {"-x::int", "(- (:: x INT))", "-(x::int)"},
        {"~ x + y", "(~ (+ x y))", "~ (x + y)"},
        {"~ x || y", "(|| (~ x) y)", "(~ x) || y"},
        {"x = (a, b) overlaps (c, d)", "(= x (overlaps (paren a b) (paren c d)))", "x = ((a, b) overlaps (c, d))"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(parsed(row.text), row.picture) << row.text;
        EXPECT_EQ(same_tree(row.text, row.bracketed), "") << row.text;
    }
}

// The problems of one formatted statement: its output means something else,
// formats to something else, or was caught by the output check.
std::string problems_of(const std::string& statement) {
    std::vector<Warning> warnings;
    const std::string output = brax_test::format_or_fail(statement, FormatOptions{}, &warnings);
    std::string problems = braxwell::meaning::meaning_difference(statement, output);
    if (brax_test::format_or_fail(output, FormatOptions{}) != output) problems += "formats to something else\n";
    for (const Warning& warning : warnings) {
        if (warning.kind == WarningKind::InvalidOutput || warning.kind == WarningKind::ChangedMeaning) {
            problems += display_warning(warning) + "\n";
        }
    }
    return problems.empty() ? problems : problems + "output: " + output;
}

std::string replaced(std::string_view pattern, std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.substr(i, 2) == "{}") {
            out += value;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

TEST(OperatorPrecedence, EveryPairOfFormsKeepsItsMeaning) {
    // One form in an operand of another, bare and bracketed. The operands
    // are calls of two arguments, which the layout splits over lines, so
    // that it writes the brackets of the chains it splits.
    static constexpr std::string_view FORMS[] = {
        "{0} = {1}",
        "{0} <> {1}",
        "{0} || {1}",
        "{0} + {1}",
        "{0} * {1}",
        "{0} % {1}",
        "{0} ^ {1}",
        "{0} -> {1}",
        "{0} operator(pg_catalog.+) {1}",
        "{0} and {1}",
        "{0} or {1}",
        "{0} like {1}",
        "{0} not ilike {1}",
        "{0} like {1} escape {2}",
        "{0} similar to {1}",
        "{0} not similar to {1} escape {2}",
        "{0} is distinct from {1}",
        "{0} at time zone {1}",
        "{0} in (1, 2)",
        "{0} not in (select 1)",
        "{0} = any ({1})",
        "{0} between {1} and {2}",
        "{0} not between symmetric {1} and {2}",
        "{0} is null",
        "{0} is not true",
        "{0} isnull",
        "{0} is not json object",
        "not {0}",
        "- {0}",
        "~ {0}",
        "{0}::int",
        "{0} collate \"C\"",
    };
    static constexpr std::string_view STATEMENTS[] = {
        "select {};",
        "select 1 from a join b on {};",
        "do $$ begin perform g({}, 1); end $$;",
    };
    const auto slots = [](std::string_view form) { return static_cast<std::size_t>(std::ranges::count(form, '{')); };
    const auto fill = [](std::string_view form, const std::vector<std::string>& operands) {
        std::string out;
        for (std::size_t i = 0; i < form.size(); ++i) {
            if (form[i] == '{') {
                out += operands[static_cast<std::size_t>(form[i + 1] - '0')];
                i += 2;
            } else {
                out += form[i];
            }
        }
        return out;
    };
    // Calls of two arguments f(<name>0, y), f(<name>1, y), ...
    const auto calls = [](std::string_view name, std::size_t count) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < count; ++i) out.push_back("f(" + std::string(name) + std::to_string(i) + ", y)");
        return out;
    };
    std::size_t checked = 0;
    std::size_t round = 0;
    for (const std::string_view outer : FORMS) {
        for (const std::string_view inner : FORMS) {
            const std::string nested = fill(inner, calls("x", slots(inner)));
            for (std::size_t slot = 0; slot < slots(outer); ++slot) {
                for (const bool bracketed : {false, true}) {
                    std::vector<std::string> operands = calls("z", slots(outer));
                    operands[slot] = bracketed ? "(" + nested + ")" : nested;
                    const std::string expression = fill(outer, operands);
                    const std::string statement = replaced(STATEMENTS[round++ % std::size(STATEMENTS)], expression);
                    // A body is parsed only when it runs: the expression
                    // must parse on its own.
                    if (round % brax_test::BULK_DIVISOR != 0 || !brax_test::parses("select " + expression + ";") ||
                        !brax_test::parses(statement)) {
                        continue;
                    }
                    ++checked;
                    EXPECT_EQ(problems_of(statement), "") << statement;
                }
            }
        }
    }
    EXPECT_GT(checked, 1000u / brax_test::BULK_DIVISOR);
}

// The ":" between a slice's bounds and between a JSON key and its value is
// no operator: a whole expression stands on either side of it. Each form on
// either side, and on both, bare and bracketed, in a statement and in a
// body, keeps its meaning.
TEST(OperatorPrecedence, EveryFormBesideABoundSeparator) {
    static constexpr std::string_view FORMS[] = {
        "x = y",
        "x || y",
        "x + y",
        "x -> y",
        "x and y",
        "x or y",
        "not x",
        "x is null",
        "x between y and z",
        "x like y",
        "x in (y, z)",
        "x = any (y)",
        "x::text",
        "-x",
        "x collate \"C\"",
        "x at time zone y",
        "cast(x as text)",
        "case when x then y else z end",
        "(select x)",
        "f(x, y) || g(y, x)",
    };
    static constexpr std::string_view SHAPES[] = {
        "json_object({} : {})",
        "json_object('k' : {} absent on null returning jsonb)",
        "json_objectagg({} : {} with unique keys)",
        "a[{} : {}]",
        "a[{} : 1][2 : {}]",
    };
    static constexpr std::string_view STATEMENTS[] = {
        "select {} from t;",
        "do $$ begin perform {} from t; end $$;",
    };
    std::size_t checked = 0;
    for (const std::string_view shape : SHAPES) {
        for (const std::string_view form : FORMS) {
            for (const bool bracketed : {false, true}) {
                const std::string operand = bracketed ? "(" + std::string(form) + ")" : std::string(form);
                std::string expression(shape);
                for (std::size_t at = expression.find("{}"); at != std::string::npos;
                     at = expression.find("{}", at + operand.size())) {
                    expression.replace(at, 2, operand);
                }
                for (const std::string_view statement : STATEMENTS) {
                    const std::string text = replaced(statement, expression);
                    if (!brax_test::parses(text)) continue;
                    ++checked;
                    EXPECT_EQ(problems_of(text), "") << text;
                    std::vector<Warning> warnings;
                    brax_test::format_or_fail(text, FormatOptions{}, &warnings);
                    EXPECT_TRUE(warnings.empty()) << text;
                }
            }
        }
    }
    EXPECT_GT(checked, 300u);
}

TEST(OperatorPrecedence, PrefixOperatorsReachTheirFinalFormInOneRun) {
    // A bracket around the operand goes when it adds nothing; what it held
    // is read the same way bare, whatever the operator.
    static constexpr std::string_view OPERATORS[] = {
        "-", "+", "~", "@", "|/", "~|/", "@-", "!-", "-~", "&&", "<->", "operator(pg_catalog.-)", "not",
    };
    // clang-format off
    static constexpr std::string_view OPERANDS[] = {
        "x", "(x)", "null", "(null)", "(true)", "(current_date)", "(-1)", "(array[1])", "(f(x))", "('a')", "(x)[1]",
        "(interval '1 day')", "(-x)", "(default)", "(not x)", "case when a then 1 end", "(x + 1)",
    };
    // clang-format on
    static constexpr std::string_view PLACES[] = {
        "select {};", "select {} is not null;", "select a + {};", "select {} || 'a';", "select f({});",
    };
    for (const std::string_view op : OPERATORS) {
        for (const std::string_view operand : OPERANDS) {
            for (const std::string_view place : PLACES) {
                const std::string statement = replaced(place, std::string(op) + " " + std::string(operand));
                if (!brax_test::parses(statement)) continue;
                EXPECT_EQ(problems_of(statement), "") << statement;
            }
        }
    }
}

}  // namespace
}  // namespace braxwell::ir

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "plpgsql/raise.hpp"
#include "plpgsql_test_support.hpp"
#include "tab_notation.hpp"
#include "text/token.hpp"

namespace braxwell::plpgsql {
namespace {

using testing::shown;

using Formatted = testing::FormattedBody;
using testing::format_body;

// The statements declared with the variables they use, so that PL/pgSQL
// reads the body; the declarations come out as DECLARED.
constexpr std::string_view DECLARATIONS = "DECLARE v int; rc int; msg text; st text; ";
constexpr std::string_view DECLARED = "declare↵⇥\"v\"⇥⇥⇥int4;↵⇥\"rc\"⇥⇥⇥int4;↵⇥\"msg\"⇥⇥⇥text;↵⇥\"st\"⇥⇥⇥text;↵";

struct Case {
    const char* label;
    const char* input;
    const char* expected;  // the statements one TAB deep
};

void expect_statements(const Case& c) {
    const Formatted result = format_body(std::string(DECLARATIONS) + "BEGIN " + c.input + " END");
    EXPECT_FALSE(result.kept) << c.label;
    EXPECT_EQ(result.text, shown(std::string(DECLARED) + "begin↵" + c.expected + "↵end")) << c.label;
}

TEST(PlpgsqlRaise, Forms) {
    const Case cases[] = {
        {"levels, condition, sqlstate", "RAISE WARNING 'x'; raise Division_By_Zero; RAISE SQLSTATE '22012';",
         "⇥raise warning 'x';↵⇥raise division_by_zero;↵⇥raise sqlstate '22012';"},
        // Bare, a quoted condition could read as a level or another name.
        {"a quoted condition stays quoted", "RAISE \"division_by_zero\";", "⇥raise \"division_by_zero\";"},
        {"string forms kept as written", "RAISE E'a\\tb'; RAISE LOG $m$it's$m$;",
         "⇥raise E'a\\tb';↵⇥raise log $m$it's$m$;"},
        {"one option stays on the line",
         "raise sqlstate '22012' using message = 'x'; raise notice using message = 'x'; "
         "raise exception 'bad' using HINT = 'check';",
         "⇥raise sqlstate '22012' using message = 'x';↵⇥raise notice using message = 'x';↵"
         "⇥raise exception 'bad' using hint = 'check';"},
        {"two options take the block",
         "raise exception 'bad' using hint = 'check', detail = 'd'; RAISE USING errcode = 'P0001', message = v;",
         "⇥raise exception⇥⇥'bad'↵⇥⇥using⇥⇥hint = 'check',↵⇥⇥⇥⇥detail = 'd';↵"
         "⇥raise↵⇥⇥using⇥⇥errcode = 'P0001',↵⇥⇥⇥⇥message = \"v\";"},
        {"arguments stand one per line at the value column",
         "raise notice 'value: %', v; RAISE '% %', v, v + 1 USING hint = 'h';",
         "⇥raise notice⇥⇥'value: %',↵⇥⇥⇥⇥\"v\";↵"
         "⇥raise⇥⇥⇥'% %',↵⇥⇥⇥⇥\"v\",↵⇥⇥⇥⇥\"v\" + 1↵⇥⇥using⇥⇥hint = 'h';"},
        // USING inside an argument's brackets belongs to the argument.
        {"using inside an argument", "RAISE NOTICE '%', (SELECT 1 FROM a JOIN b USING (id));",
         "⇥raise notice⇥⇥'%',↵⇥⇥⇥⇥(↵⇥⇥⇥⇥⇥select⇥⇥⇥1↵⇥⇥⇥⇥⇥⇥from⇥⇥\"a\"↵⇥⇥⇥⇥⇥⇥join⇥⇥\"b\"↵"
         "⇥⇥⇥⇥⇥⇥⇥using⇥(\"id\")↵⇥⇥⇥⇥);"},
    };
    for (const Case& c : cases) expect_statements(c);
}

TEST(PlpgsqlRaise, NestedDepthAndReRaise) {
    const Formatted result = format_body(
        "BEGIN IF true THEN RAISE EXCEPTION 'e' USING DETAIL = 'd', HINT = 'h'; END IF; "
        "EXCEPTION WHEN OTHERS THEN RAISE; END");
    EXPECT_FALSE(result.kept);
    EXPECT_EQ(result.text, shown("begin↵⇥if true then↵⇥⇥raise exception⇥⇥'e'↵⇥⇥⇥using⇥⇥detail = 'd',↵"
                                 "⇥⇥⇥⇥⇥hint = 'h';↵⇥end if;↵exception↵⇥when others then↵⇥⇥raise;↵end"));
}

TEST(PlpgsqlAssert, Forms) {
    const Case cases[] = {
        {"condition alone", "ASSERT v > 0;", "⇥assert \"v\" > 0;"},
        {"message after the condition", "assert v = 1, 'v is ' || v;", "⇥assert \"v\" = 1, 'v is ' || \"v\";"},
        {"a chained condition keeps its message on the last line", "ASSERT v > 0 AND v < 9, 'range';",
         "⇥assert \"v\" > 0↵⇥⇥and⇥\"v\" < 9, 'range';"},
    };
    for (const Case& c : cases) expect_statements(c);
}

TEST(PlpgsqlDiagnostics, Forms) {
    const Case cases[] = {
        {"one item", "GET DIAGNOSTICS rc = ROW_COUNT;", "⇥get diagnostics \"rc\" = row_count;"},
        {"colon-equals and the current area", "GET CURRENT DIAGNOSTICS rc := Row_Count;",
         "⇥get current diagnostics \"rc\" := row_count;"},
        {"several items under the value column",
         "get diagnostics rc = row_count, msg = pg_context; "
         "get stacked diagnostics msg = message_text, st = returned_sqlstate;",
         "⇥get diagnostics⇥⇥\"rc\" = row_count,↵⇥⇥⇥⇥\"msg\" = pg_context;↵"
         "⇥get stacked diagnostics⇥\"msg\" = message_text,↵⇥⇥⇥⇥\"st\" = returned_sqlstate;"},
    };
    for (const Case& c : cases) expect_statements(c);
}

// Shapes that are not modelled keep the whole body as written.
TEST(PlpgsqlRaise, UnmodelledShapesKeepTheBody) {
    const char* cases[] = {
        "BEGIN RAISE a.b; END",                                            // a dotted condition
        "BEGIN RAISE NOTICE 'x' USING \"message\" = 'y'; END",             // a quoted option name
        "BEGIN RAISE NOTICE 'x' USING 1 = 'y'; END",                       // a number as option name
        "BEGIN RAISE NOTICE 'x' USING message := 'y'; END",                // the option takes "=" only
        "BEGIN RAISE NOTICE 'x' USING message = 'y',; END",                // an empty option
        "BEGIN RAISE NOTICE 'x' USING message; END",                       // no value
        "BEGIN RAISE NOTICE 'x' USING message foo = 'y'; END",             // a word before "="
        "DECLARE v int; BEGIN RAISE NOTICE '%' v; END",                    // an argument without its comma
        "DECLARE v int; BEGIN RAISE NOTICE '%',, v; END",                  // an empty argument
        "DECLARE rc int; BEGIN GET DIAGNOSTICS rc = row_count + 1; END",   // another operator
        "DECLARE rc int; BEGIN GET DIAGNOSTICS rc = f(1); END",            // a bracket
        "DECLARE rc int; BEGIN GET SOME DIAGNOSTICS rc = row_count; END",  // an unknown area
        "DECLARE rc int; BEGIN GET rc = row_count; END",                   // no DIAGNOSTICS
        "BEGIN ASSERT , 'x'; END",                                         // no condition
        "BEGIN ASSERT true, ; END",                                        // an empty message
    };
    for (const char* body : cases) {
        const Formatted result = format_body(body);
        EXPECT_TRUE(result.kept) << body;
        EXPECT_EQ(result.text, body);
    }
}

// The option writers on their own: a value that needs several lines has no
// one-line form, and the block puts it at the value column.
TEST(PlpgsqlRaise, UsingOptionWriters) {
    const std::vector<Token> one = tokenize("message = 'a', hint = b");
    EXPECT_EQ(format_using_options_inline(one), " using message = 'a', hint = \"b\"");
    EXPECT_EQ(format_using_options_block(one, 2), shown("↵⇥⇥⇥using⇥⇥message = 'a',↵⇥⇥⇥⇥⇥hint = \"b\""));
    const std::vector<Token> long_value =
        tokenize("message = CASE WHEN a_long_variable_name IS NULL THEN 'missing value' ELSE 'present value' END");
    EXPECT_EQ(format_using_options_inline(long_value), std::nullopt);
    const auto block = format_using_options_block(long_value, 1);
    ASSERT_TRUE(block.has_value());
    EXPECT_TRUE(block->starts_with(shown("↵⇥⇥using⇥⇥message = case↵"))) << *block;
}

}  // namespace
}  // namespace braxwell::plpgsql

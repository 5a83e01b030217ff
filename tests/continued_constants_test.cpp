// A string constant continued over a line break, and a comment inside
// OPERATOR(schema.op), in every statement shape that holds one: formatted
// with no warning, with validation and without, to a text that formats to
// itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "braxwell/braxwell.hpp"
#include "test_support.hpp"

namespace {

namespace fs = std::filesystem;

// The output of text, checked to come without a warning and to format to
// itself; empty when text is refused.
std::string format_quietly(std::string_view text, bool no_validate) {
    braxwell::FormatOptions options;
    options.no_validate = no_validate;
    const auto result = braxwell::format_sql(text, options);
    const auto* output = std::get_if<braxwell::FormatOutput>(&result);
    if (output == nullptr) {
        ADD_FAILURE() << "refused: " << text;
        return {};
    }
    EXPECT_TRUE(output->warnings.empty()) << text << "\n" << output->warnings.front().message;
    const auto again = braxwell::format_sql(output->text, options);
    const auto* second = std::get_if<braxwell::FormatOutput>(&again);
    EXPECT_TRUE(second != nullptr && second->text == output->text && second->warnings.empty()) << output->text;
    return output->text;
}

// The golden cases say what the output is with validation; without it, the
// output is the same and as quiet.
TEST(ContinuedConstants, GoldenCasesReadTheSameWithoutValidation) {
    for (const char* name : {"pipeline/continued_string_constants", "query/operator_construct_comments"}) {
        const fs::path base = fs::path(BRAX_TEST_CASES_DIR) / name;
        const std::string input = brax_test::read_file(base.string() + ".in.sql");
        const std::string expected = brax_test::read_file(base.string() + ".out.sql");
        EXPECT_EQ(format_quietly(input, true), expected) << name;
        EXPECT_EQ(format_quietly(input, false), expected) << name;
    }
}

// Each shape with its constant cut in two ("@" stands for the cut), over
// each kind of white space that continues a constant: the pieces stay on
// their lines whatever the writer of the shape.
TEST(ContinuedConstants, EveryShapeOverEveryContinuation) {
    const std::string_view shapes[] = {
        "set client_min_messages = 'warn@ing';",
        "set local search_path = 'pub@lic', 'x';",
        "set role 'ad@min';",
        "alter system set work_mem = '64@MB';",
        "alter function f() set search_path = 'pub@lic';",
        "create table t (a int) with (fillfactor = '7@0');",
        "create foreign table ft (a int options (column_name 'a@a')) server s;",
        "create user mapping for current_user server s options (user 'b@ob');",
        "create text search dictionary d (template = simple, stopwords = 'eng@lish');",
        "create aggregate ag (int) (sfunc = f, stype = int, initcond = '0@0');",
        "alter extension e update to '1@.1';",
        "alter subscription s connection 'dbname@=y';",
        "select interval '1 2@:03' hour to second(2);",
        "select timestamp '2020-01-01 1@0:00', E'a\\n@b', U&'d\\0061@t';",
        "create event trigger e on ddl_command_start when tag in ('CREATE @TABLE') execute function f();",
        "create database d with encoding 'UT@F8';",
        "create tablespace ts location '/tmp/@ts';",
        "load 'auto_@explain';",
        "create function f() returns int language plpgsql as $$begin raise notice 'he@llo %', 1; return 1; end$$;",
        "create function f() returns int language sql begin atomic select 'a@bc'; end;",
        "create rule r as on insert to t do instead select 'a@bc';",
        "do 'begin @null; end';",
    };
    const std::string_view continuations[] = {"'\n'", "'\r\n'", "' -- c\n'", "'  \n\n\t-- c\n  -- d\n    '"};
    for (const std::string_view shape : shapes) {
        for (const std::string_view continuation : continuations) {
            std::string text(shape);
            text.replace(text.find('@'), 1, continuation);
            format_quietly(text, true);
            format_quietly(text, false);
        }
    }
}

}  // namespace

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

// Each shape with its constants cut in two ("@" stands for each cut), over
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
        // Every PL/pgSQL statement that holds an expression, in a routine
        // and in DO; ASSERT with a constant cut in its condition and in its
        // message, which follows the condition's last line.
        "do $$begin assert 'a@b' = 'ab', 'm@n'; end$$;",
        "do $$declare x text; begin assert x is null and 'a@b' = 'ab' and x = 'y', 'm@n' || x; end$$;",
        "create function f() returns int language plpgsql as $$begin assert 'a@b' = 'ab', 'm@n'; return 1; end$$;",
        "do $$begin raise notice 'a@b %', 'x@y' using hint = 'h@i'; end$$;",
        "do $$begin raise exception using message = 'm@n', detail = 'd@e'; end$$;",
        "create function f() returns text language plpgsql as $$begin return 'a@b' || 'c@d'; end$$;",
        "create function f() returns setof text language plpgsql as $$begin return next 'a@b'; "
        "return query select 'c@d'; end$$;",
        "do $$declare x text := 'a@b'; begin x := 'c@d'; perform 'e@f'; end$$;",
        "do $$declare x text; begin if 'a@b' = x then null; elsif 'c@d' = x then null; end if; end$$;",
        "do $$declare x text; begin while 'a@b' = x loop exit when 'c@d' = x; continue when 'e@f' = x; "
        "end loop; end$$;",
        "do $$declare x text; begin case 'a@b' when 'c@d' then null; else null; end case; end$$;",
        "do $$declare r record; begin for r in select 'a@b' as c loop null; end loop; end$$;",
        "do $$declare x text; begin execute 'select @1' into x using 'a@b'; end$$;",
    };
    const std::string_view continuations[] = {"'\n'", "'\r\n'", "' -- c\n'", "'  \n\n\t-- c\n  -- d\n    '"};
    for (const std::string_view shape : shapes) {
        for (const std::string_view continuation : continuations) {
            std::string text(shape);
            for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
                text.replace(at, 1, continuation);
                at += continuation.size();
            }
            format_quietly(text, true);
            format_quietly(text, false);
        }
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "routines/create_routine.hpp"
#include "tab_notation.hpp"

namespace braxwell::routines {
namespace {

using testing::shown;

RoutineParameter parameter(std::optional<std::string> mode, std::optional<std::string> name, std::string type,
                           std::optional<std::string> default_value = std::nullopt) {
    RoutineParameter p;
    p.mode = std::move(mode);
    p.name = std::move(name);
    p.type = std::move(type);
    p.default_value = std::move(default_value);
    return p;
}

RoutineHeader sql_function(std::vector<RoutineParameter> parameters) {
    RoutineHeader header;
    header.name = "f";
    header.parameters = std::move(parameters);
    header.returns.kind = RoutineReturnsKind::Type;
    header.returns.type = "int4";
    header.language = "sql";
    header.body.kind = RoutineBodyKind::Return;
    header.body.text = "1";
    header.body.formatted = "1";
    return header;
}

const std::string FUNCTION_TAIL = shown(
    "↵⇥returns⇥⇥int4↵⇥language⇥sql↵⇥volatile↵⇥not leakproof↵⇥called⇥⇥on null input↵⇥security⇥invoker"
    "↵⇥parallel⇥unsafe↵return 1;");

// The head column grows by tab stops with the longest head, and the
// default column follows the longest type; both hold for every line.
TEST(CreateRoutine, ParameterTableColumns) {
    const struct {
        std::vector<RoutineParameter> parameters;
        const char* table;
    } cases[] = {
        {{}, " ()"},
        // No head at all: the types stand one TAB in.
        {{parameter(std::nullopt, std::nullopt, "integer"), parameter("in", std::nullopt, "text")},
         " (↵⇥⇥⇥⇥⇥int4,↵⇥⇥⇥⇥⇥text↵⇥⇥⇥)"},
        // A mode alone is a head; IN is never written.
        {{parameter("out", std::nullopt, "integer"), parameter("in", "b", "text")},
         " (↵⇥⇥⇥⇥out⇥⇥⇥int4,↵⇥⇥⇥⇥\"b\"⇥⇥⇥text↵⇥⇥⇥)"},
        // 22 bytes of head keep the column at 24, 23 and 30 move it to 32,
        // 31 to 40 (inout, a blank and 24 bytes of name are 30).
        {{parameter(std::nullopt, std::string(20, 'a'), "int"), parameter("variadic", "b", "int[]")},
         " (↵⇥⇥⇥⇥\"aaaaaaaaaaaaaaaaaaaa\"⇥int4,↵⇥⇥⇥⇥variadic \"b\"⇥⇥int4[]↵⇥⇥⇥)"},
        {{parameter(std::nullopt, std::string(21, 'a'), "int")}, " (↵⇥⇥⇥⇥\"aaaaaaaaaaaaaaaaaaaaa\"⇥⇥int4↵⇥⇥⇥)"},
        {{parameter("inout", std::string(22, 'a'), "int")}, " (↵⇥⇥⇥⇥inout \"aaaaaaaaaaaaaaaaaaaaaa\"⇥int4↵⇥⇥⇥)"},
        {{parameter("inout", std::string(23, 'a'), "int")}, " (↵⇥⇥⇥⇥inout \"aaaaaaaaaaaaaaaaaaaaaaa\"⇥⇥int4↵⇥⇥⇥)"},
        // Defaults line up past the longest canonical type.
        {{parameter(std::nullopt, "a", "character varying(10)", "'x'"), parameter(std::nullopt, "b", "int"),
          parameter(std::nullopt, "c", "bool", "true")},
         " (↵⇥⇥⇥⇥\"a\"⇥⇥⇥varchar(10)⇥default 'x',↵⇥⇥⇥⇥\"b\"⇥⇥⇥int4,↵⇥⇥⇥⇥\"c\"⇥⇥⇥bool⇥⇥default true↵⇥⇥⇥)"},
        {{parameter(std::nullopt, "a\"b", "int", "0")}, " (↵⇥⇥⇥⇥\"a\"\"b\"⇥⇥⇥int4⇥default 0↵⇥⇥⇥)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_create_routine(sql_function(c.parameters), {}),
                  shown("create function⇥⇥\"f\"") + shown(c.table) + FUNCTION_TAIL)
            << c.table;
    }
}

TEST(CreateRoutine, EveryAttributeInItsPlace) {
    RoutineHeader header = sql_function({});
    header.schema = "App";
    header.or_replace = true;
    header.returns.setof = true;
    header.language = "C";
    header.transform_types = {"int4", "\"hstore\""};
    header.window = true;
    header.volatility = "stable";
    header.leakproof = true;
    header.strict = true;
    header.security = "security definer";
    header.parallel = "parallel restricted";
    header.cost = "10";
    header.rows = "1e3";
    header.support = "\"s\".\"sup\"";
    header.set_items = {{"search_path", "a, b"}, {"work_mem", std::nullopt}};
    header.body.kind = RoutineBodyKind::AsList;
    header.body.literals = {"'obj'", "'sym'"};
    const std::string expected = shown(
        "create or replace function↵⇥⇥⇥\"App\".\"f\" ()↵⇥returns⇥⇥setof int4↵⇥language⇥\"C\""
        "↵⇥transform⇥for type int4, for type \"hstore\"↵⇥window↵⇥stable↵⇥leakproof↵⇥returns null⇥on null input"
        "↵⇥security⇥definer↵⇥parallel⇥restricted↵⇥cost⇥⇥10↵⇥rows⇥⇥1e3↵⇥support⇥⇥\"s\".\"sup\""
        "↵⇥set⇥⇥\"search_path\"↵⇥⇥to⇥\"a\",↵⇥⇥⇥\"b\"↵⇥set⇥⇥\"work_mem\"↵⇥⇥from current↵as 'obj', 'sym';");
    EXPECT_EQ(format_create_routine(header, {}), expected);
    FormatOptions strip;
    strip.strip_or_replace = true;
    EXPECT_EQ(format_create_routine(header, strip), "create function\t\t" + expected.substr(expected.find("\"App\"")));
}

// A procedure states only SECURITY of the defaults; what it says itself is
// written like a function's.
TEST(CreateRoutine, ProcedureDefaults) {
    RoutineHeader header;
    header.name = "p";
    header.is_procedure = true;
    header.body.kind = RoutineBodyKind::AsList;
    header.body.literals = {"'obj'", "'sym'"};
    EXPECT_EQ(format_create_routine(header, {}), shown("create procedure⇥\"p\" ()↵⇥security⇥invoker↵as 'obj', 'sym';"));
    header.strict = true;
    header.or_replace = true;
    EXPECT_EQ(format_create_routine(header, {}),
              shown("create or replace procedure↵⇥⇥⇥\"p\" ()↵⇥returns null⇥on null input↵⇥security⇥invoker"
                    "↵as 'obj', 'sym';"));
}

TEST(CreateRoutine, ReturnsTableColumns) {
    RoutineHeader header = sql_function({});
    header.returns.kind = RoutineReturnsKind::Table;
    header.returns.columns = {{"id", "int4"}, {std::string(22, 'n'), "text"}};
    const std::string out = format_create_routine(header, {});
    EXPECT_EQ(out.substr(0, out.find("\n\tlanguage")),
              shown("create function⇥⇥\"f\" ()↵⇥returns⇥⇥table (↵⇥⇥⇥⇥\"id\"⇥⇥⇥⇥int4,"
                    "↵⇥⇥⇥⇥\"nnnnnnnnnnnnnnnnnnnnnn\"⇥text↵⇥⇥⇥)"));
}

// The body of another language keeps every byte; a body whose written
// form holds the tag gets the next free one.
TEST(CreateRoutine, BodyTags) {
    RoutineHeader header = sql_function({});
    header.language = "plperl";
    header.body.kind = RoutineBodyKind::AsText;
    header.body.tag = "$function$";
    header.body.text = " return '$function$' ";
    const std::string out = format_create_routine(header, {});
    EXPECT_EQ(out.substr(out.find("\nas ")), "\nas $function_2$ return '$function$' $function_2$;");
    // Followed by the tag, a body ending in "$function" would close early.
    header.body.text = "$x = 1; $function";
    const std::string straddling = format_create_routine(header, {});
    EXPECT_EQ(straddling.substr(straddling.find("\nas ")), "\nas $function_2$$x = 1; $function$function_2$;");
    header.body.tag = "$perl$";
    const std::string kept = format_create_routine(header, {});
    EXPECT_EQ(kept.substr(kept.find("\nas ")), "\nas $perl$$x = 1; $function$perl$;");
}

}  // namespace
}  // namespace braxwell::routines
